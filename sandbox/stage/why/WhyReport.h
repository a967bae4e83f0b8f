// --why: for each pass with a landed blow, a block that names the pass, its
// game time and the struck actor, then a line for the skill gain, the
// exemption and each move, done or not done with the reason the rules gave;
// a recalibration is one line. With a move asked about (--why uppercut) only
// the blows where that move was not done, each with that move's line. At the
// end, the moves counted by reason over the passes shown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/stage/command/Options.h"
#include "sandbox/stage/why/ReasonText.h"
#include "sandbox/stage/why/Reasons.h"

namespace Stage {

// The block of one pass: every line of it, whatever was asked, each within
// `columns`; empty when the pass had neither a blow nor a recalibration.
// `time` is how the pass's time reads ("at 1000 ms", "game time 0:20:14.500").
std::vector<std::string> WhyBlock(uint64_t pass, const std::string& time,
                                  const std::vector<Reason>& reasons, const HandleNamer& name,
                                  size_t columns = whyColumns);

class WhyReport {
public:
    WhyReport(const Options& given, HandleNamer name);

    // The pass just ended, with the reasons given in it: counted and shown,
    // when --why asks and the pass lies in --passes.
    void Pass(uint64_t pass, uint64_t sinceLoadMs, const std::string& time,
              const std::vector<Reason>& reasons, FILE* out);
    // The moves counted by reason over the passes shown.
    void PrintCounts(FILE* out) const;

private:
    struct MoveCount {
        uint64_t done = 0, notDone = 0;
        std::vector<std::pair<std::string, uint64_t>> reasons;  // in the order first met
    };
    void Count(const std::vector<Reason>& reasons);

    const Options& options;
    HandleNamer namer;
    std::optional<Why::Item> question;
    uint64_t blows = 0;
    std::map<Why::Item, MoveCount> counts;
};

}  // namespace Stage
