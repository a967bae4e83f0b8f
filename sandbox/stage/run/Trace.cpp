/*
 * Turns recorded calls into readable lines and prints them with the rest of a pass's report.
 * Effects goes through the calls in order and sends the native ones to NativeEffect, which picks
 * the wording by class and function name. The distances of an area knock are not in the call, so
 * they are taken from the world's list of pushes; the caller keeps the position in that list from
 * pass to pass. PrintPass only formats what the report holds.
 */
#include "sandbox/stage/run/Trace.h"

#include "text/Numbers.h"

namespace Stage {

namespace {

// Arguments are kept as raw 32-bit words, so a float is rebuilt from its bits: 0x3F800000 reads as
// 1. An argument that was not given reads as 0, which still yields a line.
float FloatArg(const Sim::CallRecord& call, size_t index) {
    return index < call.args.size() ? Text::FloatOfBits(call.args[index].word) : 0.0f;
}

uint32_t WordArg(const Sim::CallRecord& call, size_t index) {
    return index < call.args.size() ? call.args[index].word : 0;
}

std::string TextArg(const Sim::CallRecord& call, size_t index) {
    // The text is used only while the argument is marked live; otherwise the placeholder appears
    // in the trace line.
    if (index >= call.args.size() || !call.args[index].live) return "(no text)";
    return call.args[index].text;
}

bool Is(const Sim::CallRecord& call, const char* className, const char* functionName) {
    return call.functionName == functionName && call.className == className;
}

std::string AreaKnock(const Sim::CallRecord& call, const Sim::World& world, size_t& pushesSeen) {
    std::string line = "area knock around " + world.NameOf(call.self) + " (magnitude " +
                       Text::ShortestText(FloatArg(call, 0)) + ", radius " +
                       Text::ShortestText(FloatArg(call, 1)) + "): ";
    std::string knocked;
    // Takes the unbroken run of area pushes that came from this caller. The first entry of another
    // kind or caller ends the run and stays for the call it belongs to. If the run is empty, the
    // line ends in "nobody in reach".
    while (pushesSeen < world.pushes.size() && world.pushes[pushesSeen].area &&
           world.pushes[pushesSeen].from == call.self) {
        const Sim::Push& push = world.pushes[pushesSeen++];
        knocked += (knocked.empty() ? "" : ", ") + world.NameOf(push.actor) + " knocked back " +
                   Text::ShortestText(push.distance);
    }
    return line + (knocked.empty() ? "nobody in reach" : knocked);
}

// The effect of one script function call, or empty for a call that only asks.
std::string NativeEffect(const Sim::CallRecord& call, const Sim::World& world, size_t& pushesSeen) {
    std::string self = world.NameOf(call.self);
    if (Is(call, "Debug", "Notification")) return "notification \"" + TextArg(call, 0) + "\"";
    if (Is(call, "Actor", "SetActorValue")) {
        float value = FloatArg(call, 1);
        return self + " " + TextArg(call, 0) + " set to " + Text::ShortestText(value) + " (" +
               Text::HexWord(Text::FloatBits(value)) + ")";
    }
    if (Is(call, "Game", "AdvanceSkill"))
        return TextArg(call, 0) + " advanced by " + Text::ShortestText(FloatArg(call, 1));
    if (Is(call, "Actor", "DamageActorValue"))
        return self + " loses " + Text::ShortestText(FloatArg(call, 1)) + " " + TextArg(call, 0);
    // This call only asks, yet it is shown as the landed blow, with its result read as float bits.
    // Without a result it falls through to the empty return.
    if (Is(call, "Actor", "GetActorValuePercentage") && call.hasResult)
        return "blow lands on " + self + " (" + TextArg(call, 0) + " fraction " +
               Text::ShortestText(Text::FloatOfBits(call.result)) + ")";
    if (Is(call, "ObjectReference", "PushActorAway")) {
        uint32_t actor = WordArg(call, 0);
        // The line is made from the call's own arguments; the matching entry is merely stepped
        // over, so that a later area knock finds its own pushes next. If the entry does not match,
        // the position stays where it is.
        if (pushesSeen < world.pushes.size() && !world.pushes[pushesSeen].area &&
            world.pushes[pushesSeen].actor == actor)
            ++pushesSeen;
        return self + " pushes " + world.NameOf(actor) + " away with force " +
               Text::ShortestText(FloatArg(call, 1));
    }
    if (Is(call, "ObjectReference", "KnockAreaEffect")) return AreaKnock(call, world, pushesSeen);
    if (Is(call, "Actor", "UnequipItem"))
        return self + " unequips " + world.NameOf(WordArg(call, 0));
    if (Is(call, "ObjectReference", "DropObject")) {
        // Read as signed, so the word 0xFFFFFFFF shows as "(count -1)"; a count of 1 is left
        // unsaid.
        int32_t count = int32_t(WordArg(call, 1));
        return self + " drops " + world.NameOf(WordArg(call, 0)) +
               (count == 1 ? "" : " (count " + std::to_string(count) + ")");
    }
    return {};
}

}  // namespace

std::vector<std::string> Effects(const std::vector<Sim::CallRecord>& calls, const Sim::World& world,
                                 size_t& pushesSeen) {
    std::vector<std::string> effects;
    for (const Sim::CallRecord& call : calls) {
        std::string effect;
        // Calls with no branch here, conditions among them, leave the text empty and give no line;
        // neither does a wait of 0 ms, with which every pass ends.
        if (call.type == Sim::CallType::Native)
            effect = NativeEffect(call, world, pushesSeen);
        else if (call.type == Sim::CallType::Console)
            effect = "console \"" + call.text + "\"";
        else if (call.type == Sim::CallType::Wait && call.milliseconds != 0)
            effect = "waits " + std::to_string(call.milliseconds) + " ms";
        if (!effect.empty()) effects.push_back(std::move(effect));
    }
    // Pushes no call above accounts for (a fault of the world) are skipped, not shown twice.
    pushesSeen = world.pushes.size();
    return effects;
}

void PrintPass(FILE* out, const PassReport& report, const Sim::World& world) {
    // A null `calls` means the list is not wanted. An empty list that is wanted still prints the
    // pass, with "calls (0):".
    if (report.changes.empty() && report.effects.empty() && report.problems.empty() &&
        !report.calls)
        return;
    std::fprintf(out, "pass %d  (at %llu ms)\n", report.pass,
                 static_cast<unsigned long long>(report.startMs));
    for (const std::string& change : report.changes) std::fprintf(out, "  > %s\n", change.c_str());
    for (const std::string& effect : report.effects) std::fprintf(out, "  %s\n", effect.c_str());
    for (const std::string& problem : report.problems)
        std::fprintf(out, "  ! contract breach: %s\n", problem.c_str());
    if (report.calls) {
        std::fprintf(out, "  calls (%zu):\n", report.calls->size());
        for (const Sim::CallRecord& call : *report.calls)
            std::fprintf(out, "    %s\n", call.Describe(world).c_str());
    }
}

}  // namespace Stage
