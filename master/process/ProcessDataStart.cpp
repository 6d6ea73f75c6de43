/*
 * Takes the segment to OPERATIONAL with cyclic process data. startDeviceOpTask reads the layouts,
 * calls setUpProcessData, requests SAFE-OP, builds and starts the DeviceOpTask, waits for its
 * first exchange and then requests OP. setUpProcessData walks the slaves in position order. It
 * assigns each one's PDOs over its mailbox, gives it the next stretch of logical addresses, and
 * collects its sync manager and FMMU writes. All those writes are sent together at the end. Any
 * failure after the task exists resets the task.
 */
#include "ProcessDataStart.h"

#include "KdxResult.h"
#include "PdoAssignment.h"

#include <cstdio>

namespace reg = ecat::reg;
namespace al = ecat::al;

namespace {

// FMMU 0 maps the outputs and FMMU 1 the inputs, in each slave's first two FMMU slots.
constexpr uint8_t kOutputsFmmu = 0;
constexpr uint8_t kInputsFmmu = 1;
// The stop bit is 7, so each mapping ends on a whole byte.
constexpr uint8_t kLastBit = 7;

void report(uint32_t position, const std::string& text)
{
    std::fprintf(stderr, "KordaxMotion: slave %u: %s\n", position, text.c_str());
}

// Fills slot n of the two-slot buffer with little-endian fields. An empty stretch leaves the slot
// all zero and therefore inactive. The length keeps only its low 16 bits.
void putFmmu(std::vector<uint8_t>& fmmus, uint8_t n, uint32_t logical, size_t length, uint16_t physical, uint8_t type)
{
    if (length == 0) return;
    uint8_t* fmmu = &fmmus[n * reg::kFmmuSize];
    for (int byte = 0; byte < 4; ++byte)
        fmmu[ecat::fmmu::kLogicalStart + byte] = static_cast<uint8_t>(logical >> (8 * byte));
    fmmu[ecat::fmmu::kLength] = static_cast<uint8_t>(length);
    fmmu[ecat::fmmu::kLength + 1] = static_cast<uint8_t>(length >> 8);
    fmmu[ecat::fmmu::kLogicalStopBit] = kLastBit;
    fmmu[ecat::fmmu::kPhysicalStart] = static_cast<uint8_t>(physical);
    fmmu[ecat::fmmu::kPhysicalStart + 1] = static_cast<uint8_t>(physical >> 8);
    fmmu[ecat::fmmu::kType] = type;
    fmmu[ecat::fmmu::kActivate] = ecat::fmmu::kActive;
}

// The datagrams that give the slave its sync managers and FMMUs; false when its SII offers
// no sync manager for a kind of data it has.
bool imageSetUp(const WireSlave& wire, const CyclicSlave& slave, std::vector<Datagram>& writes)
{
    const SlaveSii::ProcessDataSyncManager& outputs = wire.sii.outputs;
    const SlaveSii::ProcessDataSyncManager& inputs = wire.sii.inputs;
    const size_t outputBytes = slave.data.outputBytes();
    const size_t inputBytes = slave.data.inputBytes();
    // Data of a kind with no sync manager in the SII is refused before anything is queued.
    if ((outputBytes > 0 && outputs.number < 0) || (inputBytes > 0 && inputs.number < 0)) return false;
    const auto smAddress = [](int n) {
        return static_cast<uint16_t>(reg::kSyncManagerBase + n * reg::kSyncManagerSize);
    };
    // A sync manager the SII names is written even when the slave has no data of that kind, with
    // length 0 and the last argument false.
    if (outputs.number >= 0)
        writes.push_back(fpwr(
            wire.station, smAddress(outputs.number),
            syncManagerBytes(outputs.start, static_cast<uint16_t>(outputBytes), outputs.control, outputBytes > 0)));
    if (inputs.number >= 0)
        writes.push_back(
            fpwr(wire.station, smAddress(inputs.number),
                 syncManagerBytes(inputs.start, static_cast<uint16_t>(inputBytes), inputs.control, inputBytes > 0)));
    // Both FMMU slots go out in one write that starts at kFmmuBase.
    std::vector<uint8_t> fmmus(2 * reg::kFmmuSize, 0);
    putFmmu(fmmus, kOutputsFmmu, slave.logicalStart, outputBytes, outputs.start, ecat::fmmu::kTypeWrite);
    // The inputs follow the outputs in the logical range: with logicalStart 12 and 6 output bytes,
    // the inputs start at 18.
    putFmmu(fmmus, kInputsFmmu, static_cast<uint32_t>(slave.logicalStart + outputBytes), inputBytes, inputs.start,
            ecat::fmmu::kTypeRead);
    writes.push_back(fpwr(wire.station, reg::kFmmuBase, fmmus));
    return true;
}

} // namespace

int16_t setUpProcessData(EcatMaster& master, std::vector<MailboxState>& mailboxes,
                         const std::map<uint32_t, PlannedLayout>& layouts, std::vector<CyclicSlave>& slaves)
{
    // The result of this request is not checked here.
    master.requestState(al::kStatePreOp, EcatMaster::kPreOpTimeoutMs); // the assignment wants it
    uint32_t logical = 0;
    std::vector<Datagram> writes;
    // The vector is grown to one state per slave so that mailboxes[position] is valid; the
    // existing states are kept.
    if (mailboxes.size() < master.slaveCount()) mailboxes.resize(master.slaveCount());
    for (uint32_t position = 0; position < master.slaveCount(); ++position) {
        const WireSlave* wire = nullptr;
        if (const int16_t result = master.slaveAt(position, wire)) return result;
        // Layouts are keyed by product code, so slaves of the same model share one layout.
        const auto layout = layouts.find(wire->sii.productCode);
        if (layout == layouts.end()) {
            char text[96];
            std::snprintf(text, sizeof text, "tempupload has no process data for product code 0x%08X",
                          wire->sii.productCode);
            report(position, text);
            return kKdxNotAllOperational;
        }
        CyclicSlave slave;
        slave.position = position;
        slave.logicalStart = logical;
        SlaveMailbox mailbox(master.exchange(), master.clock(), *wire, mailboxes[position]);
        SdoClient client(mailbox);
        std::string reason;
        // A true result from assignPdos is treated as failure, with the reason filled in. On
        // success it fills slave.data with the places and image sizes.
        if (assignPdos(client, layout->second, slave.data, reason)) {
            report(position, "the process data cannot be set up: " + reason);
            return kKdxNotAllOperational;
        }
        if (!imageSetUp(*wire, slave, writes)) {
            report(position, "its SII has no sync manager for its process data");
            return kKdxNotAllOperational;
        }
        // The next slave starts after this one's outputs and inputs: 4 output and 6 input bytes at
        // 0 put the next slave at 10.
        logical += static_cast<uint32_t>(slave.data.outputBytes() + slave.data.inputBytes());
        // The cycle is nullptr for modules the master does nothing with; their image is still
        // exchanged.
        slave.cycle = makeSlaveCycle(wire->sii.productCode);
        slaves.push_back(std::move(slave));
    }
    // The whole image must fit one datagram. This is checked after all slaves are set up and
    // before any write is sent.
    if (logical > ecat::kMaximumDatagramData) {
        std::fprintf(stderr, "KordaxMotion: the process image of %u bytes does not fit into one frame\n", logical);
        return kKdxNotAllOperational;
    }
    // All queued writes go out in one exchangeAll, and each must be answered, otherwise the result
    // is a working counter error.
    return master.exchange().exchangeAll(writes) && everyOneAnswered(writes) ? kKdxOk : kKdxWorkingCounterError;
}

int16_t startDeviceOpTask(EcatMaster& master, std::vector<MailboxState>& mailboxes, const OpTaskSettings& settings,
                          std::unique_ptr<DeviceOpTask>& task)
{
    // The old task is dropped first, so every failure below leaves no task.
    task.reset();
    std::map<uint32_t, PlannedLayout> layouts;
    std::string error;
    if (!readTempupload(settings.tempupload, layouts, error)) {
        std::fprintf(stderr, "KordaxMotion: %s\n", error.c_str());
        return kKdxOpenFileFailed;
    }
    std::vector<CyclicSlave> slaves;
    if (const int16_t result = setUpProcessData(master, mailboxes, layouts, slaves)) return result;
    if (!master.requestState(al::kStateSafeOp, settings.stateTimeoutMs)) return kKdxNotAllOperational;
    // The task takes ownership of the slaves and their cycles.
    task = std::make_unique<DeviceOpTask>(master.exchange(), master.clock(), std::move(slaves), settings.cycleUs);
    task->start(settings.realtimePriority);
    // OP is requested only after the task's exchange comes back in SAFE-OP, so the slaves see
    // valid outputs first.
    if (!task->awaitExchange(settings.stateTimeoutMs)) {
        std::fprintf(stderr, "KordaxMotion: the process data do not come back in SAFE-OP\n");
    } else if (master.requestState(al::kStateOp, settings.stateTimeoutMs) && task->running()) {
        return kKdxOk;
    }
    task.reset();
    return kKdxNotAllOperational;
}
