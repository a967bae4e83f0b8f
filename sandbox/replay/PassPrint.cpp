/*
 * Turns a recorded pass into lines of text and prints them. Show walks the pass's events in order
 * and carries what it learns, the player's handle and the texts of live strings, from pass to pass
 * in one Shown, so passes have to go through it in trace order. Print then names the actors from
 * that same Shown, which may by then know more than it did when the pass was shown.
 */
#include "sandbox/replay/PassPrint.h"

#include <cstdio>

#include "sandbox/replay/ReplayEngine.h"

namespace Replay {

std::string ReadText(const Event& event, bool answered) {
    char text[160];
    // An unanswered read leaves out the value. With an answer, bit 15 of the key state decides the
    // word: 0x8001 prints as "0x8001 (down)", 0x0001 as "0x0001 (up)".
    if (event.tag == TraceFormat::keyRead && !answered)
        std::snprintf(text, sizeof text, "Windows: GetKeyState(%u)", event.key);
    else if (!answered)
        std::snprintf(text, sizeof text, "Windows: settings key \"%s\" read", event.text.c_str());
    else if (event.tag == TraceFormat::keyRead)
        std::snprintf(text, sizeof text, "Windows: GetKeyState(%u) -> 0x%04X (%s)", event.key,
                      unsigned(event.keyState), (event.keyState & 0x8000u) ? "down" : "up");
    else
        std::snprintf(text, sizeof text, "Windows: settings key \"%s\" read as %d",
                      event.text.c_str(), int(event.number));
    return text;
}

ShownPass Show(const RecordedPass& pass, size_t count, uint64_t simulatedMs, Shown& shown) {
    ShownPass shownPass;
    shownPass.number = pass.number;
    shownPass.timed = pass.timed;
    shownPass.sinceLoadMs = pass.sinceLoadMs;
    shownPass.simulatedMs = simulatedMs;
    // A departure passes the number of events met as `count`, so the pass is shown just up to the
    // difference.
    for (size_t i = 0; i < count && i < pass.events.size(); ++i) {
        const Event& event = pass.events[i];
        ShownPass::Line line;
        if (!event.IsCall()) {
            line.read = true;
            line.readText = ReadText(event);
            shownPass.lines.push_back(std::move(line));
            continue;
        }
        if (event.tag == TraceFormat::nativeCall && event.className == "Game" &&
            event.name == "GetPlayer" && event.result != 0)
            shown.world.actors[event.result].name = "player";
        // The text goes in before Record and out after it, so that Record finds the string alive
        // for its create and for its free.
        if (event.tag == TraceFormat::stringCreate) shown.texts[event.handle] = event.text;
        line.call = Record(event, shown.texts);
        if (event.tag == TraceFormat::stringFree) shown.texts.erase(event.handle);
        shownPass.lines.push_back(std::move(line));
        ++shownPass.calls;
    }
    return shownPass;
}

void Print(const ShownPass& pass, const Shown& shown) {
    if (pass.timed)
        std::printf("pass %u  (game time %s)\n", pass.number, GameTime(pass.sinceLoadMs).c_str());
    else
        std::printf("pass %u  (after %llu ms of the plugin's waits)\n", pass.number,
                    static_cast<unsigned long long>(pass.simulatedMs));
    size_t reads = pass.lines.size() - pass.calls;
    std::printf("  calls (%zu)%s:\n", pass.calls,
                reads == 0 ? "" : (" and Windows reads (" + std::to_string(reads) + ")").c_str());
    for (const ShownPass::Line& line : pass.lines)
        std::printf("    %s\n",
                    line.read ? line.readText.c_str() : line.call.Describe(shown.world).c_str());
}

}  // namespace Replay
