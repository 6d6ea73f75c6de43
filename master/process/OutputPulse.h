// A command bit that acts on its rising edge: it goes up only after the module has seen it
// down, and stays up until the module answers or for a few exchanges, so that a lost frame
// never loses the edge.
#pragma once

class OutputPulse {
public:
    void request() { phase_ = Phase::Down; }
    bool pending() const { return phase_ != Phase::Idle; }

    // The bit for the next exchange. inputsValid: the last exchange went through, so the
    // module holds what was sent with it; answered: the module shows it acted.
    bool next(bool inputsValid, bool answered)
    {
        if (inputsValid) {
            if (phase_ == Phase::Down && !sent_) {
                phase_ = Phase::Up;
                cycles_ = 0;
            } else if (phase_ == Phase::Up && sent_ && (answered || ++cycles_ >= kHoldCycles)) {
                phase_ = Phase::Idle;
            }
        }
        sent_ = phase_ == Phase::Up;
        return sent_;
    }

private:
    enum class Phase { Idle, Down, Up };
    static constexpr int kHoldCycles = 3;
    Phase phase_ = Phase::Idle;
    bool sent_ = false;
    int cycles_ = 0;
};
