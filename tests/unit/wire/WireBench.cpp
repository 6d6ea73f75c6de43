/*
 * Implements the bench's helpers: hexadecimal text to bytes and back, a link port that runs each
 * sent frame through the controller chain and queues what comes back, and the fixture's lifecycle.
 * The fixture owns the modules in `modules`, while the chain is handed plain pointers to them
 * through follow. That is why TearDown and powerCycle call follow({}) before modules are cleared
 * or replaced. SetUp switches the working folder to a fresh temporary one for what modules keep,
 * and TearDown restores the old folder and deletes the new one.
 */
#include "WireBench.h"

#include "SlaveFaults.h"

#include <glib.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

// Listed in the order of the built-in segment, as the header states.
const uint32_t kSixModels[6] = {0x311053, 0x314053, 0x314550, 0xCE4, 0x325754, 0x31480044};

// Reads whitespace-separated tokens as hexadecimal; std::stoul throws on a token that is not
// hexadecimal, and the uint8_t cast keeps only the low byte of a larger value.
std::vector<uint8_t> hexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

// For example "z2 *3@fe" gives 00 00 fe ff 00, because each byte of a counting run wraps past ff.
std::vector<uint8_t> noteBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        // An empty token cannot occur here, because operator>> only yields non-empty tokens, so
        // token[0] is always valid.
        if (token[0] == 'z') {
            bytes.resize(bytes.size() + std::stoul(token.substr(1)), 0);
        } else if (token[0] == '*') {
            const size_t at = token.find('@');
            const size_t count = std::stoul(token.substr(1, at - 1));
            const auto first = static_cast<uint8_t>(std::stoul(token.substr(at + 1), nullptr, 16));
            for (size_t n = 0; n < count; ++n) bytes.push_back(static_cast<uint8_t>(first + n));
        } else {
            bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
        }
    }
    return bytes;
}

std::string hexText(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes) {
        // The four-character buffer holds two digits, a blank and the terminator. Every byte
        // therefore ends with a blank, and so does the whole text, as in the tests' expected
        // strings.
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        text += digits;
    }
    return text;
}

const std::string kEthernetOut = "ff ff ff ff ff ff 10 00 00 00 00 01 88 a4 ";
const std::string kEthernetBack = "ff ff ff ff ff ff 12 00 00 00 00 01 88 a4 ";

std::vector<uint8_t> padded(std::vector<uint8_t> frame)
{
    // Frames shorter than 60 bytes get zero padding at the end; longer frames are left as they
    // are.
    frame.resize(std::max<size_t>(frame.size(), 60), 0);
    return frame;
}

// Always reports success, even for a lost frame. `sent` is counted before the loss callbacks are
// asked, so the first frame is number 1. Lost frames are still recorded in sentFrames.
bool LinkPort::send(const std::vector<uint8_t>& frame)
{
    ++sent;
    sentFrames.push_back(frame);
    // With the cable out, or the request lost, the frame never reaches the chain, so no controller
    // sees it.
    if (!cableIn || loseRequest(sent)) return true;
    std::vector<uint8_t> passed = frame;
    // A false result from the chain means no reply, for example for a dropped frame, and a lost
    // reply is handled the same way. In both cases nothing is queued.
    if (!chain_.pass(passed) || loseReply(sent)) return true;
    touchReply(passed);
    replies_.push_back(passed);
    return true;
}

// The timeout is ignored. With nothing queued the call returns false at once, so waits cost no
// time.
bool LinkPort::receive(std::vector<uint8_t>& frame, int64_t)
{
    if (replies_.empty()) return false;
    frame = replies_.front();
    replies_.pop_front();
    return true;
}

void WireBench::SetUp()
{
    previousFolder_ = fs::current_path().string();
    // Creates a uniquely named folder under the system's temporary directory. The ASSERT only
    // returns from SetUp, and gtest then skips the test body.
    gchar* folder = g_dir_make_tmp("wire-XXXXXX", nullptr);
    ASSERT_NE(folder, nullptr);
    folder_ = folder;
    g_free(folder);
    // From here on, relative paths used by the modules land in the fresh folder.
    fs::current_path(folder_);
}

void WireBench::TearDown()
{
    // Unhooks the chain before the modules it points to are destroyed.
    chain.follow({});
    modules.clear();
    // Restores the previous folder first, so that removing the temporary folder never removes the
    // current directory. Errors during removal are ignored.
    fs::current_path(previousFolder_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

VirtualSlave& WireBench::plug(uint32_t productCode, const std::string& faults, uint16_t alias)
{
    SlaveDescription description = defaultSlave(productCode);
    description.faults = *SlaveFaults::parse(faults);
    description.alias = alias;
    return plug(description);
}

// The description is kept so that powerCycle can rebuild the module exactly as it was plugged.
VirtualSlave& WireBench::plug(const SlaveDescription& description)
{
    descriptions.push_back(description);
    // The position is the module's index in `modules`, so the first module plugged is at position
    // 0.
    const auto position = static_cast<uint32_t>(modules.size());
    modules.push_back(
        std::make_unique<VirtualSlave>(description, SlaveKey{0, position, description.productCode}, store));
    return *modules.back();
}

// Without this call the chain follows nothing, and frames get no reply from any module.
void WireBench::cable()
{
    std::vector<VirtualSlave*> plugged;
    for (const auto& module : modules) plugged.push_back(module.get());
    chain.follow(plugged);
}

// Each module is rebuilt from its stored description, the same key and the shared store, so only
// what went through the store survives. The chain is then cabled to the new objects.
void WireBench::powerCycle()
{
    chain.follow({});
    for (size_t position = 0; position < modules.size(); ++position)
        modules[position] = std::make_unique<VirtualSlave>(
            descriptions[position], SlaveKey{0, static_cast<uint32_t>(position), descriptions[position].productCode},
            store);
    cable();
}
