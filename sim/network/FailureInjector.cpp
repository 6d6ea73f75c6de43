/*
 * Keeps a count and a result for each function name; take hands out that result and counts down,
 * dropping the entry at zero so that later calls proceed normally.
 */
#include "FailureInjector.h"

void FailureInjector::failNext(const std::string& function, int count, int result)
{
    if (count <= 0) pending_.erase(function);
    else pending_[function] = {count, result};
}

std::optional<int> FailureInjector::take(const std::string& function)
{
    const auto found = pending_.find(function);
    if (found == pending_.end()) return std::nullopt;
    const int result = found->second.result;
    if (--found->second.count == 0) pending_.erase(found);
    return result;
}
