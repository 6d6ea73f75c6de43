/*
 * Simulates one module: its AL state with the configured faults, its SDO reads and writes, its
 * cyclic process data and the state it keeps over a power cycle. Each SDO call first checks that
 * the mailbox answers, then sends communication objects (identity, name, versions) to the
 * bus-layer helpers and everything else to the dictionary, which is built on first use. Every
 * change to kept state goes through keep, which saves to the store before taking it on, so memory
 * and file stay in step. The compare table reads objects back through readObject, and the EEPROM
 * store saves through keep via its callback.
 */
#include "VirtualSlave.h"

#include "CoeAbort.h"
#include "CommunicationObjects.h"
#include "KdxApi.h"
#include "KdxResult.h"
#include "ModelDictionaries.h"
#include "Windows1252.h"

#include <algorithm>
#include <cstring>

namespace {

// The PDO assignment objects, which a module takes only in PRE-OPERATIONAL: from
// SAFE-OPERATIONAL on it exchanges the layout they gave.
bool isPdoAssignment(uint16_t index) { return index == 0x1C12 || index == 0x1C13; }

} // namespace

// Members are built in their declaration order, which puts persistent_ before the EEPROM callback,
// compareTable_ before encoders_, and encoders_ and axes_ before processObjects_; reordering the
// fields in the header would hand unbuilt members to these constructors.
VirtualSlave::VirtualSlave(const SlaveDescription& description, const SlaveKey& key, const SlaveStateStore& store)
    : description_(description), identity_(SlaveIdentity::of(description)), key_(key), store_(store),
      persistent_(store.load(key)), alState_(kAlStateInit),
      compareTable_([this](uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes) {
          // The compare table has no use for the abort code; while the mailbox does not answer,
          // its reads fail like any other SDO access.
          uint32_t abortCode = 0;
          return readObject(index, subindex, size, bytes, abortCode);
      }),
      encoders_(description.encoders, compareTable_),
      axes_(description.productCode, description.axes),
      eeprom_(description.productCode, description.faults.has(SlaveFault::StoreFails),
              [this](const EepromImage& copied, std::string* error) {
                  // Merges into a copy so that a failed save leaves persistent_ untouched.
                  PersistentSlaveState changed = persistent_;
                  changed.eeprom.merge(copied);
                  return keep(changed, error);
              }),
      processObjects_(makeProcessObjects(description.productCode, axes_, encoders_))
{
    // A firmware version kept from an earlier download replaces the one from the description.
    if (persistent_.firmwareVersion) identity_.firmwareVersion = toWindows1252(*persistent_.firmwareVersion);
}

// An alias written earlier wins over the description's factory alias.
uint16_t VirtualSlave::alias() const { return persistent_.alias.value_or(description_.alias); }

bool VirtualSlave::keep(const PersistentSlaveState& changed, std::string* error)
{
    // Saving first means that on failure neither memory nor file changes.
    if (!store_.save(key_, changed, error)) return false;
    persistent_ = changed;
    return true;
}

bool VirtualSlave::writeAlias(uint16_t alias, std::string* error)
{
    PersistentSlaveState changed = persistent_;
    changed.alias = alias;
    return keep(changed, error);
}

bool VirtualSlave::setFirmwareVersion(const std::string& version, std::string* error)
{
    PersistentSlaveState changed = persistent_;
    changed.firmwareVersion = version;
    if (!keep(changed, error)) return false;
    // The reported version changes only after the save succeeds, so it matches what a restart
    // would load.
    identity_.firmwareVersion = toWindows1252(version);
    return true;
}

uint32_t VirtualSlave::requestState(uint32_t state, int64_t nowMs)
{
    // With StuckInOp every request made in OPERATIONAL is ignored, INIT included.
    if (alState_ == kAlStateOp && description_.faults.has(SlaveFault::StuckInOp)) return alState_;
    // NoOp turns a request for OPERATIONAL into SAFE-OPERATIONAL; any other requested state is
    // taken as given.
    alState_ = state == kAlStateOp && description_.faults.has(SlaveFault::NoOp) ? kAlStateSafeOp : state;
    encoders_.setRunning(alState_ == kAlStateOp, nowMs);
    axes_.followAlState(alState_, nowMs);
    // Falling below SAFE-OPERATIONAL drops the layouts taken by prepareProcessData, so they must
    // be prepared again before process data can flow.
    if (alState_ != kAlStateSafeOp && alState_ != kAlStateOp) processImage_.release();
    return alState_;
}

bool VirtualSlave::mailboxAnswers() const
{
    // INIT never answers; every other state answers unless NoSdoResponse is set.
    return alState_ != kAlStateInit && !description_.faults.has(SlaveFault::NoSdoResponse);
}

ObjectDictionary& VirtualSlave::dictionary()
{
    // Built once: the model's dictionary, or an empty one for an unknown product code, then the
    // kept EEPROM values written over its defaults.
    if (!dictionary_) {
        const EsiModule* model = modelDescription(description_.productCode);
        dictionary_ = model ? model->dictionary : ObjectDictionary();
        persistent_.eeprom.restoreInto(*dictionary_);
    }
    return *dictionary_;
}

void VirtualSlave::advanceTo(int64_t nowMs)
{
    // nowMs_ never moves backwards, so a caller with an older time cannot undo progress; the
    // EEPROM store still receives the time as passed.
    nowMs_ = std::max(nowMs_, nowMs);
    eeprom_.advanceTo(nowMs, dictionary());
}

bool VirtualSlave::runsProcessData() const { return alState_ == kAlStateSafeOp || alState_ == kAlStateOp; }

bool VirtualSlave::exchangesProcessData() const { return processImage_.prepared() && runsProcessData(); }

uint16_t VirtualSlave::prepareProcessData(uint16_t outputBytes, uint16_t inputBytes, std::string* reason)
{
    return processImage_.prepare(dictionary(), outputBytes, inputBytes, reason);
}

bool VirtualSlave::applyOutputs(const uint8_t* bytes, size_t size, int64_t nowMs)
{
    // The length must match exactly: with a 6-byte output image, 5 or 7 bytes are refused.
    if (!exchangesProcessData() || size != processImage_.outputs().bytes()) return false;
    advanceTo(nowMs);
    processImage_.unpackOutputs(bytes, dictionary());
    // Outputs land in their objects first; command then learns whether the slave is OPERATIONAL,
    // the only state in which it acts on them.
    processObjects_->command(dictionary(), alState_ == kAlStateOp, nowMs_);
    return true;
}

bool VirtualSlave::fillInputs(uint8_t* bytes, size_t size, int64_t nowMs)
{
    if (!exchangesProcessData() || size != processImage_.inputs().bytes()) return false;
    advanceTo(nowMs);
    // report refreshes the input objects before packInputs copies them, so the inputs show the
    // axes and channels at nowMs_.
    processObjects_->report(dictionary(), nowMs_);
    processImage_.packInputs(dictionary(), bytes);
    return true;
}

int16_t VirtualSlave::readObject(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes,
                                 uint32_t& abortCode)
{
    abortCode = kAbortNone;
    if (!mailboxAnswers()) return kKdxSdoNoResponse;
    if (uploadsFromDictionary(index, subindex)) return dictionary().upload(index, subindex, size, bytes, abortCode);
    const auto value = readCommunicationObject(identity_, index, subindex, abortCode);
    if (!value) return kKdxSdoAccessFailed;
    // With size 0 the caller gives no length and the buffer is taken to hold
    // kUnsizedTransferBytes; a longer value is refused instead of cut.
    if (size == 0 && value->size() > kUnsizedTransferBytes) {
        abortCode = kAbortLengthTooHigh;
        return kKdxSdoAccessFailed;
    }
    // The value is copied up to the room and the rest zero-filled: a 3-byte value read with size 8
    // gives 3 bytes and 5 zeros, while an 8-byte value read with size 4 is cut to 4 bytes.
    const size_t room = size == 0 ? kUnsizedTransferBytes : size;
    const size_t length = std::min(value->size(), room);
    std::memcpy(bytes, value->data(), length);
    std::memset(bytes + length, 0, room - length);
    return kKdxOk;
}

int16_t VirtualSlave::writeObject(uint16_t index, uint8_t subindex, uint16_t size, const uint8_t* bytes,
                                  uint32_t& abortCode)
{
    abortCode = kAbortNone;
    if (!mailboxAnswers()) return kKdxSdoNoResponse;
    // Communication objects never go through the dictionary, even when the model also holds them.
    if (!isCommunicationObject(index, subindex) && dictionary().hasObject(index)) {
        // From SAFE-OPERATIONAL on, the image built from the PDO assignment is in use, so only
        // PRE-OPERATIONAL accepts a change.
        if (isPdoAssignment(index) && alState_ != kAlStatePreOp) {
            abortCode = kAbortDeviceState;
            return kKdxSdoAccessFailed;
        }
        const DictionaryCell* cell = dictionary().cell(index, subindex);
        // The old bytes are copied before the download so the EEPROM store can compare them with
        // the new ones; an entry without a cell counts as empty.
        const std::vector<uint8_t> before = cell ? cell->bytes : std::vector<uint8_t>();
        const int16_t result = dictionary().download(index, subindex, size, bytes, abortCode);
        if (result != kKdxOk) return result;
        // The EEPROM store sees only downloads that succeeded.
        eeprom_.afterDownload({index, subindex}, before, dictionary(), alState_);
        // Objects that drive the axes or channels take effect at once, at the time of the last
        // advanceTo.
        if (processObjects_->commands(index))
            processObjects_->command(dictionary(), alState_ == kAlStateOp, nowMs_, index);
        return result;
    }
    // Everything else, communication objects and objects the model lacks, is refused with the
    // abort code that communicationObjectWriteAbort picks for the entry.
    abortCode = communicationObjectWriteAbort(index, subindex);
    return kKdxSdoAccessFailed;
}

bool VirtualSlave::uploadsFromDictionary(uint16_t index, uint8_t subindex)
{
    if (isCommunicationObject(index, subindex) || !dictionary().hasObject(index)) return false;
    // Status objects are refreshed only while process data runs; below SAFE-OPERATIONAL they keep
    // their last values.
    if (processObjects_->reports(index) && runsProcessData()) processObjects_->report(dictionary(), nowMs_);
    return true;
}

int16_t VirtualSlave::uploadEntry(uint16_t index, uint8_t subindex, std::vector<uint8_t>& bytes, uint32_t& abortCode)
{
    abortCode = kAbortNone;
    if (!mailboxAnswers()) return kKdxSdoNoResponse;
    if (uploadsFromDictionary(index, subindex)) return dictionary().uploadEntry(index, subindex, bytes, abortCode);
    const auto value = readCommunicationObject(identity_, index, subindex, abortCode);
    if (!value) return kKdxSdoAccessFailed;
    bytes.assign(value->begin(), value->end());
    return kKdxOk;
}

int16_t VirtualSlave::uploadObject(uint16_t index, std::vector<uint8_t>& bytes, uint32_t& abortCode)
{
    abortCode = kAbortNone;
    if (!mailboxAnswers()) return kKdxSdoNoResponse;
    // A whole-object upload is routed by its subindex 0.
    if (uploadsFromDictionary(index, 0)) return dictionary().uploadObject(index, bytes, abortCode);
    const auto whole = readWholeCommunicationObject(identity_, index, abortCode);
    if (!whole) return kKdxSdoAccessFailed;
    bytes.assign(whole->begin(), whole->end());
    return kKdxOk;
}

int16_t VirtualSlave::describeEntry(uint16_t index, uint8_t subindex, EntryDescription& description,
                                    uint32_t& abortCode)
{
    abortCode = kAbortNone;
    if (!mailboxAnswers()) return kKdxSdoNoResponse;
    // Unlike the uploads, this does not refresh status objects first.
    if (!isCommunicationObject(index, subindex) && dictionary().hasObject(index))
        return dictionary().describe(index, subindex, description, abortCode);
    const auto described = describeCommunicationObject(identity_, index, subindex, abortCode);
    if (!described) return kKdxSdoAccessFailed;
    description = *described;
    return kKdxOk;
}
