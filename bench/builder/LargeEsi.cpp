/*
 * Generates a large ESI document of six devices, one per model row, for timing the builder. Each
 * device has a fixed part: sixteen plain objects, eight receive mapping objects and the process
 * data. It also has a part that grows with the object count, made of one record DataType and one
 * parameter-set Object per object. largeEsi measures the bytes per object from two trial devices,
 * then picks the object count so the six devices together come near the target size.
 */
#include "LargeEsi.h"

#include "NumberText.h"
#include "StSlaveIdentify.h"

namespace {

// Members per record type; the record's BitSize is 16 + 32 x 8 = 272, where the last member ends.
constexpr int kMembers = 8;

std::string hex4(int value) { return hexPadded(value, 16, 4); }

std::string dataTypes(int objects)
{
    std::string text;
    text += "\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t<Name>DTMODE</Name>\n\t\t\t\t\t\t\t<BitSize>8</BitSize>\n";
    // DTMODE is an 8-bit enumeration with values 0 to 3.
    for (int value = 0; value < 4; ++value)
        text += "\t\t\t\t\t\t\t<EnumInfo>\n\t\t\t\t\t\t\t\t<Text>Mode " + std::to_string(value) +
                "</Text>\n\t\t\t\t\t\t\t\t<Enum>" + std::to_string(value) + "</Enum>\n\t\t\t\t\t\t\t</EnumInfo>\n";
    text += "\t\t\t\t\t\t</DataType>\n";
    // DTARR is an array of four UINT elements, 64 bits in all.
    text += "\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t<Name>DTARR</Name>\n\t\t\t\t\t\t\t<BaseType>UINT</BaseType>\n"
            "\t\t\t\t\t\t\t<BitSize>64</BitSize>\n\t\t\t\t\t\t\t<ArrayInfo>\n\t\t\t\t\t\t\t\t<LBound>1</LBound>\n"
            "\t\t\t\t\t\t\t\t<Elements>4</Elements>\n\t\t\t\t\t\t\t</ArrayInfo>\n\t\t\t\t\t\t</DataType>\n";
    // One record type per parameter-set object, named DT followed by that object's index.
    for (int i = 0; i < objects; ++i) {
        text += "\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t<Name>DT" + hex4(0x2000 + i) +
                "</Name>\n\t\t\t\t\t\t\t<BitSize>" + std::to_string(16 + 32 * kMembers) + "</BitSize>\n";
        text +=
            "\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t<SubIdx>0</SubIdx>\n\t\t\t\t\t\t\t\t<Name>SubIndex 000</Name>\n"
            "\t\t\t\t\t\t\t\t<Type>USINT</Type>\n\t\t\t\t\t\t\t\t<BitSize>8</BitSize>\n\t\t\t\t\t\t\t\t<BitOffs>0</BitOffs>\n"
            "\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t<Access>ro</Access>\n\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t</SubItem>\n";
        for (int member = 1; member <= kMembers; ++member) {
            // Every fourth object's last member is of type DTARR and has no SubIdx, and every
            // third object's first member is DTMODE. For example, object 12 has both, object 4
            // only the array, object 3 only the enumeration, and object 5 neither.
            const bool array = member == kMembers && i % 4 == 0;
            const bool enumerated = member == 1 && i % 3 == 0;
            text += "\t\t\t\t\t\t\t<SubItem>\n";
            if (!array) text += "\t\t\t\t\t\t\t\t<SubIdx>" + std::to_string(member) + "</SubIdx>\n";
            // Offsets step by 32 from 16: member 1 starts at 16 and member 8 at 240, ending at
            // 272.
            text +=
                "\t\t\t\t\t\t\t\t<Name>Parameter " + std::to_string(member) + " of object " + std::to_string(i) +
                "</Name>\n\t\t\t\t\t\t\t\t<Type>" +
                (array        ? "DTARR"
                 : enumerated ? "DTMODE"
                              : "UDINT") +
                "</Type>\n\t\t\t\t\t\t\t\t<BitSize>32</BitSize>\n\t\t\t\t\t\t\t\t<BitOffs>" +
                std::to_string(16 + 32 * (member - 1)) +
                "</BitOffs>\n\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t<Access>rw</Access>\n"
                "\t\t\t\t\t\t\t\t\t<PdoMapping>RT</PdoMapping>\n\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t</SubItem>\n";
        }
        text += "\t\t\t\t\t\t</DataType>\n";
    }
    return text;
}

// Mapping object i (index 0x1600 + i) and parameter set i (index 0x2000 + i) share the record type
// DT of 0x2000 + i.
std::string recordObject(int i, bool mapping)
{
    const int index = mapping ? 0x1600 + i : 0x2000 + i;
    std::string text = "\t\t\t\t\t\t<Object>\n\t\t\t\t\t\t\t<Index>#x" + hex4(index) +
                       "</Index>\n\t\t\t\t\t\t\t<Name>" + (mapping ? "Receive PDO mapping " : "Parameter set ") +
                       std::to_string(i) + "</Name>\n\t\t\t\t\t\t\t<Type>DT" + hex4(0x2000 + i) +
                       "</Type>\n\t\t\t\t\t\t\t<BitSize>" + std::to_string(16 + 32 * kMembers) +
                       "</BitSize>\n\t\t\t\t\t\t\t<Info>\n";
    // Subindex 0 gets default data of 0 followed by the member count, giving 08.
    text += "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<Name>SubIndex 000</Name>\n\t\t\t\t\t\t\t\t\t<Info>\n"
            "\t\t\t\t\t\t\t\t\t\t<DefaultData>0" +
            std::to_string(kMembers) +
            "</DefaultData>\n\t\t\t\t\t\t\t\t\t</Info>\n"
            "\t\t\t\t\t\t\t\t</SubItem>\n";
    for (int member = 1; member <= kMembers; ++member) {
        // A parameter set's members take the value i x 16 + member; for example, object 2, member
        // 3 gives 35.
        const std::string value = mapping ? "2000" + hexPadded(member, 8, 2) + "20" : hexPadded(i * 16 + member, 32, 8);
        text += "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<Name>SubIndex 00" + std::to_string(member) +
                "</Name>\n\t\t\t\t\t\t\t\t\t<Info>\n\t\t\t\t\t\t\t\t\t\t<DefaultData>" + value +
                "</DefaultData>\n\t\t\t\t\t\t\t\t\t</Info>\n\t\t\t\t\t\t\t\t</SubItem>\n";
    }
    text +=
        "\t\t\t\t\t\t\t</Info>\n\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t<Access>ro</Access>\n\t\t\t\t\t\t\t</Flags>\n"
        "\t\t\t\t\t\t</Object>\n";
    return text;
}

std::string plainObject(int index)
{
    return "\t\t\t\t\t\t<Object>\n\t\t\t\t\t\t\t<Index>#x" + hex4(index) + "</Index>\n\t\t\t\t\t\t\t<Name>Value " +
           std::to_string(index) +
           "</Name>\n\t\t\t\t\t\t\t<Type>UINT</Type>\n\t\t\t\t\t\t\t<BitSize>16</BitSize>\n"
           "\t\t\t\t\t\t\t<Info>\n\t\t\t\t\t\t\t\t<DefaultData>E803</DefaultData>\n\t\t\t\t\t\t\t\t<MinValue>0</MinValue>\n"
           "\t\t\t\t\t\t\t\t<MaxValue>65535</MaxValue>\n\t\t\t\t\t\t\t</Info>\n\t\t\t\t\t\t\t<Flags>\n"
           "\t\t\t\t\t\t\t\t<Access>rw</Access>\n\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t</Object>\n";
}

std::string processData()
{
    std::string text =
        "\t\t\t\t<Sm ControlByte=\"#x26\" Enable=\"1\">MBoxOut</Sm>\n\t\t\t\t<Sm ControlByte=\"#x22\" Enable=\"1\">MBoxIn</Sm>\n"
        "\t\t\t\t<Sm ControlByte=\"#x64\" Enable=\"1\">Outputs</Sm>\n\t\t\t\t<Sm ControlByte=\"#x20\" Enable=\"1\">Inputs</Sm>\n";
    // Eight receive PDOs from 0x1600 and eight transmit PDOs from 0x1A00, each with eight UDINT
    // entries mapping subindexes 1 to 8 of 0x2000. Only the first PDO of each kind names a sync
    // manager: 2 for receive, 3 for transmit.
    for (const char* kind : {"RxPdo", "TxPdo"}) {
        for (int pdo = 0; pdo < 8; ++pdo) {
            text += std::string("\t\t\t\t<") + kind + (pdo == 0 ? (kind[0] == 'R' ? " Sm=\"2\"" : " Sm=\"3\"") : "") +
                    " Fixed=\"1\">\n\t\t\t\t\t<Index>#x" + hex4((kind[0] == 'R' ? 0x1600 : 0x1A00) + pdo) +
                    "</Index>\n\t\t\t\t\t<Name>Mapping " + std::to_string(pdo) + "</Name>\n";
            for (int entry = 1; entry <= 8; ++entry)
                text += "\t\t\t\t\t<Entry>\n\t\t\t\t\t\t<Index>#x2000</Index>\n\t\t\t\t\t\t<SubIndex>" +
                        std::to_string(entry) +
                        "</SubIndex>\n\t\t\t\t\t\t<BitLen>32</BitLen>\n\t\t\t\t\t\t<Name>Entry " +
                        std::to_string(entry) + "</Name>\n\t\t\t\t\t\t<DataType>UDINT</DataType>\n\t\t\t\t\t</Entry>\n";
            text += std::string("\t\t\t\t</") + kind + ">\n";
        }
    }
    return text +
           "\t\t\t\t<Dc>\n\t\t\t\t\t<OpMode>\n\t\t\t\t\t\t<Name>DC</Name>\n\t\t\t\t\t\t<Desc>DC-Synchron</Desc>\n"
           "\t\t\t\t\t\t<AssignActivate>#x0300</AssignActivate>\n\t\t\t\t\t</OpMode>\n\t\t\t\t</Dc>\n";
}

std::string device(int row, int objects)
{
    const StSlaveIdentify models;
    // Profile number 402 for rows 2 and 5, and 5001 for the rest.
    std::string text =
        "\t\t\t<Device Physics=\"YY\">\n\t\t\t\t<Type ProductCode=\"#x" + hexPadded(models.ProductCode[row], 32, 8) +
        "\" RevisionNo=\"#x" + hexPadded(models.RevisionNO[row], 32, 8) + "\">" + models.Name[row] +
        "</Type>\n\t\t\t\t<Name LcId=\"1033\"><![CDATA[" + models.Name[row] +
        " generated]]></Name>\n"
        "\t\t\t\t<Profile>\n\t\t\t\t\t<ProfileNo>" +
        (row == 2 || row == 5 ? "402" : "5001") + "</ProfileNo>\n\t\t\t\t\t<Dictionary>\n\t\t\t\t\t\t<DataTypes>\n" +
        dataTypes(objects) + "\t\t\t\t\t\t</DataTypes>\n\t\t\t\t\t\t<Objects>\n";
    // The 16 plain objects, the 8 mapping objects and the process data are the same size for any
    // object count; only the DataTypes and parameter sets grow.
    for (int i = 0; i < 16; ++i) text += plainObject(0x1000 + i);
    for (int i = 0; i < 8; ++i) text += recordObject(i, true);
    for (int i = 0; i < objects; ++i) text += recordObject(i, false);
    return text + "\t\t\t\t\t\t</Objects>\n\t\t\t\t\t</Dictionary>\n\t\t\t\t</Profile>\n" + processData() +
           "\t\t\t</Device>\n";
}

} // namespace

std::string largeEsi(size_t targetBytes)
{
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<EtherCATInfo Version=\"1.6\">\n\t<Vendor>\n"
        "\t\t<Id>#x00544D4C</Id>\n\t\t<Name>Kordax</Name>\n\t</Vendor>\n\t<Descriptions>\n\t\t<Devices>\n";
    const std::string tail = "\t\t</Devices>\n\t</Descriptions>\n</EtherCATInfo>\n";
    // One device of 100 objects tells the size per object.
    const size_t perObject = (device(0, 200).size() - device(0, 100).size()) / 100;
    // The target is split over six devices: at 7000 bytes per object, 20,000,000 gives 3,333,333
    // per device and 476 objects. The fixed parts, head and tail come on top, so the result
    // somewhat exceeds the target.
    const int objects = static_cast<int>(targetBytes / 6 / perObject);
    std::string text = head;
    // Every row gets the same object count.
    for (int row = 0; row < 6; ++row) text += device(row, objects);
    return text + tail;
}
