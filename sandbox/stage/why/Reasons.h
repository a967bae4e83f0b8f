// The notes the explaining build (brawlrune-why.asi) gives for its moves,
// taken from the plugin through its export Why_SetSink. Only one plugin
// runs in the sandbox, so one listener at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rules/Why.h"

namespace Stage {

struct Reason {
    Why::Item item = Why::blow;
    bool done = false;
    std::string label;  // counts the reason over many blows
    std::string words;  // with a {} for each value
    std::vector<Why::Value> values;
};

class ReasonListener {
public:
    // Listens to the plugin loaded as `module`; Listening() tells whether it
    // is the explaining build.
    explicit ReasonListener(HMODULE module);
    ~ReasonListener();
    ReasonListener(const ReasonListener&) = delete;
    ReasonListener& operator=(const ReasonListener&) = delete;

    bool Listening() const { return setSink != nullptr; }
    // The notes given since the last call, in their order.
    std::vector<Reason> Take();

private:
    using SetSink = void(__cdecl*)(Why::Sink);
    SetSink setSink = nullptr;
};

// The text that tells --why is asked of a plugin that does not explain.
std::string NotExplainingProblem();

}  // namespace Stage
