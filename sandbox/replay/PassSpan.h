// The passes a replay read: game times in words, the first and the last
// pass, and what to say when --passes holds none of them.
#pragma once

#include <cstdint>
#include <string>

#include "sandbox/replay/TraceReader.h"

namespace Replay {

// "1:02:03.456": hours, minutes, seconds and milliseconds.
std::string GameTime(uint64_t milliseconds);

// The first and the last pass of a trace read, with their game times.
struct PassSpan {
    bool any = false, timed = false;
    uint32_t first = 0, last = 0;
    uint32_t firstMs = 0, lastMs = 0;
    void Note(const RecordedPass& pass);
};

// "--passes 5m-6m selects no pass: the trace's passes run from pass 1 (game
// time 0:00:00.000) to pass 9 (game time 0:04:00.000)".
std::string NoPassSelected(const std::string& range, const PassSpan& span);

}  // namespace Replay
