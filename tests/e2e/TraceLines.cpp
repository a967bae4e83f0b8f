/*
 * Reads a trace in one forward pass, carrying the current pass number and whether the calls
 * listing has begun, so that every kept line gets the number of its pass. PassesWith only filters
 * that result by prefix.
 */
#include "tests/e2e/TraceLines.h"

#include <cstdlib>

#include "tests/e2e/HostRun.h"

namespace E2e {

std::vector<TraceLine> EffectLines(const std::string& trace) {
    std::vector<TraceLine> effects;
    int pass = 0;
    bool inCalls = false;
    for (const std::string& line : Lines(trace)) {
        if (line.rfind("pass ", 0) == 0) {
            pass = std::atoi(line.c_str() + 5);
            inCalls = false;
            continue;
        }
        // An unindented or empty line closes the pass, so indented lines below it are dropped
        // until another pass header.
        if (line.empty() || line[0] != ' ') {
            pass = 0;
            continue;
        }
        if (pass == 0) continue;
        if (line.rfind("  calls (", 0) == 0) inCalls = true;
        if (inCalls || line.rfind("  > ", 0) == 0) continue;
        effects.push_back({pass, line.substr(2)});
    }
    return effects;
}

std::vector<int> PassesWith(const std::string& trace, const std::string& prefix) {
    std::vector<int> passes;
    for (const TraceLine& line : EffectLines(trace))
        if (line.text.rfind(prefix, 0) == 0) passes.push_back(line.pass);
    // A pass with two matching lines appears twice here.
    return passes;
}

}  // namespace E2e
