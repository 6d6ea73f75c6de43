// EtherCAT frames on one Linux network interface through an AF_PACKET socket: the cable end
// of the virtual modules. Linux only by construction; the folder is built on Linux alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RawEthernet {
public:
    enum class Received { Frame, Nothing, LinkDown, Failed };

    RawEthernet() = default;
    RawEthernet(const RawEthernet&) = delete;
    RawEthernet& operator=(const RawEthernet&) = delete;
    ~RawEthernet();

    // Opens the interface for EtherCAT frames, promiscuous; false with the reason.
    bool open(const std::string& interfaceName, std::string* error);
    // Waits up to timeoutMs for a frame; Nothing also when a signal ended the wait.
    Received receive(std::vector<uint8_t>& frame, int timeoutMs);
    bool send(const std::vector<uint8_t>& frame);

private:
    int fd_ = -1;
};
