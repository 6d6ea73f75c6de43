/*
 * Opens one interface as an AF_PACKET raw socket that only lets EtherCAT frames through. open
 * resolves the name, creates the socket, binds it and turns on promiscuous mode, closing the
 * socket when any step fails. send hands over whole frames, receive waits with ppoll and then
 * reads one frame, and linkUp reads the interface flags.
 */
#include "RawSocketPort.h"

#include "EcatWire.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::unique_ptr<RawSocketPort> RawSocketPort::open(const std::string& interfaceName, std::string* error)
{
    int fd = -1;
    // errno is read first, because the string building and close that follow may change it. The
    // lambda returns nullptr, so each failing step ends open with its step named in the error.
    const auto fail = [&](const char* step) {
        const int cause = errno;
        if (error) {
            *error = "cannot open the interface " + interfaceName + " (" + step + "): " + std::strerror(cause);
            if (cause == EPERM || cause == EACCES) *error += "; the master needs root or the capability CAP_NET_RAW";
        }
        if (fd >= 0) ::close(fd);
        return nullptr;
    };
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0) return fail("no such interface");
    fd = ::socket(AF_PACKET, SOCK_RAW, htons(ecat::kEtherType));
    if (fd < 0) return fail("socket");
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ecat::kEtherType); // only EtherCAT frames come in
    address.sll_ifindex = static_cast<int>(index);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) return fail("bind");
    // A real adapter drops unicast frames to other addresses in hardware unless promiscuous.
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = static_cast<int>(index);
    promiscuous.mr_type = PACKET_MR_PROMISC;
    if (::setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof promiscuous) < 0)
        return fail("promiscuous mode");
    return std::unique_ptr<RawSocketPort>(new RawSocketPort(fd, interfaceName));
}

RawSocketPort::~RawSocketPort() { ::close(fd_); }

bool RawSocketPort::send(const std::vector<uint8_t>& frame)
{
    // A send that writes less than the whole frame counts as a failure.
    return ::send(fd_, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
}

bool RawSocketPort::receive(std::vector<uint8_t>& frame, int64_t timeoutUs)
{
    pollfd waiting{fd_, POLLIN, 0};
    // A negative timeout is raised to zero, so ppoll returns at once. For example, 1500 µs becomes
    // 0 s and 1,500,000 ns.
    const int64_t waitUs = std::max<int64_t>(timeoutUs, 0);
    const timespec limit{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
    if (::ppoll(&waiting, 1, &limit, nullptr) <= 0) return false;
    // The buffer is sized for the largest frame, then cut down to the length actually received.
    frame.resize(ecat::kMaximumFrameSize);
    // MSG_DONTWAIT keeps recv from blocking if the frame that ppoll reported is gone by then; in
    // that case recv fails and false is returned.
    const ssize_t size = ::recv(fd_, frame.data(), frame.size(), MSG_DONTWAIT);
    if (size < 0) return false;
    frame.resize(static_cast<size_t>(size));
    return true;
}

bool RawSocketPort::linkUp()
{
    ifreq request{};
    // Copying at most IFNAMSIZ - 1 bytes into the zeroed request keeps the name terminated.
    std::strncpy(request.ifr_name, interfaceName_.c_str(), IFNAMSIZ - 1);
    if (::ioctl(fd_, SIOCGIFFLAGS, &request) < 0) return false;
    // The link counts as up only when the interface is both up and running.
    return (request.ifr_flags & IFF_UP) && (request.ifr_flags & IFF_RUNNING);
}
