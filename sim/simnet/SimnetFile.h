// The working directory's simnet.xml, looked at before every device call: a change of its
// existence, modification time or size (or of the working directory itself) is the user
// replugging cables.
#pragma once

#include "NetworkDescription.h"

#include <cstdint>
#include <optional>
#include <string>

class SimnetFile {
public:
    static constexpr const char* kName = "simnet.xml";

    // Looks at the file; true when it differs from the last look.
    bool changedSinceLastLook();
    // As of the last look.
    bool exists() const { return last_ && last_->exists; }
    // The file's text, or nothing when it cannot be read.
    std::optional<std::string> read() const;

private:
    struct Stamp {
        std::string path; // absolute: a new working directory is a new file
        bool exists = false;
        int64_t modified = 0;
        uintmax_t size = 0;
        bool operator==(const Stamp& other) const;
    };
    static Stamp look();

    std::optional<Stamp> last_;
};

// The network the working directory describes as of the file's last look: its simnet.xml, or
// the built-in network without one; nothing when simnet.xml is there but unusable, which is
// reported on stderr under the reporter's name.
std::optional<NetworkDescription> describedNetwork(const SimnetFile& file, const char* reporter);
