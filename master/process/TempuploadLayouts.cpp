#include "TempuploadLayouts.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace {

// Numbers as the builder writes them: decimal, or hexadecimal with "#x" where it copies an
// ESI file's text (the sub-indices of generic slaves' entries).
uint32_t numberOf(const pugi::xml_node& node, const char* child, uint32_t absent = 0)
{
    const pugi::xml_node element = node.child(child);
    if (!element) return absent;
    std::string text = element.text().get();
    size_t at = 0;
    bool hexadecimal = false;
    while ((at = text.find("#x")) != std::string::npos) {
        text.erase(at, 2);
        hexadecimal = true;
    }
    size_t used = 0;
    const unsigned long value = std::stoul(text, &used, hexadecimal ? 16 : 10);
    if (text.find_first_not_of(" \t\r\n", used) != std::string::npos) throw std::invalid_argument(text);
    return static_cast<uint32_t>(value);
}

PlannedPdo plannedPdo(const pugi::xml_node& pdo, uint32_t pdoShift, uint32_t entryShift)
{
    PlannedPdo planned;
    planned.index = static_cast<uint16_t>(numberOf(pdo, "Index") + pdoShift);
    for (const pugi::xml_node& entry : pdo.children("Entry")) {
        const uint32_t index = numberOf(entry, "Index");
        planned.entries.push_back({static_cast<uint16_t>(index ? index + entryShift : 0),
                                   static_cast<uint8_t>(numberOf(entry, "SubIndex")),
                                   static_cast<uint8_t>(numberOf(entry, "BitLen"))});
    }
    return planned;
}

std::vector<PlannedPdo> plannedPdos(const pugi::xml_node& slave, const char* element)
{
    const uint32_t channels = numberOf(slave, "CiA402_ChannelCount", 1);
    const uint32_t pdoIncrement = numberOf(slave, "CiA402_Pdo_Inc");
    const uint32_t entryIncrement = numberOf(slave, "CiA402_Entry_Inc");
    std::vector<PlannedPdo> pdos;
    for (uint32_t channel = 0; channel < channels; ++channel)
        for (const pugi::xml_node& syncManager : slave.children("SyncManager"))
            for (const pugi::xml_node& pdo : syncManager.children(element))
                pdos.push_back(plannedPdo(pdo, channel * pdoIncrement, channel * entryIncrement));
    return pdos;
}

} // namespace

uint32_t PlannedPdo::bits() const
{
    uint32_t bits = 0;
    for (const PlannedEntry& entry : entries) bits += entry.bitLength;
    return bits;
}

bool readTempupload(const std::string& path, std::map<uint32_t, PlannedLayout>& layouts, std::string& error)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        error = "cannot read " + path + ": " + parsed.description();
        return false;
    }
    layouts.clear();
    try {
        for (const pugi::xml_node& slave : document.child("EcatNetworkInfo").children("Slave"))
            layouts[numberOf(slave, "ProductCode")] = {plannedPdos(slave, "RxPDO"), plannedPdos(slave, "TxPDO")};
    } catch (const std::logic_error&) {
        error = path + " holds a number that does not read as one";
        return false;
    }
    return true;
}
