/*
 * Formats a BenchResult as one tagged stdout line and supplies the number-to-text helpers that
 * build its fields; an empty field prints as "-".
 */
#include "BenchResult.h"

#include <cstdio>

void printResult(const BenchResult& result)
{
    const char* met = !result.met ? "-" : *result.met ? "met" : "NOT met";
    auto field = [](const std::string& text) { return text.empty() ? "-" : text.c_str(); };
    std::printf("BENCH\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", field(result.measured), field(result.figure), field(result.peer),
                field(result.peerFigure), field(result.ratio), field(result.target), met);
    // Flushed at once, so the line reaches the runner even when the process then leaves through
    // _Exit.
    std::fflush(stdout);
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string ratioText(double figure, double peer) { return peer > 0 ? fixed(figure / peer, 2) : std::string(); }
