/*
 * Wraps an AF_PACKET raw socket bound to one interface and the EtherCAT EtherType. open acquires
 * and configures the descriptor, receive polls and then reads one frame, and send writes one. fd_
 * is -1 while nothing is open; open sets it back to -1 on any failure, and otherwise the
 * destructor closes it.
 */
#include "RawEthernet.h"

#include "EcatWire.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

RawEthernet::~RawEthernet()
{
    if (fd_ >= 0) ::close(fd_);
}

bool RawEthernet::open(const std::string& interfaceName, std::string* error)
{
    // errno is saved first, because building the strings may change it.
    const auto fail = [&](const std::string& what) {
        const int cause = errno;
        if (error) {
            *error = "cannot open the interface " + interfaceName + ": " + what + ": " + std::strerror(cause);
            if (cause == EPERM || cause == EACCES) *error += " (it needs root or the capability CAP_NET_RAW)";
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    };
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0) return fail("no such interface");
    // Filtering by ecat::kEtherType at the socket keeps other traffic out of receive.
    fd_ = ::socket(AF_PACKET, SOCK_RAW, htons(ecat::kEtherType));
    if (fd_ < 0) return fail("socket");
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ecat::kEtherType);
    address.sll_ifindex = static_cast<int>(index);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) return fail("bind");
    // Promiscuous mode lets frames arrive whatever their destination MAC address.
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = static_cast<int>(index);
    promiscuous.mr_type = PACKET_MR_PROMISC;
    if (::setsockopt(fd_, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof promiscuous) < 0)
        return fail("promiscuous mode");
    return true;
}

RawEthernet::Received RawEthernet::receive(std::vector<uint8_t>& frame, int timeoutMs)
{
    pollfd waiting{fd_, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready < 0) return errno == EINTR ? Received::Nothing : Received::Failed;
    if (ready == 0) return Received::Nothing;
    // The buffer is grown to the largest frame before recv and then shrunk to the received size; a
    // longer datagram would be cut off at that size.
    frame.resize(ecat::kMaximumFrameSize);
    const ssize_t size = ::recv(fd_, frame.data(), frame.size(), 0);
    if (size < 0) {
        // The socket reports a link that went down once, and goes on receiving when it is up.
        if (errno == ENETDOWN) return Received::LinkDown;
        return errno == EINTR || errno == EAGAIN ? Received::Nothing : Received::Failed;
    }
    frame.resize(static_cast<size_t>(size));
    return Received::Frame;
}

bool RawEthernet::send(const std::vector<uint8_t>& frame)
{
    // A partial write counts as a failure.
    return ::send(fd_, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
}
