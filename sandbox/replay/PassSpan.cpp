/*
 * Puts game times into words and explains an empty --passes selection. Note is fed the passes in
 * the order read, so the latest one noted is the last of the span.
 */
#include "sandbox/replay/PassSpan.h"

#include <cstdio>

namespace Replay {

// 3723456 ms gives 1, then 62 % 60 = 2, 3723 % 60 = 3 and 456: "1:02:03.456". The hours are not
// wrapped into days.
std::string GameTime(uint64_t milliseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%llu:%02u:%02u.%03u",
                  static_cast<unsigned long long>(milliseconds / 3600000),
                  unsigned(milliseconds / 60000 % 60), unsigned(milliseconds / 1000 % 60),
                  unsigned(milliseconds % 1000));
    return text;
}

void PassSpan::Note(const RecordedPass& pass) {
    // The first pass noted also decides for the whole span whether game times are shown.
    if (!any) {
        first = pass.number;
        firstMs = pass.sinceLoadMs;
        timed = pass.timed;
    }
    any = true;
    last = pass.number;
    lastMs = pass.sinceLoadMs;
}

std::string NoPassSelected(const std::string& range, const PassSpan& span) {
    std::string text = "--passes " + range + " selects no pass: ";
    if (!span.any) return text + "the trace holds no whole pass";
    auto passAt = [&](uint32_t number, uint32_t ms) {
        return "pass " + std::to_string(number) +
               (span.timed ? " (game time " + GameTime(ms) + ")" : std::string());
    };
    return text + "the trace's passes run from " + passAt(span.first, span.firstMs) + " to " +
           passAt(span.last, span.lastMs);
}

}  // namespace Replay
