// The EtherCAT wire format's numbers, which the master library and the virtual modules' wire
// front both take from here and nothing else: each side encodes and decodes frames with code
// of its own, so that one side's misreading of the standard shows up on the other.
// Little-endian on the wire, except the EtherType.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ecat {

// Ethernet frame and EtherCAT header.
constexpr uint16_t kEtherType = 0x88A4;
constexpr size_t kMacSize = 6;
constexpr size_t kEthernetHeaderSize = 14; // destination, source, EtherType
constexpr size_t kMinimumFrameSize = 60;   // without the FCS; shorter frames are padded with zeros
constexpr size_t kMaximumFrameSize = 1514; // without the FCS
constexpr size_t kEcatHeaderSize = 2;      // bits 0-10 length of the datagrams, 12-15 type
constexpr uint16_t kEcatLengthMask = 0x07FF;
constexpr uint16_t kEcatTypeShift = 12;
constexpr uint16_t kEcatTypeDatagrams = 1; // the only type slave controllers process
// Every slave controller sets this bit of the source MAC's first byte (locally administered)
// when the frame passes it, so a frame that returns differs from the one sent.
constexpr uint8_t kSourceMacPassedBit = 0x02;

// Datagram: header, data, working counter.
constexpr size_t kDatagramHeaderSize = 10; // cmd, idx, ADP (2), ADO (2), length/flags (2), IRQ (2)
constexpr size_t kWorkingCounterSize = 2;
constexpr uint16_t kDatagramLengthMask = 0x07FF;
constexpr uint16_t kDatagramCirculating = 0x4000;
constexpr uint16_t kDatagramMoreFollows = 0x8000;
constexpr size_t kMaximumDatagramData =
    kMaximumFrameSize - kEthernetHeaderSize - kEcatHeaderSize - kDatagramHeaderSize - kWorkingCounterSize; // 1486

enum class Command : uint8_t {
    NOP = 0,
    APRD = 1,
    APWR = 2,
    APRW = 3,
    FPRD = 4,
    FPWR = 5,
    FPRW = 6,
    BRD = 7,
    BWR = 8,
    BRW = 9,
    LRD = 10,
    LWR = 11,
    LRW = 12,
    ARMW = 13,
    FRMW = 14,
};

// Slave controller registers (ADO below kProcessRamStart).
namespace reg {
constexpr uint16_t kType = 0x0000;
constexpr uint16_t kRevision = 0x0001;
constexpr uint16_t kBuild = 0x0002;
constexpr uint16_t kFmmuCount = 0x0004;
constexpr uint16_t kSyncManagerCount = 0x0005;
constexpr uint16_t kRamSize = 0x0006; // KiB of process RAM from kProcessRamStart
constexpr uint16_t kPortDescriptor = 0x0007;
constexpr uint16_t kFeatures = 0x0008;
constexpr uint16_t kStationAddress = 0x0010;
constexpr uint16_t kStationAlias = 0x0012;
constexpr uint16_t kDlControl = 0x0100;
constexpr uint16_t kDlStatus = 0x0110;
constexpr uint16_t kAlControl = 0x0120;
constexpr uint16_t kAlStatus = 0x0130;
constexpr uint16_t kAlStatusCode = 0x0134;
constexpr uint16_t kPdiControl = 0x0140;
constexpr uint16_t kEventMask = 0x0200;
constexpr uint16_t kEventRequest = 0x0210;
constexpr uint16_t kWatchdogDivider = 0x0400;
constexpr uint16_t kWatchdogPdi = 0x0410;
constexpr uint16_t kWatchdogProcessData = 0x0420;
constexpr uint16_t kWatchdogStatus = 0x0440;
constexpr uint16_t kSiiConfig = 0x0500;  // bit 0: 1 = the PDI owns the EEPROM interface
constexpr uint16_t kSiiControl = 0x0502; // control/status word, see sii::control
constexpr uint16_t kSiiAddress = 0x0504; // word address, 32 bits
constexpr uint16_t kSiiData = 0x0508;    // 4 or 8 bytes read, one word written
constexpr uint16_t kFmmuBase = 0x0600;
constexpr uint16_t kFmmuSize = 16;
constexpr uint16_t kSyncManagerBase = 0x0800;
constexpr uint16_t kSyncManagerSize = 8;
constexpr uint16_t kDistributedClocks = 0x0900;
constexpr uint16_t kProcessRamStart = 0x1000;
} // namespace reg

// DL control and DL status bits.
namespace dl {
constexpr uint32_t kControlAliasAddressing = 1u << 24; // FPxx also match the station alias
constexpr uint16_t kStatusPdiOperational = 1u << 0;    // the SII's configuration area was loaded
constexpr uint16_t kStatusWatchdogOk = 1u << 1;
constexpr uint16_t kStatusLinkPort0 = 1u << 4;
constexpr uint16_t kStatusLinkPort1 = 1u << 5;
constexpr uint16_t kStatusLoopClosedPort0 = 1u << 8;
constexpr uint16_t kStatusCommunicationPort0 = 1u << 9;
constexpr uint16_t kStatusLoopClosedPort1 = 1u << 10;
constexpr uint16_t kStatusCommunicationPort1 = 1u << 11;
} // namespace dl

// AL control (master's request) and AL status (slave's state).
namespace al {
constexpr uint16_t kStateInit = 0x01;
constexpr uint16_t kStatePreOp = 0x02;
constexpr uint16_t kStateBoot = 0x03;
constexpr uint16_t kStateSafeOp = 0x04;
constexpr uint16_t kStateOp = 0x08;
constexpr uint16_t kStateMask = 0x0F;
constexpr uint16_t kErrorFlag = 0x10; // AL status: error indication; AL control: acknowledge

// AL status codes (register 0x0134).
enum StatusCode : uint16_t {
    kNoError = 0x0000,
    kUnspecifiedError = 0x0001,
    kInvalidStateChange = 0x0011,
    kUnknownState = 0x0012,
    kBootstrapNotSupported = 0x0013,
    kInvalidMailboxConfigBoot = 0x0015,
    kInvalidMailboxConfig = 0x0016,
    kInvalidSyncManagerConfig = 0x0017,
    kSyncManagerWatchdog = 0x001B,
    kInvalidOutputConfig = 0x001D,
    kInvalidInputConfig = 0x001E,
    kEepromNoAccess = 0x0050,
    kEepromError = 0x0051,
};
} // namespace al

// The SII EEPROM behind registers 0x0500-0x050F, and the layout of its image.
namespace sii {

namespace control {
constexpr uint16_t kWriteEnable = 0x0001;
constexpr uint16_t kEmulatedByPdi = 0x0020;
constexpr uint16_t kReads8Bytes = 0x0040; // 0: reads return 4 bytes
constexpr uint16_t kTwoAddressBytes = 0x0080;
constexpr uint16_t kCommandMask = 0x0700;
constexpr uint16_t kCommandRead = 0x0100;
constexpr uint16_t kCommandWrite = 0x0200;
constexpr uint16_t kCommandReload = 0x0400;
constexpr uint16_t kChecksumError = 0x0800;
constexpr uint16_t kDeviceInfoNotLoaded = 0x1000;
constexpr uint16_t kAcknowledgeError = 0x2000; // missing acknowledge or invalid command
constexpr uint16_t kWriteEnableError = 0x4000;
constexpr uint16_t kBusy = 0x8000;
constexpr uint16_t kErrorMask = kChecksumError | kDeviceInfoNotLoaded | kAcknowledgeError | kWriteEnableError;
} // namespace control

// Word addresses.
namespace word {
constexpr uint16_t kPdiControl = 0x00;
constexpr uint16_t kStationAlias = 0x04;
constexpr uint16_t kChecksum = 0x07; // CRC of words 0-6 in the low byte
constexpr uint16_t kVendorId = 0x08; // 32 bits, low word first, as the next three
constexpr uint16_t kProductCode = 0x0A;
constexpr uint16_t kRevision = 0x0C;
constexpr uint16_t kSerialNumber = 0x0E;
constexpr uint16_t kBootstrapReceiveMailbox = 0x14; // offset, then size
constexpr uint16_t kBootstrapSendMailbox = 0x16;
constexpr uint16_t kStandardReceiveMailbox = 0x18; // SM0: offset, then size
constexpr uint16_t kStandardSendMailbox = 0x1A;    // SM1: offset, then size
constexpr uint16_t kMailboxProtocols = 0x1C;
constexpr uint16_t kSize = 0x3E;    // (value + 1) x 128 bytes
constexpr uint16_t kVersion = 0x3F; // 1
constexpr uint16_t kFirstCategory = 0x40;
} // namespace word

// The checksum: CRC-8 over bytes 0-13 (words 0-6), polynomial x^8+x^2+x+1, initial value 0xFF,
// most significant bit first, no reflection, no final XOR.
constexpr size_t kChecksumBytes = 14;
constexpr uint8_t kChecksumPolynomial = 0x07;
constexpr uint8_t kChecksumInitial = 0xFF;

// Bits of the mailbox protocols word.
namespace protocol {
constexpr uint16_t kAoE = 0x0001;
constexpr uint16_t kEoE = 0x0002;
constexpr uint16_t kCoE = 0x0004;
constexpr uint16_t kFoE = 0x0008;
constexpr uint16_t kSoE = 0x0010;
constexpr uint16_t kVoE = 0x0020;
} // namespace protocol

// Categories from word kFirstCategory on: type word, length word (data words), data.
namespace category {
constexpr uint16_t kStrings = 10;
constexpr uint16_t kDataTypes = 20;
constexpr uint16_t kGeneral = 30;
constexpr uint16_t kFmmu = 40;
constexpr uint16_t kSyncManager = 41;
constexpr uint16_t kFmmuExtended = 42;
constexpr uint16_t kSyncUnit = 43;
constexpr uint16_t kTxPdo = 50;
constexpr uint16_t kRxPdo = 51;
constexpr uint16_t kDistributedClocks = 60;
constexpr uint16_t kEnd = 0xFFFF;
} // namespace category

// Byte offsets in the general category (32 bytes); string indices count from 1, 0 = none.
namespace general {
constexpr size_t kGroupIndex = 0;
constexpr size_t kImageIndex = 1;
constexpr size_t kOrderIndex = 2;
constexpr size_t kNameIndex = 3;
constexpr size_t kCoeDetails =
    5; // bit 0 SDO, 1 SDO info, 2 PDO assign, 3 PDO config, 4 upload at start, 5 complete access
constexpr size_t kFoeDetails = 6;
constexpr size_t kEoeDetails = 7;
constexpr size_t kFlags =
    11; // bit 0 enable SAFE-OP, 1 not LRW, 2 mailbox data link layer, 3 ident AL status, 4 ident memory
constexpr size_t kEbusCurrent = 12;
constexpr size_t kPhysicalPorts = 16; // 4 bits per port: 0 unused, 1 MII, 3 EBUS
constexpr size_t kSize = 32;
constexpr uint8_t kCoeSdo = 0x01;
constexpr uint8_t kCoeSdoInfo = 0x02;
constexpr uint8_t kCoePdoAssign = 0x04;
constexpr uint8_t kCoePdoConfig = 0x08;
constexpr uint8_t kCoeUploadAtStartup = 0x10;
constexpr uint8_t kCoeCompleteAccess = 0x20;
constexpr uint8_t kFlagMailboxDataLinkLayer = 0x04;
} // namespace general

// One byte per FMMU in the FMMU category.
namespace fmmu {
constexpr uint8_t kUnused = 0;
constexpr uint8_t kOutputs = 1;
constexpr uint8_t kInputs = 2;
constexpr uint8_t kMailboxState = 3;
constexpr uint8_t kPadding = 0xFF;
} // namespace fmmu

// Eight bytes per sync manager in the sync manager category: start, length, control byte,
// status (0), enable byte, type.
namespace syncmanager {
constexpr size_t kEntrySize = 8;
constexpr uint8_t kTypeUnused = 0;
constexpr uint8_t kTypeMailboxOut = 1;
constexpr uint8_t kTypeMailboxIn = 2;
constexpr uint8_t kTypeOutputs = 3;
constexpr uint8_t kTypeInputs = 4;
} // namespace syncmanager

} // namespace sii

// A sync manager's eight register bytes (0x0800 + 8n).
namespace sm {
constexpr size_t kStart = 0;      // 2 bytes
constexpr size_t kLength = 2;     // 2 bytes
constexpr size_t kControl = 4;    // mode, direction, interrupts, watchdog
constexpr size_t kStatus = 5;     // read-only
constexpr size_t kActivate = 6;   // enable, repeat request
constexpr size_t kPdiControl = 7; // read-only from the master's side
constexpr uint8_t kModeMask = 0x03;
constexpr uint8_t kModeBuffered = 0x00;
constexpr uint8_t kModeMailbox = 0x02;
constexpr uint8_t kDirectionMask = 0x0C;
constexpr uint8_t kDirectionMasterReads = 0x00;  // SM1, SM3
constexpr uint8_t kDirectionMasterWrites = 0x04; // SM0, SM2
constexpr uint8_t kStatusMailboxFull = 0x08;
constexpr uint8_t kActivateEnable = 0x01;
constexpr uint8_t kActivateRepeatRequest = 0x02;
constexpr uint8_t kPdiDeactivate = 0x01;
constexpr uint8_t kPdiRepeatAcknowledge = 0x02;
// The mailbox sync managers' usual control bytes.
constexpr uint8_t kControlMailboxOut = 0x26;
constexpr uint8_t kControlMailboxIn = 0x22;
} // namespace sm

// An FMMU's sixteen register bytes (0x0600 + 16n).
namespace fmmu {
constexpr size_t kLogicalStart = 0; // 4 bytes
constexpr size_t kLength = 4;       // 2 bytes
constexpr size_t kLogicalStartBit = 6;
constexpr size_t kLogicalStopBit = 7;
constexpr size_t kPhysicalStart = 8; // 2 bytes
constexpr size_t kPhysicalStartBit = 10;
constexpr size_t kType = 11; // bit 0 read (inputs), bit 1 write (outputs)
constexpr size_t kActivate = 12;
constexpr uint8_t kTypeRead = 0x01;
constexpr uint8_t kTypeWrite = 0x02;
constexpr uint8_t kActive = 0x01;
} // namespace fmmu

} // namespace ecat
