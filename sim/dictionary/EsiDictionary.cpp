/*
 * Parses ESI XML text with pugixml into one ObjectDictionary for each device. readEsiModules walks
 * the Device elements, skips any whose ProductCode or RevisionNo does not parse, and reads each
 * dictionary through DeviceReader. The reader first indexes the DataType elements of every Profile
 * by name. Then it reads each Object: a plain one becomes one cell at sub-index 0, and a type with
 * two or more SubItems becomes a cell per member plus a count at sub-index 0. Defaults come from
 * DefaultData hex bytes or a DefaultValue number. The first failure is written into the result's
 * error string and stops all reading.
 */
#include "EsiDictionary.h"

#include "EcatWire.h"
#include "LittleEndian.h"
#include "ModuleNumbers.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// What an SDO transfer's 16-bit size can carry.
constexpr int64_t kMaxBits = 8 * 0xFFFF;
// The largest sub-index a uint8_t can hold; past it, members and array elements are dropped.
constexpr int64_t kMaxSubindex = 0xFF;
// The count at sub-index 0 of a record or array is always one byte, UNSIGNED8.
constexpr uint32_t kCountBits = 8;

// The character goes through unsigned char because std::tolower is undefined for negative char
// values.
std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Any type name that contains STRING, such as one with a length in parentheses, is taken as text.
bool isString(const std::string& type) { return type.find("STRING") != std::string::npos; }

// The CoE data type index of an ESI base type, which the SDO information reports; 0 for
// others (records and arrays have their own types, described entry by entry).
uint16_t coeDataTypeOf(const std::string& type)
{
    namespace datatype = ecat::coe::datatype;
    static const std::map<std::string, uint16_t> kBaseTypes = {
        {"BOOL", datatype::kBoolean},    {"SINT", datatype::kInteger8},   {"INT", datatype::kInteger16},
        {"DINT", datatype::kInteger32},  {"LINT", datatype::kInteger64},  {"USINT", datatype::kUnsigned8},
        {"UINT", datatype::kUnsigned16}, {"UDINT", datatype::kUnsigned32}, {"ULINT", datatype::kUnsigned64},
        {"REAL", datatype::kReal32},     {"BYTE", datatype::kByte},       {"WORD", datatype::kWord},
        {"DWORD", datatype::kDword},
    };
    if (isString(type)) return datatype::kVisibleString;
    if (const auto found = kBaseTypes.find(type); found != kBaseTypes.end()) return found->second;
    // BIT1 to BIT8 map onto consecutive codes from kBit1, so BIT3 gives kBit1 + 2; BIT9 or BIT10
    // give 0.
    if (type.size() == 4 && type.compare(0, 3, "BIT") == 0 && type[3] >= '1' && type[3] <= '8')
        return static_cast<uint16_t>(datatype::kBit1 + (type[3] - '1'));
    return 0;
}

// A BitSize of 16 stays 16, while 0, a negative size or one above kMaxBits becomes 0, which gives
// the cell no bytes.
uint32_t usableBits(int64_t bits) { return bits > 0 && bits <= kMaxBits ? static_cast<uint32_t>(bits) : 0; }

// Reads one device's dictionary. The first failure is kept in error, naming where it
// happened, and ends the reading.
class DeviceReader {
public:
    // Types from all profiles share one map, and emplace keeps the first definition of a repeated
    // name.
    DeviceReader(const pugi::xml_node& device, std::string& error) : device_(device), error_(error)
    {
        for (const pugi::xml_node& dictionary : device.children("Profile"))
            for (const pugi::xml_node& type : dictionary.child("Dictionary").child("DataTypes").children("DataType"))
                dataTypes_.emplace(type.child_value("Name"), type);
    }

    // On a failure this returns the part of the dictionary read so far; the caller learns of the
    // failure only through the error string.
    ObjectDictionary read()
    {
        ObjectDictionary dictionary;
        for (const pugi::xml_node& profile : device_.children("Profile"))
            for (const pugi::xml_node& object : profile.child("Dictionary").child("Objects").children("Object"))
                if (!addObject(dictionary, object)) return dictionary;
        return dictionary;
    }

private:
    // For example: "Device <Type text>, Object #x1018, DefaultData: …". The element named is the
    // XML tag where the problem lies, and where_ names the object being read.
    bool fail(const pugi::xml_node& element, const std::string& what)
    {
        error_ =
            "Device " + std::string(device_.child_value("Type")) + ", " + where_ + ", " + element.name() + ": " + what;
        return false;
    }

    // The number in the element's text; absent: missing.
    bool number(const pugi::xml_node& element, int64_t missing, int64_t& value)
    {
        // An absent element is not an error: the caller's fallback is used, so BitSize or
        // DefaultValue may be left out.
        if (!element) {
            value = missing;
            return true;
        }
        const auto read = parseEsiNumber(element.text().get());
        if (!read) return fail(element, "\"" + std::string(element.text().get()) + "\" is not a number");
        value = *read;
        return true;
    }

    // The access text is compared case-insensitively, so "RW" and "rw" both mean read-write. A
    // missing Access gives the caller's fallback, and any other text, such as "ro", means
    // read-only.
    static EntryAccess accessOf(const pugi::xml_node& owner, EntryAccess missing = EntryAccess::ReadOnly)
    {
        const pugi::xml_node access = owner.child("Flags").child("Access");
        if (!access) return missing;
        const std::string text = lowerCase(access.text().get());
        if (text == "rw") return EntryAccess::ReadWrite;
        if (text == "wo") return EntryAccess::WriteOnly;
        return EntryAccess::ReadOnly;
    }

    // An unknown name gives a null node, whose SubItem list is empty, so an undefined type is read
    // as a plain object.
    pugi::xml_node dataType(const std::string& name) const
    {
        const auto found = dataTypes_.find(name);
        return found == dataTypes_.end() ? pugi::xml_node() : found->second;
    }

    // The default that an Info element gives, in the cell's size.
    bool setDefault(const pugi::xml_node& info, DictionaryCell& cell)
    {
        // The byte count is the bit size rounded up, so 12 bits give 2 zeroed bytes; a shorter
        // default leaves the rest at zero.
        cell.bytes.assign((cell.bits + 7) / 8, 0);
        if (const pugi::xml_node data = info.child("DefaultData")) {
            std::string text = data.text().get();
            text.erase(std::remove_if(text.begin(), text.end(),
                                      [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                       text.end());
            const auto bytes = bytesOfHexText(text);
            if (!bytes) return fail(data, "\"" + text + "\" is not bytes in hexadecimal digits");
            // Extra default bytes are cut off: a 4-byte default in a 2-byte cell keeps its first
            // two bytes.
            std::copy_n(bytes->begin(), std::min(bytes->size(), cell.bytes.size()), cell.bytes.begin());
            return true;
        }
        // With no DefaultData, DefaultValue applies, or 0 when it is absent too.
        int64_t value = 0;
        if (!number(info.child("DefaultValue"), 0, value)) return false;
        putLittleEndian(cell.bytes, static_cast<uint64_t>(value));
        return true;
    }

    bool addObject(ObjectDictionary& dictionary, const pugi::xml_node& object)
    {
        // where_ is set before anything can fail, so every error names this object.
        where_ = "Object " + std::string(object.child_value("Index"));
        int64_t index = 0;
        // Index is required, unlike BitSize or Info, which fall back to defaults.
        if (!object.child("Index")) return fail(object, "no Index");
        if (!number(object.child("Index"), 0, index)) return false;
        if (index < 0 || index > 0xFFFF) return fail(object.child("Index"), "not an object index");
        const std::string type = object.child_value("Type");
        const pugi::xml_node definition = dataType(type);
        std::vector<pugi::xml_node> members;
        for (const pugi::xml_node& item : definition.children("SubItem")) members.push_back(item);

        std::map<uint8_t, DictionaryCell> cells;
        // The first SubItem stands for the count at sub-index 0, so a record or array needs at
        // least one more; with fewer, the object is read as plain.
        if (members.size() < 2) {
            DictionaryCell cell;
            int64_t bits = 0;
            if (!number(object.child("BitSize"), 0, bits)) return false;
            cell.bits = usableBits(bits);
            cell.access = accessOf(object);
            cell.text = isString(type);
            cell.dataType = coeDataTypeOf(type);
            if (!setDefault(object.child("Info"), cell)) return false;
            cells[0] = cell;
        } else if (!addMembers(object, members, cells)) {
            return false;
        }
        // The flag is true when the object was read as a record or array, from the same test as
        // above.
        dictionary.add(static_cast<uint16_t>(index), members.size() >= 2, std::move(cells));
        return true;
    }

    // The entries of a record or array: its members after sub-index 0, then the count there.
    bool addMembers(const pugi::xml_node& object, const std::vector<pugi::xml_node>& members,
                    std::map<uint8_t, DictionaryCell>& cells)
    {
        // Info SubItems are matched to type members by Name; a member with no match gets a null
        // Info and a zero default.
        std::map<std::string, pugi::xml_node> infoItems;
        for (const pugi::xml_node& item : object.child("Info").children("SubItem"))
            infoItems.emplace(item.child_value("Name"), item);
        auto infoOf = [&](const pugi::xml_node& member) {
            const auto found = infoItems.find(member.child_value("Name"));
            return found == infoItems.end() ? pugi::xml_node() : found->second.child("Info");
        };
        // This starts at position 1 because the first member is the count. A member with a SubIdx
        // is a record field; one without is an array whose elements fill a run of sub-indices.
        for (size_t position = 1; position < members.size(); ++position) {
            const bool read = members[position].child("SubIdx")
                                  ? addRecordMember(members[position], infoOf(members[position]), cells)
                                  : addArrayElements(members[position], cells);
            if (!read) return false;
        }
        // The count comes last so that it can fall back on the highest sub-index read.
        return addCount(object, members.front(), infoOf(members.front()), cells);
    }

    bool addCount(const pugi::xml_node& object, const pugi::xml_node& first, const pugi::xml_node& info,
                  std::map<uint8_t, DictionaryCell>& cells)
    {
        DictionaryCell count;
        count.bits = kCountBits;
        count.dataType = ecat::coe::datatype::kUnsigned8;
        // Access falls back from the first SubItem to the object, then to read-only.
        count.access = accessOf(first, accessOf(object));
        if (!setDefault(info, count)) return false;
        // A default of 0 becomes the highest sub-index read: members at 1 to 4 give 4. With no
        // members it stays 0.
        if (count.bytes[0] == 0 && !cells.empty()) count.bytes[0] = cells.rbegin()->first;
        cells[0] = count;
        return true;
    }

    bool addRecordMember(const pugi::xml_node& member, const pugi::xml_node& info,
                         std::map<uint8_t, DictionaryCell>& cells)
    {
        int64_t subindex = 0;
        int64_t bits = 0;
        if (!number(member.child("SubIdx"), 0, subindex) || !number(member.child("BitSize"), 0, bits)) return false;
        DictionaryCell cell;
        cell.bits = usableBits(bits);
        cell.access = accessOf(member);
        cell.text = isString(member.child_value("Type"));
        cell.dataType = coeDataTypeOf(member.child_value("Type"));
        if (!setDefault(info, cell)) return false;
        // A sub-index of 0 or above 255 is skipped without failing, so that member is left out.
        if (subindex > 0 && subindex <= kMaxSubindex) cells[static_cast<uint8_t>(subindex)] = cell;
        return true;
    }

    bool addArrayElements(const pugi::xml_node& member, std::map<uint8_t, DictionaryCell>& cells)
    {
        // If the member's type is unknown, a null node comes back and the ArrayInfo check below
        // fails.
        const pugi::xml_node array = dataType(member.child_value("Type"));
        const pugi::xml_node arrayInfo = array.child("ArrayInfo");
        if (!arrayInfo.child("LBound") || !arrayInfo.child("Elements"))
            return fail(member, "the array type \"" + std::string(member.child_value("Type")) +
                                    "\" has no ArrayInfo with LBound and Elements");
        int64_t first = 0;
        int64_t count = 0;
        int64_t arrayBits = 0;
        if (!number(arrayInfo.child("LBound"), 0, first) || !number(arrayInfo.child("Elements"), 0, count) ||
            !number(array.child("BitSize"), 0, arrayBits))
            return false;
        if (first < 0 || first > kMaxSubindex) return fail(arrayInfo.child("LBound"), "not a sub-index");
        DictionaryCell element;
        // Each element gets an equal share of the array's bits: 256 bits over 8 elements gives 32.
        // If the bits do not divide evenly, or the count is 0, the element has 0 bits.
        element.bits = count > 0 && arrayBits % count == 0 ? usableBits(arrayBits / count) : 0;
        element.access = accessOf(member);
        element.dataType = coeDataTypeOf(array.child_value("BaseType"));
        // Array elements take no default from Info; they all start as zero bytes.
        element.bytes.assign((element.bits + 7) / 8, 0);
        // Sub-indices run from LBound to LBound + Elements − 1, capped at 255, and sub-index 0 is
        // skipped. LBound 1 with 10 elements fills 1 to 10; LBound 0 with 10 elements fills only 1
        // to 9.
        const int64_t end = first + std::min(count, kMaxSubindex + 1);
        for (int64_t subindex = std::max<int64_t>(first, 1); subindex < end && subindex <= kMaxSubindex; ++subindex)
            cells[static_cast<uint8_t>(subindex)] = element;
        return true;
    }

    pugi::xml_node device_;
    std::string& error_;
    std::string where_;
    std::map<std::string, pugi::xml_node> dataTypes_;
};

} // namespace

EsiReadResult readEsiModules(const std::string& xml)
{
    EsiReadResult result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        // The error gives pugixml's description and the byte offset in the text where parsing
        // stopped.
        result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return result;
    }
    const pugi::xml_node root = document.child("EtherCATInfo");
    // A missing or non-numeric vendor Id gives every module vendor 0.
    const auto vendor = parseEsiNumber(root.child("Vendor").child_value("Id"));
    for (const pugi::xml_node& device : root.child("Descriptions").child("Devices").children("Device")) {
        const pugi::xml_node type = device.child("Type");
        const auto productCode = parseEsiNumber(type.attribute("ProductCode").value());
        const auto revision = parseEsiNumber(type.attribute("RevisionNo").value());
        // A device without a parsable product code or revision is skipped without an error.
        if (!productCode || !revision) continue;
        EsiModule module;
        module.vendorId = static_cast<uint32_t>(vendor.value_or(0));
        module.productCode = static_cast<uint32_t>(*productCode);
        module.revision = static_cast<uint32_t>(*revision);
        // Every reader writes into the same result.error, so the check below catches the first
        // failure in any device.
        module.dictionary = DeviceReader(device, result.error).read();
        if (!result) return result;
        result.modules.push_back(std::move(module));
    }
    return result;
}
