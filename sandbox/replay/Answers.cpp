// What the game answered in a trace, per game function and argument: how
// often it was asked, the range of the numbers, the distinct codes and
// states with the first passes each came in, and the attack states of the
// player within each swing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "sandbox/replay/PassSpan.h"
#include "sandbox/replay/ReplayRun.h"
#include "sandbox/sim/Engine.h"
#include "text/Numbers.h"

namespace Replay {

namespace {

// A limit for numbers of the Float kind: with more distinct values than this, PrintOne gives their
// count beside the range instead of a list.
constexpr size_t distinctListed = 12;
constexpr size_t firstPassesKept = 3;

// How often a value came, and the first passes it came in.
struct Seen {
    uint64_t count = 0;
    // Holds different passes, at most three. Comparing with the last one is enough, as passes
    // arrive in order: two calls in pass 7 and one in pass 9 give a count of 3 and the passes 7
    // and 9.
    std::vector<uint32_t> firstPasses;
    void Add(uint32_t pass) {
        ++count;
        if (firstPasses.size() < firstPassesKept &&
            (firstPasses.empty() || firstPasses.back() != pass))
            firstPasses.push_back(pass);
    }
    std::string Text(const char* one, const char* many) const {
        std::string text =
            Text::Counted(count, one, many) + (firstPasses.size() == 1 ? ", pass" : ", passes");
        for (size_t i = 0; i < firstPasses.size(); ++i)
            text += (i ? ", " : " ") + std::to_string(firstPasses[i]);
        // With fewer than three passes kept, the list is complete however high the count is, so it
        // gets no dots.
        if (count > firstPasses.size() && firstPasses.size() == firstPassesKept) text += ", ...";
        return text;
    }
};

// Values in the order of their numbers (a NaN after every number), texts
// after them.
struct ValueOrder {
    // The maps need a strict order, which plain number comparison does not give once a NaN takes
    // part: it would seem equal to every number. Comparing as numbers puts 9 before 10, where
    // comparing as texts would not.
    bool operator()(const std::string& a, const std::string& b) const {
        double x = 0, y = 0;
        bool numberA = Number(a, x), numberB = Number(b, y);
        if (numberA != numberB) return numberA;
        if (!numberA) return a < b;
        if (std::isnan(x) || std::isnan(y))
            return !std::isnan(x) && std::isnan(y)  ? true
                   : std::isnan(x) && std::isnan(y) ? a < b
                                                    : false;
        // Two spellings of one number, such as 1 and 1.0, are told apart by their text and so stay
        // separate keys.
        return x < y || (x == y && a < b);
    }
    static bool Number(const std::string& text, double& value) {
        if (text == "nan" || text == "-nan") {
            value = NAN;
            return true;
        }
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number: 3x is parsed up to the x and therefore sorts as a text.
        return error == std::errc() && end == text.data() + text.size();
    }
};

// A swing's attack states in the order of their numbers, state by state.
struct SwingOrder {
    bool operator()(const std::vector<std::string>& a, const std::vector<std::string>& b) const {
        // A swing that is the beginning of another comes first: 2 3 before 2 3 4.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), ValueOrder());
    }
};

struct Answers {
    uint64_t calls = 0;
    Sim::ArgKind kind = Sim::ArgKind::Int;  // of the answer
    bool hasResult = true;
    // Start values in reverse order, so that least stays above most until a number arrives.
    // PrintOne relies on this to leave out the range when there was none.
    double least = HUGE_VAL, most = -HUGE_VAL;
    uint64_t notNumbers = 0;
    std::map<std::string, Seen, ValueOrder> distinct;  // kept while few
    bool tooMany = false;
    std::set<uint32_t> handles;
    // Must be set before Distinct is called, which records it with the value.
    uint32_t pass = 0;  // the pass under way

    void Number(double value) {
        if (std::isnan(value)) {
            ++notNumbers;
            return;
        }
        least = std::fmin(least, value);
        most = std::fmax(most, value);
    }
    void Distinct(const std::string& value) {
        if (tooMany) return;
        distinct[value].Add(pass);
        // The 65th distinct value closes the map, which bounds its memory. The counts in it are
        // stale from then on and PrintOne does not show them, while Number still widens the range.
        if (distinct.size() > 64) tooMany = true;
    }
};

// The same state: equal numbers, or both not a number.
bool SameState(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// "Class.Function" with the arguments that name what is asked: texts, whole
// numbers and switches; handles and positions are left out.
std::string Key(const Event& event, const std::map<uint32_t, std::string>& texts,
                const std::vector<Sim::ArgKind>& kinds) {
    std::string key = event.className + "." + event.name;
    bool formId = Sim::TakesFormId(event.className, event.name);
    // Word i has the kind i - 1, so word 0 is skipped as no argument. A word beyond the known
    // kinds is treated as a whole number.
    for (size_t i = 1; i < event.words.size(); ++i) {
        Sim::ArgKind kind = i - 1 < kinds.size() ? kinds[i - 1] : Sim::ArgKind::Int;
        // The mask is indexed like the words, with bit i for word i. Such a word is the handle of
        // a string, shown as "?" when no living string has it.
        if ((event.stringMask >> i) & 1u) {
            auto found = texts.find(event.words[i]);
            key += " \"" + (found == texts.end() ? std::string("?") : found->second) + "\"";
        } else if (kind == Sim::ArgKind::Int && formId) {
            key += " " + Text::HexWord(event.words[i]);
        } else if (kind == Sim::ArgKind::Int) {
            key += " " + std::to_string(int32_t(event.words[i]));
        } else if (kind == Sim::ArgKind::Bool) {
            key += event.words[i] ? " true" : " false";
        }
    }
    // Floats and handles added nothing above, so calls that differ in these alone share one entry.
    return key;
}

void PrintOne(std::FILE* out, const std::string& key, const Answers& answers) {
    std::fprintf(out, "%s: %s", key.c_str(), Text::Counted(answers.calls, "call", "calls").c_str());
    if (!answers.hasResult) {
        std::fprintf(out, "\n");
        return;
    }
    if (answers.kind == Sim::ArgKind::Float) {
        // False when no number came, as after answers that were all NaN.
        if (answers.least <= answers.most)
            std::fprintf(out, ", %s .. %s", Text::ShortestText(answers.least).c_str(),
                         Text::ShortestText(answers.most).c_str());
        if (answers.notNumbers)
            std::fprintf(out, ", %llu not a number",
                         static_cast<unsigned long long>(answers.notNumbers));
    }
    // Handles are only counted, since the values themselves are not listed. Other kinds list up to
    // 64 distinct values, but a Float lists no more than 12.
    if (answers.kind == Sim::ArgKind::Handle) {
        std::fprintf(
            out, ", %s",
            Text::Counted(answers.handles.size(), "distinct handle", "distinct handles").c_str());
    } else if (answers.tooMany) {
        std::fprintf(out, ", more than 64 distinct values");
    } else if (answers.kind != Sim::ArgKind::Float || answers.distinct.size() <= distinctListed) {
        std::fprintf(out, ",");
        bool first = true;
        for (const auto& [value, seen] : answers.distinct) {
            std::fprintf(out, "%s %s (%s)", first ? "" : ";", value.c_str(),
                         seen.Text("time", "times").c_str());
            first = false;
        }
    } else {
        std::fprintf(
            out, ", %s",
            Text::Counted(answers.distinct.size(), "distinct value", "distinct values").c_str());
    }
    std::fprintf(out, "\n");
}

// All that --answers counts: the answers by key, the console commands, the
// key reads and the swings, over the passes in range; the strings alive and
// the player's handle, followed through every pass.
struct Tally {
    std::map<std::string, Answers> all;
    std::map<std::string, uint64_t> commands;
    std::map<std::vector<std::string>, Seen, SwingOrder> swings;
    std::vector<std::string> swing;  // the attack states of the swing under way
    uint32_t swingStart = 0;
    // Compared with the next state to skip repeats within a swing.
    double lastState = 0;
    uint64_t passes = 0, calls = 0, keyReads = 0, keyDown = 0;
    std::map<uint32_t, std::string> texts;
    // Zero until a GetPlayer answer has been seen.
    uint32_t player = 0;
};

// The strings and the player, followed through every pass.
void Follow(const Event& event, Tally& tally) {
    // A freed handle is forgotten, and a handle created again takes the new text, so a key shows
    // the string as it was at the time of the call.
    if (event.tag == TraceFormat::stringCreate) tally.texts[event.handle] = event.text;
    if (event.tag == TraceFormat::stringFree) tally.texts.erase(event.handle);
    if (event.tag == TraceFormat::nativeCall && event.className == "Game" &&
        event.name == "GetPlayer")
        tally.player = event.result;
}

// The player's attack state: a swing runs from leaving 0 until back at 0,
// each state once however often it is asked.
void FollowSwing(double value, uint32_t pass, Tally& tally) {
    // Moves along while no swing is under way, so it rests on the pass of the first state. The
    // values 0, 2, 2, 3, 0 in passes 10 to 14 give the swing 2 3 with the start 11.
    if (tally.swing.empty()) tally.swingStart = pass;
    // A state repeats when it returns after another: 2, 3, 2 keeps three entries. SameState keeps
    // a NaN that is asked again from being added each time.
    if (value != 0 && !(SameState(value, tally.lastState) && !tally.swing.empty()))
        tally.swing.push_back(Text::ShortestText(value));
    if (value == 0 && !tally.swing.empty()) {
        // A swing is recorded only here, on the return to 0, so one still under way when the
        // passes end is not counted.
        tally.swings[tally.swing].Add(tally.swingStart);
        tally.swing.clear();
    }
    tally.lastState = value;
}

void CountCondition(const Event& event, uint32_t pass, Tally& tally) {
    // Without the test for zero, a reference of 0 would pass for the player before the player is
    // known. Until then conditions count as asked on another.
    bool onPlayer = event.reference == tally.player && tally.player != 0;
    Answers& answers = tally.all[event.name + (onPlayer ? " on the player" : " on another")];
    answers.pass = pass;
    answers.kind = Sim::ArgKind::Float;
    ++answers.calls;
    answers.Number(event.value);
    answers.Distinct(Text::ShortestText(event.value));
    if (onPlayer && event.name == "GetAttackState") FollowSwing(event.value, pass, tally);
}

// A game function's answer, by the kind of value the function gives.
void AddResult(Sim::ArgKind kind, uint32_t result, Answers& answers) {
    answers.kind = kind;
    if (kind == Sim::ArgKind::Float) {
        answers.Number(double(Text::FloatOfBits(result)));
        answers.Distinct(Text::ShortestText(Text::FloatOfBits(result)));
    } else if (kind == Sim::ArgKind::Bool) {
        // Only the low byte decides: 0x00000100 is false, as the upper bytes of a returned bool
        // carry no meaning.
        answers.Distinct((result & 0xFFu) ? "true" : "false");
    } else if (kind == Sim::ArgKind::Handle) {
        answers.handles.insert(result);
    } else {
        // Any kind not handled above is recorded as Int too, so that PrintOne lists its values.
        answers.kind = Sim::ArgKind::Int;
        answers.Distinct(std::to_string(int32_t(result)));
    }
}

void CountNativeCall(const Event& event, uint32_t pass, Tally& tally) {
    std::vector<Sim::ArgKind> kinds;
    bool hasResult = false;
    Sim::ArgKind kind = Sim::ArgKind::Int;
    Sim::FunctionKinds(event.className, event.name, kinds, hasResult, &kind);
    // The key takes the strings' texts as they stand now, so Follow must have seen the earlier
    // events.
    Answers& answers = tally.all[Key(event, tally.texts, kinds)];
    answers.pass = pass;
    ++answers.calls;
    // A function without a result gets its number of calls and nothing more.
    answers.hasResult = hasResult;
    if (hasResult) AddResult(kind, event.result, answers);
}

// An event of a pass in range.
void Count(const Event& event, uint32_t pass, Tally& tally) {
    tally.calls += event.IsCall() ? 1 : 0;
    if (event.tag == TraceFormat::keyRead) {
        ++tally.keyReads;
        // The top bit of the 16 tells that the key is down; a state of 0x0001 counts as a read but
        // not as down.
        tally.keyDown += (event.keyState & 0x8000u) ? 1 : 0;
    }
    if (event.tag == TraceFormat::consoleCommand) ++tally.commands[event.text];
    if (event.tag == TraceFormat::conditionCall) CountCondition(event, pass, tally);
    if (event.tag == TraceFormat::nativeCall) CountNativeCall(event, pass, tally);
}

void PrintSwings(const Tally& tally, std::FILE* out) {
    std::fprintf(out,
                 "\nthe player's attack states within a swing (from leaving 0 until back at 0):\n");
    if (tally.swings.empty()) std::fprintf(out, "  no swing\n");
    for (const auto& [states, seen] : tally.swings) {
        std::string text;
        for (const std::string& state : states) text += (text.empty() ? "" : " ") + state;
        // The passes shown are those in which the swings began.
        std::fprintf(out, "  %s: %s\n", text.c_str(), seen.Text("swing", "swings").c_str());
    }
}

void PrintTally(const Tally& tally, const std::string& ending, std::FILE* out) {
    std::fprintf(out, "the game's answers in %s, %s",
                 Text::Counted(tally.passes, "pass", "passes").c_str(),
                 Text::Counted(tally.calls, "call", "calls").c_str());
    if (!ending.empty()) std::fprintf(out, " (the trace is %s)", ending.c_str());
    std::fprintf(out, "\n\n");
    for (const auto& [key, answers] : tally.all) PrintOne(out, key, answers);
    for (const auto& [command, count] : tally.commands)
        std::fprintf(out, "console \"%s\": %s\n", command.c_str(),
                     Text::Counted(count, "time", "times").c_str());
    std::fprintf(out, "calibrate key: %s, %llu of them down\n",
                 Text::Counted(tally.keyReads, "read", "reads").c_str(),
                 static_cast<unsigned long long>(tally.keyDown));
    PrintSwings(tally, out);
}

}  // namespace

void PrintAnswers(TraceReader& reader, const Stage::PassRange& range, std::FILE* out) {
    Tally tally;
    RecordedPass pass;
    PassSpan span;
    bool afterRange = false;
    while (reader.Next(pass)) {
        // Noted before the range is tested, so that the span also covers passes that are not
        // counted.
        span.Note(pass);
        // Passes come in order, so the first one after the range ends the reading.
        if (range.given && range.After(pass.number, pass.sinceLoadMs)) {
            afterRange = true;
            break;
        }
        bool counted = !range.given || range.Holds(pass.number, pass.sinceLoadMs);
        tally.passes += counted ? 1 : 0;
        for (const Event& event : pass.events) {
            // Follow runs for passes before the range as well, since a string or the player's
            // handle obtained there may be used within it. It also comes before Count, which looks
            // both up.
            Follow(event, tally);
            if (counted) Count(event, pass.number, tally);
        }
    }
    // When the loop stopped early, the rest of the trace is read just to complete the span that
    // the message is built from.
    if (range.given && tally.passes == 0) {
        while (afterRange && reader.Next(pass)) span.Note(pass);
        std::fprintf(out, "%s\n", NoPassSelected(range.text, span).c_str());
    }
    PrintTally(tally, reader.Ending(), out);
}

}  // namespace Replay
