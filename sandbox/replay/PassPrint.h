// The passes of a replay as the sandbox shows them: each call and each
// Windows read of the plugin in its order, with the pass's game time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sandbox/replay/PassSpan.h"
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

}  // namespace Replay
