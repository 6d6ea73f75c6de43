/*
 * Supports the library's single shared state. It lists the adapters from KDX_INTERFACES or from
 * the system, keeps per-slave mailbox state in step with the master's slave count, ends the
 * operation task, and checks the arguments and position of a call on a slave.
 */
#include "WireLibrary.h"

#include "KdxResult.h"
#include "SystemInterfaces.h"

#include <cstdlib>

std::vector<std::string> WireLibrary::adapters()
{
    // An unset or empty variable falls back to the system's interfaces.
    const char* named = std::getenv(kInterfacesVariable);
    if (!named || !*named) return systemInterfaces();
    std::vector<std::string> names;
    std::string name;
    // Splits on commas and trims spaces and tabs from each name; blank entries are dropped, so "a,
    // ,b" gives {a, b}.
    for (const char* p = named;; ++p) {
        if (*p == ',' || *p == '\0') {
            const size_t first = name.find_first_not_of(" \t");
            if (first != std::string::npos)
                names.push_back(name.substr(first, name.find_last_not_of(" \t") - first + 1));
            name.clear();
            if (*p == '\0') break;
        } else {
            name += *p;
        }
    }
    return names;
}

SlaveMailbox WireLibrary::mailboxOf(uint32_t position, const WireSlave& slave)
{
    // A changed slave count, as after a new scan, resets every slave's mailbox state, so no state
    // outlives the position it was kept for.
    if (mailboxes.size() != master.slaveCount()) mailboxes.assign(master.slaveCount(), MailboxState());
    return SlaveMailbox(master.exchange(), clock, slave, mailboxes.at(position));
}

void WireLibrary::stopOpTask()
{
    // processData is only valid while the task runs, so it is cleared before the task is
    // destroyed.
    processData = nullptr;
    opTask.reset();
}

WireLibrary& theLibrary()
{
    static WireLibrary library;
    return library;
}

int16_t slaveOfCall(WireLibrary& library, uint32_t position, std::initializer_list<const void*> outs,
                    const WireSlave*& slave)
{
    // Any null out pointer refuses the call before the position is looked up.
    for (const void* out : outs)
        if (!out) return kKdxInvalidParameter;
    return library.master.slaveAt(position, slave);
}
