/*
 * Drives the AL state machine of a list of stations with configured-address datagrams.
 * readAlStates reads six bytes from the AL status register of each station, taking the status word
 * and the status code word at byte 4. requestAlState writes the control word to every station,
 * polls readAlStates until each has settled or the deadline passes, then acknowledges refusals.
 * The name and code-text functions turn these numbers into message text, the code text from a
 * fixed table.
 */
#include "AlStates.h"

#include "EcatWire.h"

#include <algorithm>
#include <cstdio>

namespace al = ecat::al;

namespace {

struct CodeText {
    uint16_t code;
    const char* text;
};

// Searched linearly by alStatusCodeText, so the order of the rows does not matter.
constexpr CodeText kAlStatusCodes[] = {
    {0x0000, "no error"},
    {0x0001, "unspecified error"},
    {0x0002, "no memory"},
    {0x0011, "invalid requested state change"},
    {0x0012, "unknown requested state"},
    {0x0013, "bootstrap not supported"},
    {0x0014, "no valid firmware"},
    {0x0015, "invalid mailbox configuration (BOOT)"},
    {0x0016, "invalid mailbox configuration (PRE-OP)"},
    {0x0017, "invalid sync manager configuration"},
    {0x0018, "no valid inputs available"},
    {0x0019, "no valid outputs"},
    {0x001A, "synchronization error"},
    {0x001B, "sync manager watchdog"},
    {0x001C, "invalid sync manager types"},
    {0x001D, "invalid output configuration"},
    {0x001E, "invalid input configuration"},
    {0x001F, "invalid watchdog configuration"},
    {0x0020, "slave needs cold start"},
    {0x0021, "slave needs INIT"},
    {0x0022, "slave needs PRE-OP"},
    {0x0023, "slave needs SAFE-OP"},
    {0x0024, "invalid input mapping"},
    {0x0025, "invalid output mapping"},
    {0x0026, "inconsistent settings"},
    {0x002B, "no valid inputs and outputs"},
    {0x0030, "invalid DC sync configuration"},
    {0x0050, "EEPROM no access"},
    {0x0051, "EEPROM error"},
};

// The pause between status polls in requestAlState, in clock milliseconds.
constexpr int64_t kPollPauseMs = 1;

// A slave has settled once it answers and either shows the wanted state or has its error flag set;
// a silent slave keeps the loop polling until the deadline.
bool settled(const SlaveAlState& slave, uint16_t state)
{
    return slave.responded && (slave.state == state || slave.error);
}

} // namespace

bool readAlStates(FrameExchange& exchange, const std::vector<uint16_t>& stations, std::vector<SlaveAlState>& states)
{
    std::vector<Datagram> reads;
    // One 6-byte read per station covers the AL status word and, at byte 4, the AL status code.
    for (uint16_t station : stations) reads.push_back(fprd(station, ecat::reg::kAlStatus, 6));
    // States are reset before the exchange, so a failed exchange or a silent station leaves
    // responded false and every other field zero.
    states.assign(stations.size(), SlaveAlState());
    if (!exchange.exchangeAll(reads)) return false;
    for (size_t n = 0; n < reads.size(); ++n) {
        // A configured-address read is answered by one slave only, so any working counter other
        // than 1 leaves the entry unresponded.
        if (reads[n].workingCounter != 1) continue;
        const uint16_t status = reads[n].word(0);
        // The state is the bits under the state mask; the error flag is a separate bit of the same
        // word.
        states[n] = {true, static_cast<uint16_t>(status & al::kStateMask), (status & al::kErrorFlag) != 0,
                     reads[n].word(4)};
    }
    return true;
}

bool requestAlState(FrameExchange& exchange, Clock& clock, const std::vector<uint16_t>& stations, uint16_t state,
                    int64_t timeoutMs, std::vector<SlaveAlState>& states)
{
    // The acknowledge bit clears an error that an earlier refusal left.
    std::vector<Datagram> requests;
    for (uint16_t station : stations)
        requests.push_back(fpwr(station, ecat::reg::kAlControl, wordBytes(state | al::kErrorFlag)));
    // The result of these writes is not examined: the polling below finds out whether each slave
    // moved.
    exchange.exchangeAll(requests);

    // The deadline is taken after the writes, so timeoutMs covers only the waiting; with a
    // timeoutMs of 0 the loop still reads once.
    const int64_t deadline = clock.nowMs() + timeoutMs;
    while (true) {
        const bool read = readAlStates(exchange, stations, states);
        // A failed read counts as not settled, so polling goes on until the deadline.
        if (read && std::all_of(states.begin(), states.end(), [&](const auto& s) { return settled(s, state); })) break;
        if (clock.nowMs() >= deadline) break;
        clock.sleepMs(kPollPauseMs);
    }

    // A refusing slave stays where it is; acknowledging leaves it there without the error.
    std::vector<Datagram> acknowledgements;
    // Only stations showing an error are acknowledged, with the state they report, so they stay
    // there; states is not read again, which keeps each refusal's status code.
    for (size_t n = 0; n < stations.size(); ++n)
        if (states[n].error)
            acknowledgements.push_back(
                fpwr(stations[n], ecat::reg::kAlControl, wordBytes(states[n].state | al::kErrorFlag)));
    if (!acknowledgements.empty()) exchange.exchangeAll(acknowledgements);
    // Success needs every station answering, in the wanted state and without error; an empty
    // station list gives true.
    return std::all_of(states.begin(), states.end(),
                       [&](const auto& s) { return s.responded && s.state == state && !s.error; });
}

std::string alStateName(uint16_t state)
{
    switch (state) {
    case al::kStateInit: return "INIT";
    case al::kStatePreOp: return "PRE-OP";
    case al::kStateBoot: return "BOOT";
    case al::kStateSafeOp: return "SAFE-OP";
    case al::kStateOp: return "OP";
    // Any other value is shown in hex, e.g. 0x3 gives "state 0x3".
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "state 0x%X", state);
        return text;
    }
    }
}

std::string alStatusCodeText(uint16_t code)
{
    for (const CodeText& row : kAlStatusCodes)
        if (row.code == code) return row.text;
    // Any code missing from the table gets this one generic text.
    return "vendor-specific error";
}
