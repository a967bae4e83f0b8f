/*
 * Walks the timed changes with one forward cursor, so none is made twice; the scenario must
 * outlive the object, which keeps only a reference to its list.
 */
#include "sandbox/stage/run/Timeline.h"

#include "sandbox/stage/run/CalibrateKey.h"

namespace Stage {

Timeline::Timeline(const Scenario& scenario, Cast& actors, int keyCode)
    : changes(scenario.timeline), cast(actors), calibrateKey(keyCode) {}

std::vector<std::string> Timeline::Apply(int pass) {
    std::vector<std::string> applied;
    // Relies on the list being in pass order: an entry for pass 7 ahead of one for pass 3 would
    // hold the latter back until 7.
    while (next < changes.size() && changes[next].pass <= pass) {
        const TimedChange& timed = changes[next++];
        if (timed.actor.empty()) {
            SetKeyHeld(calibrateKey, timed.keyHeld);
        } else if (Sim::ActorState* actor = cast.Actor(timed.actor)) {
            ApplyChange(cast, *actor, timed.change);
        }
        applied.push_back(timed.text);
    }
    return applied;
}

}  // namespace Stage
