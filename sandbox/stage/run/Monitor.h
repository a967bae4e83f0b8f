// Watches the run pass by pass: takes each pass's calls out of the engine's
// log (so that the log never grows beyond one pass), checks them, collects the
// engine's own contract breaches and keeps the totals for the summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"

namespace Stage {

struct RunTotals {
    int passes = 0;
    uint64_t calls = 0;
    size_t fewestCalls = 0;
    size_t mostCalls = 0;
    uint64_t blows = 0;           // landed blows: skill gains
    uint64_t recalibrations = 0;  // "unarmedDamage" set
    uint64_t breaches = 0;
    std::vector<std::string> firstBreaches;  // "pass N: ...", the first few
};

class Monitor {
public:
    // What happened before the first pass: the plugin must have registered once
    // with its module, and made no other call, while the library was attached.
    void BeforeFirstPass();
    // After pass `pass` (from 1) has ended: returns the problems found in it.
    const std::vector<std::string>& EndOfPass(int pass);
    // After the run: the script must still be running, after `passesAsked` passes.
    void AtEnd(int passesAsked);

    // The calls of the pass last ended.
    const std::vector<Sim::CallRecord>& Calls() const { return calls; }
    const std::vector<std::string>& Problems() const { return problems; }
    const RunTotals& Totals() const { return totals; }

private:
    void TakeEngineBreaches();
    void Count(const std::string& where);

    std::vector<Sim::CallRecord> calls;
    std::vector<std::string> problems;
    int liveStrings = 0;  // at the end of the last pass
    RunTotals totals;
};

// The closing summary. The speed line is printed when `seconds` is positive.
void PrintSummary(FILE* out, const RunTotals& totals, uint64_t clockMs, double seconds);

}  // namespace Stage
