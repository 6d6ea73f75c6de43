// The slaves' AL states through the AL control and status registers: reading them, asking
// for one and waiting until every slave is there or has refused (its error indication set,
// the reason in its AL status code), and acknowledging refusals.
#pragma once

#include "Clock.h"
#include "FrameExchange.h"

#include <cstdint>
#include <string>
#include <vector>

struct SlaveAlState {
    bool responded = false;
    uint16_t state = 0; // AL status bits 0-3
    bool error = false;
    uint16_t statusCode = 0;
};

// The AL status and status code of each station; false when the frames did not come back.
bool readAlStates(FrameExchange& exchange, const std::vector<uint16_t>& stations, std::vector<SlaveAlState>& states);

// Asks every station for the state and waits at most timeoutMs; states holds what each then
// shows (the refusals' status codes kept after they were acknowledged). True when every
// station reached the state.
bool requestAlState(FrameExchange& exchange, Clock& clock, const std::vector<uint16_t>& stations, uint16_t state,
                    int64_t timeoutMs, std::vector<SlaveAlState>& states);

// "SAFE-OP" and the like, for messages.
std::string alStateName(uint16_t state);
// The standard's text of an AL status code.
std::string alStatusCodeText(uint16_t code);
