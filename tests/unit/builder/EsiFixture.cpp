/*
 * Builds small ESI XML documents for the builder tests and reads results back out of the trees
 * that NetworkInfo fills. Each model row's identity comes from StSlaveIdentify: deviceOf puts its
 * product code and revision into a Type element, and baselineBody adds a dictionary whose identity
 * object carries vendor, product code and revision as DefaultData. esiDocument wraps the devices
 * in an EtherCATInfo root, and sixModels makes one such document per row, 0 to 5. The XPath
 * helpers then pick a row's Slave and read texts, attribute values or objects from it.
 */
#include "EsiFixture.h"

#include "NumberText.h"
#include "StSlaveIdentify.h"

namespace {

// Writes the value as #x followed by hexPadded's eight-digit form, the notation the Type
// attributes expect.
std::string hexNumber(uint32_t value) { return "#x" + hexPadded(value, 32, 8); }

const char* const kIdentityType = R"(
<DataType><Name>DT1018</Name><BitSize>144</BitSize>
  <SubItem><SubIdx>0</SubIdx><Name>SubIndex 000</Name><Type>USINT</Type><BitSize>8</BitSize><Flags><Access>ro</Access></Flags></SubItem>
  <SubItem><SubIdx>1</SubIdx><Name>Vendor ID</Name><Type>UDINT</Type><BitSize>32</BitSize><Flags><Access>ro</Access></Flags></SubItem>
  <SubItem><SubIdx>2</SubIdx><Name>Product code</Name><Type>UDINT</Type><BitSize>32</BitSize><Flags><Access>ro</Access></Flags></SubItem>
  <SubItem><SubIdx>3</SubIdx><Name>Revision</Name><Type>UDINT</Type><BitSize>32</BitSize><Flags><Access>ro</Access></Flags></SubItem>
  <SubItem><SubIdx>4</SubIdx><Name>Serial number</Name><Type>UDINT</Type><BitSize>32</BitSize><Flags><Access>ro</Access></Flags></SubItem>
</DataType>)";

// DefaultData holds the bytes least significant first.
std::string littleEndianBytes(uint32_t value)
{
    std::string bytes;
    // Takes the low byte and then shifts right by 8 on each turn, so 0x00010203 yields the bytes
    // 03, 02, 01, 00, in that order.
    for (int i = 0; i < 4; ++i, value >>= 8) bytes += hexPadded(value & 0xFF, 8, 2);
    return bytes;
}

// Builds object 0x1018 for the row. Sub-index 0 holds 04, the count of the four subitems, and the
// serial number is always zero.
std::string identityObject(int row)
{
    const StSlaveIdentify models;
    return R"(<Object><Index>#x1018</Index><Name>Identity</Name><Type>DT1018</Type><BitSize>144</BitSize><Info>
  <SubItem><Name>SubIndex 000</Name><Info><DefaultData>04</DefaultData></Info></SubItem>
  <SubItem><Name>Vendor ID</Name><Info><DefaultData>)" +
           littleEndianBytes(models.Vendor[row]) + R"(</DefaultData></Info></SubItem>
  <SubItem><Name>Product code</Name><Info><DefaultData>)" +
           littleEndianBytes(models.ProductCode[row]) + R"(</DefaultData></Info></SubItem>
  <SubItem><Name>Revision</Name><Info><DefaultData>)" +
           littleEndianBytes(models.RevisionNO[row]) + R"(</DefaultData></Info></SubItem>
  <SubItem><Name>Serial number</Name><Info><DefaultData>00000000</DefaultData></Info></SubItem>
</Info><Flags><Access>ro</Access></Flags></Object>)";
}

} // namespace

std::string esiDocument(const std::string& devices, const std::string& vendorId)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<EtherCATInfo><Vendor><Id>" + vendorId +
           "</Id><Name>Kordax</Name></Vendor><Descriptions><Devices>" + devices +
           "</Devices></Descriptions></EtherCATInfo>";
}

std::string deviceWithIdentity(const std::string& productCode, const std::string& revision, const std::string& body)
{
    return "<Device><Type ProductCode=\"" + productCode + "\" RevisionNo=\"" + revision +
           "\">Module</Type><Name>Module</Name>" + body + "</Device>";
}

std::string deviceOf(int row, const std::string& body)
{
    const StSlaveIdentify models;
    return deviceWithIdentity(hexNumber(models.ProductCode[row]), hexNumber(models.RevisionNO[row]), body);
}

std::string baselineBody(int row)
{
    // Rows 2 and 5 get profile 402, so the builder lays them out as CiA402 drives, as
    // FixedLayoutTest checks. Every other row gets 5001.
    const bool cia402 = row == 2 || row == 5;
    // The four Sm elements are numbered 0 to 3 in the order they appear. That is why the RxPdo
    // names Sm 2 (Outputs) and the TxPdo names Sm 3 (Inputs).
    return std::string("<Profile><ProfileNo>") + (cia402 ? "402" : "5001") + "</ProfileNo><Dictionary><DataTypes>" +
           kIdentityType + "</DataTypes><Objects>" +
           "<Object><Index>#x1000</Index><Name>Device type</Name><Type>UDINT</Type><BitSize>32</BitSize>"
           "<Info><DefaultData>92010200</DefaultData></Info><Flags><Access>ro</Access></Flags></Object>" +
           identityObject(row) + "</Objects></Dictionary></Profile>" +
           "<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm>"
           "<RxPdo Sm=\"2\"><Index>#x1600</Index><Name>Outputs</Name>"
           "<Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Control</Name><DataType>UINT</DataType></Entry></RxPdo>"
           "<TxPdo Sm=\"3\"><Index>#x1A00</Index><Name>Inputs</Name>"
           "<Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Status</Name><DataType>UINT</DataType></Entry></TxPdo>";
}

std::vector<EsiSource> sixModels()
{
    std::vector<EsiSource> sources;
    // Each row's file uses the default vendor Id.
    for (int row = 0; row < 6; ++row)
        sources.push_back({"row" + std::to_string(row) + ".xml", esiDocument(deviceOf(row, baselineBody(row)))});
    return sources;
}

pugi::xml_node slaveIn(const pugi::xml_document& tree, int row)
{
    // XPath positions count from 1, so row 0 is Slave[1]. A row past the last Slave gives a null
    // node.
    return tree.document_element().select_node(("Slave[" + std::to_string(row + 1) + "]").c_str()).node();
}

std::string textAt(const pugi::xml_node& node, const std::string& query)
{
    const pugi::xpath_node found = node.select_node(query.c_str());
    // An attribute match returns the attribute's value and an element match returns its text. With
    // no match, the null node yields the empty string.
    return found.attribute() ? found.attribute().value() : found.node().text().get();
}

std::vector<std::string> textsAt(const pugi::xml_node& node, const std::string& query)
{
    std::vector<std::string> texts;
    // Makes the same choice between attribute value and element text as textAt, once for each
    // match.
    for (const pugi::xpath_node& found : node.select_nodes(query.c_str()))
        texts.push_back(found.attribute() ? found.attribute().value() : found.node().text().get());
    return texts;
}

std::vector<std::string> childNames(const pugi::xml_node& node)
{
    std::vector<std::string> names;
    for (const pugi::xml_node& child : node.children()) names.push_back(child.name());
    return names;
}

pugi::xml_node sdoObject(const pugi::xml_node& sdoSlave, const std::string& index)
{
    // Compares the Index child as a string, so index must be written exactly as the sdo tree
    // writes it.
    return sdoSlave.select_node(("Objects/Object[Index='" + index + "']").c_str()).node();
}
