/*
 * Runs one slave controller in front of a module. The constructor fills the identity registers and
 * applies the SII's power-up load. process() then sends each passing datagram, by its addressing
 * mode, to physical() for register and RAM access by position, station or broadcast, or to
 * logical() for access through the FMMUs. Every physical write goes through writeFrom(), which
 * drops read-only bytes and then runs the side effects in afterWrite(): AL control requests, SII
 * commands and the mailbox sync managers. The register block and RAM are shared by reference with
 * the mailbox and process data sync manager helpers, which the member order constructs after them.
 */
#include "SlaveController.h"

#include "AlTransitions.h"
#include "SiiCategories.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace reg = ecat::reg;
namespace al = ecat::al;
using ecat::Command;

namespace {

// What the controller says it is: a software controller with byte-oriented FMMUs, no
// distributed clocks, ports 0 and 1 (MII).
constexpr uint8_t kControllerType = 0xE0;
constexpr uint8_t kControllerRevision = 0x01;
constexpr uint16_t kControllerBuild = 0x0001;
constexpr uint8_t kFmmus = 4;
constexpr uint8_t kSyncManagers = 4;
constexpr uint8_t kPortDescriptor = 0x0F;
constexpr uint16_t kFeatures = 0x0001;
constexpr uint16_t kWatchdogDividerDefault = 2498; // 100 us per tick
constexpr uint16_t kWatchdogTimeDefault = 1000;    // ticks: 100 ms

// Both ends are inclusive.
struct Range {
    uint32_t first;
    uint32_t last;
};

// Register bytes the master may write; every other register byte reads as it is.
constexpr Range kWritableRegisters[] = {
    {reg::kStationAddress, reg::kStationAddress + 1},
    {reg::kDlControl, reg::kDlControl + 3},
    {reg::kAlControl, reg::kAlControl + 1},
    {reg::kEventMask, reg::kEventMask + 1},
    {reg::kWatchdogDivider, reg::kWatchdogDivider + 1},
    {reg::kWatchdogPdi, reg::kWatchdogPdi + 1},
    {reg::kWatchdogProcessData, reg::kWatchdogProcessData + 1},
    {reg::kSiiConfig, reg::kSiiConfig},
    {reg::kSiiControl, reg::kSiiData + 7},
    {reg::kFmmuBase, reg::kFmmuBase + kFmmus* reg::kFmmuSize - 1},
    {reg::kSyncManagerBase, reg::kSyncManagerBase + kSyncManagers* reg::kSyncManagerSize - 1},
    {0x0F80, 0x0FFF}, // user RAM
};

// Compares inclusive ranges; zero length never overlaps, and a 4-byte write starting two bytes
// before kAlControl reaches it.
bool overlaps(uint32_t address, uint16_t length, uint32_t first, uint32_t last)
{
    return length > 0 && address <= last && address + length - 1 >= first;
}

enum class Access { Read, Write, ReadWrite, ReadMultipleWrite };

// Any command not listed, the plain read commands among them, counts as a read.
Access accessOf(Command command)
{
    switch (command) {
    case Command::APWR:
    case Command::FPWR:
    case Command::BWR:
    case Command::LWR: return Access::Write;
    case Command::APRW:
    case Command::FPRW:
    case Command::BRW:
    case Command::LRW: return Access::ReadWrite;
    case Command::ARMW:
    case Command::FRMW: return Access::ReadMultipleWrite;
    default: return Access::Read;
    }
}

} // namespace

SlaveController::SlaveController(VirtualSlave& module, std::vector<uint8_t> sii, Clock& clock)
    : module_(module), clock_(clock),
      eeprom_(std::move(sii),
              [this](uint16_t word, uint16_t value) {
                  // Only the alias word is passed to the module to be stored; any other word is
                  // written into the image unchecked.
                  if (word != ecat::sii::word::kStationAlias) return true;
                  std::string error;
                  if (module_.writeAlias(value, &error)) return true;
                  std::fprintf(stderr, "Slave controller 0x%04X: the alias is not stored: %s\n", stationAddress(),
                               error.c_str());
                  // The module's refusal makes the EEPROM refuse the write with an acknowledge
                  // error.
                  return false;
              }),
      ram_(kRamBytes, 0), mailbox_(module, clock), mailboxSyncManagers_(registers_, ram_, mailbox_),
      processData_(registers_, ram_, module, clock)
{
    registers_[reg::kType] = kControllerType;
    registers_[reg::kRevision] = kControllerRevision;
    setWord(reg::kBuild, kControllerBuild);
    registers_[reg::kFmmuCount] = kFmmus;
    registers_[reg::kSyncManagerCount] = kSyncManagers;
    // The RAM size register counts KiB: 4096 / 1024 = 4.
    registers_[reg::kRamSize] = static_cast<uint8_t>(kRamBytes / 1024);
    registers_[reg::kPortDescriptor] = kPortDescriptor;
    setWord(reg::kFeatures, kFeatures);
    // The first load of the EEPROM after power-up sets the alias and the PDI configuration.
    if (eeprom_.loaded()) {
        setWord(reg::kStationAlias, siiWord(eeprom_.image(), ecat::sii::word::kStationAlias));
        setWord(reg::kPdiControl, siiWord(eeprom_.image(), ecat::sii::word::kPdiControl));
    }
    setWord(reg::kWatchdogDivider, kWatchdogDividerDefault);
    setWord(reg::kWatchdogPdi, kWatchdogTimeDefault);
    setWord(reg::kWatchdogProcessData, kWatchdogTimeDefault);
    setWord(reg::kWatchdogStatus, 1);
    // Shows what the power-up load left, such as the checksum error bit for an image with a bad
    // checksum.
    setWord(reg::kSiiControl, eeprom_.status());
    // Until told otherwise the controller is the last one, with port 1's loop closed.
    setFollowed(false);
    showAlStatus();
}

void SlaveController::setWord(uint16_t address, uint16_t value)
{
    registers_[address] = static_cast<uint8_t>(value);
    registers_[address + 1] = static_cast<uint8_t>(value >> 8);
}

void SlaveController::setFollowed(bool followed)
{
    namespace dl = ecat::dl;
    uint16_t status = dl::kStatusWatchdogOk | dl::kStatusLinkPort0 | dl::kStatusCommunicationPort0;
    // The PDI is shown operational only when the EEPROM loaded with a valid checksum.
    if (eeprom_.loaded()) status |= dl::kStatusPdiOperational;
    status |= followed ? dl::kStatusLinkPort1 | dl::kStatusCommunicationPort1 : dl::kStatusLoopClosedPort1;
    setWord(reg::kDlStatus, status);
}

void SlaveController::process(PassingDatagram& datagram)
{
    // Each controller increments the position, so the one that sees 0 is addressed: a datagram
    // sent with 0xFFFE reaches the third controller, the first two seeing 0xFFFE and 0xFFFF.
    const auto increment = [&] { datagram.setAdp(static_cast<uint16_t>(datagram.adp() + 1)); };
    switch (datagram.command()) {
    case Command::APRD:
    case Command::APWR:
    case Command::APRW:
    case Command::ARMW:
        physical(datagram, datagram.adp() == 0);
        increment();
        break;
    case Command::FPRD:
    case Command::FPWR:
    case Command::FPRW:
    case Command::FRMW: {
        // The alias enable bit sits in the top byte of the four-byte DL control, so its 32-bit
        // mask is shifted down to test that byte alone; configured addressing leaves the address
        // as it is.
        const bool byAlias = (registers_[reg::kDlControl + 3] & (ecat::dl::kControlAliasAddressing >> 24)) != 0;
        physical(datagram,
                 datagram.adp() == stationAddress() || (byAlias && datagram.adp() == word(reg::kStationAlias)));
        break;
    }
    case Command::BRD:
    case Command::BWR:
    case Command::BRW:
        physical(datagram, true);
        increment();
        break;
    case Command::LRD:
    case Command::LWR:
    case Command::LRW: logical(datagram); break;
    // Any other command passes through untouched.
    default: break;
    }
}

uint8_t* SlaveController::byteAt(uint32_t address)
{
    if (address < reg::kProcessRamStart) return &registers_[address];
    // Addresses below the RAM return earlier, so the unsigned subtraction cannot wrap; anything
    // past the RAM's end gives nullptr.
    if (address - reg::kProcessRamStart < ram_.size()) return &ram_[address - reg::kProcessRamStart];
    return nullptr;
}

// A datagram that reaches no byte of memory is ignored entirely, with no working counter.
bool SlaveController::anyAccessible(uint32_t address, uint16_t length)
{
    for (uint16_t i = 0; i < length; ++i)
        if (byteAt(address + i)) return true;
    return false;
}

bool SlaveController::writable(uint32_t address) const
{
    // Every RAM byte takes physical writes; the status and PDI control bytes of each sync manager
    // stay read-only even though the list allows the whole sync manager block, which is why they
    // are checked first.
    if (address >= reg::kProcessRamStart) return true;
    if (address >= reg::kSyncManagerBase && address < reg::kSyncManagerBase + kSyncManagers * reg::kSyncManagerSize) {
        const uint32_t byte = (address - reg::kSyncManagerBase) % reg::kSyncManagerSize;
        if (byte == ecat::sm::kStatus || byte == ecat::sm::kPdiControl) return false;
    }
    for (const Range& range : kWritableRegisters)
        if (address >= range.first && address <= range.last) return true;
    return false;
}

void SlaveController::physical(PassingDatagram& datagram, bool addressed)
{
    const uint32_t address = datagram.ado();
    const uint16_t length = datagram.length();
    if (!anyAccessible(address, length)) return;
    const bool broadcast = datagram.command() == Command::BRD || datagram.command() == Command::BRW;
    switch (accessOf(datagram.command())) {
    case Access::Read:
        // An unaddressed controller, or a read the mailbox sync managers refuse, leaves data and
        // working counter unchanged.
        if (!addressed || !mailboxSyncManagers_.mayRead(address, length)) return;
        // A broadcast read ORs this controller's bytes into what earlier controllers left, so the
        // master receives the OR over all of them.
        readInto(address, datagram.data(), length, broadcast);
        datagram.countWork(1);
        mailboxSyncManagers_.afterRead(address, length);
        break;
    case Access::Write:
        if (!addressed || !mailboxSyncManagers_.mayWrite(address, length)) return;
        writeFrom(address, datagram.data(), length);
        datagram.countWork(1);
        break;
    case Access::ReadWrite: {
        if (!addressed || !mailboxSyncManagers_.mayRead(address, length) ||
            !mailboxSyncManagers_.mayWrite(address, length))
            return;
        // The master's bytes are kept before the read replaces them, so the master gets the old
        // contents and the memory gets what was sent.
        std::vector<uint8_t> incoming(datagram.data(), datagram.data() + length);
        readInto(address, datagram.data(), length, broadcast);
        mailboxSyncManagers_.afterRead(address, length);
        writeFrom(address, incoming.data(), length);
        // Read and write together count 1 + 2 = 3.
        datagram.countWork(3);
        break;
    }
    case Access::ReadMultipleWrite:
        // The addressed controller reads, every other one writes what it read.
        if (addressed)
            readInto(address, datagram.data(), length, false);
        else
            writeFrom(address, datagram.data(), length);
        // Counts 1 whether this controller read or wrote.
        datagram.countWork(1);
        break;
    }
}

void SlaveController::logical(PassingDatagram& datagram)
{
    const Access access = accessOf(datagram.command());
    const uint64_t first = datagram.logicalAddress();
    const uint64_t end = first + datagram.length();
    struct Window {
        uint64_t first = 0; // logical, inside the datagram
        uint64_t end = 0;
        uint32_t physicalFirst = 0;
        bool reads = false;
        bool writes = false;
    };
    std::array<Window, kFmmus> windows{};
    for (uint8_t n = 0; n < kFmmus; ++n) {
        const uint8_t* fmmu = &registers_[reg::kFmmuBase + n * reg::kFmmuSize];
        if (!(fmmu[ecat::fmmu::kActivate] & ecat::fmmu::kActive)) continue;
        // The 32-bit logical start is little-endian; the top byte is widened before the shift by
        // 24 so it cannot reach the sign bit of int.
        const uint64_t mapStart = fmmu[0] | fmmu[1] << 8 | fmmu[2] << 16 | static_cast<uint64_t>(fmmu[3]) << 24;
        const uint64_t mapEnd = mapStart + (fmmu[ecat::fmmu::kLength] | fmmu[ecat::fmmu::kLength + 1] << 8);
        const uint32_t physicalStart = fmmu[ecat::fmmu::kPhysicalStart] | fmmu[ecat::fmmu::kPhysicalStart + 1] << 8;
        Window& window = windows[n];
        // The window is the overlap of the datagram and the FMMU's map: datagram [100,110) and map
        // [96,104) with physical start 0x1000 give window [100,104) at physical 0x1004.
        window.first = std::max(first, mapStart);
        window.end = std::min(end, mapEnd);
        window.physicalFirst = static_cast<uint32_t>(physicalStart + (window.first - mapStart));
        // A reading FMMU serves only LRD and LRW, a writing FMMU only LWR and LRW.
        window.reads = (fmmu[ecat::fmmu::kType] & ecat::fmmu::kTypeRead) && access != Access::Write;
        window.writes = (fmmu[ecat::fmmu::kType] & ecat::fmmu::kTypeWrite) && access != Access::Read;
        // FMMUs with no overlap or no usable direction become empty windows, which the later loops
        // skip.
        if (window.first >= window.end || !(window.reads || window.writes)) window = Window();
    }
    const auto physicalEnd = [](const Window& window) {
        return static_cast<uint32_t>(window.physicalFirst + (window.end - window.first));
    };
    // The module brings its inputs up to this moment before the frame takes them.
    for (const Window& window : windows)
        if (window.reads) processData_.beforeRead(window.physicalFirst, physicalEnd(window));
    bool read = false;
    bool written = false;
    for (const Window& window : windows) {
        for (uint64_t at = window.first; at < window.end; ++at) {
            const auto address = static_cast<uint32_t>(window.physicalFirst + (at - window.first));
            uint8_t* memory = byteAt(address);
            // Bytes outside memory, or in a sync manager buffer that is not running, keep the
            // datagram's byte as it came.
            if (!memory || !processData_.reachable(address)) continue;
            uint8_t& data = datagram.data()[at - first];
            // The master's byte is kept first, so a window that both reads and writes swaps the
            // two bytes.
            const uint8_t incoming = data;
            if (window.reads) data = *memory;
            if (window.writes) *memory = incoming;
            // The flags record any byte exchanged in any window, not one flag per FMMU.
            read = read || window.reads;
            written = written || window.writes;
        }
    }
    // Outputs go to the module only after every byte is in the RAM.
    for (const Window& window : windows)
        if (window.writes) processData_.afterWrite(window.physicalFirst, physicalEnd(window));
    // A read gives 1; a write gives 1 for LWR and 2 for LRW, so an LRW that reaches an input and
    // an output window counts 3 and one that reaches only outputs counts 2.
    datagram.countWork(static_cast<uint16_t>((read ? 1 : 0) + (written ? (access == Access::Write ? 1 : 2) : 0)));
}

void SlaveController::readInto(uint32_t address, uint8_t* data, uint16_t length, bool orWithData)
{
    for (uint16_t i = 0; i < length; ++i)
        if (const uint8_t* memory = byteAt(address + i)) data[i] = orWithData ? data[i] | *memory : *memory;
}

void SlaveController::writeFrom(uint32_t address, const uint8_t* data, uint16_t length)
{
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t* memory = byteAt(address + i);
        // A read-only byte is silently skipped while the rest of the write still lands.
        if (memory && writable(address + i)) *memory = data[i];
    }
    // Side effects follow the addressed range even when every byte in it was dropped.
    afterWrite(address, length);
}

void SlaveController::afterWrite(uint32_t address, uint16_t length)
{
    // A write touching either byte of a control word re-evaluates it.
    if (overlaps(address, length, reg::kAlControl, reg::kAlControl + 1)) onAlControl();
    if (overlaps(address, length, reg::kSiiControl, reg::kSiiControl + 1)) onSiiControl();
    mailboxSyncManagers_.afterWrite(address, length);
}

void SlaveController::onAlControl()
{
    const uint16_t control = word(reg::kAlControl);
    const uint16_t requested = control & al::kStateMask;
    const auto current = static_cast<uint16_t>(module_.alState());
    const bool acknowledge = (control & al::kErrorFlag) != 0;
    // An error waits for the master's acknowledgement; only a step down is taken without it.
    if (alError_ && !acknowledge && requested >= current) return;
    // The acknowledgement clears the error before the request is judged, so one write can both
    // acknowledge and ask for a state.
    if (acknowledge) {
        alError_ = false;
        alStatusCode_ = al::kNoError;
    }
    // A nonzero result is the AL status code that refuses the step.
    uint16_t refusal = refusalOfStateChange(current, requested);
    // INIT to PRE-OPERATIONAL also needs the mailbox sync managers set up as the SII describes
    // them.
    if (!refusal && current == al::kStateInit && requested == al::kStatePreOp && !mailboxConfigured())
        refusal = al::kInvalidMailboxConfig;
    if (!refusal && current == al::kStatePreOp && requested == al::kStateSafeOp) {
        std::string reason;
        refusal = processData_.prepare(reason);
        if (refusal)
            std::fprintf(stderr, "Slave controller 0x%04X refuses SAFE-OP: %s\n", stationAddress(), reason.c_str());
    }
    // A request for the current state never reaches the module; a module that ends in any other
    // state than the one requested is a refusal.
    if (!refusal && requested != current && module_.requestState(requested, clock_.nowMs()) != requested)
        refusal = al::kInvalidStateChange; // the module's firmware stayed where it was
    // A refusal sets the error flag and code; the state shown is still whatever the module
    // reports.
    if (refusal) {
        alError_ = true;
        alStatusCode_ = refusal;
    }
    // The mailbox runs in every state but INIT, checked again after each AL control write.
    mailboxSyncManagers_.setRunning(module_.alState() != al::kStateInit);
    showAlStatus();
}

void SlaveController::showAlStatus()
{
    setWord(reg::kAlStatus, static_cast<uint16_t>(module_.alState() | (alError_ ? al::kErrorFlag : 0)));
    setWord(reg::kAlStatusCode, alStatusCode_);
}

bool SlaveController::mailboxConfigured() const
{
    namespace word = ecat::sii::word;
    const std::vector<uint8_t>& sii = eeprom_.image();
    // A sync manager matches when its start and length words equal the SII's two mailbox words,
    // and it is enabled in mailbox mode with the given direction.
    const auto matches = [&](int n, uint16_t siiWordAddress, uint8_t direction) {
        const uint8_t* sm = &registers_[reg::kSyncManagerBase + n * reg::kSyncManagerSize];
        return (sm[0] | sm[1] << 8) == siiWord(sii, siiWordAddress) &&
               (sm[2] | sm[3] << 8) == siiWord(sii, siiWordAddress + 1U) &&
               (sm[ecat::sm::kControl] & ecat::sm::kModeMask) == ecat::sm::kModeMailbox &&
               (sm[ecat::sm::kControl] & ecat::sm::kDirectionMask) == direction &&
               (sm[ecat::sm::kActivate] & ecat::sm::kActivateEnable);
    };
    // A receive mailbox length of 0 in the SII means the module has no mailbox, so any sync
    // manager setup passes.
    if (siiWord(sii, word::kStandardReceiveMailbox + 1U) == 0) return true; // no mailbox
    return matches(0, word::kStandardReceiveMailbox, ecat::sm::kDirectionMasterWrites) &&
           matches(1, word::kStandardSendMailbox, ecat::sm::kDirectionMasterReads);
}

void SlaveController::onSiiControl()
{
    const uint16_t control = word(reg::kSiiControl);
    // While the PDI holds the EEPROM, every master command fails with an acknowledge error without
    // running.
    if (registers_[reg::kSiiConfig] & 0x01) { // the PDI has the EEPROM
        setWord(reg::kSiiControl, ecat::sii::control::kReads8Bytes | ecat::sii::control::kAcknowledgeError);
        return;
    }
    // The EEPROM address is 32 bits, taken from two consecutive register words.
    const uint32_t address = word(reg::kSiiAddress) | static_cast<uint32_t>(word(reg::kSiiAddress + 2)) << 16;
    // The data register is handed over in place, so read data lands where the master reads it
    // next.
    setWord(reg::kSiiControl, eeprom_.execute(control, address, &registers_[reg::kSiiData]));
}
