/*
 * Owns the single engine state of the process and its call log. Reset clears script, strings and
 * checks, then replaces the state, log included.
 */
#include "sandbox/sim/Internal.h"

namespace Sim {

EngineState& State() {
    static EngineState state;
    return state;
}

void Reset() {
    Internal::ResetScript();
    Internal::ResetStrings();
    Internal::ResetChecks();
    State() = EngineState{};
}

int LiveStringCount() { return Internal::LiveStrings(); }

}  // namespace Sim

namespace Sim::Internal {

void Record(CallRecord&& record) {
    EngineState& state = State();
    if (state.keepLog) state.log.push_back(std::move(record));
}

}  // namespace Sim::Internal
