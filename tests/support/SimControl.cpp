#include "SimControl.h"

#include <glibmm/module.h>

#include <sstream>
#include <stdexcept>

struct SimControl::Functions {
    int (*LoadNetwork)(const char*);
    const char* (*LastError)();
    void (*Reset)();
    void (*FailNext)(const char*, int, int);
    const char* (*CallLog)();
    void (*ClearCallLog)();
    void (*UseVirtualTime)(int);
    void (*AdvanceTime)(long long);
    long long (*Now)();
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
    resolve(module, "KDXSIM_LoadNetwork", f_->LoadNetwork);
    resolve(module, "KDXSIM_LastError", f_->LastError);
    resolve(module, "KDXSIM_Reset", f_->Reset);
    resolve(module, "KDXSIM_FailNext", f_->FailNext);
    resolve(module, "KDXSIM_CallLog", f_->CallLog);
    resolve(module, "KDXSIM_ClearCallLog", f_->ClearCallLog);
    resolve(module, "KDXSIM_UseVirtualTime", f_->UseVirtualTime);
    resolve(module, "KDXSIM_AdvanceTime", f_->AdvanceTime);
    resolve(module, "KDXSIM_Now", f_->Now);
}

void SimControl::reset() { f_->Reset(); }
bool SimControl::loadNetwork(const std::string& xml) { return f_->LoadNetwork(xml.c_str()) == 0; }
std::string SimControl::lastError() { return f_->LastError(); }
void SimControl::failNext(const std::string& function, int count, int result)
{
    f_->FailNext(function.c_str(), count, result);
}

std::vector<std::string> SimControl::callLog()
{
    std::vector<std::string> lines;
    std::istringstream text(f_->CallLog());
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

void SimControl::clearLog() { f_->ClearCallLog(); }
void SimControl::useVirtualTime(bool on) { f_->UseVirtualTime(on ? 1 : 0); }
void SimControl::advance(long long ms) { f_->AdvanceTime(ms); }
long long SimControl::now() { return f_->Now(); }
