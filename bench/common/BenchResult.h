// What every benchmark hands to bench/run-all.sh: one line per result on stdout, tagged and
// tab-separated, so that the runner can gather them into one table whatever else the program
// prints. Human-readable detail goes to stderr.
#pragma once

#include <optional>
#include <string>

struct BenchResult {
    std::string measured;
    std::string figure;
    std::string peer;       // what the figure is compared with in the same run; empty when nothing
    std::string peerFigure;
    std::string ratio;      // figure / peer figure; empty without a peer
    std::string target;
    std::optional<bool> met; // none for a figure that has no target
};

// BENCH<tab>measured<tab>figure<tab>peer<tab>peer figure<tab>ratio<tab>target<tab>met
void printResult(const BenchResult& result);

// The value with that many decimals.
std::string fixed(double value, int decimals);
// "1.23" for figure / peer.
std::string ratioText(double figure, double peer);
