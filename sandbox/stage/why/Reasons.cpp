/*
 * Gathers the notes a plugin hands to its sink and gives them out in batches. The constructor
 * finds the export and registers TakeNote, which copies each note into one list for the whole
 * process; Take empties that list, and the destructor unregisters before clearing it. A second
 * listener would clear the first one's notes.
 */
#include "sandbox/stage/why/Reasons.h"

namespace Stage {

namespace {

std::vector<Reason> given;

void __cdecl TakeNote(const Why::Note* note) {
    if (!note || note->item < 0 || note->item >= Why::itemCount) return;
    Reason reason;
    reason.item = static_cast<Why::Item>(note->item);
    reason.done = note->outcome == Why::done;
    reason.label = note->label ? note->label : "";
    reason.words = note->words ? note->words : "";
    for (int32_t i = 0; i < note->count && i < Why::maxValues; ++i)
        reason.values.push_back(note->values[i]);
    given.push_back(std::move(reason));
}

}  // namespace

ReasonListener::ReasonListener(HMODULE module) {
    if (!module) return;
    setSink =
        reinterpret_cast<SetSink>(reinterpret_cast<void*>(GetProcAddress(module, "Why_SetSink")));
    // Cleared before the sink is set, so that a note given during registration is kept.
    given.clear();
    if (setSink) setSink(TakeNote);
}

ReasonListener::~ReasonListener() {
    if (setSink) setSink(nullptr);
    given.clear();
}

std::vector<Reason> ReasonListener::Take() {
    std::vector<Reason> taken;
    if (!setSink) return taken;
    taken.swap(given);
    return taken;
}

std::string NotExplainingProblem() {
    return "--why needs the explaining build of the plugin, which names the rule behind each "
           "move: this plugin exports no Why_SetSink (give no --plugin, or the sandbox's "
           "brawlrune-why.asi)";
}

}  // namespace Stage
