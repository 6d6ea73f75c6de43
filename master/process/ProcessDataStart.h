// The way to OPERATIONAL with process data, as KDX_StartDeviceOpTask takes it:
//   1. the layouts of the working folder's tempupload;
//   2. the segment to PRE-OPERATIONAL, where each slave gets its PDO assignment over CoE and
//      the master reads its mappings (PdoAssignment.h);
//   3. each slave's stretch of one logical address range, its outputs then its inputs, and
//      its process data sync managers (start and control byte from its SII, length of its
//      image) and two FMMUs that map the stretch onto them;
//   4. SAFE-OPERATIONAL; then the device operation task starts exchanging, and with valid
//      outputs on the way the slaves are asked for OPERATIONAL.
// A slave that refuses a state shows its AL status code on stderr (EcatMaster::requestState).
#pragma once

#include "DeviceOpTask.h"
#include "EcatMaster.h"
#include "SlaveMailbox.h"
#include "TempuploadLayouts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct OpTaskSettings {
    std::string tempupload = "tempupload";
    int64_t cycleUs = 1000;
    int64_t stateTimeoutMs = 1000; // for each of SAFE-OPERATIONAL and OPERATIONAL
    int realtimePriority = 0;      // SCHED_FIFO priority of the task; 0: none
};

// Steps 2 and 3 for the slaves of the master: their stretches of the image, in position order.
// kKdxOk, kKdxNotAllOperational when a slave's set-up failed, or the result of the writes.
int16_t setUpProcessData(EcatMaster& master, std::vector<MailboxState>& mailboxes,
                         const std::map<uint32_t, PlannedLayout>& layouts, std::vector<CyclicSlave>& slaves);

// kKdxOk with the task running in OPERATIONAL; kKdxOpenFileFailed without a readable
// tempupload; kKdxNotAllOperational when a slave's set-up or a state was refused (the slaves
// stay where they are). The reasons go to stderr.
int16_t startDeviceOpTask(EcatMaster& master, std::vector<MailboxState>& mailboxes, const OpTaskSettings& settings,
                          std::unique_ptr<DeviceOpTask>& task);
