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

// The mailbox: a 6-byte header, then the protocol's data, in the buffer of sync manager 0
// (master to slave) or 1 (slave to master), which carries one message at a time.
namespace mailbox {
constexpr size_t kHeaderSize = 6; // length of the data (2), address (2), channel/priority, type/counter
constexpr size_t kLength = 0;
constexpr size_t kAddress = 2;
constexpr size_t kChannel = 4;
constexpr size_t kTypeAndCounter = 5;
constexpr uint8_t kTypeMask = 0x0F;
constexpr uint8_t kCounterShift = 4;
constexpr uint8_t kCounterMask = 0x07; // after the shift; 0 = not counted, then 1..7 and round
constexpr uint8_t kLastCounter = 7;

enum Type : uint8_t {
    kTypeError = 0,
    kTypeAoE = 1,
    kTypeEoE = 2,
    kTypeCoE = 3,
    kTypeFoE = 4,
    kTypeSoE = 5,
    kTypeVoE = 15,
};

// A mailbox error reply (type 0): service word, then the detail word.
constexpr uint16_t kErrorService = 0x0001;
enum ErrorDetail : uint16_t {
    kErrorSyntax = 1,
    kErrorUnsupportedProtocol = 2,
    kErrorInvalidChannel = 3,
    kErrorServiceNotSupported = 4,
    kErrorInvalidHeader = 5,
    kErrorSizeTooShort = 6,
    kErrorNoMoreMemory = 7,
    kErrorInvalidSize = 8,
};
} // namespace mailbox

// CANopen over EtherCAT: a 2-byte header (bits 0-8 number, 12-15 service) after the mailbox
// header, then the service's data.
namespace coe {
constexpr size_t kHeaderSize = 2;
constexpr uint16_t kServiceShift = 12;
enum Service : uint8_t {
    kServiceEmergency = 1,
    kServiceSdoRequest = 2,
    kServiceSdoResponse = 3,
    kServiceSdoInformation = 8,
};

// An SDO's initiate and abort messages: command byte, index (2), subindex, 4 bytes of data
// (expedited data, complete size, or abort code). Segments carry the command byte and data.
namespace sdo {
constexpr size_t kHeaderSize = 8;
constexpr size_t kSegmentHeaderSize = 1;
constexpr size_t kExpeditedBytes = 4;
constexpr size_t kMinimumSegmentData = 7; // shorter segments are padded, the padding counted in n
constexpr uint8_t kCommandMask = 0xE0;    // the command specifier, bits 5-7
// Client (master) commands.
constexpr uint8_t kDownloadSegmentRequest = 0x00;
constexpr uint8_t kInitiateDownloadRequest = 0x20;
constexpr uint8_t kInitiateUploadRequest = 0x40;
constexpr uint8_t kUploadSegmentRequest = 0x60;
// Server (slave) commands.
constexpr uint8_t kUploadSegmentResponse = 0x00;
constexpr uint8_t kDownloadSegmentResponse = 0x20;
constexpr uint8_t kInitiateUploadResponse = 0x40;
constexpr uint8_t kInitiateDownloadResponse = 0x60;
// Either side, always as service kServiceSdoRequest.
constexpr uint8_t kAbort = 0x80;
// Initiate bits.
constexpr uint8_t kSizeIndicated = 0x01;
constexpr uint8_t kExpedited = 0x02;
constexpr uint8_t kUnusedShift = 2; // bits 2-3: bytes of the four that carry nothing
constexpr uint8_t kUnusedMask = 0x0C;
constexpr uint8_t kCompleteAccess = 0x10;
// Segment bits.
constexpr uint8_t kLastSegment = 0x01;
constexpr uint8_t kSegmentUnusedShift = 1; // bits 1-3: bytes of the seven that carry nothing
constexpr uint8_t kSegmentUnusedMask = 0x0E;
constexpr uint8_t kToggle = 0x10;
} // namespace sdo

// SDO abort codes.
namespace abortcode {
constexpr uint32_t kToggleNotAlternated = 0x05030000;
constexpr uint32_t kTimedOut = 0x05040000;
constexpr uint32_t kUnknownCommand = 0x05040001;
constexpr uint32_t kOutOfMemory = 0x05040005;
constexpr uint32_t kUnsupportedAccess = 0x06010000;
constexpr uint32_t kReadOfWriteOnly = 0x06010001;
constexpr uint32_t kWriteToReadOnly = 0x06010002;
constexpr uint32_t kCompleteAccessUnsupported = 0x06010004;
constexpr uint32_t kObjectMissing = 0x06020000;
constexpr uint32_t kLengthMismatch = 0x06070010;
constexpr uint32_t kLengthTooHigh = 0x06070012;
constexpr uint32_t kLengthTooLow = 0x06070013;
constexpr uint32_t kSubindexMissing = 0x06090011;
constexpr uint32_t kValueRangeExceeded = 0x06090030;
constexpr uint32_t kGeneralError = 0x08000000;
constexpr uint32_t kDeviceState = 0x08000022;
} // namespace abortcode

// SDO information: opcode byte (bit 7: more fragments follow), reserved byte, fragments left
// (2), then the service's data.
namespace info {
constexpr size_t kHeaderSize = 4;
constexpr uint8_t kOpcodeMask = 0x7F;
constexpr uint8_t kMoreFragments = 0x80;
enum Opcode : uint8_t {
    kGetObjectListRequest = 1,
    kGetObjectListResponse = 2,
    kGetObjectDescriptionRequest = 3,
    kGetObjectDescriptionResponse = 4,
    kGetEntryDescriptionRequest = 5,
    kGetEntryDescriptionResponse = 6,
    kError = 7,
};
// Entry description: index (2), subindex, value info, data type (2), bit length (2), object
// access (2), then what value info asks for and the name.
constexpr size_t kEntryDescriptionRequestSize = 4;
constexpr size_t kEntryDescriptionSize = 10;
// Object access bits.
constexpr uint16_t kReadable = 0x0007;  // in PRE-OP, SAFE-OP, OP
constexpr uint16_t kWritable = 0x0038;  // in PRE-OP, SAFE-OP, OP
} // namespace info

// Data type indices (CiA 301) as the SDO information gives them.
namespace datatype {
constexpr uint16_t kBoolean = 0x0001;
constexpr uint16_t kInteger8 = 0x0002;
constexpr uint16_t kInteger16 = 0x0003;
constexpr uint16_t kInteger32 = 0x0004;
constexpr uint16_t kUnsigned8 = 0x0005;
constexpr uint16_t kUnsigned16 = 0x0006;
constexpr uint16_t kUnsigned32 = 0x0007;
constexpr uint16_t kReal32 = 0x0008;
constexpr uint16_t kVisibleString = 0x0009;
constexpr uint16_t kOctetString = 0x000A;
constexpr uint16_t kUnicodeString = 0x000B;
constexpr uint16_t kReal64 = 0x0011;
constexpr uint16_t kInteger64 = 0x0015;
constexpr uint16_t kUnsigned64 = 0x001B;
constexpr uint16_t kByte = 0x001E;
constexpr uint16_t kWord = 0x001F;
constexpr uint16_t kDword = 0x0020;
constexpr uint16_t kBit1 = 0x0030; // BIT1 to BIT8 follow
} // namespace datatype
} // namespace coe

// File access over EtherCAT: opcode, reserved byte, a 32-bit field (password, packet number,
// error code, or BUSY's done and entire words), then the name, data or text.
namespace foe {
constexpr size_t kHeaderSize = 6;
enum Opcode : uint8_t {
    kReadRequest = 1,
    kWriteRequest = 2,
    kData = 3,
    kAck = 4,
    kError = 5,
    kBusy = 6,
};
// Each DATA packet but the last carries as much as the master's mailbox holds: a shorter one,
// empty if need be, ends the file.
constexpr size_t kDataOverhead = mailbox::kHeaderSize + kHeaderSize;
enum ErrorCode : uint32_t {
    kErrorNotDefined = 0x8000,
    kErrorNotFound = 0x8001,
    kErrorAccessDenied = 0x8002,
    kErrorDiskFull = 0x8003,
    kErrorIllegal = 0x8004,
    kErrorPacketNumber = 0x8005,
    kErrorNotInBootstrap = 0x8009,
    kErrorProgram = 0x800B,
};
} // namespace foe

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
