// The objects that the connect dialog reads, and the bytes in which names and versions
// arrive.
#include "SimFixture.h"
#include "StSlaveIdentify.h"

#include <cstring>

namespace {

using Objects = SimTest;

// Builds a network of one adapter holding one slave with the given attributes, loads it from
// memory rather than from simnet.xml, then opens adapter 0 and requires a slave count of exactly
// 1, so later reads may always address slave 0.
void loadOneSlave(const std::string& attributes)
{
    const std::string xml = "<SimNetwork><Adapter><Slave " + attributes + "/></Adapter></SimNetwork>";
    ASSERT_EQ(KDXSIM_LoadNetwork(xml.c_str()), 0) << KDXSIM_LastError();
    uint32_t count = 0;
    ASSERT_EQ(KDX_Init(0, &count), kKdxOk);
    ASSERT_EQ(count, 1u);
}

TEST_F(Objects, SoftwareVersionArrivesInWireOrderCutAndZeroPadded)
{
    struct Case {
        const char* version;
        uint16_t size;
        uint32_t word;
    };
    const Case cases[] = {
        {"1.10", 4, 0x30312E31},   // what the connect dialog shows as 1.10
        {"1.0", 4, 0x00302E31},    // a short version is padded with zeros
        {"12.345", 4, 0x332E3231}, // a long one is cut to the transfer
        {"1.10", 2, 0x00002E31},
        {"", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " size " + std::to_string(c.size));
        loadOneSlave(std::string("model=\"QX-3110\" version=\"") + c.version + "\"");
        uint32_t buffer[3];
        // The buffer is filled with 0xEE first so that any byte the upload leaves untouched can be
        // told apart from a written zero.
        std::memset(buffer, 0xEE, sizeof buffer);
        // Starts at 1 rather than 0 so the check below proves a successful upload clears the abort
        // code.
        uint32_t abortCode = 1;
        ASSERT_EQ(KDX_GetSdoObject(0, 0x100A, 0, c.size, buffer, &abortCode), kKdxOk);
        uint32_t word = 0;
        // Copies only min(size, 4) bytes, so for size 2 the upper half of word stays 0. The
        // expected words assume little-endian order: '1', '.', '1', '0' are 0x31 0x2E 0x31 0x30,
        // which read as 0x30312E31.
        std::memcpy(&word, buffer, c.size < 4 ? c.size : 4);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(abortCode, 0u);
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
        // bytes[c.size] is the first byte past the transfer: bytes[4] for size 4, bytes[2] for
        // size 2. It must still hold the 0xEE fill.
        EXPECT_EQ(bytes[c.size], 0xEE) << "nothing written beyond size bytes";
    }
}

TEST_F(Objects, IdentityAndCommunicationObjects)
{
    ASSERT_EQ(init(1), 6u);
    EXPECT_EQ(readSdo(0, 0x100A, 0), 0x30312E31u) << "QX-3110 runs 1.10 unless simnet.xml says otherwise";
    EXPECT_EQ(readSdo(2, 0x1018, 0, 1), 4u) << "highest subindex of the identity";
    EXPECT_EQ(readSdo(2, 0x1018, 4), 0u) << "serial number";
    // The low 16 bits of the device type carry the profile number. For slave 2 the model table
    // below gives 0x00020192, whose low word 0x0192 is 402.
    EXPECT_EQ(readSdo(2, 0x1000, 0) & 0xFFFF, 402u) << "QX-3145 is a CiA 402 drive";
    EXPECT_EQ(readSdo(0, 0x1018, 2, 8), kProductQX3110) << "a larger buffer gets the value, zero padded";
    // readSdo masks a size-2 read to its low two bytes, so only the low 16 bits of the product
    // code are compared.
    EXPECT_EQ(readSdo(5, 0x1018, 2, 2), kProductQX3148 & 0xFFFF) << "a smaller one its low bytes";

    uint32_t data = 0;
    uint32_t abortCode = 0;
    struct Refusal {
        uint16_t index;
        uint8_t subindex;
        bool write;
        uint32_t abortCode;
    };
    const Refusal refusals[] = {
        {0x5FFF, 0, false, 0x06020000}, // object does not exist
        {0x1018, 5, false, 0x06090011}, // subindex does not exist
        {0x100A, 1, false, 0x06090011},
        {0x1018, 2, true, 0x06010002},  // read-only
        {0x1008, 0, true, 0x06010002},
        {0x6040, 0, true, 0x06020000},
        {0x1018, 9, true, 0x06090011},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::to_string(r.index) + ":" + std::to_string(r.subindex) + (r.write ? " write" : " read"));
        // Every refusal goes to slave 1. A write always sends the value 5 in 4 bytes, and a read
        // always uploads 4 bytes. Only the result code and the abort code are checked.
        const int16_t result = r.write ? KDX_SetSdoObject(1, r.index, r.subindex, 4, 5, &abortCode)
                                       : KDX_GetSdoObject(1, r.index, r.subindex, 4, &data, &abortCode);
        EXPECT_EQ(result, kKdxSdoAccessFailed);
        EXPECT_EQ(abortCode, r.abortCode);
    }
}

TEST_F(Objects, DeviceTypeAndVersionAreThoseOfTheModelsEsiFile)
{
    // The defaults of 0x1000 and 0x100A in esi/*.xml, in model table order.
    const struct {
        uint32_t deviceType;
        const char* version;
    } models[] = {{0x00011389, "1.10"}, {0x00041389, "1.12"}, {0x00020192, "2.03"},
                  {0x00031389, "1.05"}, {0x00021389, "2.01"}, {0x00020192, "1.00"}};
    ASSERT_EQ(init(1), 6u);
    for (uint32_t slave = 0; slave < 6; ++slave) {
        SCOPED_TRACE(slave);
        EXPECT_EQ(readSdo(slave, 0x1000, 0), models[slave].deviceType);
        uint32_t version = 0;
        // Each version string here is exactly four characters, so copying 4 bytes takes the
        // characters without the terminator. They land in the same byte order as the library
        // delivers them.
        std::memcpy(&version, models[slave].version, 4);
        EXPECT_EQ(readSdo(slave, 0x100A, 0), version);
    }
}

TEST_F(Objects, ModuleOutsideTheModelTableAnswersIdentityReads)
{
    // 0x1234 is not in the model table, so the identity comes only from the productCode attribute.
    loadOneSlave("productCode=\"0x1234\"");
    EXPECT_EQ(readSdo(0, 0x1018, 1), kVendorId);
    EXPECT_EQ(readSdo(0, 0x1018, 2), 0x1234u);
    EXPECT_EQ(readSdo(0, 0x1018, 3), 0u);
    EXPECT_EQ(readSdo(0, 0x1000, 0), 0u) << "no device profile claimed";
    // Without a model name, the device name is built from the product code as eight hex digits.
    EXPECT_EQ(deviceName(0), "Module 0x00001234");
}

TEST_F(Objects, SlaveWithoutSdoResponseAnswersNothing)
{
    loadOneSlave("model=\"QX-3257\" fault=\"no-sdo-response\"");
    uint32_t data = 0;
    // Preset to 7 so the check below proves the call writes 0 even when the slave never answers.
    uint32_t abortCode = 7;
    EXPECT_EQ(KDX_GetSdoObject(0, 0x1018, 2, 4, &data, &abortCode), kKdxSdoNoResponse);
    EXPECT_EQ(abortCode, 0u);
    EXPECT_EQ(KDX_SetSdoObject(0, 0x1018, 2, 4, 1, &abortCode), kKdxSdoNoResponse);
    EXPECT_EQ(deviceName(0), "QX-3257") << "the name does not come by SDO";
    EXPECT_EQ(alias(0), 0) << "nor does the alias";
}

TEST_F(Objects, NamesArriveInWindows1252CutTo127Bytes)
{
    const std::string longName(200, 'N');
    // The adapter and slave names arrive here as UTF-8 multi-byte sequences.
    ASSERT_EQ(KDXSIM_LoadNetwork(("<SimNetwork><Adapter name=\"Stra\xC3\x9F" "e \xE2\x82\xAC\">"
                                  "<Slave model=\"QX-3110\" name=\"Gr\xC3\xBC\xC3\x9F" "e \xE6\xBC\xA2\"/>"
                                  "<Slave model=\"QX-3110\" name=\"" + longName + "\"/>"
                                  "</Adapter></SimNetwork>").c_str()),
              0);
    // Each UTF-8 sequence becomes one Windows-1252 byte, so the names come back shorter than the
    // input bytes.
    EXPECT_EQ(adapterName(0), "Stra\xDF" "e \x80");
    ASSERT_EQ(init(0), 2u);
    EXPECT_EQ(deviceName(0), "Gr\xFC\xDF" "e ?") << "a character outside the code page becomes ?";
    // The first four name bytes are 'G' (0x47), 'r' (0x72), 0xFC and 0xDF. Read little-endian they
    // make 0xDFFC7247.
    EXPECT_EQ(readSdo(0, 0x1008, 0), 0xDFFC7247u) << "0x1008 holds the same bytes";

    char name[kKdxNameBufferSize];
    // Filling with 'x' makes a missing terminator or an unwritten tail show up in the checks
    // below.
    std::memset(name, 'x', sizeof name);
    ASSERT_EQ(KDX_GetDeviceName(1, name), kKdxOk);
    EXPECT_EQ(name[kKdxNameBufferSize - 1], '\0');
    // The 200-character name is cut so that it fills every byte but the last, which holds the
    // terminator.
    EXPECT_EQ(std::string(name), std::string(kKdxNameBufferSize - 1, 'N'));
}

} // namespace
