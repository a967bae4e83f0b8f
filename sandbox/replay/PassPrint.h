// The passes of a replay as the sandbox shows them: each call and each
// Windows read of the plugin in its order, with the pass's game time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sandbox/replay/TraceReader.h"
#include "sandbox/sim/Engine.h"

namespace Replay {

// What the passes shown so far tell: the player's handle, and the engine
// strings alive (each dropped at its free).
struct Shown {
    Sim::World world;
    std::map<uint32_t, std::string> texts;
    Shown() { world.actors.clear(); }
};

struct ShownPass {
    uint32_t number = 0;
    bool timed = false;
    uint32_t sinceLoadMs = 0;
    uint64_t simulatedMs = 0;  // the plugin's waits before the pass
    struct Line {
        bool read = false;     // a settings or key read
        Sim::CallRecord call;  // for a call
        std::string readText;  // for a read
    };
    std::vector<Line> lines;
    size_t calls = 0;
};

// The first `count` events of the pass.
ShownPass Show(const RecordedPass& pass, size_t count, uint64_t simulatedMs, Shown& shown);
void Print(const ShownPass& pass, const Shown& shown);

// A settings or key read as --calls shows it; `answered`: with what Windows gave.
std::string ReadText(const Event& event, bool answered = true);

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
