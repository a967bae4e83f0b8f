// The sandbox's trace read back: which effect lines fell in which pass.
#pragma once

#include <string>
#include <vector>

namespace E2e {

struct TraceLine {
    int pass;
    std::string text;  // without its indentation
};

// The effect lines of every pass, in order, with the pass's contract breaches
// ("! ..."); the timeline's "> ..." lines and the --calls listing are left out.
std::vector<TraceLine> EffectLines(const std::string& trace);
// The passes in which a line starting with `prefix` appears.
std::vector<int> PassesWith(const std::string& trace, const std::string& prefix);

}  // namespace E2e
