// Why a rule did what it did: each test of a rule that decides a move names
// its reason right where it decides, in the words a player uses, with the
// game's answers it decided on. The shipped plugins compile without it: only
// the sandbox's explaining build (brawlrune-why.asi, BRAWLRUNE_WHY defined)
// turns WHY into a note for the sandbox; everywhere else WHY and its
// arguments vanish before the compiler sees them, so the release and trace
// builds are the same machine code as without the notes.
//
//   if (!WHY_ANSWER(Actor::IsSneaking(player))) {
//       WHY(uppercut, notDone, "not sneaking",
//           "the player is not sneaking (IsSneaking answered {})", Why::Last());
//       return;
//   }
//
// The label counts the reason over many blows; each {} of the words takes
// the next value. In the release and trace builds this reads, token for
// token, as the rule without its reasons ("if (!(Actor::IsSneaking(player)))
// { ; return; }"), so that they compile to the same instructions. The
// explaining build hands each note to the sink the sandbox sets through its
// export Why_SetSink.
#pragma once

#include <cstdint>

namespace Why {

// What a note is about, in the order a blow shows them.
enum Item : int32_t {
    blow,       // the blow landed: the struck actor, the health fraction
    skillGain,  // the skill gain of every landed blow
    exemption,  // the exemption keyword worn (done) or not
    uppercut,   // the moves, in the order the rules try them
    powerAttack,
    rearDisarm,
    sideAttack,
    recalibration,  // the unarmed damage and what it came from
    itemCount
};

// Whether the note tells of something done, or of what held it back.
enum Outcome : int32_t { notDone = 0, done = 1 };

// How a value reads: a double, a single, a whole number, a truth, a handle,
// an angle in degrees (a single).
enum Kind : int32_t { number, single, whole, flag, handle, degrees };

struct Value {
    int32_t kind;
    double number;
};

constexpr Value Number(double value) { return {number, value}; }
constexpr Value Number(float value) { return {single, static_cast<double>(value)}; }
constexpr Value Whole(int32_t value) { return {whole, static_cast<double>(value)}; }
constexpr Value Flag(bool value) { return {flag, value ? 1.0 : 0.0}; }
constexpr Value Handle(uint32_t value) { return {handle, static_cast<double>(value)}; }
constexpr Value Degrees(float value) { return {degrees, static_cast<double>(value)}; }
constexpr Value Degrees(Value value) { return {degrees, value.number}; }

constexpr Value ValueOf(float answer) { return Number(answer); }
constexpr Value ValueOf(double answer) { return Number(answer); }
constexpr Value ValueOf(bool answer) { return Flag(answer); }
constexpr Value ValueOf(uint32_t answer) { return Handle(answer); }
constexpr Value ValueOf(int32_t answer) { return Whole(answer); }

constexpr int maxValues = 8;

// One note as the sink gets it; the texts and values live for the call only.
struct Note {
    int32_t item;
    int32_t outcome;
    const char* label;
    const char* words;
    int32_t count;
    const Value* values;
};

using Sink = void(__cdecl*)(const Note* note);

#if defined(BRAWLRUNE_WHY)
// The game's answers a test decided on, kept as WHY_ANSWER passes them on:
// Last() is the latest, Last(2) the one before it.
void Keep(Value answer);
Value Last(int back = 1);
template <typename Answer>
Answer Kept(Answer answer) {
    Keep(ValueOf(answer));
    return answer;
}

void Say(Item item, Outcome outcome, const char* label, const char* words,
         const Value (&values)[maxValues], int32_t count);
template <typename... Values>
void SayWith(Item item, Outcome outcome, const char* label, const char* words, Values... given) {
    static_assert(sizeof...(given) <= maxValues, "too many values for one note");
    const Value values[maxValues] = {given...};
    Say(item, outcome, label, words, values, static_cast<int32_t>(sizeof...(given)));
}
#endif

}  // namespace Why

// WHY(...) notes a reason; WHY_ANSWER(call) is the call's answer, kept for
// the note. Outside the explaining build WHY is nothing and WHY_ANSWER the
// call alone.
#if defined(BRAWLRUNE_WHY)
#define WHY(item, outcome, ...) ::Why::SayWith(::Why::item, ::Why::outcome, __VA_ARGS__)
#define WHY_ANSWER(call) ::Why::Kept(call)
#else
#define WHY(...)
#define WHY_ANSWER(call) (call)
#endif
