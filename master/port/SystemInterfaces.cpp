/*
 * Lists the interfaces from if_nameindex, uses a datagram socket only to query each interface's
 * flags so loopback ones can be dropped, and sorts the names.
 */
#include "SystemInterfaces.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// An interface whose flags cannot be read does not count as loopback.
bool isLoopback(int fd, const char* name)
{
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_LOOPBACK);
}

} // namespace

std::vector<std::string> systemInterfaces()
{
    std::vector<std::string> names;
    struct if_nameindex* list = if_nameindex();
    if (!list) return names;
    // If this socket cannot be opened, no interface is filtered out, and loopback ones are listed
    // too.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    for (const struct if_nameindex* entry = list; entry->if_index != 0; ++entry)
        if (fd < 0 || !isLoopback(fd, entry->if_name)) names.emplace_back(entry->if_name);
    if (fd >= 0) ::close(fd);
    if_freenameindex(list);
    std::sort(names.begin(), names.end());
    return names;
}
