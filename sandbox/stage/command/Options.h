// The sandbox's command line, read alike by the host (which acts on the game
// folder options) and by the engine's Sandbox_Run (which acts on the rest).
// Every option is one row of the table in Options.cpp: its name, the kind of
// value that follows it, the field it fills and its line of the usage.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace Stage {

// --passes FROM-TO: the passes of a replay to show. Each end is a pass
// number, or a time since the plugin's loading in whole minutes ("20m") or
// seconds ("90s"); TO may be left out (to the end).
struct PassRange {
    bool given = false;
    uint64_t from = 1, to = UINT64_MAX;
    bool fromIsTime = false, toIsTime = false;  // then milliseconds
    // Whether a pass of this number and time lies in the range.
    bool Holds(uint64_t pass, uint64_t sinceLoadMs) const {
        return (fromIsTime ? sinceLoadMs : pass) >= from && (toIsTime ? sinceLoadMs : pass) <= to;
    }
    // Whether a pass of this number and time lies beyond its end.
    bool After(uint64_t pass, uint64_t sinceLoadMs) const {
        return (toIsTime ? sinceLoadMs : pass) > to;
    }
};

struct Options {
    std::string scenario;  // the scenario file
    std::string ini;       // --ini FILE: the plugin's brawlrune.ini
    bool calls = false;    // --calls: the full decoded call log in the trace
    bool soak = false;     // --soak PASSES
    int soakPasses = 0;
    uint64_t seed = 1;  // --seed S
    bool seedGiven = false;
    bool damageTable = false;  // --damage-table: "unarmedDamage" over the skill, per perk case
    std::string svg;           // --svg FILE: where the damage chart goes
    std::string movesSvg;      // --moves-svg FILE: the picture of where a blow counts
    std::string replay;        // --replay FILE: a trace of the trace build to replay
    bool answers = false;      // --answers: what the game answered in the trace
    PassRange passes;          // --passes FROM-TO: the passes --calls, --answers and --why take
    bool why = false;          // --why [MOVE]: the rule behind each move of each blow
    std::string whyMove;       // the MOVE asked about, or empty
    bool help = false;         // --help, -h: the usage, and nothing else
    // The host's own.
    std::string game;            // --game DIR
    std::string engine;          // --engine PATH
    bool noEngine = false;       // --no-engine
    std::string plugin;          // --plugin PATH
    bool threadAttach = false;   // --thread-attach
    bool watchErrorBox = false;  // --watch-error-box
    bool leaveErrorBox = false;  // --leave-error-box
    // The options given, by name, as the table names them.
    std::set<std::string> given;
    bool Given(const std::string& name) const { return given.count(name) != 0; }
};

// Reads argv[1..]. Returns the problem, or empty when the options are sound
// (also for --help, which sets `help` and ends the reading).
std::string ParseOptions(int argc, char** argv, Options& options);

// The usage: the forms of a run, every option, and the exit statuses.
std::string UsageText();

}  // namespace Stage
