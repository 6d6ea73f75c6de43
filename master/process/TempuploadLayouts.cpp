/*
 * Reads the tempupload XML into PDO layouts keyed by product code. Each EcatNetworkInfo Slave
 * yields its RxPDO and TxPDO lists, repeated for each CiA402 channel with shifted indices.
 * numberOf parses every number strictly and throws on bad text or an out-of-range value.
 * readTempupload catches those exceptions and turns them into an error text.
 */
#include "TempuploadLayouts.h"

#include <pugixml.hpp>

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

// The assign objects 0x1C12 and 0x1C13 and a PDO's mapping hold at most 254 sub-indices.
constexpr uint32_t kMostListed = 254;

// Numbers as the builder writes them: decimal, or hexadecimal after "#x" where it copies an
// ESI file's text (the sub-indices of generic slaves' entries). Anything else, a sign among
// it, or a number above most is refused (std::invalid_argument, std::out_of_range), so that a
// damaged file never turns into other indices or endless lists.
uint32_t numberOf(const pugi::xml_node& node, const char* child, uint32_t most, uint32_t absent = 0)
{
    const pugi::xml_node element = node.child(child);
    // A missing child gives the caller's default; only present text is checked.
    if (!element) return absent;
    std::string_view text = element.text().get();
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Surrounding whitespace is trimmed; text that is only whitespace becomes empty and is
    // refused.
    text = first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
    // "#x1A00" is read as hexadecimal 1A00.
    const bool hexadecimal = text.substr(0, 2) == "#x";
    if (hexadecimal) text.remove_prefix(2);
    uint32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, hexadecimal ? 16 : 10);
    // from_chars takes no sign for unsigned values, so "-1" is invalid, and trailing text such as
    // "12abc" is refused.
    if (text.empty() || failure == std::errc::invalid_argument || end != text.data() + text.size())
        throw std::invalid_argument(std::string(child));
    if (failure == std::errc::result_out_of_range || value > most) throw std::out_of_range(std::string(child));
    return value;
}

uint16_t shiftedIndex(uint32_t index, uint32_t shift)
{
    // The sum is taken in 64 bits so it cannot wrap: 0x6040 + 0x800 gives 0x6840, while 0xFFF0 +
    // 0x20 is refused.
    if (index + uint64_t{shift} > 0xFFFF) throw std::out_of_range("Index");
    return static_cast<uint16_t>(index + shift);
}

PlannedPdo plannedPdo(const pugi::xml_node& pdo, uint32_t pdoShift, uint32_t entryShift)
{
    PlannedPdo planned;
    planned.index = shiftedIndex(numberOf(pdo, "Index", 0xFFFF), pdoShift);
    for (const pugi::xml_node& entry : pdo.children("Entry")) {
        const uint32_t index = numberOf(entry, "Index", 0xFFFF);
        // Entries with index 0 are not shifted, so they keep index 0 on every channel.
        planned.entries.push_back({index ? shiftedIndex(index, entryShift) : uint16_t{0},
                                   static_cast<uint8_t>(numberOf(entry, "SubIndex", 0xFF)),
                                   static_cast<uint8_t>(numberOf(entry, "BitLen", 0xFF))});
        if (planned.entries.size() > kMostListed) throw std::out_of_range("Entry");
    }
    return planned;
}

std::vector<PlannedPdo> plannedPdos(const pugi::xml_node& slave, const char* element)
{
    // The channel count defaults to 1 and the increments to 0, so without them every channel
    // repeats the same indices. With a PDO increment of 0x10, channel 2 turns 0x1600 into 0x1620.
    const uint32_t channels = numberOf(slave, "CiA402_ChannelCount", kMostListed, 1);
    const uint32_t pdoIncrement = numberOf(slave, "CiA402_Pdo_Inc", 0xFFFF);
    const uint32_t entryIncrement = numberOf(slave, "CiA402_Entry_Inc", 0xFFFF);
    std::vector<PlannedPdo> pdos;
    // Order is channel, then sync manager, then PDO, so all of channel 0's PDOs come before
    // channel 1's.
    for (uint32_t channel = 0; channel < channels; ++channel)
        for (const pugi::xml_node& syncManager : slave.children("SyncManager"))
            for (const pugi::xml_node& pdo : syncManager.children(element)) {
                pdos.push_back(plannedPdo(pdo, channel * pdoIncrement, channel * entryIncrement));
                // The cap counts PDOs across all channels together.
                if (pdos.size() > kMostListed) throw std::out_of_range(element);
            }
    return pdos;
}

} // namespace

uint32_t PlannedPdo::bits() const
{
    uint32_t bits = 0;
    // Padding entries count too; 254 entries of at most 255 bits cannot overflow.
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
    // The map is cleared only after the file parses, so a file that cannot be read leaves the
    // earlier layouts in place.
    layouts.clear();
    try {
        // A later slave with the same product code replaces the earlier layout; a missing
        // ProductCode is keyed as 0.
        for (const pugi::xml_node& slave : document.child("EcatNetworkInfo").children("Slave"))
            layouts[numberOf(slave, "ProductCode", UINT32_MAX)] = {plannedPdos(slave, "RxPDO"),
                                                                   plannedPdos(slave, "TxPDO")};
    } catch (const std::logic_error&) {
        // Reached through std::logic_error, the base of both invalid_argument and out_of_range;
        // layouts read before the bad number stay in the map.
        error = path + " holds a number that does not read as one, or one out of range";
        return false;
    }
    return true;
}
