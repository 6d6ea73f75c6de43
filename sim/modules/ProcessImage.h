// The process data of a module from SAFE-OPERATIONAL on: the layouts that its PDO assignment
// and mapping objects gave when the master asked for SAFE-OPERATIONAL, kept until the module
// falls back below it, and the copying of entries between the images and the objects.
#pragma once

#include "ObjectDictionary.h"
#include "PdoLayout.h"

#include <cstdint>
#include <string>

class ProcessImage {
public:
    // Takes the layouts that the objects describe now, for sync managers 2 and 3 of these
    // lengths in bytes: kAlStatusNoError, or the AL status code of the refusal with the
    // reason, and then the image stays as it was.
    uint16_t prepare(const ObjectDictionary& dictionary, uint16_t outputBytes, uint16_t inputBytes,
                     std::string* reason);
    void release() { prepared_ = false; }
    bool prepared() const { return prepared_; }

    const PdoImage& outputs() const { return outputs_; }
    const PdoImage& inputs() const { return inputs_; }

    // Writes every mapped entry of the output image (outputs().bytes() long) into its object.
    void unpackOutputs(const uint8_t* image, ObjectDictionary& dictionary) const;
    // Fills the input image (inputs().bytes() long) from the objects; gaps read 0.
    void packInputs(const ObjectDictionary& dictionary, uint8_t* image) const;

private:
    bool prepared_ = false;
    PdoImage outputs_;
    PdoImage inputs_;
};
