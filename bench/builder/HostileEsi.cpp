/*
 * Builds the hostile ESI documents for the builder benchmark. document wraps a body in a minimal
 * EtherCATInfo tree whose Type carries the product code, revision and name of the given model row.
 * repeated grows a fragment until it reaches the target size. Each public function combines the
 * two, placing the repeated fragment inside or after the device.
 */
#include "HostileEsi.h"

#include "NumberText.h"
#include "StSlaveIdentify.h"

namespace {

std::string document(int row, const std::string& body, const std::string& after = std::string())
{
    const StSlaveIdentify models;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EtherCATInfo><Vendor><Id>#x544D4C</Id></Vendor>"
           "<Descriptions><Devices><Device><Type ProductCode=\"#x" +
           hexPadded(models.ProductCode[row], 32, 8) + "\" RevisionNo=\"#x" + hexPadded(models.RevisionNO[row], 32, 8) +
           "\">" + models.Name[row] + "</Type><Name>" + models.Name[row] + "</Name>" + body +
           "</Device></Devices></Descriptions>" + after + "</EtherCATInfo>";
}

// Appends whole pieces until the target is reached, so the result is at least targetBytes and less
// than targetBytes plus one piece; for example, "<a/>" grown to 10 bytes gives 12. A target of 0
// gives an empty string.
std::string repeated(const std::string& piece, size_t targetBytes)
{
    std::string text;
    text.reserve(targetBytes + piece.size());
    while (text.size() < targetBytes) text += piece;
    return text;
}

} // namespace

std::string arrayDictionaryEsi(int row, size_t targetBytes)
{
    // Every object repeats index #x2000 and type DTA, whose second subitem is the 255-element
    // array type DTARR.
    return document(row, "<Profile><Dictionary><DataTypes>"
                         "<DataType><Name>DTA</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
                         "<SubItem><Name>Elements</Name><Type>DTARR</Type><Flags><Access>rw</Access></Flags></SubItem>"
                         "</DataType><DataType><Name>DTARR</Name><ArrayInfo><LBound>1</LBound><Elements>255"
                         "</Elements></ArrayInfo></DataType></DataTypes><Objects>" +
                             repeated("<Object><Index>#x2000</Index><Name>Array</Name><Type>DTA</Type></Object>",
                                      targetBytes) +
                             "</Objects></Dictionary></Profile>");
}

std::string pdoListEsi(int row, size_t targetBytes)
{
    return document(row, "<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm><TxPdo Sm=\"3\"><Index>#x1A00"
                         "</Index><Name>Inputs</Name>" +
                             repeated("<Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen>"
                                      "<Name>Value</Name><DataType>UINT</DataType></Entry>",
                                      targetBytes) +
                             "</TxPdo>");
}

// The empty elements go after Descriptions, outside the device.
std::string emptyElementsEsi(int row, size_t targetBytes) { return document(row, "", repeated("<a/>", targetBytes)); }
