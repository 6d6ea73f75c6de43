/*
 * Turns an axis state code into the name the motion panel shows. It searches a small table of the
 * library's state codes and falls back to the number itself.
 */
#include "AxisStateText.h"

namespace {

struct StateText {
    int8_t code;
    const char* text;
};

const StateText kStateTexts[] = {
    {MC_AS_DISABLED, "Disabled"},      {MC_AS_STANDSTILL, "StandStill"},     {MC_AS_ERRORSTOP, "ErrorStop"},
    {MC_AS_STOPPING, "Stopping"},      {MC_AS_HOMING, "Homing"},             {MC_AS_DISCRETEMOTION, "DiscMotion"},
    {MC_AS_CONTINUOUSMOTION, "ContMotion"},
};

} // namespace

std::string axisStateText(int8_t code)
{
    for (const StateText& row : kStateTexts)
        if (row.code == code) return row.text;
    return std::to_string(code);
}
