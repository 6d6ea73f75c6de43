/*
 * Drives a single VirtualSlave directly, with its own SlaveStateStore and a millisecond clock now_
 * that starts at 0. The constructor leaves the module in PRE-OPERATIONAL. start() writes the PDO
 * assignment by SDO, sizes both images from the resulting layouts, passes through SAFE-OPERATIONAL
 * and ends in OPERATIONAL; after that, run() advances now_ and exchanges outputs_ then inputs_
 * once per step. set() and get() place values at the bit offsets the slave's process image gives,
 * so start() must come first; SDO calls advance the slave to now_ before acting.
 */
#include "ProcessDataModule.h"

#include "KdxApi.h"
#include "KdxResult.h"
#include "LittleEndian.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Settings beyond the model's own axes are dropped, and axes without settings keep the defaults.
SlaveDescription describe(uint32_t productCode, const std::vector<AxisSettings>& axes)
{
    SlaveDescription description = defaultSlave(productCode);
    for (size_t axis = 0; axis < axes.size() && axis < description.axes.size(); ++axis)
        description.axes[axis] = axes[axis];
    return description;
}

} // namespace

// store_ is declared before slave_, so it is already constructed when slave_ is handed it.
ProcessDataModule::ProcessDataModule(uint32_t productCode, const std::vector<AxisSettings>& axes)
    : slave_(describe(productCode, axes), SlaveKey{0, 0, productCode}, store_)
{
    slave_.requestState(kAlStatePreOp, now_);
}

bool ProcessDataModule::assign(const std::vector<uint16_t>& rxPdos, const std::vector<uint16_t>& txPdos)
{
    bool accepted = true;
    // 0x1C12 holds the RxPDO assignment and 0x1C13 the TxPDO one. The results are combined with
    // &=, so every download is still attempted after one fails.
    for (const auto& [object, pdos] : {std::make_pair(0x1C12, rxPdos), std::make_pair(0x1C13, txPdos)}) {
        const auto index = static_cast<uint16_t>(object);
        // The count goes to 0 before the entries are written and is set last to the number
        // written.
        accepted &= sdoWrite(index, 0, 1, 0) == kKdxOk;
        for (size_t i = 0; i < pdos.size(); ++i)
            accepted &= sdoWrite(index, static_cast<uint8_t>(i + 1), 2, pdos[i]) == kKdxOk;
        accepted &= sdoWrite(index, 0, 1, static_cast<uint32_t>(pdos.size())) == kKdxOk;
    }
    return accepted;
}

void ProcessDataModule::start(const std::vector<uint16_t>& rxPdos, const std::vector<uint16_t>& txPdos)
{
    ASSERT_TRUE(assign(rxPdos, txPdos));
    const PdoLayout outputs = pdoLayout(slave_.dictionary(), PdoDirection::Outputs);
    const PdoLayout inputs = pdoLayout(slave_.dictionary(), PdoDirection::Inputs);
    std::string reason;
    ASSERT_EQ(slave_.prepareProcessData(static_cast<uint16_t>(outputs.image.bytes()),
                                        static_cast<uint16_t>(inputs.image.bytes()), &reason),
              0)
        << reason;
    ASSERT_EQ(slave_.requestState(kAlStateSafeOp, now_), kAlStateSafeOp);
    // The images are sized before run(1), whose exchanges pass these sizes to the slave.
    outputs_.assign(outputs.image.bytes(), 0);
    inputs_.assign(inputs.image.bytes(), 0);
    run(1);
    ASSERT_EQ(slave_.requestState(kAlStateOp, now_), kAlStateOp);
}

const MappedEntry& ProcessDataModule::mapped(const PdoImage& image, uint16_t index, uint8_t subindex) const
{
    for (const MappedEntry& entry : image.entries)
        if (entry.entry == EntryAddress{index, subindex}) return entry;
    throw std::logic_error("the entry " + std::to_string(index) + ":" + std::to_string(subindex) + " is not mapped");
}

void ProcessDataModule::set(uint16_t index, uint8_t subindex, uint32_t value)
{
    const MappedEntry& entry = mapped(slave_.processImage().outputs(), index, subindex);
    uint8_t bytes[4];
    // The value is split into 4 little-endian bytes and its low entry.bits are copied to
    // bitOffset. For example, a 16-bit entry at bit 16 given 0x1234 sets output bytes 2 and 3 to
    // 0x34 and 0x12.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    copyBits(bytes, 0, outputs_.data(), entry.bitOffset, entry.bits);
}

uint32_t ProcessDataModule::get(uint16_t index, uint8_t subindex) const
{
    const MappedEntry& entry = mapped(slave_.processImage().inputs(), index, subindex);
    // Bits above the entry's width stay 0, with no sign extension, so a 16-bit -1 reads as
    // 0x0000FFFF.
    uint8_t bytes[4] = {};
    copyBits(inputs_.data(), entry.bitOffset, bytes, 0, entry.bits);
    return littleEndianWord(bytes, 4);
}

void ProcessDataModule::run(int64_t ms)
{
    // Each step moves the clock 1 ms, then applies the outputs and fills the inputs at that time;
    // an ASSERT failure leaves run at once.
    for (int64_t i = 0; i < ms; ++i) {
        ++now_;
        ASSERT_TRUE(slave_.applyOutputs(outputs_.data(), outputs_.size(), now_));
        ASSERT_TRUE(slave_.fillInputs(inputs_.data(), inputs_.size(), now_));
    }
}

bool ProcessDataModule::runUntil(uint16_t index, uint8_t subindex, uint32_t mask, uint32_t value, int64_t limitMs)
{
    // The check follows each exchange, and a limitMs of 0 returns false without running.
    for (int64_t i = 0; i < limitMs; ++i) {
        run(1);
        if ((get(index, subindex) & mask) == value) return true;
    }
    return false;
}

int16_t ProcessDataModule::sdoWrite(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    uint32_t abortCode = 0;
    // The slave is brought to now_ first, so the object is written as it stands at this time; the
    // abort code is dropped.
    slave_.advanceTo(now_);
    return slave_.writeObject(index, subindex, size, bytes, abortCode);
}

uint32_t ProcessDataModule::sdoRead(uint16_t index, uint8_t subindex, uint16_t size)
{
    uint8_t bytes[4] = {};
    uint32_t abortCode = 0;
    slave_.advanceTo(now_);
    EXPECT_EQ(slave_.readObject(index, subindex, size, bytes, abortCode), kKdxOk)
        << std::hex << index << ":" << int{subindex} << " abort " << abortCode;
    // The value is returned even when the read failed, taken then from the zeroed buffer.
    return littleEndianWord(bytes, size);
}
