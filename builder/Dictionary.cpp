#include "Dictionary.h"

#include "DataTypeIndex.h"
#include "DefaultText.h"
#include "EsiReading.h"
#include "NumberText.h"
#include "XmlFragment.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sub-indices have 8 bits: an object has at most 255 entries after sub-index 0. A data type
// with more is a broken description, and every object of that type would repeat them.
constexpr int64_t kMaxSubIndex = 0xFF;

// Values are filled with zeros to a quarter of their bit size in digits; far more than any
// object holds is a broken description, not a reason to fill memory.
constexpr int64_t kMaxBitSize = 0x10000;

// Far more than the dictionaries of any modules (ours are below 250 KB each), for all six
// together: a description whose objects repeat large data types so often is broken, and the
// windows that read the sdo file would take gigabytes for it.
constexpr size_t kMaxDictionaryBytes = 64 * 1024 * 1024;

// Objects are handed on in batches of about this much text.
constexpr size_t kFragmentBytes = XmlFragment::kReservedBytes / 2;

struct ObjectContext {
    const DataTypeIndex& types;
    std::string index;                     // upper-case hex digits, no prefix
    bool mapping = false;                  // a PDO mapping object (0x1600-0x17FF, 0x1A00-0x1BFF)
    std::vector<pugi::xml_node> infoItems; // the object's Info sub-items, paired with members by position
    int64_t subEntries = 0;                // written so far, at most kMaxSubIndex
};

int64_t checkedBitSize(int64_t bits, const pugi::xml_node& bitSize)
{
    if (bits > kMaxBitSize) throw EsiError(describe(bitSize) + ": bit size too large");
    return bits;
}

void countSubEntries(ObjectContext& object, int64_t added, const pugi::xml_node& member)
{
    if (added > kMaxSubIndex - object.subEntries) throw EsiError(describe(member) + ": too many sub-entries");
    object.subEntries += std::max<int64_t>(added, 0);
}

std::string objectIndexText(const pugi::xml_node& index)
{
    const std::string text = usedText(index);
    const size_t start = text.find_first_not_of("#x");
    return upperCase(start == std::string::npos ? std::string() : text.substr(start));
}

bool isMappingIndex(const std::string& index)
{
    for (const char* prefix : {"16", "17", "1A", "1B"})
        if (index.compare(0, 2, prefix) == 0) return true;
    return false;
}

struct DefaultSource {
    pugi::xml_node element;
    bool fromSubItem = false;
};

// The object's own default first; a record or array has it on its sub-items, where a
// DefaultValue on any sub-item is preferred to DefaultData on the first.
DefaultSource defaultSourceOf(const pugi::xml_node& object)
{
    if (pugi::xml_node found = firstOnPath(object, {"Info", "DefaultData"})) return {found, false};
    if (pugi::xml_node found = firstOnPath(object, {"Info", "DefaultValue"})) return {found, false};
    if (pugi::xml_node found = firstOnPath(object, {"Info", "SubItem", "Info", "DefaultValue"})) return {found, true};
    if (pugi::xml_node found = firstOnPath(object, {"Info", "SubItem", "Info", "DefaultData"})) return {found, true};
    return {};
}

struct ObjectValue {
    std::string type;
    int64_t bits = 0;      // the object's BitSize
    int64_t shownBits = 0; // the width of its Value text: none for a default from a sub-item
    bool structured = false;
    bool string = false;
    std::string defaultText;
};

std::string valueText(const ObjectValue& value)
{
    if (value.string) return textOfHexBytes(value.defaultText);
    std::string digits = hexDigitsOf(value.defaultText);
    if (digits.empty()) digits = "0";
    const uint64_t number = valueOfDigits(digits);
    if (value.structured) return number > 0 ? ">" + std::to_string(number) + "<" : std::string();
    // Objects of one or two bits (and those of unknown size) show the bare digits.
    if (static_cast<int64_t>(digits.size()) >= value.shownBits) return digits;
    return "0x" + filledToBits(digits, value.shownBits) + "(" + std::to_string(number) + ")";
}

ObjectValue objectValueOf(const pugi::xml_node& object)
{
    ObjectValue value;
    if (const pugi::xml_node bitSize = object.child("BitSize")) value.bits = checkedBitSize(numberOf(bitSize), bitSize);
    if (const pugi::xml_node type = object.child("Type")) value.type = usedText(type);
    value.structured = startsWithIgnoringCase(value.type, "DT");
    value.string = startsWithIgnoringCase(value.type, "STRING");
    const DefaultSource source = defaultSourceOf(object);
    if (source.element) value.defaultText = usedText(source.element);
    if (source.fromSubItem) value.structured = true;
    const bool widthless = source.fromSubItem || (!source.element && object.child("Info"));
    value.shownBits = widthless ? 0 : value.bits;
    return value;
}

std::string accessOf(const pugi::xml_node& owner)
{
    const pugi::xml_node access = firstOnPath(owner, {"Flags", "Access"});
    return access ? upperCase(usedText(access)) : std::string();
}

// The default of the object's Info sub-item at this position, "00" when there is none.
std::string infoDefaultAt(const ObjectContext& object, size_t position)
{
    if (position >= object.infoItems.size()) return "00";
    const pugi::xml_node item = object.infoItems[position];
    pugi::xml_node found = firstOnPath(item, {"Info", "DefaultData"});
    if (!found) found = firstOnPath(item, {"Info", "DefaultValue"});
    return found ? usedText(found) : "00";
}

void appendEnums(XmlFragment& out, const pugi::xml_node& enumType)
{
    for (const pugi::xml_node& info : enumType.children("EnumInfo")) {
        const pugi::xml_node value = info.child("Enum");
        const pugi::xml_node label = info.child("Text");
        out.element("Enum", (value ? usedText(value) : std::string()) + ":\"" +
                                (label ? usedText(label) : std::string()) + "\"");
    }
}

void appendRecordMember(XmlFragment& out, ObjectContext& object, const pugi::xml_node& member, size_t position,
                        int64_t& bits)
{
    countSubEntries(object, 1, member);
    out.open("SubObject");
    out.element("Subindex", object.index + ":" + subIndexText(numberOf(member.child("SubIdx"))));
    if (const pugi::xml_node name = member.child("Name")) out.element("Name", name.text().get());
    if (firstOnPath(member, {"Flags", "Access"})) out.element("Flag", accessOf(member));
    std::string type;
    if (const pugi::xml_node typeNode = member.child("Type")) out.element("Type", type = usedText(typeNode));
    if (const pugi::xml_node bitSize = member.child("BitSize")) {
        const std::string text = usedText(bitSize);
        out.element("BitSize", text);
        bits = checkedBitSize(int_(text), bitSize);
    }
    if (!object.infoItems.empty())
        out.element("Value", memberValueText(infoDefaultAt(object, position), bits, object.mapping));
    if (startsWithIgnoringCase(type, "DT"))
        if (const pugi::xml_node enumType = object.types.find(type)) appendEnums(out, enumType);
    out.close("SubObject");
}

void appendArrayMembers(XmlFragment& out, ObjectContext& object, const pugi::xml_node& member)
{
    const std::string access = accessOf(member);
    const std::string typeName = member.child("Type").text().get();
    const pugi::xml_node arrayType = object.types.find(typeName);
    if (!arrayType) throw EsiError(describe(member) + ": no data type \"" + excerpt(typeName) + "\" for the array");
    const pugi::xml_node lowerBound = firstOnPath(arrayType, {"ArrayInfo", "LBound"});
    const pugi::xml_node elements = firstOnPath(arrayType, {"ArrayInfo", "Elements"});
    if (!lowerBound || !elements) throw EsiError(describe(arrayType) + ": no ArrayInfo with LBound and Elements");
    const int64_t first = numberOf(lowerBound);
    const int64_t count = numberOf(elements);
    if (first < 0 || first > kMaxSubIndex) throw EsiError(describe(lowerBound) + ": not a sub-index");
    countSubEntries(object, count, member);
    if (count > 0 && first + count - 1 > kMaxSubIndex)
        throw EsiError(describe(elements) + ": elements beyond sub-index 255");
    for (int64_t element = first; element < first + count; ++element) {
        out.open("SubObject");
        out.element("Subindex", object.index + ":" + subIndexText(element));
        out.element("Name", "SubIndex00" + std::to_string(element));
        out.element("Flag", access);
        out.close("SubObject");
    }
}

// The data type's sub-items after sub-index 0: record members carry a SubIdx, array
// members stand for a run of elements.
void appendMembers(XmlFragment& out, ObjectContext& object, const pugi::xml_node& source, const std::string& type,
                   int64_t bits)
{
    const pugi::xml_node dataType = object.types.find(type);
    if (!dataType) return;
    for (const pugi::xml_node& item : source.child("Info").children("SubItem")) object.infoItems.push_back(item);
    size_t position = 0;
    for (const pugi::xml_node& member : dataType.children("SubItem")) {
        if (position++ == 0) continue;
        if (member.child("SubIdx"))
            appendRecordMember(out, object, member, position - 1, bits);
        else
            appendArrayMembers(out, object, member);
    }
}

void appendObject(XmlFragment& out, const DataTypeIndex& types, const pugi::xml_node& source)
{
    out.open("Object");
    ObjectContext object{types, std::string(), false, {}};
    if (const pugi::xml_node index = source.child("Index")) {
        object.index = objectIndexText(index);
        out.element("Index", object.index);
    }
    object.mapping = isMappingIndex(object.index);
    if (const pugi::xml_node name = source.child("Name")) out.element("Name", name.text().get());
    if (firstOnPath(source, {"Flags", "Access"})) out.element("Flags", accessOf(source));
    const ObjectValue value = objectValueOf(source);
    out.element("Value", valueText(value));
    out.element("Type", value.type);
    if (const pugi::xml_node bitSize = source.child("BitSize")) out.element("BitSize", upperCase(bitSize.text().get()));
    appendMembers(out, object, source, value.type, value.bits);
    out.close("Object");
}

} // namespace

void writeDictionaryHeader(MatchedSlave& slave)
{
    const StSlaveIdentify& models = slave.models;
    const int row = slave.row;
    appendText(slave.sdo, "Alias", std::to_string(models.Alias[row]));
    appendText(slave.sdo, "VendorID", std::to_string(models.Vendor[row]));
    appendText(slave.sdo, "ProductCode", std::to_string(models.ProductCode[row]));
    appendText(slave.sdo, "RevisionNo", std::to_string(models.RevisionNO[row]));
    appendText(slave.sdo, "Name", models.Name[row]);
    slave.sdo.append_child("Objects");
}

void writeDictionary(MatchedSlave& slave)
{
    const DataTypeIndex types(slave.device);
    XmlFragment out;
    forEachElementBelow(slave.device, [&](const pugi::xml_node& element) {
        if (!isChildStep(element, "Objects", "Object")) return;
        appendObject(out, types, element);
        if (slave.dictionary.bytes() + out.size() > kMaxDictionaryBytes)
            throw EsiError(describe(slave.device) + ": the dictionary is too large (all dictionaries together pass " +
                           std::to_string(kMaxDictionaryBytes >> 20) + " MB)");
        if (out.size() <= kFragmentBytes) return;
        slave.dictionary.append(slave.row, out.text());
        out.clear();
    });
    slave.dictionary.append(slave.row, out.text());
}
