// The game functions the engine layer calls with an engine string as their
// first argument (the address of the string's handle word): "Actor",
// "GetActorValue" and its like. The trace build records that argument as
// the text it holds.
#pragma once

#include <cstring>

struct GameFunction {
    const char* className;
    const char* functionName;
};

inline constexpr GameFunction textFirstFunctions[] = {
    {"Actor", "GetActorValue"}, {"Actor", "GetActorValuePercentage"},
    {"Actor", "SetActorValue"}, {"Actor", "DamageActorValue"},
    {"Game", "AdvanceSkill"},   {"Debug", "Notification"},
};

inline bool TakesTextFirst(const char* className, const char* functionName) {
    if (!className || !functionName) return false;
    for (const GameFunction& known : textFirstFunctions)
        if (std::strcmp(known.className, className) == 0 &&
            std::strcmp(known.functionName, functionName) == 0)
            return true;
    return false;
}
