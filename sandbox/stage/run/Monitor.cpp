/*
 * Gathers the problems of a run stage by stage and adds them to running totals. BeforeFirstPass
 * comes first, since it sets the live string count that the first pass is compared with; EndOfPass
 * follows each pass, and AtEnd closes the run. Each of them empties the problem list, refills it
 * from the engine's breaches and its own checks, and hands it to Count. PrintSummary then writes
 * out the totals.
 */
#include "sandbox/stage/run/Monitor.h"

#include <algorithm>

#include "sandbox/stage/run/PassCheck.h"

namespace Stage {

namespace {

constexpr size_t breachesListed = 20;

// The engine prefixes its breaches with its own pass count; the monitor says
// which pass a breach fell in itself.
std::string WithoutPassPrefix(const std::string& breach) {
    // "pass 3: text" becomes "text"; a breach without the prefix, or without a colon and space, is
    // kept whole.
    if (breach.rfind("pass ", 0) != 0) return breach;
    size_t colon = breach.find(": ");
    return colon == std::string::npos ? breach : breach.substr(colon + 2);
}

}  // namespace

// Moves the breaches out of the engine: without the clearing, the next stage would report and
// count them again.
void Monitor::TakeEngineBreaches() {
    std::vector<std::string>& breaches = Sim::State().breaches;
    for (const std::string& breach : breaches) problems.push_back(WithoutPassPrefix(breach));
    breaches.clear();
}

// Must run once per filled problem list, as it adds the whole list to the total. The total counts
// every problem, while the stored texts stop at twenty.
void Monitor::Count(const std::string& where) {
    totals.breaches += problems.size();
    for (const std::string& problem : problems)
        if (totals.firstBreaches.size() < breachesListed)
            totals.firstBreaches.push_back(where + ": " + problem);
}

void Monitor::BeforeFirstPass() {
    Sim::EngineState& state = Sim::State();
    problems.clear();
    TakeEngineBreaches();
    if (state.registerCount != 1)
        problems.push_back("RegisterPlugin was called " + std::to_string(state.registerCount) +
                           " times while the plugin loaded, not once");
    for (const Sim::CallRecord& call : state.log)
        if (call.type != Sim::CallType::Register)
            problems.push_back(call.Describe(state.world) + " called while the plugin loaded");
    // Emptied so that the first pass is checked on its own calls alone.
    state.log.clear();
    liveStrings = Sim::LiveStringCount();
    if (liveStrings != 0)
        problems.push_back(std::to_string(liveStrings) +
                           " engine string(s) made while the plugin loaded");
    Count("while loading");
}

const std::vector<std::string>& Monitor::EndOfPass(int pass) {
    Sim::EngineState& state = Sim::State();
    calls.clear();
    // `calls` was just cleared, so the swap leaves the engine an empty log and keeps this pass's
    // records for Calls() until the next pass ends.
    std::swap(calls, state.log);
    problems.clear();
    TakeEngineBreaches();
    int live = Sim::LiveStringCount();
    CheckPass(calls, live, liveStrings, problems);
    // The baseline moves on even after a leak, so a string left alive adds to the growth of one
    // pass and not of those after it.
    liveStrings = live;

    size_t count = calls.size();
    // The first pass sets the minimum outright; compared with the initial 0 it would stay 0 for
    // good. This relies on the pass count being raised further down.
    totals.fewestCalls = totals.passes == 0 ? count : std::min(totals.fewestCalls, count);
    totals.mostCalls = std::max(totals.mostCalls, count);
    totals.calls += count;
    ++totals.passes;
    for (const Sim::CallRecord& call : calls) {
        if (call.type != Sim::CallType::Native) continue;
        // A blow is counted per AdvanceSkill call, whatever its arguments.
        if (call.functionName == "AdvanceSkill")
            ++totals.blows;
        else if (call.functionName == "SetActorValue" && !call.args.empty() &&
                 call.args[0].text == "unarmedDamage")
            ++totals.recalibrations;
    }
    Count("pass " + std::to_string(pass));
    return problems;
}

// With 10 passes asked and 7 ended, the script is reported as stopped after 7 of 10.
void Monitor::AtEnd(int passesAsked) {
    problems.clear();
    TakeEngineBreaches();
    if (totals.passes < passesAsked)
        problems.push_back("the script stopped after " + std::to_string(totals.passes) + " of " +
                           std::to_string(passesAsked) + " passes");
    // Checked again because a registration during the passes also raises the count.
    if (Sim::State().registerCount != 1)
        problems.push_back("RegisterPlugin was called " +
                           std::to_string(Sim::State().registerCount) + " times in all");
    Count("at the end");
}

void PrintSummary(FILE* out, const RunTotals& totals, uint64_t clockMs, double seconds) {
    // Avoids dividing by zero when no pass has ended.
    double mean = totals.passes ? double(totals.calls) / totals.passes : 0.0;
    std::fprintf(out, "summary\n");
    std::fprintf(out, "  passes:             %d\n", totals.passes);
    std::fprintf(out, "  simulated time:     %s ms\n", std::to_string(clockMs).c_str());
    std::fprintf(out, "  calls per pass:     fewest %s, mean %.1f, most %s (%s calls in all)\n",
                 std::to_string(totals.fewestCalls).c_str(), mean,
                 std::to_string(totals.mostCalls).c_str(), std::to_string(totals.calls).c_str());
    std::fprintf(out, "  blows landed:       %s\n", std::to_string(totals.blows).c_str());
    std::fprintf(out, "  recalibrations:     %s\n", std::to_string(totals.recalibrations).c_str());
    if (seconds > 0)
        std::fprintf(out, "  speed:              %.0f passes per second (%.2f s)\n",
                     totals.passes / seconds, seconds);
    if (totals.breaches == 0) {
        std::fprintf(out, "  contract breaches:  none\n");
        return;
    }
    std::fprintf(out, "  contract breaches:  %s\n", std::to_string(totals.breaches).c_str());
    for (const std::string& breach : totals.firstBreaches)
        std::fprintf(out, "    %s\n", breach.c_str());
    // With 25 breaches, twenty are listed and the last line says "... and 5 more".
    if (totals.breaches > totals.firstBreaches.size())
        std::fprintf(out, "    ... and %s more\n",
                     std::to_string(totals.breaches - totals.firstBreaches.size()).c_str());
}

}  // namespace Stage
