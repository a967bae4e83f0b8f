// What one pass of the main loop hands on to the next.
#pragma once

struct LoopState {
    bool hitLatched = false;          // the swing under way has been handled
    float lastOneHandedSkill = 0.0f;  // "oneHanded" of the latest recalibration
    float armsmanFraction = 0.0f;     // armsman bonus as a fraction of the damage
};

// The loop state of the running script, for the trace build's recorder to
// write at the head of each trace file; set once when the script starts and
// never written through. The release build only stores it.
extern const LoopState* runningLoopState;
