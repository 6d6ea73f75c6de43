// One module on the opened adapter: its identity, AL state, station alias, objects and
// axes, its EEPROM store, and what it keeps over a power cycle.
#pragma once

#include "CompareTable.h"
#include "EepromStore.h"
#include "EncoderChannels.h"
#include "MotionAxes.h"
#include "ObjectDictionary.h"
#include "ProcessImage.h"
#include "ProcessObjects.h"
#include "SlaveDescription.h"
#include "SlaveIdentity.h"
#include "SlaveStateStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VirtualSlave {
public:
    // A module just powered up: INIT, with the state it kept from an earlier session.
    VirtualSlave(const SlaveDescription& description, const SlaveKey& key, const SlaveStateStore& store);
    // The encoder channels hold on to the slave's own compare table.
    VirtualSlave(const VirtualSlave&) = delete;
    VirtualSlave& operator=(const VirtualSlave&) = delete;

    const SlaveDescription& description() const { return description_; }
    const SlaveIdentity& identity() const { return identity_; }

    uint16_t alias() const;
    // Stores the alias in the slave's SII, which survives a restart; false (alias
    // unchanged) with the reason in error when it cannot be stored.
    bool writeAlias(uint16_t alias, std::string* error);

    // Keeps the version of newly downloaded firmware, which the module then reports in its
    // software version object, also after a restart; false with the reason when not stored.
    bool setFirmwareVersion(const std::string& version, std::string* error);

    uint32_t alState() const { return alState_; }
    // Asks the slave for an AL state at that time on the network clock; returns the state
    // it reached.
    uint32_t requestState(uint32_t state, int64_t nowMs);

    // Brings the module up to that time on the network clock: a store in progress that is
    // due by then finishes, and from SAFE-OPERATIONAL on the status objects that SDO uploads
    // read show the axes and channels as they are then. Called before every SDO transfer.
    void advanceTo(int64_t nowMs);

    // Process data. Before asking for SAFE-OPERATIONAL, a front that exchanges process data
    // gives the lengths of sync managers 2 (outputs) and 3 (inputs): the module takes the
    // layouts that its PDO assignment and mapping objects describe then, and keeps them until
    // it falls back below SAFE-OPERATIONAL. Returns 0, or the AL status code with which the
    // module refuses SAFE-OPERATIONAL (AlStatusCodes.h), with the reason.
    uint16_t prepareProcessData(uint16_t outputBytes, uint16_t inputBytes, std::string* reason = nullptr);
    const ProcessImage& processImage() const { return processImage_; }
    // The master's outputs at nowMs, as many bytes as the output image has: each mapped entry
    // goes into its object, and in OPERATIONAL the module acts on them. False, doing nothing,
    // outside SAFE-OPERATIONAL and OPERATIONAL or with another length.
    bool applyOutputs(const uint8_t* bytes, size_t size, int64_t nowMs);
    // The module's inputs at nowMs into bytes, as many as the input image has; false, writing
    // nothing, when it cannot give them (as applyOutputs).
    bool fillInputs(uint8_t* bytes, size_t size, int64_t nowMs);

    // CoE SDO upload of size bytes into bytes. Returns a device-library result, with the
    // module's abort code when it refused. Identity, name and versions come from the bus
    // layer (so simnet.xml can change them), everything else from the model's dictionary.
    int16_t readObject(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes, uint32_t& abortCode);
    // CoE SDO download of size bytes.
    int16_t writeObject(uint16_t index, uint8_t subindex, uint16_t size, const uint8_t* bytes, uint32_t& abortCode);

    // CoE uploads as they come over the wire, where the response carries the length: the
    // entry's own bytes, and the whole object as a complete access from subindex 0 gives it.
    int16_t uploadEntry(uint16_t index, uint8_t subindex, std::vector<uint8_t>& bytes, uint32_t& abortCode);
    int16_t uploadObject(uint16_t index, std::vector<uint8_t>& bytes, uint32_t& abortCode);
    // What the SDO information service tells of an entry.
    int16_t describeEntry(uint16_t index, uint8_t subindex, EntryDescription& description, uint32_t& abortCode);

    // The module's dictionary, made from its model's on first use, with the values of its
    // EEPROM image in place of the defaults.
    ObjectDictionary& dictionary();

    // The module's encoder channels; none on a model without them.
    EncoderChannels& encoders() { return encoders_; }

    // The module's axes; none on a model without them.
    MotionAxes& axes() { return axes_; }

    // The mailbox answers from PRE-OPERATIONAL on, and never on a slave with that fault.
    bool mailboxAnswers() const;

private:
    // The firmware's process data cycle runs from SAFE-OPERATIONAL on: it keeps the input
    // objects up to date then; below it they keep their last values.
    bool runsProcessData() const;
    bool exchangesProcessData() const;
    // Whether an upload of the entry comes from the model's dictionary rather than the
    // communication objects; the status objects it reads are brought up to date first.
    bool uploadsFromDictionary(uint16_t index, uint8_t subindex);
    // Saves the changed state and takes it on; false (nothing changed) with the reason.
    bool keep(const PersistentSlaveState& changed, std::string* error);

    SlaveDescription description_;
    SlaveIdentity identity_;
    SlaveKey key_;
    const SlaveStateStore& store_;
    PersistentSlaveState persistent_;
    uint32_t alState_;
    std::optional<ObjectDictionary> dictionary_;
    ObjectCompareTable compareTable_;
    EncoderChannels encoders_;
    MotionAxes axes_;
    EepromStore eeprom_;
    std::unique_ptr<ProcessObjects> processObjects_;
    ProcessImage processImage_;
    int64_t nowMs_ = 0;
};
