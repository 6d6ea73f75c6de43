// Third-party device descriptions, made to describe one of our models: the builder must take
// them as they are, whatever their size, encoding and habits.
#include "BuildNetWorkInfo.h"
#include "EsiFixture.h"
#include "EsiReading.h"
#include "NumberText.h"
#include "ScratchDirectory.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>


namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

struct RealWorldCase {
    const char* file;
    const char* identity; // the attributes of the device that is made ours, as the file spells them
    int row;
};

const RealWorldCase kCases[] = {
    {"cia402-servo-drive-a.xml", "ProductCode=\"61935618\" RevisionNo=\"327685\"", 2},
    {"cia402-servo-drive-b.xml", "ProductCode=\"#x00000201\" RevisionNo=\"#x0a000002\"", 5},
    // 150 devices in ISO-8859-1; the chosen one is far down the file.
    {"multi-device-terminals.xml", "ProductCode=\"#x04eb3052\" RevisionNo=\"#x00120000\"", 3},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RealWorldCase& c, std::ostream* out) { *out << c.file; }

void replaceOnce(std::string& text, size_t from, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what, from);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

std::string ourIdentity(int row)
{
    const StSlaveIdentify models;
    return "ProductCode=\"#x" + hex_(models.ProductCode[row]) + "\" RevisionNo=\"#x" + hex_(models.RevisionNO[row]) +
           "\"";
}

// The vendor becomes ours and the device gets the row's product code and revision.
std::string madeOurs(const RealWorldCase& c)
{
    std::string text = readFile(fs::path(ECAT_REALWORLD_ESI_DIR) / c.file);
    const size_t idStart = text.find("<Id>", text.find("<Vendor")) + 4;
    text.replace(idStart, text.find("</Id>", idStart) - idStart, kOurVendor);
    replaceOnce(text, 0, c.identity, ourIdentity(c.row));
    return text;
}

// Object indices of the device, as the sdo file writes them.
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
        indices.push_back(upperCase(index.substr(index.find_first_not_of("#x"))));
    }
    return indices;
}

class RealWorldEsi : public ::testing::TestWithParam<RealWorldCase> {};

TEST_P(RealWorldEsi, DescribesOurModelWithEveryObjectOfTheDevice)
{
    const RealWorldCase& c = GetParam();
    if (!fs::exists(fs::path(ECAT_REALWORLD_ESI_DIR) / c.file)) GTEST_SKIP() << "no " << c.file;
    ScratchDirectory folder;
    const std::string text = madeOurs(c);
    folder.write("ESI/real.xml", text);
    for (const EsiSource& source : sixModels())
        if (source.name != "row" + std::to_string(c.row) + ".xml") folder.write("ESI/" + source.name, source.text);

    RecordingParent parent;
    try {
        ASSERT_EQ(BuildNetWorkInfo().run(parent), 0) << ::testing::PrintToString(parent.messages);
    } catch (const EsiError& error) {
        FAIL() << error.what();
    }

    pugi::xml_document sdo;
    ASSERT_TRUE(sdo.load_file((folder.path() / "sdo").c_str()));
    const pugi::xml_node slave = slaveIn(sdo, c.row);
    const Names indices = describedIndices(text, c.row);
    EXPECT_FALSE(indices.empty());
    EXPECT_EQ(textsAt(slave, "Objects/Object/Index"), indices);
    EXPECT_EQ(slave.select_nodes("Objects/Object[not(Name)]").size(), 0u);

    pugi::xml_document tempupload;
    ASSERT_TRUE(tempupload.load_file((folder.path() / "tempupload").c_str()));
    EXPECT_EQ(textAt(slaveIn(tempupload, c.row), "SlaveType"), c.row == 3 ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(ThirdPartyFiles, RealWorldEsi, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RealWorldCase>& info) {
                             return "row" + std::to_string(info.param.row);
                         });

} // namespace
