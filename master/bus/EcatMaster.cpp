/*
 * Owns the port, its FrameExchange and the list of found slaves, and builds that list in scan when
 * a port is opened. scan counts slaves by a broadcast read, gives each a station address by its
 * position, sends them to INIT, clears FMMUs and sync managers, reads each SII, sets up the
 * mailbox sync managers and asks for PRE-OP. Later calls reach slaves through the station
 * addresses kept in slaves_; state addresses by position instead, so it also sees slaves added
 * after the scan. Alias reads and writes go through SiiAccess on a slave's station.
 */
#include "EcatMaster.h"

#include "KdxResult.h"

#include <algorithm>
#include <cstdio>

namespace reg = ecat::reg;
namespace al = ecat::al;

namespace {

// FMMUs and sync managers a controller may have at most; the scan clears them all.
constexpr uint16_t kFmmuBytes = 16 * reg::kFmmuSize;
constexpr uint16_t kSyncManagerBytes = 16 * reg::kSyncManagerSize;

} // namespace

int16_t EcatMaster::open(std::unique_ptr<FramePort> port, uint32_t& slaveCount)
{
    // close resets the exchange before the port it refers to.
    close();
    port_ = std::move(port);
    // The exchange holds a reference to the port, so it is created only once port_ owns the new
    // one.
    exchange_ = std::make_unique<FrameExchange>(*port_, clock_);
    return scan(slaveCount);
}

void EcatMaster::close()
{
    slaves_.clear();
    exchange_.reset();
    port_.reset();
}

int16_t EcatMaster::slaveAt(uint32_t position, const WireSlave*& slave) const
{
    if (!isOpen()) return kKdxAdapterNotOpen;
    if (position >= slaves_.size()) return kKdxInvalidSlave;
    // The pointer stays valid until slaves_ is cleared or reassigned by close or the next open.
    slave = &slaves_[position];
    return kKdxOk;
}

std::vector<uint16_t> EcatMaster::stations() const
{
    std::vector<uint16_t> stations;
    for (const WireSlave& slave : slaves_) stations.push_back(slave.station);
    return stations;
}

int16_t EcatMaster::scan(uint32_t& slaveCount)
{
    slaveCount = 0;
    std::vector<Datagram> count{brd(reg::kType, 2)};
    // Every slave increments a broadcast read's working counter, so it is the slave count; a
    // failed exchange or no slave opens with a count of 0 and kKdxOk.
    if (!exchange_->exchange(count) || count[0].workingCounter == 0) return kKdxOk;
    const uint16_t found = count[0].workingCounter;

    std::vector<Datagram> addresses;
    for (uint16_t position = 0; position < found; ++position)
        addresses.push_back(apwr(position, reg::kStationAddress, wordBytes(kFirstStation + position)));
    // slaves_ is filled only after every slave confirmed its address.
    if (!exchange_->exchangeAll(addresses) || !everyOneAnswered(addresses)) return kKdxWorkingCounterError;
    slaves_.assign(found, WireSlave());
    for (uint16_t position = 0; position < found; ++position) slaves_[position].station = kFirstStation + position;

    // Needs slaves_ filled, since requestState takes the stations from it; the INIT result is not
    // checked, refusals only go to stderr.
    requestState(al::kStateInit, kInitTimeoutMs);
    // Two broadcast writes of zeros; their working counters are not checked, only that the frame
    // came back.
    std::vector<Datagram> clear{bwr(reg::kFmmuBase, std::vector<uint8_t>(kFmmuBytes)),
                                bwr(reg::kSyncManagerBase, std::vector<uint8_t>(kSyncManagerBytes))};
    if (!exchange_->exchange(clear)) return kKdxWorkingCounterError;

    for (WireSlave& slave : slaves_) {
        SiiAccess sii(*exchange_, clock_, slave.station);
        // The first SII that fails to read ends the scan with its result; slaves_ keeps its
        // entries, but slaveCount stays 0.
        if (const int16_t result = readSlaveSii(sii, slave.sii)) return result;
    }
    // The mailbox setup needs the SII data read just above.
    if (const int16_t result = configureMailboxes()) return result;
    // A PRE-OP refusal is reported but does not fail the open.
    requestState(al::kStatePreOp, kPreOpTimeoutMs);
    slaveCount = found;
    return kKdxOk;
}

int16_t EcatMaster::configureMailboxes()
{
    std::vector<Datagram> writes;
    for (const WireSlave& slave : slaves_) {
        // A slave whose SII gives no mailbox size in either direction gets no sync manager write.
        if (slave.sii.mailboxOutSize == 0 || slave.sii.mailboxInSize == 0) continue;
        std::vector<uint8_t> sms =
            syncManagerBytes(slave.sii.mailboxOutStart, slave.sii.mailboxOutSize, ecat::sm::kControlMailboxOut, true);
        const std::vector<uint8_t> in =
            syncManagerBytes(slave.sii.mailboxInStart, slave.sii.mailboxInSize, ecat::sm::kControlMailboxIn, true);
        // The in entry follows the out entry, so one write starting at the first sync manager sets
        // both.
        sms.insert(sms.end(), in.begin(), in.end());
        writes.push_back(fpwr(slave.station, reg::kSyncManagerBase, sms));
    }
    if (writes.empty()) return kKdxOk;
    // Every configured slave must acknowledge its write.
    return exchange_->exchangeAll(writes) && everyOneAnswered(writes) ? kKdxOk : kKdxWorkingCounterError;
}

int16_t EcatMaster::state(WireMasterState& state)
{
    if (!isOpen()) return kKdxAdapterNotOpen;
    // The state starts zeroed, so an early return reports link down and no slaves.
    state = WireMasterState();
    std::vector<Datagram> count{brd(reg::kAlStatus, 2)};
    if (!exchange_->exchange(count)) return kKdxOk; // no link, or nothing answers
    state.linkUp = 1;
    // The broadcast's working counter counts every slave that answered, including any added since
    // the scan.
    state.respondingSlaves = count[0].workingCounter;
    state.workingCounter = count[0].workingCounter;
    // By position, so that modules plugged in since the scan count with their own states.
    std::vector<Datagram> reads;
    for (uint16_t position = 0; position < state.respondingSlaves; ++position)
        reads.push_back(aprd(position, reg::kAlStatus, 2));
    // When the per-position reads fail, the broadcast's counts are kept with alState 0.
    if (!exchange_->exchangeAll(reads)) return kKdxOk;
    for (const Datagram& read : reads) {
        if (read.workingCounter != 1) continue;
        const uint32_t slaveState = read.word() & al::kStateMask;
        // The lowest state wins, e.g. slaves showing 8 and 2 give 2.
        state.alState = state.alState == 0 ? slaveState : std::min(state.alState, slaveState);
    }
    return kKdxOk;
}

int16_t EcatMaster::readAlias(uint32_t position, uint16_t& alias)
{
    const WireSlave* slave = nullptr;
    if (const int16_t result = slaveAt(position, slave)) return result;
    SiiAccess sii(*exchange_, clock_, slave->station);
    std::vector<uint16_t> word;
    // Read from the SII itself rather than from the copy the scan stored in slaves_.
    if (const int16_t result = sii.read(ecat::sii::word::kStationAlias, 1, word)) return result;
    alias = word[0];
    return kKdxOk;
}

int16_t EcatMaster::writeAlias(uint32_t position, uint16_t alias)
{
    const WireSlave* slave = nullptr;
    if (const int16_t result = slaveAt(position, slave)) return result;
    SiiAccess sii(*exchange_, clock_, slave->station);
    if (const int16_t result = sii.write(ecat::sii::word::kStationAlias, alias)) return result;
    if (const int16_t result = sii.fixChecksumAndReload()) return result;
    // The stored copy changes only after the write, the checksum and the reload all succeeded.
    slaves_[position].sii.alias = alias;
    return kKdxOk;
}

bool EcatMaster::requestState(uint16_t state, int64_t timeoutMs)
{
    std::vector<SlaveAlState> states;
    // Asks only the stations from the scan; slaves added since are not included.
    const bool reached = requestAlState(*exchange_, clock_, stations(), state, timeoutMs, states);
    for (size_t position = 0; position < states.size(); ++position) {
        const SlaveAlState& slave = states[position];
        // Positions in the messages are indexes in the scan's list, the slave at station
        // kFirstStation + position.
        if (!slave.responded)
            std::fprintf(stderr, "KordaxMotion: slave %zu does not answer on the way to %s\n", position,
                         alStateName(state).c_str());
        else if (slave.error)
            std::fprintf(stderr, "KordaxMotion: slave %zu refused %s and stays in %s: AL status code 0x%04X, %s\n",
                         position, alStateName(state).c_str(), alStateName(slave.state).c_str(), slave.statusCode,
                         alStatusCodeText(slave.statusCode).c_str());
    }
    return reached;
}

// A closed master reports all-zero counts.
ExchangeCounts EcatMaster::exchangeCounts() const { return exchange_ ? exchange_->counts() : ExchangeCounts(); }
