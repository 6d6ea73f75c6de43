// Third-party device descriptions, made to describe one of our models: the builder must take
// them as they are, whatever their size, encoding and habits. They are read where they lie,
// in ../shared beside the clone (esi-realworld and esi-wild), and are never copied into the
// repository; a copy in a scratch folder gets our vendor and one model's identity.
#include "BuildNetWorkInfo.h"
#include "EsiFixture.h"
#include "EsiReading.h"
#include "NumberText.h"
#include "ScratchDirectory.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

constexpr int kQX3145 = 2;
constexpr int kQX3300 = 3;
constexpr int kQX3148 = 5;

struct RealWorldCase {
    const char* folder; // below ../shared
    const char* file;
    int row;        // the model the device is made: a CiA 402 drive one of ours, any other QX-3300
    size_t objects; // the device's dictionary objects
    // The identity attributes of the device that is made ours, as the file spells them; none:
    // the device with the most dictionary objects, the first when none has any.
    const char* identity;
};

const RealWorldCase kCases[] = {
    {"esi-realworld", "cia402-servo-drive-a.xml", kQX3145, 582, "ProductCode=\"61935618\" RevisionNo=\"327685\""},
    {"esi-realworld", "cia402-servo-drive-b.xml", kQX3148, 81, "ProductCode=\"#x00000201\" RevisionNo=\"#x0a000002\""},
    // 150 devices in ISO-8859-1; the chosen one is far down the file.
    {"esi-realworld", "multi-device-terminals.xml", kQX3300, 255,
     "ProductCode=\"#x04eb3052\" RevisionNo=\"#x00120000\""},
    {"esi-wild", "elmo-gold-servo.xml", kQX3145, 166, nullptr},
    {"esi-wild", "delta-asda-x3-servo.xml", kQX3148, 693, nullptr},
    {"esi-wild", "beckhoff-ax2xxx-servo.xml", kQX3145, 356, nullptr},
    {"esi-wild", "stmbl-servo.xml", kQX3148, 23, nullptr},
    {"esi-wild", "easercat-3000-stepper-encoder.xml", kQX3300, 53, nullptr},
    {"esi-wild", "beckhoff-ej7xxx-motion.xml", kQX3300, 103, nullptr},
    {"esi-wild", "beckhoff-ep5xxx-encoder.xml", kQX3300, 35, nullptr},
    {"esi-wild", "beckhoff-elm37xx-measuring.xml", kQX3300, 479, nullptr},
    {"esi-wild", "beckhoff-ek1960-modules.xml", kQX3300, 40, nullptr},
    {"esi-wild", "asix-ax58100-dio.xml", kQX3300, 0, nullptr},
    {"esi-wild", "microchip-samd51-io.xml", kQX3300, 17, nullptr},
    {"esi-wild", "rtlabs-xmc48-io.xml", kQX3300, 20, nullptr},
    {"esi-wild", "ni-9144-chassis.xml", kQX3300, 0, nullptr},
    {"esi-wild", "smc-ex260-valves.xml", kQX3300, 0, nullptr},
    {"esi-wild", "pollen-orbita2d-actuator.xml", kQX3300, 0, nullptr},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RealWorldCase& c, std::ostream* out) { *out << c.folder << "/" << c.file; }

fs::path sharedFolder(const char* folder) { return fs::path(ECAT_SHARED_DIR) / folder; }

std::string ourIdentity(int row)
{
    const StSlaveIdentify models;
    return "ProductCode=\"#x" + hex_(models.ProductCode[row]) + "\" RevisionNo=\"#x" + hex_(models.RevisionNO[row]) +
           "\"";
}

// Replaces the text of length size at offset; the rest of the file stays byte for byte.
void replaceAt(std::string& text, ptrdiff_t offset, size_t size, const std::string& with)
{
    ASSERT_GE(offset, 0);
    text.replace(static_cast<size_t>(offset), size, with);
}

// The file's own bytes, parsed without converting them, so that offsets are those of the file.
pugi::xml_node parsedInPlace(pugi::xml_document& document, const std::string& text)
{
    EXPECT_TRUE(document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8));
    return document.document_element();
}

size_t objectCount(const pugi::xml_node& device) { return device.select_nodes(".//Objects/Object").size(); }

// The device with the most objects; the first when none has any.
pugi::xml_node chosenDevice(const pugi::xml_node& root)
{
    pugi::xml_node chosen;
    for (const pugi::xpath_node& device : root.select_nodes("Descriptions/Devices/Device"))
        if (!chosen || objectCount(device.node()) > objectCount(chosen)) chosen = device.node();
    return chosen;
}

// The vendor becomes ours and the device gets the row's product code and revision.
std::string madeOurs(const RealWorldCase& c)
{
    std::string text = readFile(sharedFolder(c.folder) / c.file);
    pugi::xml_document document;
    const pugi::xml_node root = parsedInPlace(document, text);
    const pugi::xml_node device = chosenDevice(root);
    const pugi::xml_node type = device.child("Type");
    EXPECT_TRUE(type) << "no device with a Type";
    const size_t identityAt = c.identity ? text.find(c.identity) : static_cast<size_t>(type.offset_debug());
    EXPECT_NE(identityAt, std::string::npos) << (c.identity ? c.identity : "the device's Type");
    const size_t typeStart = text.rfind('<', identityAt);
    const size_t typeEnd = text.find('>', typeStart);
    std::string typeTag = text.substr(typeStart, typeEnd - typeStart);
    typeTag = std::regex_replace(typeTag, std::regex(R"(\s(ProductCode|RevisionNo)\s*=\s*(["'])[^"']*\2)"), "");
    text.replace(typeStart, typeEnd - typeStart, typeTag + " " + ourIdentity(c.row));

    const pugi::xml_node id = root.child("Vendor").child("Id").first_child();
    replaceAt(text, id.offset_debug(), std::string(id.value()).size(), kOurVendor);
    return text;
}

// Object indices of our device, as the sdo file writes them.
Names describedIndices(const std::string& text, int row)
{
    pugi::xml_document esi;
    EXPECT_TRUE(esi.load_buffer(text.data(), text.size()));
    const StSlaveIdentify models;
    const std::string query =
        "//Descriptions/Devices/Device[Type/@ProductCode='#x" + hex_(models.ProductCode[row]) + "']";
    Names indices;
    for (const pugi::xpath_node& object :
         esi.select_node(query.c_str()).node().select_nodes(".//Objects/Object/Index")) {
        const std::string index = object.node().text().get();
        const size_t digits = index.find_first_not_of("#x");
        indices.push_back(upperCase(digits == std::string::npos ? std::string() : index.substr(digits)));
    }
    return indices;
}

class RealWorldEsi : public ::testing::TestWithParam<RealWorldCase> {};

TEST_P(RealWorldEsi, DescribesOurModelWithEveryObjectOfTheDevice)
{
    const RealWorldCase& c = GetParam();
    const fs::path file = sharedFolder(c.folder) / c.file;
    ASSERT_TRUE(fs::exists(file)) << "The third-party ESI files are expected in " << sharedFolder(c.folder)
                                  << " (the folder shared beside the clone); " << c.file << " is not there";
    ScratchDirectory folder;
    const std::string text = madeOurs(c);
    ASSERT_FALSE(::testing::Test::HasFailure());
    folder.write("ESI/real.xml", text);
    for (const EsiSource& source : sixModels())
        if (source.name != "row" + std::to_string(c.row) + ".xml") folder.write("ESI/" + source.name, source.text);

    RecordingParent parent;
    try {
        ASSERT_EQ(BuildNetWorkInfo().run(parent), 0) << ::testing::PrintToString(parent.messages);
    } catch (const EsiError& error) {
        FAIL() << error.what();
    }

    pugi::xml_document outputs[3];
    const char* const names[3] = {"tempupload", "sdo", "pdo"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(outputs[i].load_file((folder.path() / names[i]).c_str())) << names[i] << " is not well-formed";
    const pugi::xml_node slave = slaveIn(outputs[1], c.row);
    const Names indices = describedIndices(text, c.row);
    EXPECT_EQ(indices.size(), c.objects) << "the device that was made ours";
    EXPECT_EQ(textsAt(slave, "Objects/Object/Index"), indices);
    EXPECT_EQ(slave.select_nodes("Objects/Object[not(Name)]").size(), 0u);
    EXPECT_EQ(textAt(slaveIn(outputs[0], c.row), "SlaveType"), c.row == kQX3300 ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(ThirdPartyFiles, RealWorldEsi, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RealWorldCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
