/*
 * Builds one nftables command that sets up counting and dropping rules on both veth ends, reads a
 * rule's packet counter back by parsing the chain's listing, and deletes the whole table to undo
 * it.
 */
#include "FrameLoss.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

bool loseFrames(int percent)
{
    // The steps are joined with &&, so the first failing one stops the rest and makes system
    // return nonzero.
    std::string script = "nft add table netdev loss";
    for (const char* end : {"ecs0", "ecm0"}) {
        script += std::string(" && nft add chain netdev loss in_") + end + " '{ type filter hook ingress device " +
                  end + " priority 0; }'";
        // The repeat counter comes before the drop rule in the ecs0 chain, so it counts those
        // frames whether or not they are then dropped.
        if (std::string(end) == "ecs0")
            script += " && nft add rule netdev loss in_ecs0 meta protocol 0x88a4 @ll,128,8 0x05 @ll,160,16 0x0e08 "
                      "counter comment repeat";
        script += std::string(" && nft add rule netdev loss in_") + end +
                  " meta protocol 0x88a4 numgen random mod 100 '<' " + std::to_string(percent) +
                  " counter drop comment dropped";
    }
    return std::system(script.c_str()) == 0;
}

long countedFrames(const std::string& end, const std::string& comment)
{
    FILE* pipe = popen(("nft list chain netdev loss in_" + end + " 2>/dev/null").c_str(), "r");
    std::string listing;
    char buffer[4096];
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
    if (pipe) pclose(pipe);
    std::smatch match;
    const std::regex rule("packets ([0-9]+) bytes [0-9]+ [^\\n]*comment \"" + comment + "\"");
    // Without a match, as when nft fails and prints nothing, the result is -1.
    return std::regex_search(listing, match, rule) ? std::stol(match[1]) : -1;
}

void stopLosingFrames() { std::system("nft delete table netdev loss"); }
