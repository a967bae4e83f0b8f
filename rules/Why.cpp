// The explaining build's end of the notes: the answers kept, and each note
// handed to the sink the sandbox set (or to none).
#include "rules/Why.h"

namespace {

Why::Sink sink = nullptr;

constexpr int keptCount = 8;
Why::Value kept[keptCount] = {};
int latest = 0;  // the slot of the latest answer

}  // namespace

namespace Why {

void Keep(Value answer) {
    latest = (latest + 1) % keptCount;
    kept[latest] = answer;
}

Value Last(int back) { return kept[(latest - (back - 1) + keptCount) % keptCount]; }

void Say(Item item, Outcome outcome, const char* label, const char* words,
         const Value (&values)[maxValues], int32_t count) {
    if (!sink) return;
    Note note{item, outcome, label, words, count, values};
    sink(&note);
}

}  // namespace Why

extern "C" void __cdecl Why_SetSink(Why::Sink given) { sink = given; }
