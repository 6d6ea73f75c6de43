#include "WireControl.h"

#include "GuiProcess.h"

#include <glib.h>
#include <glibmm/module.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The built-in network: adapter 0 without link, the six modules on adapter 1.
constexpr size_t kBuiltInAdapters = 2;
constexpr unsigned kBuiltInModulesAdapter = 1;
constexpr int kTakeLimitMs = 3000;
constexpr const char* kRefusal = "simnet.xml is not used, the network stays as it was: ";
constexpr const char* kTaken = "simnet.xml taken";

struct Cabling {
    size_t adapters = 0;
    std::vector<unsigned> withModules;
};

// The adapters of a simnet.xml text and which of them have modules; nothing when it is not
// XML, which the modules' reader then refuses with its own words.
std::optional<Cabling> cablingOf(const std::string& xml)
{
    pugi::xml_document document;
    if (!document.load_string(xml.c_str())) return std::nullopt;
    Cabling cabling;
    for (const pugi::xml_node adapter : document.child("SimNetwork").children("Adapter")) {
        if (adapter.child("Slave")) cabling.withModules.push_back(static_cast<unsigned>(cabling.adapters));
        ++cabling.adapters;
    }
    return cabling;
}

std::string lineAfter(const std::string& text, const std::string& marker)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos) return std::string();
    const size_t from = at + marker.size();
    return text.substr(from, text.find('\n', from) - from);
}

} // namespace

WireControl::WireControl()
    : masterInterface_(wireEnvironment("KDX_INTERFACES")), unlinkedInterface_(wireEnvironment("KDX_WIRE_NO_LINK"))
{
    // Never unloaded: the program holds the same library for the whole test process.
    static Glib::Module library("./KordaxMotion.dll", Glib::MODULE_BIND_LOCAL);
    void* symbol = nullptr;
    if (!library) throw std::runtime_error("cannot load ./KordaxMotion.dll: " + Glib::Module::get_last_error());
    if (library.get_symbol("KDXSIM_Reset", symbol))
        throw std::runtime_error("over the wire ./KordaxMotion.dll must be the master library, not the in-process "
                                 "network: it is " + runtimeFile("KordaxMotion.dll"));
    logFile_ = guiWorkingDirectory() + "/wire-calls.log";
    g_setenv("KDXSIM_LOG", logFile_.c_str(), TRUE);
}

void WireControl::reset()
{
    lastError_.clear();
    if (!stateCleared_) {
        fs::remove_all(fs::path(modules_.folder()) / "simstate");
        stateCleared_ = true;
    }
    fs::remove(fs::path(modules_.folder()) / "simnet.xml");
    powerCycle();
    if (served_ != kBuiltInModulesAdapter)
        throw std::runtime_error("the modules serve adapter " + std::to_string(served_) +
                                 " of the built-in network: start them without --adapter");
    cableAdapters(kBuiltInAdapters, served_);
    clearLog();
}

bool WireControl::loadNetwork(const std::string& xml)
{
    const bool taken = cable(xml);
    // A test that expects the network to be taken then fails saying why.
    if (!taken) std::cerr << "over the wire the network is not taken: " << lastError_ << "\n";
    return taken;
}

bool WireControl::cable(const std::string& xml)
{
    lastError_.clear();
    const std::optional<Cabling> cabling = cablingOf(xml);
    if (cabling && cabling->adapters == 0) {
        lastError_ = "over the wire a network needs an adapter: an empty interface list is every interface";
        return false;
    }
    if (cabling && cabling->withModules.size() > 1) {
        lastError_ = "over the wire only one adapter has modules; this network has them on " +
                     std::to_string(cabling->withModules.size());
        return false;
    }
    const unsigned serve = cabling && !cabling->withModules.empty() ? cabling->withModules.front() : served_;
    const size_t logFrom = modules_.logEnd();
    if (!writeSimnet(xml)) return false;
    // The modules serve one adapter, the last with modules when they power up.
    if (serve != served_)
        powerCycle();
    else if (!modulesTook(logFrom))
        return false;
    lastError_ = lineAfter(modules_.logSince(logFrom), kRefusal);
    if (!lastError_.empty()) return false;
    if (cabling) cableAdapters(cabling->adapters, cabling->withModules.empty() ? cabling->adapters : served_);
    return true;
}

void WireControl::powerCycle()
{
    std::string error;
    const std::optional<unsigned> adapter = modules_.powerCycle(error);
    if (!adapter) throw std::runtime_error(error);
    served_ = *adapter;
}

// Through a temporary file, so the modules never read half of it; each text gets a
// modification time of its own, so they see it changed even when its size is not.
bool WireControl::writeSimnet(const std::string& xml)
{
    const fs::path file = fs::path(modules_.folder()) / "simnet.xml";
    const fs::path temporary = fs::path(modules_.folder()) / ".simnet.xml.new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << xml;
        if (!out.flush()) {
            lastError_ = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code failure;
    fs::last_write_time(temporary, fs::file_time_type::clock::now() + std::chrono::seconds(++simnetWrites_), failure);
    fs::rename(temporary, file, failure);
    if (failure) lastError_ = "cannot write " + file.string() + ": " + failure.message();
    return !failure;
}

// The modules say when they took a changed simnet.xml, or why they refused it.
bool WireControl::modulesTook(size_t logFrom)
{
    const bool answered = holdsWithin(kTakeLimitMs, [&] {
        const std::string log = modules_.logSince(logFrom);
        return log.find(kTaken) != std::string::npos || log.find(kRefusal) != std::string::npos;
    });
    if (!answered) lastError_ = "the modules did not look at simnet.xml within 3 s:\n" + modules_.logSince(logFrom);
    return answered;
}

// The adapter with modules is the veth pair, the others have no link; withModules beyond the
// count: none has modules.
void WireControl::cableAdapters(size_t count, size_t withModules)
{
    std::string interfaces;
    for (size_t adapter = 0; adapter < count; ++adapter) {
        if (adapter) interfaces += ",";
        interfaces += adapter == withModules ? masterInterface_ : unlinkedInterface_;
    }
    g_setenv("KDX_INTERFACES", interfaces.c_str(), TRUE);
}

void WireControl::failNext(const std::string& function, int, int)
{
    throw std::logic_error("failing " + function +
                           " on request needs the in-process network: over the wire a test uses the wire's own "
                           "faults (simnet.xml, a pulled link, lost frames) or is in-process only");
}

std::vector<std::string> WireControl::callLog()
{
    std::ifstream in(logFile_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(logFrom_));
    std::stringstream text;
    text << in.rdbuf();
    return logLines(text.str());
}

void WireControl::clearLog()
{
    std::error_code missing;
    const auto size = fs::file_size(logFile_, missing);
    logFrom_ = missing ? 0 : static_cast<size_t>(size);
}

void WireControl::advance(long long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
