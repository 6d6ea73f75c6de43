// Hostile ESI files and output folders, through build-netinfo itself. A run either writes the
// three files with every character the descriptions hold that XML can carry, or ends with exit
// status 2 and one short line naming the file and what was wrong, and leaves the earlier files
// byte for byte and no file of its own behind.
#include "BuilderProgram.h"
#include "EsiFixture.h"
#include "ScratchDirectory.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

const Names kOutputs = {"tempupload", "sdo", "pdo"};

std::string earlier(const std::string& output) { return "earlier " + output + " \x01\xFF"; }

// QX-3300 with an object of this name and a transmit PDO of this name.
std::string describedAs(const std::string& objectName, const std::string& pdoName = "Inputs")
{
    return esiDocument(deviceOf(3, "<Profile><Dictionary><Objects><Object><Index>#x2000</Index><Name>" + objectName +
                                       "</Name></Object></Objects></Dictionary></Profile><Sm>Inputs</Sm>"
                                       "<TxPdo Sm=\"0\"><Index>#x1A00</Index><Name>" +
                                       pdoName + "</Name></TxPdo>"));
}

std::string declaring(std::string document, const std::string& encoding)
{
    const std::string utf8 = "encoding=\"utf-8\"";
    return document.replace(document.find(utf8), utf8.size(), "encoding=\"" + encoding + "\"");
}

std::string withoutDeclaration(const std::string& document) { return document.substr(document.find('<', 1)); }

// The document's characters in another encoding.
std::string encoded(const std::string& utf8, const char* encoding)
{
    gsize written = 0;
    gchar* bytes =
        g_convert(utf8.data(), static_cast<gssize>(utf8.size()), encoding, "UTF-8", nullptr, &written, nullptr);
    if (!bytes) throw std::runtime_error(std::string("the test cannot write ") + encoding);
    std::string text(bytes, written);
    g_free(bytes);
    return text;
}

// Far more entries than the 64 MB that all dictionaries of a run may take: 4,000 objects
// of a type that is an array of 255 elements, in about 200 KB.
std::string arraysOf255Elements()
{
    std::string objects;
    for (int i = 0; i < 4000; ++i) objects += "<Object><Index>#x2000</Index><Type>DTA</Type></Object>";
    return esiDocument(deviceOf(3, "<Profile><Dictionary><DataTypes>"
                                   "<DataType><Name>DTA</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
                                   "<SubItem><Name>Elements</Name><Type>DTARR</Type></SubItem></DataType>"
                                   "<DataType><Name>DTARR</Name><ArrayInfo><LBound>1</LBound><Elements>255</Elements>"
                                   "</ArrayInfo></DataType></DataTypes><Objects>" +
                                       objects + "</Objects></Dictionary></Profile>"));
}

// One PDO of 40,000 entries, copied into both network files: 2.3 MB that would take 80 MB.
std::string hugePdoList()
{
    std::string entries;
    for (int i = 0; i < 40000; ++i) entries += "<Entry><Index>#x6000</Index><SubIndex>1</SubIndex></Entry>";
    return esiDocument(deviceOf(3, "<Sm>Inputs</Sm><TxPdo Sm=\"0\"><Index>#x1A00</Index>" + entries + "</TxPdo>"));
}

// Four million bytes of empty elements, each of which would take 64 bytes parsed.
std::string nothingButTags()
{
    std::string tags;
    for (int i = 0; i < (1 << 20); ++i) tags += "<a/>";
    return "<EtherCATInfo>" + tags + "</EtherCATInfo>";
}

std::string arrayFrom(const char* lowerBound, const char* elements)
{
    return esiDocument(deviceOf(3, std::string("<Profile><Dictionary><DataTypes>"
                                               "<DataType><Name>DTA</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
                                               "<SubItem><Name>Elements</Name><Type>DTARR</Type></SubItem></DataType>"
                                               "<DataType><Name>DTARR</Name><ArrayInfo><LBound>") +
                                       lowerBound + "</LBound><Elements>" + elements +
                                       "</Elements></ArrayInfo></DataType></DataTypes><Objects><Object><Index>#x2000"
                                       "</Index><Type>DTA</Type></Object></Objects></Dictionary></Profile>"));
}

// What a run killed between its renames leaves: tempupload already new, the other two staged,
// every earlier file kept as a backup, and the dictionary spool.
void killedBetweenRenames(const ScratchDirectory& folder)
{
    for (const std::string& output : kOutputs) folder.write("work/." + output + ".old", earlier(output));
    folder.write("work/tempupload", "new tempupload of the killed run");
    folder.write("work/.sdo.new", "staged sdo");
    folder.write("work/.pdo.new", "staged pdo");
    folder.write("work/.sdo.spool", "<Object/>");
}

struct HostileCase {
    const char* label;
    std::string description; // for QX-3300, as it is written to ESI/row3.xml
    int exitCode;
    std::string expected; // 0: a text of the file named below; 2: the beginning of stderr
    const char* output = "sdo";
    std::function<void(const ScratchDirectory&)> prepare = nullptr;
};

// A character that XML 1.0 cannot carry, raw or as a reference, or a byte outside ASCII.
bool holdsForbiddenCharacter(const std::string& text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x7F || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')) return true;
        if (text.compare(at, 2, "&#") != 0) continue;
        const bool hex = text.compare(at, 3, "&#x") == 0;
        const unsigned long code = std::stoul(text.substr(at + (hex ? 3 : 2)), nullptr, hex ? 16 : 10);
        if ((code < 0x20 && code != '\t' && code != '\n' && code != '\r') || (code >= 0xD800 && code <= 0xDFFF) ||
            code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
            return true;
    }
    return false;
}

void expectRunAsDescribed(const HostileCase& c, const ScratchDirectory& folder, const ProgramRun& run)
{
    EXPECT_EQ(run.exitCode, c.exitCode) << c.label << ": " << run.err.substr(0, 300);
    EXPECT_EQ(folder.names("work"), (Names{"ESI", "pdo", "sdo", "tempupload"})) << c.label << ": files left behind";
    if (c.exitCode == 0) {
        EXPECT_EQ(run.err, "") << c.label;
        EXPECT_NE(folder.read(std::string("work/") + c.output).find(c.expected), std::string::npos) << c.label;
        for (const std::string& output : kOutputs)
            EXPECT_FALSE(holdsForbiddenCharacter(folder.read("work/" + output))) << c.label << ": " << output;
        return;
    }
    EXPECT_EQ(run.err.rfind(c.expected, 0), 0u) << c.label << ": " << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 500u) << c.label;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.label << ": one line";
    for (const std::string& output : kOutputs) {
        if (fs::is_directory(folder.path() / "work" / output)) continue;
        EXPECT_EQ(folder.read("work/" + output), earlier(output)) << c.label << ": " << output;
    }
}

TEST(HostileInput, EndsInTheFilesOrInOneLineThatNamesTheFaultWithTheEarlierFilesKept)
{
    const std::string umlauts = describedAs("Z\xC3\xA4hler \xE2\x82\xAC");
    const std::string tags = nothingButTags();
    const HostileCase cases[] = {
        // Every encoding that GLib converts
        {"Windows code page", declaring(describedAs("D\xE9vice \x80"), "windows-1252"), 0,
         "<Name>D&#233;vice &#8364;</Name>"},
        {"ISO-8859-15", declaring(describedAs("\xA4 \xE4"), "ISO-8859-15"), 0, "<Name>&#8364; &#228;</Name>"},
        {"UTF-16 with byte order mark", "\xFF\xFE" + encoded(declaring(umlauts, "UTF-16"), "UTF-16LE"), 0,
         "<Name>Z&#228;hler &#8364;</Name>"},
        {"UTF-16 without byte order mark", encoded(withoutDeclaration(umlauts), "UTF-16BE"), 0,
         "<Name>Z&#228;hler &#8364;</Name>"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + umlauts, 0, "<Name>Z&#228;hler &#8364;</Name>"},
        {"EBCDIC code page", encoded(declaring(describedAs("Z\xC3\xA4hler"), "IBM037"), "IBM037"), 0,
         "<Name>Z&#228;hler</Name>"},
        // ... or refuses the file naming it and the encoding
        {"unknown encoding", declaring(describedAs("x"), "x-unknown-page"), 2,
         "./ESI/row3.xml: the encoding \"x-unknown-page\" is not supported\n"},
        {"byte without a character in the code page", declaring(describedAs("\x81"), "windows-1252"), 2,
         "./ESI/row3.xml: line 2 holds bytes that are no character of the encoding \"windows-1252\"\n"},
        {"ISO-8859-1 bytes in UTF-8", withoutDeclaration(describedAs("Z\xE4hler")), 2,
         "./ESI/row3.xml: line 1 holds bytes that are no character of the encoding \"UTF-8\"\n"},
        {"UTF-16 declared in single bytes", declaring(describedAs("x"), "UTF-16"), 2,
         "./ESI/row3.xml: declares the encoding \"UTF-16\" but is written in an encoding of single bytes\n"},
        {"UTF-8 mark with another encoding declared", "\xEF\xBB\xBF" + declaring(describedAs("x"), "ISO-8859-1"), 2,
         "./ESI/row3.xml: declares the encoding \"ISO-8859-1\" but is written in UTF-8"},
        {"EBCDIC without code page", encoded(withoutDeclaration(describedAs("x")).insert(0, "<?xml version=\"1.0\"?>"),
                                             "IBM037"),
         2, "./ESI/row3.xml: written in EBCDIC without naming its code page\n"},
        // Characters that XML cannot carry are left out, raw or as references
        {"control characters and non-characters in a name",
         describedAs("A&#1;B&#xD800;C&#xFFFE;D&#xFFFF;E\x02" "F&#x110000;G"), 0, "<Name>ABCDEFG</Name>"},
        {"control characters in a PDO name", describedAs("x", "P&#x1F;Q\x1BR"), 0, "<Name>PQR</Name>", "tempupload"},
        // Sub-indices have 8 bits
        {"array past sub-index 255", arrayFrom("250", "10"), 2,
         "./ESI/row3.xml: /EtherCATInfo/Descriptions/Devices/Device[Module]/Profile/Dictionary/DataTypes/"
         "DataType[DTARR]/ArrayInfo/Elements: elements beyond sub-index 255\n"},
        {"array up to sub-index 255", arrayFrom("250", "6"), 0,
         "<Subindex>2000:FF</Subindex><Name>SubIndex00255</Name>"},
        // The three files are replaced as one
        {"pdo is a folder", describedAs("x"), 2, "Cannot replace ./pdo: it is not a file\n", "sdo",
         [](const ScratchDirectory& folder) {
             fs::remove(folder.path() / "work/pdo");
             fs::create_directories(folder.path() / "work/pdo/kept");
         }},
        {"a run killed between its renames, then a broken file", "<EtherCATInfo>", 2,
         "./ESI/row3.xml: not well-formed XML", "sdo", killedBetweenRenames},
        {"a run killed between its renames, then a good one", describedAs("after the kill"), 0,
         "<Name>after the kill</Name>", "sdo", killedBetweenRenames},
        // Messages quote at most 200 characters of a value
        {"huge product code", esiDocument(deviceWithIdentity(std::string(1 << 20, '7') + "h", "#x10000", "")), 2,
         "./ESI/row3.xml: /EtherCATInfo/Descriptions/Devices/Device[Module]/Type attribute ProductCode: \"" +
             std::string(200, '7') + "...\" is not a number\n"},
        {"huge object name",
         esiDocument(deviceOf(3, "<Profile><Dictionary><Objects><Object><Name>" + std::string(1 << 20, 'N') +
                                     "</Name><BitSize>x</BitSize></Object></Objects></Dictionary></Profile>")),
         2,
         "./ESI/row3.xml: /EtherCATInfo/Descriptions/Devices/Device[Module]/Profile/Dictionary/Objects/Object[" +
             std::string(200, 'N') + "...]/BitSize: \"x\" is not a number\n"},
        // Memory stays within a few times the input
        {"dictionaries past 64 MB", arraysOf255Elements(), 2,
         "./ESI/row3.xml: /EtherCATInfo/Descriptions/Devices/Device[Module]: the dictionary is too large (all "
         "dictionaries together pass 64 MB)\n"},
        {"PDO lists far beyond the input", hugePdoList(), 2,
         "./ESI/row3.xml: /EtherCATInfo/Descriptions/Devices/Device[Module]: the sync managers and PDO lists are "
         "too large for the network files\n"},
        {"nothing but tags", tags, 2,
         "./ESI/row3.xml: too many elements and attributes for a description of " + std::to_string(tags.size()) +
             " bytes\n"},
    };
    for (const HostileCase& c : cases) {
        ScratchDirectory folder;
        for (const EsiSource& source : sixModels()) folder.write("work/ESI/" + source.name, source.text);
        folder.write("work/ESI/row3.xml", c.description);
        for (const std::string& output : kOutputs) folder.write("work/" + output, earlier(output));
        if (c.prepare) c.prepare(folder);
        expectRunAsDescribed(c, folder, runProgram(folder));
    }
}

} // namespace
