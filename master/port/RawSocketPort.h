// The Linux port: EtherCAT frames through an AF_PACKET socket bound to one interface,
// promiscuous. Frames take the interface's queue, so a capture on the interface sees them
// go out. Linux only by construction; another system puts its own port behind FramePort.
#pragma once

#include "FramePort.h"

#include <memory>
#include <string>

class RawSocketPort : public FramePort {
public:
    // The opened interface, or nothing with the reason (which says when the capability
    // CAP_NET_RAW is missing).
    static std::unique_ptr<RawSocketPort> open(const std::string& interfaceName, std::string* error);
    ~RawSocketPort() override;

    bool send(const std::vector<uint8_t>& frame) override;
    bool receive(std::vector<uint8_t>& frame, int64_t timeoutUs) override;
    bool linkUp() override;

private:
    RawSocketPort(int fd, std::string interfaceName) : fd_(fd), interfaceName_(std::move(interfaceName)) {}

    int fd_;
    std::string interfaceName_;
};
