// The virtual modules' object dictionaries through the exported SDO functions: values start
// at the defaults of the dictionary file, written values read back until a restart, and
// refusals carry the CoE abort code a real module sends.
#include "DictionaryFile.h"
#include "SdoRow.h"
#include "SimFixture.h"
#include "StSlaveIdentify.h"

#include <filesystem>

namespace {

using Dictionary = SimTest;

// Positions of the built-in network's second adapter, in model table order.
constexpr uint32_t kQX3110 = 0;
// Positions 0 and 3 are the modules these tests read; position 1 holds another module of kQX3110's
// family, as the read-back test shows.
constexpr uint32_t kQX3300 = 3;

// Result of one SDO transfer, together with the abort code the call left behind.
struct Transfer {
    int16_t result;
    uint32_t abortCode;
};

Transfer download(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
{
    // The abort code is preset to a marker, so a case compares against exactly what the call wrote
    // into it.
    uint32_t abortCode = 0xDEADBEEF;
    const int16_t result = KDX_SetSdoObject(slave, index, subindex, size, value, &abortCode);
    return {result, abortCode};
}

Transfer upload(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size)
{
    // Sixteen bytes give room for any size these tests ask for. The data read is thrown away,
    // because only the result and the abort code are checked through this helper.
    uint32_t data[4] = {};
    uint32_t abortCode = 0xDEADBEEF;
    const int16_t result = KDX_GetSdoObject(slave, index, subindex, size, data, &abortCode);
    return {result, abortCode};
}

TEST_F(Dictionary, EntriesStartAtTheirDefaults)
{
    ASSERT_EQ(init(1), 6u);
    // Each case names the default as the dictionary file writes it, shown through SCOPED_TRACE
    // when the read differs.
    struct Case {
        uint32_t slave;
        uint16_t index;
        uint8_t subindex;
        uint16_t size;
        uint32_t value;
        const char* form;
    };
    const Case cases[] = {
        {kQX3110, 0x8010, 0x01, 2, 1500, "numeric 0x05DC(1500)"},
        {kQX3110, 0x8020, 0x0A, 4, 0x80000000, "numeric of a DINT, 0x80000000(2147483648)"},
        {kQX3110, 0x8051, 0x00, 2, 100, "numeric of a plain object"},
        {kQX3110, 0x1600, 0x01, 4, 0x70000201, "mapping 0x7000:00000002,1"},
        {kQX3110, 0x1600, 0x02, 4, 0x0000000F, "mapping of a gap, 0x0000:00000000,15"},
        {kQX3300, 0x1A03, 0x05, 4, 0, "unmapped ----"},
        {kQX3110, 0x6000, 0x00, 1, 17, "count >17<"},
        {kQX3110, 0xA010, 0x00, 1, 0x12, "a record without a count: its highest subindex"},
        {kQX3110, 0x1009, 0x00, 2, 0x3330, "string 03"},
        {kQX3300, 0x6032, 0x00, 1, 0, "bare hex of a BIT2"},
        {kQX3110, 0x1C12, 0x01, 2, 0, "array element without default or size of its own"},
        {kQX3110, 0xA010, 0x12, 2, 0, "entry without a default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // readSdo reads in the size given by the case, so a 1-byte count and a 4-byte mapping are
        // each checked in their own width.
        EXPECT_EQ(readSdo(c.slave, c.index, c.subindex, c.size), c.value);
    }
}

TEST_F(Dictionary, WrittenValuesReadBackUntilARestart)
{
    ASSERT_EQ(init(1), 6u);
    EXPECT_EQ(download(kQX3110, 0x8010, 0x01, 2, 2000).result, kKdxOk);
    EXPECT_EQ(download(kQX3110, 0x7020, 0x11, 4, 0xFFFFFFFE).result, kKdxOk);
    EXPECT_EQ(download(kQX3110, 0x1C12, 0x05, 2, 0x1A08).result, kKdxOk) << "array elements take their share";
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 0x01, 2), 2000u);
    EXPECT_EQ(readSdo(kQX3110, 0x7020, 0x11, 4), 0xFFFFFFFEu);
    EXPECT_EQ(readSdo(kQX3110, 0x1C12, 0x05, 2), 0x1A08u);
    EXPECT_EQ(readSdo(1, 0x8010, 0x01, 2), 1500u) << "another module of the same family keeps its own";

    // Stopping the task and scanning again is a rescan, so the written 2000 stays; only
    // KDXSIM_Reset goes back to the dictionary defaults.
    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    ASSERT_EQ(init(1), 6u);
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 0x01, 2), 2000u) << "a rescan is no power cycle";

    KDXSIM_Reset();
    ASSERT_EQ(init(1), 6u);
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 0x01, 2), 1500u) << "a restart starts from the defaults";
}

TEST_F(Dictionary, RewiredNetworkKeepsTheValuesOfUnchangedModulesOnly)
{
    // Both networks hold two modules of the same model. Only the second differs, by its alias 5,
    // and it is taken as newly plugged, while the first keeps its written 7.
    const char* const before =
        "<SimNetwork><Adapter><Slave model=\"QX-3110\"/><Slave model=\"QX-3110\"/></Adapter></SimNetwork>";
    const char* const after =
        "<SimNetwork><Adapter><Slave model=\"QX-3110\"/><Slave model=\"QX-3110\" alias=\"5\"/></Adapter></SimNetwork>";
    ASSERT_EQ(KDXSIM_LoadNetwork(before), 0);
    // init(0) scans adapter 0, the only adapter the loaded network has, and finds its two modules.
    ASSERT_EQ(init(0), 2u);
    for (uint32_t slave : {0u, 1u}) ASSERT_EQ(download(slave, 0x8051, 0, 2, 7).result, kKdxOk);
    ASSERT_EQ(KDXSIM_LoadNetwork(after), 0);
    ASSERT_EQ(init(0), 2u);
    EXPECT_EQ(readSdo(0, 0x8051, 0, 2), 7u);
    EXPECT_EQ(readSdo(1, 0x8051, 0, 2), 100u) << "a newly plugged module starts from the defaults";
}

TEST_F(Dictionary, RefusalsCarryTheCoeAbortCode)
{
    ASSERT_EQ(init(1), 6u);
    struct Case {
        const char* what;
        Transfer transfer;
        int16_t result;
        uint32_t abortCode;
    };
    // All transfers run while the array is built, in order, before any check, so the reads after
    // the loop see every refused write already made. With size 0 the refusal is the entry's own:
    // the 7-byte name is too long for 4 bytes, the identity is read-only, and 2 is no BOOL value.
    const Case cases[] = {
        {"object missing", upload(kQX3110, 0x5FFF, 0, 1), kKdxSdoAccessFailed, 0x06020000},
        {"subindex missing", upload(kQX3110, 0x8010, 0x09, 2), kKdxSdoAccessFailed, 0x06090011},
        {"subindex missing, write", download(kQX3110, 0x8010, 0x09, 2, 1), kKdxSdoAccessFailed, 0x06090011},
        {"read-only entry", download(kQX3110, 0x6010, 0x01, 1, 1), kKdxSdoAccessFailed, 0x06010002},
        {"read-only string", download(kQX3110, 0x1009, 0x00, 2, 0x3131), kKdxSdoAccessFailed, 0x06010002},
        {"read-only count", download(kQX3110, 0x8010, 0x00, 1, 3), kKdxSdoAccessFailed, 0x06010002},
        {"4 bytes to a 16-bit entry", download(kQX3110, 0x8010, 0x01, 4, 5), kKdxSdoAccessFailed, 0x06070012},
        {"2 bytes to a 32-bit entry", download(kQX3110, 0x8020, 0x01, 2, 5), kKdxSdoAccessFailed, 0x06070013},
        {"a 16-bit entry read in 4 bytes", upload(kQX3110, 0x8010, 0x01, 4), kKdxSdoAccessFailed, 0x06070010},
        {"a 32-bit entry read in 2 bytes", upload(kQX3110, 0x8020, 0x01, 2), kKdxSdoAccessFailed, 0x06070010},
        {"2 into a BOOL", download(kQX3110, 0x8000, 0x02, 1, 2), kKdxSdoAccessFailed, 0x06090030},
        {"size 0 for a name of 7 bytes", upload(kQX3110, 0x1008, 0x00, 0), kKdxSdoAccessFailed, 0x06070012},
        {"size 0 to a read-only entry", download(kQX3110, 0x1018, 0x02, 0, 1), kKdxSdoAccessFailed, 0x06010002},
        {"size 0, 2 into a BOOL", download(kQX3110, 0x8000, 0x02, 0, 2), kKdxSdoAccessFailed, 0x06090030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.transfer.result, c.result);
        EXPECT_EQ(c.transfer.abortCode, c.abortCode);
    }
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 0x01, 2), 1500u) << "no refused write changed the entry";
    // The BOOL at 0x8000:02 still reads 0 after both writes of 2 were refused.
    EXPECT_EQ(readSdo(kQX3110, 0x8000, 0x02, 1), 0u);
}

TEST_F(Dictionary, SizeZeroMovesTheEntryInItsOwnLengthWithinFourBytes)
{
    ASSERT_EQ(init(1), 6u);
    struct Case {
        uint16_t index;
        uint8_t subindex;
        uint32_t value;
        const char* what;
    };
    const Case reads[] = {
        {0x8010, 0x01, 1500, "a 16-bit number"},
        {0x8020, 0x0A, 0x80000000, "a 32-bit number"},
        {0x1C12, 0x01, 0, "an array element without a size of its own"},
        {0x1018, 0x02, kProductQX3110, "the identity"},
        {0x100A, 0x00, 0x30312E31, "a version of 4 characters"},
        {0x1009, 0x00, 0x3330, "a string of 2"},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.what);
        // The second word is a guard: a size-0 read may fill only the first 4 bytes, so data[1]
        // must keep its marker.
        uint32_t data[2] = {0xDEADBEEF, 0xDEADBEEF};
        uint32_t abortCode = 0xDEADBEEF;
        EXPECT_EQ(KDX_GetSdoObject(kQX3110, c.index, c.subindex, 0, data, &abortCode), kKdxOk);
        EXPECT_EQ(data[0], c.value);
        EXPECT_EQ(data[1], 0xDEADBEEFu) << "nothing beyond the caller's 4 bytes";
    }
    uint32_t data[2] = {0xDEADBEEF, 0xDEADBEEF};
    uint32_t abortCode = 0;
    // The name at 0x1008 is 7 bytes, more than the 4 a size-0 read delivers. The whole read is
    // therefore refused, and the buffer past its first word is left alone.
    EXPECT_EQ(KDX_GetSdoObject(kQX3110, 0x1008, 0, 0, data, &abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(data[1], 0xDEADBEEFu) << "a longer entry is refused, not cut into the buffer";

    // With size 0 the write takes only as many bytes as the entry has: of 0xFFFF07D0, the 16-bit
    // entry keeps 0x07D0, which is 2000.
    EXPECT_EQ(download(kQX3110, 0x8010, 0x01, 0, 0xFFFF07D0).result, kKdxOk) << "the entry takes its own 2 bytes";
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 0x01, 2), 2000u);
    // An array element without a size of its own still takes its share on a size-0 write, and
    // reads back in its own length with size 0 too.
    EXPECT_EQ(download(kQX3110, 0x1C12, 0x02, 0, 0x1A03).result, kKdxOk);
    EXPECT_EQ(readSdo(kQX3110, 0x1C12, 0x02, 0), 0x1A03u);
}

TEST_F(Dictionary, StringsAndWholeRecordsReadUpToTheSizeAsked)
{
    ASSERT_EQ(init(1), 6u);
    // A 1-byte read of the 2-character string keeps only its first byte, and a 4-byte read fills
    // the two missing bytes with zeros.
    EXPECT_EQ(readSdo(kQX3110, 0x1009, 0, 1), 0x30u) << "cut";
    EXPECT_EQ(readSdo(kQX3110, 0x1009, 0, 4), 0x3330u) << "zero padded";

    // STM Control: four BOOL entries 01, 02, 03, 0C after the count 12 in 16 bits.
    for (uint8_t subindex : {0x01, 0x03, 0x0C}) ASSERT_EQ(download(kQX3110, 0x7010, subindex, 1, 1).result, kKdxOk);
    // A read of subindex 0 returns the record packed: the count 12 in the low 16 bits, then one
    // bit per BOOL in entry order. Setting 01, 03 and 0C gives bits 0, 2 and 3, which is 13, so
    // 0x000C | 0x000D << 16 is 0x000D000C.
    EXPECT_EQ(readSdo(kQX3110, 0x7010, 0, 4), 0x000D000Cu);
    // Three bytes cut the top byte off the same packing, leaving 0x0D000C.
    EXPECT_EQ(readSdo(kQX3110, 0x7010, 0, 3), 0x0D000Cu);
    EXPECT_EQ(readSdo(kQX3110, 0x7010, 0, 1), 12u) << "one byte is subindex 0 alone";
}

TEST_F(Dictionary, IdentityNameAndVersionsFollowTheNetworkDescription)
{
    ASSERT_EQ(
        KDXSIM_LoadNetwork(
            "<SimNetwork><Adapter><Slave model=\"QX-3300\" name=\"Wheel\" version=\"9.99\"/></Adapter></SimNetwork>"),
        0);
    ASSERT_EQ(init(0), 1u);
    // The name "Wheel" is read in 4 bytes, so only its first four characters come back, in byte
    // order.
    EXPECT_EQ(readSdo(0, 0x1008, 0, 4), 0x65656857u) << "Whee";
    EXPECT_EQ(readSdo(0, 0x100A, 0, 4), 0x39392E39u) << "9.99";
    EXPECT_EQ(readSdo(0, 0x1018, 2, 4), kProductQX3300);
    EXPECT_EQ(readSdo(0, 0x1009, 0, 2), 0x3230u) << "the hardware version comes from the dictionary";
    // The identity record has no subindex 5, and its product code cannot be written.
    EXPECT_EQ(upload(0, 0x1018, 5, 4).abortCode, 0x06090011u);
    EXPECT_EQ(download(0, 0x1018, 2, 4, 1).abortCode, 0x06010002u);
}

TEST_F(Dictionary, ModuleThatStopsAnsweringAnswersNoEntry)
{
    ASSERT_EQ(KDXSIM_LoadNetwork(
                  "<SimNetwork><Adapter><Slave model=\"QX-3110\" fault=\"no-sdo-response\"/></Adapter></SimNetwork>"),
              0);
    ASSERT_EQ(init(0), 1u);
    EXPECT_EQ(upload(0, 0x8010, 1, 2).result, kKdxSdoNoResponse);
    EXPECT_EQ(download(0, 0x8010, 1, 2, 7).result, kKdxSdoNoResponse);
    // Even an object the module lacks gives no response rather than an abort code, since the
    // module answers nothing.
    EXPECT_EQ(upload(0, 0x5FFF, 0, 2).result, kKdxSdoNoResponse);
}

// Each answered transfer advances virtual time by the mailbox round trip set on the network, while
// a module that never answers costs no time.
TEST_F(Dictionary, EachAnsweredTransferTakesTheMailboxRoundTrip)
{
    struct Case {
        const char* attribute;
        long long ms;
    };
    // An empty attribute leaves the default of 1 ms; 7 shows that the attribute sets the time, and
    // 0 shows that 0 is accepted.
    const Case cases[] = {{"", 1}, {" sdoRoundTripMs=\"7\"", 7}, {" sdoRoundTripMs=\"0\"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const std::string xml =
            std::string("<SimNetwork") + c.attribute +
            "><Adapter><Slave model=\"QX-3110\"/><Slave model=\"QX-3110\" fault=\"no-sdo-response\"/>"
            "</Adapter></SimNetwork>";
        ASSERT_EQ(KDXSIM_LoadNetwork(xml.c_str()), 0) << KDXSIM_LastError();
        ASSERT_EQ(init(0), 2u);
        // The clock is made virtual after the scan and read as the start, so only the transfers
        // below move it. It is switched off again at the end of each pass.
        KDXSIM_UseVirtualTime(1);
        const long long start = KDXSIM_Now();
        upload(0, 0x8010, 1, 2);
        EXPECT_EQ(KDXSIM_Now() - start, c.ms) << "a read";
        download(0, 0x8010, 1, 4, 0);
        // The 4-byte write to a 16-bit entry is refused, yet it still costs a round trip, making 2
        // × c.ms.
        EXPECT_EQ(KDXSIM_Now() - start, 2 * c.ms) << "a refused write is answered too";
        upload(0, 0x8010, 1, 0);
        EXPECT_EQ(KDXSIM_Now() - start, 3 * c.ms) << "a read in the entry's own length";
        upload(1, 0x8010, 1, 2);
        EXPECT_EQ(KDXSIM_Now() - start, 3 * c.ms) << "no time for a silent mailbox";
        KDXSIM_UseVirtualTime(0);
    }
    // A value that is no number, one below 0 and one above 60000 are each refused, and the error
    // names the attribute.
    for (const char* refused : {"x", "-1", "60001"}) {
        const std::string xml = std::string("<SimNetwork sdoRoundTripMs=\"") + refused + "\"><Adapter/></SimNetwork>";
        EXPECT_EQ(KDXSIM_LoadNetwork(xml.c_str()), -1) << refused;
        EXPECT_NE(std::string(KDXSIM_LastError()).find("sdoRoundTripMs"), std::string::npos) << KDXSIM_LastError();
    }
}

// Every readable number, mapping and count of the generated dictionary file reads back from the
// module as the file states it: the compiled-in descriptions, the extraction and the default
// forms agree with what the windows show.
TEST_F(Dictionary, EveryModelAnswersTheDefaultsOfTheDictionaryFile)
{
    // The sdo dictionary file lies in ECAT_RUN_DIR, and the test stops when it is missing.
    const std::string sdo = std::string(ECAT_RUN_DIR) + "/sdo";
    ASSERT_TRUE(std::filesystem::exists(sdo)) << "no " << sdo << ": the netinfo target makes it";
    ASSERT_EQ(init(1), 6u);
    KDXSIM_UseVirtualTime(1);
    // The rows of the model table are used as slave positions, since the built-in network's
    // adapter 1 holds its modules in model table order.
    const StSlaveIdentify models;
    for (int row = 0; row < models.cnt; ++row) {
        SCOPED_TRACE(models.Name[row]);
        const DictionaryLoad load = loadDictionary(models.ProductCode[row], sdo);
        ASSERT_EQ(load.status, DictionaryLoad::Loaded);
        size_t checked = 0;
        auto check = [&](const DictionaryEntry& entry, const std::string& expected) {
            const SdoAddress address = addressOf(entry.index);
            // The device type, the name and the software version are skipped, as is any entry
            // without a default in the file.
            if (address.index == 0x1000 || address.index == 0x1008 || address.index == 0x100A || expected.empty())
                return;
            // A subindex-0 count written as ">n<" is read in one byte; every other entry is read
            // in the bytes of its bit size.
            const int size = address.subindex == 0 && expected.front() == '>' ? 1 : sizeInBytes(entry.bitSize);
            const uint32_t value =
                readSdo(static_cast<uint32_t>(row), address.index, address.subindex, static_cast<uint16_t>(size));
            uint32_t wanted = 0;
            // Three forms give a number. A count ">17<" is parsed by stoul, which stops at the
            // '<'. A mapping such as "0x7000:00000002,1" gives its index, subindex and bit length
            // as 0x7000 << 16 | 2 << 8 | 1 = 0x70000201. A numeric "0x05DC(1500)" is read from the
            // decimal in parentheses, and any other form is left unchecked.
            if (expected.front() == '>')
                wanted = static_cast<uint32_t>(std::stoul(expected.substr(1)));
            else if (expected.find(':') != std::string::npos)
                wanted = static_cast<uint32_t>(std::stoul(expected.substr(2, 4), nullptr, 16) << 16 |
                                               std::stoul(expected.substr(7, 8), nullptr, 16) << 8 |
                                               std::stoul(expected.substr(expected.find(',') + 1)));
            else if (expected.find('(') != std::string::npos)
                wanted = static_cast<uint32_t>(std::stoull(expected.substr(expected.find('(') + 1)));
            else
                return;
            // Entries under 4 bytes are compared against only the low bytes of the expected value,
            // so a 2-byte entry masks with 0xFFFF. A 4-byte entry is compared whole, because
            // shifting 1u by 32 bits is undefined.
            EXPECT_EQ(value, size >= 4 ? wanted : wanted & ((1u << (8 * size)) - 1)) << entry.index << " " << expected;
            ++checked;
        };
        for (const DictionaryObject& object : load.objects) {
            check(object.entry, object.entry.defaultValue);
            for (const DictionaryEntry& sub : object.subObjects) check(sub, sub.defaultValue);
        }
        // Requiring more than 100 checked entries per model keeps a load or parse that quietly
        // skips everything from passing.
        EXPECT_GT(checked, 100u);
    }
}

} // namespace
