/*
 * Chooses once per process how tests reach the network: WireControl over the wire, otherwise
 * InProcessControl, which loads the device library and resolves each test function of the
 * KDXSIM_FUNCTIONS list into a pointer member of the same name. The overrides forward to those
 * pointers; calls filters the call log by function name and logLines splits log text into lines.
 */
#include "SimControl.h"

#include "GuiProcess.h"
#include "KdxSimTest.h"
#include "WireControl.h"

#include <glibmm/module.h>

#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

template <class F>
void resolve(Glib::Module& module, const char* name, F& function)
{
    void* symbol = nullptr;
    // A missing symbol throws, naming it.
    if (!module.get_symbol(name, symbol)) throw std::runtime_error(std::string("test interface lacks ") + name);
    function = reinterpret_cast<F>(symbol);
}

// The in-process network's own test interface.
class InProcessControl : public SimControl {
public:
    InProcessControl()
    {
        // Never unloaded: the program holds the same library for the whole test process.
        static Glib::Module module("./KordaxMotion.dll", Glib::MODULE_BIND_LOCAL);
        // A failed load throws with GModule's error text.
        if (!module) throw std::runtime_error("cannot load ./KordaxMotion.dll: " + Glib::Module::get_last_error());
// Each list entry resolves the symbol of its name into the member of the same name.
#define KDXSIM_RESOLVE(ret, name, params) resolve(module, #name, name);
        KDXSIM_FUNCTIONS(KDXSIM_RESOLVE)
#undef KDXSIM_RESOLVE
    }

    void reset() override { KDXSIM_Reset(); }
    // Zero from the library means the network loaded.
    bool loadNetwork(const std::string& xml) override { return KDXSIM_LoadNetwork(xml.c_str()) == 0; }
    std::string lastError() override { return KDXSIM_LastError(); }
    void failNext(const std::string& function, int count, int result) override
    {
        KDXSIM_FailNext(function.c_str(), count, result);
    }
    std::vector<std::string> callLog() override { return logLines(KDXSIM_CallLog()); }
    void clearLog() override { KDXSIM_ClearCallLog(); }
    void useVirtualTime(bool on) override { KDXSIM_UseVirtualTime(on ? 1 : 0); }
    void advance(long long ms) override { KDXSIM_AdvanceTime(ms); }

private:
// One function pointer per list entry, null until the constructor resolves it.
#define KDXSIM_POINTER_MEMBER(ret, name, params) name##_t name = nullptr;
    KDXSIM_FUNCTIONS(KDXSIM_POINTER_MEMBER)
#undef KDXSIM_POINTER_MEMBER
};

} // namespace

SimControl& SimControl::instance()
{
    // Chosen on the first call; overTheWire is read only then.
    static const std::unique_ptr<SimControl> control =
        overTheWire() ? std::unique_ptr<SimControl>(new WireControl) : std::make_unique<InProcessControl>();
    return *control;
}

std::vector<std::string> SimControl::calls(const std::string& function)
{
    std::vector<std::string> matching;
    for (const std::string& line : callLog())
        if (line.compare(0, function.size() + 1, function + "(") == 0) matching.push_back(line);
    return matching;
}

std::vector<std::string> logLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops each newline; a trailing newline adds no empty last line.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}
