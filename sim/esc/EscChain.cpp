/*
 * Keeps the segment's slave controllers in position order and runs frames through them. follow
 * rebuilds the list from the modules, reusing each controller whose module is the same object.
 * pass parses the frame once and lets each controller in turn work on every datagram.
 */
#include "EscChain.h"

#include "ModuleSii.h"

#include <algorithm>

void EscChain::follow(const std::vector<VirtualSlave*>& modules)
{
    std::vector<std::unique_ptr<SlaveController>> controllers;
    for (VirtualSlave* module : modules) {
        const auto kept = std::find_if(controllers_.begin(), controllers_.end(), [&](const auto& controller) {
            return controller && &controller->module() == module;
        });
        if (kept != controllers_.end())
            controllers.push_back(std::move(*kept));
        else
            controllers.push_back(std::make_unique<SlaveController>(
                *module, moduleSiiImage(module->identity(), module->alias()), clock_));
    }
    controllers_ = std::move(controllers);
    // Every controller but the last is marked as followed by another.
    for (size_t n = 0; n < controllers_.size(); ++n) controllers_[n]->setFollowed(n + 1 < controllers_.size());
}

bool EscChain::pass(std::vector<uint8_t>& frame)
{
    if (controllers_.empty()) return false;
    auto datagrams = datagramsOf(frame);
    if (!datagrams) return false;
    for (const auto& controller : controllers_) {
        for (PassingDatagram& datagram : *datagrams) controller->process(datagram);
        markPassed(frame);
    }
    return true;
}
