// The master sets up each module's process data as the builder's tempupload describes it:
// the PDOs of sync managers 2 and 3 in order (a CiA 402 slave's one PDO repeated for each
// of its channels, PDO and entry indices moved by the increments given), their entries bit
// by bit. A virtual module given that assignment must take it for sync managers of that
// length and carry every entry at the same bit. Two differences are the builder's by
// design: its stepper layouts name axis X's objects for every axis, and they leave gaps
// where a module may carry more (the steppers' home switch).
#include "AlStatusCodes.h"
#include "KdxApi.h"
#include "VirtualSlave.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct PlannedEntry {
    uint16_t index;
    uint8_t subindex;
    uint32_t bitOffset;
    uint32_t bits;
};

struct PlannedDirection {
    std::vector<uint16_t> pdos;
    std::vector<PlannedEntry> entries; // gaps included, index 0
    uint32_t bits = 0;
};

// Numbers as the builder writes them: decimal, or "#x" hexadecimal where it copies an ESI
// file's text (the sub-indices of the generic slaves' entries).
uint32_t number(const pugi::xml_node& node, const char* child)
{
    const std::string text = node.child_value(child);
    if (text.rfind("#x", 0) == 0) return static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
    return text.empty() ? 0 : static_cast<uint32_t>(std::stoul(text));
}

PlannedDirection plan(const pugi::xml_node& slave, const char* sm, const char* pdoElement, bool stepper)
{
    const pugi::xml_node syncManager = slave.find_child_by_attribute("SyncManager", "Sm", sm);
    const uint32_t channels = slave.child("CiA402_ChannelCount") ? number(slave, "CiA402_ChannelCount") : 1;
    PlannedDirection planned;
    for (uint32_t channel = 0; channel < channels; ++channel) {
        for (const pugi::xml_node& pdo : syncManager.children(pdoElement)) {
            const auto index = static_cast<uint16_t>(number(pdo, "Index") + channel * number(slave, "CiA402_Pdo_Inc"));
            planned.pdos.push_back(index);
            // Stepper PDOs are 0x10 apart per axis, their objects 0x100.
            const uint32_t entryShift =
                stepper ? 0x100 * ((index >> 4) & 0xF) : channel * number(slave, "CiA402_Entry_Inc");
            for (const pugi::xml_node& entry : pdo.children("Entry")) {
                const uint32_t entryIndex = number(entry, "Index");
                const uint32_t bits = number(entry, "BitLen");
                planned.entries.push_back({static_cast<uint16_t>(entryIndex ? entryIndex + entryShift : 0),
                                           static_cast<uint8_t>(number(entry, "SubIndex")), planned.bits, bits});
                planned.bits += bits;
            }
        }
    }
    return planned;
}

bool assign(VirtualSlave& slave, uint16_t object, const std::vector<uint16_t>& pdos)
{
    uint32_t abortCode = 0;
    uint8_t count = 0;
    bool accepted = slave.writeObject(object, 0, 1, &count, abortCode) == 0;
    for (size_t i = 0; i < pdos.size(); ++i) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(pdos[i]), static_cast<uint8_t>(pdos[i] >> 8)};
        accepted &= slave.writeObject(object, static_cast<uint8_t>(i + 1), 2, bytes, abortCode) == 0;
    }
    count = static_cast<uint8_t>(pdos.size());
    return accepted && slave.writeObject(object, 0, 1, &count, abortCode) == 0;
}

void expectSameEntries(const PlannedDirection& planned, const PdoImage& image)
{
    EXPECT_EQ(image.bits, planned.bits);
    for (const MappedEntry& carried : image.entries) {
        SCOPED_TRACE("bit " + std::to_string(carried.bitOffset));
        const PlannedEntry* at = nullptr;
        for (const PlannedEntry& entry : planned.entries)
            if (entry.bitOffset <= carried.bitOffset && carried.bitOffset < entry.bitOffset + entry.bits) at = &entry;
        ASSERT_NE(at, nullptr) << "beyond the planned image";
        if (at->index == 0) {
            EXPECT_LE(carried.bitOffset + carried.bits, at->bitOffset + at->bits) << "a carried entry overlaps a gap";
            continue;
        }
        EXPECT_EQ(carried.bitOffset, at->bitOffset);
        EXPECT_EQ(carried.bits, at->bits);
        EXPECT_EQ(carried.entry.index, at->index);
        EXPECT_EQ(carried.entry.subindex, at->subindex);
    }
    size_t plannedEntries = 0;
    for (const PlannedEntry& entry : planned.entries) plannedEntries += entry.index != 0;
    EXPECT_GE(image.entries.size(), plannedEntries) << "every planned entry is carried";
}

TEST(ProcessDataAgreement, ModulesTakeTheLayoutsOfTheBuildersTempupload)
{
    const std::string path = std::string(ECAT_RUN_DIR) + "/tempupload";
    ASSERT_TRUE(std::filesystem::exists(path)) << "no " << path << ": the netinfo target makes it";
    pugi::xml_document tempupload;
    ASSERT_TRUE(tempupload.load_file(path.c_str()));
    const SlaveStateStore store;
    int slaves = 0;
    for (const pugi::xml_node& slaveNode : tempupload.child("EcatNetworkInfo").children("Slave")) {
        SCOPED_TRACE(slaveNode.child_value("SlaveTypeName"));
        ++slaves;
        const uint32_t productCode = number(slaveNode, "ProductCode");
        const std::string type = slaveNode.child_value("SlaveTypeName");
        const bool stepper = type == "QX-3110" || type == "QX-3140";
        const PlannedDirection outputs = plan(slaveNode, "2", "RxPDO", stepper);
        const PlannedDirection inputs = plan(slaveNode, "3", "TxPDO", stepper);

        VirtualSlave slave(defaultSlave(productCode), SlaveKey{0, 0, productCode}, store);
        slave.requestState(kAlStatePreOp, 0);
        ASSERT_TRUE(assign(slave, 0x1C12, outputs.pdos));
        ASSERT_TRUE(assign(slave, 0x1C13, inputs.pdos));
        std::string reason;
        ASSERT_EQ(slave.prepareProcessData(static_cast<uint16_t>((outputs.bits + 7) / 8),
                                           static_cast<uint16_t>((inputs.bits + 7) / 8), &reason),
                  kAlStatusNoError)
            << reason;
        {
            SCOPED_TRACE("outputs");
            expectSameEntries(outputs, slave.processImage().outputs());
        }
        {
            SCOPED_TRACE("inputs");
            expectSameEntries(inputs, slave.processImage().inputs());
        }
    }
    EXPECT_EQ(slaves, 6);
}

} // namespace
