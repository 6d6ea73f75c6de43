// A firmware file written to a slave over FoE, in PRE-OPERATIONAL (the modules have no
// bootstrap mailbox): the write request with the file name, DATA packets as large as the
// slave's receive mailbox allows, each acknowledged, the last one shorter (empty when the
// file fills its packets). A BUSY answer has the same packet sent again a moment later; an
// ERR ends the download.
#pragma once

#include "SlaveMailbox.h"

#include <cstdint>
#include <string>

// The largest file the master sends.
constexpr size_t kMaximumFirmwareFile = 16 * 1024 * 1024;

// The file at the path as the utility passes it (in the platform's file-name encoding):
// kKdxOk with its bytes, kKdxOpenFileFailed when it cannot be read, kKdxIncorrectFileSize
// when it is empty or larger than kMaximumFirmwareFile.
int16_t readFirmwareFile(const std::string& pathBytes, std::string& image);

// kKdxOk when the slave took the file; kKdxFoeRequestBootFailed when its mailbox does not
// answer the write request; kKdxFoeFailed when it refuses the file or stops answering.
int16_t writeFirmware(SlaveMailbox& mailbox, const std::string& fileName, const std::string& image);
