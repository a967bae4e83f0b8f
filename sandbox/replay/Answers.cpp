// What the game answered in a trace, per game function and argument: how
// often it was asked, the range of the numbers, the distinct codes and
// states, and the attack states of the player within each swing.
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "sandbox/replay/ReplayRun.h"
#include "sandbox/sim/Engine.h"
#include "sandbox/stage/run/Numbers.h"

namespace Replay {

namespace {

constexpr size_t distinctListed = 12;

struct Answers {
    uint64_t calls = 0;
    Sim::ArgKind kind = Sim::ArgKind::Int;  // of the answer
    bool hasResult = true;
    double least = HUGE_VAL, most = -HUGE_VAL;
    uint64_t notNumbers = 0;
    std::map<std::string, uint64_t> distinct;  // kept while few
    bool tooMany = false;
    std::set<uint32_t> handles;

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
        ++distinct[value];
        if (distinct.size() > 64) tooMany = true;
    }
};

std::string DoubleText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

float FloatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// "Class.Function" with the arguments that name what is asked: texts, whole
// numbers and switches; handles and positions are left out.
std::string Key(const Event& event, const std::map<uint32_t, std::string>& texts,
                const std::vector<Sim::ArgKind>& kinds) {
    std::string key = event.className + "." + event.name;
    bool formId = Sim::TakesFormId(event.className, event.name);
    for (size_t i = 1; i < event.words.size(); ++i) {
        Sim::ArgKind kind = i - 1 < kinds.size() ? kinds[i - 1] : Sim::ArgKind::Int;
        if ((event.stringMask >> i) & 1u) {
            auto found = texts.find(event.words[i]);
            key += " \"" + (found == texts.end() ? std::string("?") : found->second) + "\"";
        } else if (kind == Sim::ArgKind::Int && formId) {
            key += " " + Stage::HexWord(event.words[i]);
        } else if (kind == Sim::ArgKind::Int) {
            key += " " + std::to_string(int32_t(event.words[i]));
        } else if (kind == Sim::ArgKind::Bool) {
            key += event.words[i] ? " true" : " false";
        }
    }
    return key;
}

void PrintOne(std::FILE* out, const std::string& key, const Answers& answers) {
    std::fprintf(out, "%s: %llu calls", key.c_str(),
                 static_cast<unsigned long long>(answers.calls));
    if (!answers.hasResult) {
        std::fprintf(out, "\n");
        return;
    }
    if (answers.kind == Sim::ArgKind::Float) {
        if (answers.least <= answers.most)
            std::fprintf(out, ", %s .. %s", DoubleText(answers.least).c_str(),
                         DoubleText(answers.most).c_str());
        if (answers.notNumbers)
            std::fprintf(out, ", %llu not a number",
                         static_cast<unsigned long long>(answers.notNumbers));
    }
    if (answers.kind == Sim::ArgKind::Handle) {
        std::fprintf(out, ", %zu distinct handles", answers.handles.size());
    } else if (answers.tooMany) {
        std::fprintf(out, ", more than 64 distinct values");
    } else if (answers.kind != Sim::ArgKind::Float || answers.distinct.size() <= distinctListed) {
        std::fprintf(out, ",");
        for (const auto& [value, count] : answers.distinct)
            std::fprintf(out, " %s (%llu)", value.c_str(), static_cast<unsigned long long>(count));
    } else {
        std::fprintf(out, ", %zu distinct values", answers.distinct.size());
    }
    std::fprintf(out, "\n");
}

}  // namespace

void PrintAnswers(TraceReader& reader, std::FILE* out) {
    std::map<std::string, Answers> all;
    std::map<uint32_t, std::string> texts;
    std::map<std::string, uint64_t> swings, commands;
    std::string swing;  // the attack states of the swing under way
    double lastState = 0;
    uint64_t passes = 0, calls = 0, keyReads = 0, keyDown = 0;
    uint32_t player = 0;
    RecordedPass pass;
    while (reader.Next(pass)) {
        ++passes;
        for (const Event& event : pass.events) {
            calls += event.IsCall() ? 1 : 0;
            if (event.tag == TraceFormat::stringCreate) texts[event.handle] = event.text;
            if (event.tag == TraceFormat::keyRead) {
                ++keyReads;
                keyDown += (event.keyState & 0x8000u) ? 1 : 0;
            }
            if (event.tag == TraceFormat::consoleCommand) ++commands[event.text];
            if (event.tag == TraceFormat::conditionCall) {
                bool onPlayer = event.reference == player && player != 0;
                Answers& answers = all[event.name + (onPlayer ? " on the player" : " on another")];
                answers.kind = Sim::ArgKind::Float;
                ++answers.calls;
                answers.Number(event.value);
                answers.Distinct(DoubleText(event.value));
                if (onPlayer && event.name == "GetAttackState") {
                    double value = event.value;
                    if (value != 0 && !(value == lastState && !swing.empty()))
                        swing += (swing.empty() ? "" : " ") + DoubleText(value);
                    if (value == 0 && !swing.empty()) {
                        ++swings[swing];
                        swing.clear();
                    }
                    lastState = value;
                }
            }
            if (event.tag != TraceFormat::nativeCall) continue;
            std::vector<Sim::ArgKind> kinds;
            bool hasResult = false;
            Sim::ArgKind kind = Sim::ArgKind::Int;
            Sim::FunctionKinds(event.className, event.name, kinds, hasResult, &kind);
            if (event.className == "Game" && event.name == "GetPlayer") player = event.result;
            Answers& answers = all[Key(event, texts, kinds)];
            ++answers.calls;
            answers.hasResult = hasResult;
            if (!hasResult) continue;
            if (kind == Sim::ArgKind::Float) {
                answers.kind = Sim::ArgKind::Float;
                answers.Number(double(FloatOf(event.result)));
                answers.Distinct(Stage::FloatText(FloatOf(event.result)));
            } else if (kind == Sim::ArgKind::Bool) {
                answers.kind = Sim::ArgKind::Bool;
                answers.Distinct((event.result & 0xFFu) ? "true" : "false");
            } else if (kind == Sim::ArgKind::Handle) {
                answers.kind = Sim::ArgKind::Handle;
                answers.handles.insert(event.result);
            } else {
                answers.kind = Sim::ArgKind::Int;
                answers.Distinct(std::to_string(int32_t(event.result)));
            }
        }
    }
    std::fprintf(out, "the game's answers in %llu passes, %llu calls",
                 static_cast<unsigned long long>(passes), static_cast<unsigned long long>(calls));
    if (!reader.Ending().empty()) std::fprintf(out, " (the trace is %s)", reader.Ending().c_str());
    std::fprintf(out, "\n\n");
    for (const auto& [key, answers] : all) PrintOne(out, key, answers);
    for (const auto& [command, count] : commands)
        std::fprintf(out, "console \"%s\": %llu times\n", command.c_str(),
                     static_cast<unsigned long long>(count));
    std::fprintf(out, "calibrate key: %llu reads, %llu of them down\n",
                 static_cast<unsigned long long>(keyReads),
                 static_cast<unsigned long long>(keyDown));
    std::fprintf(out,
                 "\nthe player's attack states within a swing (from leaving 0 until back at 0):\n");
    if (swings.empty()) std::fprintf(out, "  no swing\n");
    for (const auto& [states, count] : swings)
        std::fprintf(out, "  %s: %llu swings\n", states.c_str(),
                     static_cast<unsigned long long>(count));
}

}  // namespace Replay
