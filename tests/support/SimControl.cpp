#include "SimControl.h"

#include "KdxSimTest.h"

#include <glibmm/module.h>

#include <sstream>
#include <stdexcept>

struct SimControl::Functions {
#define KDXSIM_POINTER_MEMBER(ret, name, params) name##_t name = nullptr;
    KDXSIM_FUNCTIONS(KDXSIM_POINTER_MEMBER)
#undef KDXSIM_POINTER_MEMBER
};

namespace {

template <class F>
void resolve(Glib::Module& module, const char* name, F& function)
{
    void* symbol = nullptr;
    if (!module.get_symbol(name, symbol)) throw std::runtime_error(std::string("test interface lacks ") + name);
    function = reinterpret_cast<F>(symbol);
}

} // namespace

SimControl& SimControl::instance()
{
    static SimControl control;
    return control;
}

SimControl::SimControl() : f_(new Functions{})
{
    // Never unloaded: the program holds the same library for the whole test process.
    static Glib::Module module("./KordaxMotion.dll", Glib::MODULE_BIND_LOCAL);
    if (!module) throw std::runtime_error("cannot load ./KordaxMotion.dll: " + Glib::Module::get_last_error());
#define KDXSIM_RESOLVE(ret, name, params) resolve(module, #name, f_->name);
    KDXSIM_FUNCTIONS(KDXSIM_RESOLVE)
#undef KDXSIM_RESOLVE
}

void SimControl::reset() { f_->KDXSIM_Reset(); }
bool SimControl::loadNetwork(const std::string& xml) { return f_->KDXSIM_LoadNetwork(xml.c_str()) == 0; }
std::string SimControl::lastError() { return f_->KDXSIM_LastError(); }
void SimControl::failNext(const std::string& function, int count, int result)
{
    f_->KDXSIM_FailNext(function.c_str(), count, result);
}

std::vector<std::string> SimControl::callLog()
{
    std::vector<std::string> lines;
    std::istringstream text(f_->KDXSIM_CallLog());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SimControl::calls(const std::string& function)
{
    std::vector<std::string> matching;
    for (const std::string& line : callLog())
        if (line.compare(0, function.size() + 1, function + "(") == 0) matching.push_back(line);
    return matching;
}

void SimControl::clearLog() { f_->KDXSIM_ClearCallLog(); }
void SimControl::useVirtualTime(bool on) { f_->KDXSIM_UseVirtualTime(on ? 1 : 0); }
void SimControl::advance(long long ms) { f_->KDXSIM_AdvanceTime(ms); }
