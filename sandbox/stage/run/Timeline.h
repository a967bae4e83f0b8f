// The scenario's timeline: the changes due before each pass.
#pragma once

#include <string>
#include <vector>

#include "sandbox/stage/run/WorldSetup.h"
#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

class Timeline {
public:
    Timeline(const Scenario& scenario, Cast& actors, int keyCode);
    // Makes the changes due before pass `pass` (passes count from 1) and
    // returns them as written, for the trace.
    std::vector<std::string> Apply(int pass);

private:
    const std::vector<TimedChange>& changes;
    Cast& cast;
    int calibrateKey;
    size_t next = 0;
};

}  // namespace Stage
