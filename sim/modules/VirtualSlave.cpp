#include "VirtualSlave.h"

#include "CoeAbort.h"
#include "CommunicationObjects.h"
#include "KdxApi.h"
#include "KdxResult.h"
#include "ModelDictionaries.h"
#include "Windows1252.h"

#include <algorithm>
#include <cstring>

VirtualSlave::VirtualSlave(const SlaveDescription& description, const SlaveKey& key, const SlaveStateStore& store)
    : description_(description), identity_(SlaveIdentity::of(description)), key_(key), store_(store),
      persistent_(store.load(key)), alState_(kAlStateInit),
      compareTable_([this](uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes) {
          uint32_t abortCode = 0;
          return readObject(index, subindex, size, bytes, abortCode);
      }),
      encoders_(description.encoders, compareTable_),
      axes_(description.productCode, description.axes),
      eeprom_(description.productCode, description.faults.has(SlaveFault::StoreFails),
              [this](const EepromImage& copied, std::string* error) {
                  PersistentSlaveState changed = persistent_;
                  changed.eeprom.merge(copied);
                  return keep(changed, error);
              })
{
    if (persistent_.firmwareVersion) identity_.firmwareVersion = toWindows1252(*persistent_.firmwareVersion);
}

uint16_t VirtualSlave::alias() const { return persistent_.alias.value_or(description_.alias); }

bool VirtualSlave::keep(const PersistentSlaveState& changed, std::string* error)
{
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
    identity_.firmwareVersion = toWindows1252(version);
    return true;
}

uint32_t VirtualSlave::requestState(uint32_t state, int64_t nowMs)
{
    if (alState_ == kAlStateOp && description_.faults.has(SlaveFault::StuckInOp)) return alState_;
    alState_ = state == kAlStateOp && description_.faults.has(SlaveFault::NoOp) ? kAlStateSafeOp : state;
    encoders_.setRunning(alState_ == kAlStateOp, nowMs);
    axes_.followAlState(alState_, nowMs);
    return alState_;
}

bool VirtualSlave::mailboxAnswers() const
{
    return alState_ != kAlStateInit && !description_.faults.has(SlaveFault::NoSdoResponse);
}

ObjectDictionary& VirtualSlave::dictionary()
{
    if (!dictionary_) {
        const EsiModule* model = modelDescription(description_.productCode);
        dictionary_ = model ? model->dictionary : ObjectDictionary();
        persistent_.eeprom.restoreInto(*dictionary_);
    }
    return *dictionary_;
}

void VirtualSlave::advanceTo(int64_t nowMs) { eeprom_.advanceTo(nowMs, dictionary()); }

int16_t VirtualSlave::readObject(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes,
                                 uint32_t& abortCode)
{
    abortCode = kAbortNone;
    if (!mailboxAnswers()) return kKdxSdoNoResponse;
    if (!isCommunicationObject(index, subindex) && dictionary().hasObject(index))
        return dictionary().upload(index, subindex, size, bytes, abortCode);
    const auto value = readCommunicationObject(identity_, index, subindex, abortCode);
    if (!value) return kKdxSdoAccessFailed;
    if (size == 0 && value->size() > kUnsizedTransferBytes) {
        abortCode = kAbortLengthTooHigh;
        return kKdxSdoAccessFailed;
    }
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
    if (!isCommunicationObject(index, subindex) && dictionary().hasObject(index)) {
        const DictionaryCell* cell = dictionary().cell(index, subindex);
        const std::vector<uint8_t> before = cell ? cell->bytes : std::vector<uint8_t>();
        const int16_t result = dictionary().download(index, subindex, size, bytes, abortCode);
        if (result == kKdxOk) eeprom_.afterDownload({index, subindex}, before, dictionary(), alState_);
        return result;
    }
    abortCode = communicationObjectWriteAbort(index, subindex);
    return kKdxSdoAccessFailed;
}
