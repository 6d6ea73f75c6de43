/*
 * Tracks simnet.xml in the working directory by a stamp of its absolute path, existence, write
 * time and size, and turns it into a network description. changedSinceLastLook stores each stamp,
 * and exists() and describedNetwork answer as of that stamp, so a look must come first.
 */
#include "SimnetFile.h"

#include "SimnetParser.h"
#include "TextFile.h"

#include <cstdio>

#include <filesystem>

namespace fs = std::filesystem;

bool SimnetFile::Stamp::operator==(const Stamp& other) const
{
    return path == other.path && exists == other.exists && modified == other.modified && size == other.size;
}

SimnetFile::Stamp SimnetFile::look()
{
    std::error_code error;
    Stamp stamp;
    stamp.path = fs::absolute(kName, error).string();
    // Errors go into error and do not throw; a file that cannot be checked counts as absent.
    stamp.exists = fs::is_regular_file(kName, error);
    if (!stamp.exists) return stamp;
    stamp.modified = fs::last_write_time(kName, error).time_since_epoch().count();
    stamp.size = fs::file_size(kName, error);
    return stamp;
}

bool SimnetFile::changedSinceLastLook()
{
    const Stamp now = look();
    // The first look always counts as a change.
    const bool changed = !last_ || !(*last_ == now);
    last_ = now;
    return changed;
}

std::optional<std::string> SimnetFile::read() const
{
    std::string text;
    if (!readWholeFile(kName, text)) return std::nullopt;
    return text;
}

std::optional<NetworkDescription> describedNetwork(const SimnetFile& file, const char* reporter)
{
    if (!file.exists()) return builtInNetwork();
    const auto text = file.read();
    // A file that cannot be read is reported like one that does not parse, with its own reason.
    const SimnetParseResult parsed = text ? parseSimnet(*text) : SimnetParseResult{std::nullopt, "cannot be read"};
    if (!parsed.network)
        std::fprintf(stderr, "%s: %s is not used, the network stays as it was: %s\n", reporter, SimnetFile::kName,
                     parsed.error.c_str());
    return parsed.network;
}
