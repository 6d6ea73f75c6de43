// What a module's firmware does with its process objects: it acts on the commands that its
// output objects hold (controlwords, start bits, targets) and keeps its input objects
// (statuswords, positions, counts) up to date. The objects get their values from process
// data or from SDO downloads alike: a module does not care how an object got its value.
#pragma once

#include "EncoderChannels.h"
#include "MotionAxes.h"
#include "ObjectDictionary.h"

#include <cstdint>
#include <memory>
#include <optional>

class ProcessObjects {
public:
    virtual ~ProcessObjects() = default;

    // Whether a download to this object is a command that the module acts on.
    virtual bool commands(uint16_t index) const = 0;
    // Whether this object reports the module's status, which it brings up to date before
    // the object is read.
    virtual bool reports(uint16_t index) const = 0;

    // The output objects hold new values at nowMs: the module acts on them while it is
    // OPERATIONAL, else it only takes note. With written, only the axis or channel whose
    // command object that is takes them.
    virtual void command(ObjectDictionary& dictionary, bool operational, int64_t nowMs,
                         std::optional<uint16_t> written = std::nullopt) = 0;
    // Writes the status at nowMs into the input objects.
    virtual void report(ObjectDictionary& dictionary, int64_t nowMs) = 0;
};

// The firmware of the model with that product code, on the module's axes and channels; one
// that has no process objects for a model without either, or outside the model list.
std::unique_ptr<ProcessObjects> makeProcessObjects(uint32_t productCode, MotionAxes& axes, EncoderChannels& channels);
