// Calls compared and shown: a recorded event against the call the plugin made.
#include <windows.h>

#include "sandbox/replay/ReplayEngine.h"

namespace Replay {

using namespace TraceFormat;

// Compares only what the plugin chose: the function, its arguments, a text or a wait. The answers
// (result, value, a new string's handle) are left out, since the made event does not have them yet
// when Meet asks. Settings and key reads fall to the default and never match here; MeetRead
// compares those.
bool SameCall(const Event& recorded, const Event& made) {
    if (recorded.tag != made.tag) return false;
    switch (recorded.tag) {
    case nativeCall:
        // For a string argument the word is the engine handle, not the address passed, so equal
        // words mean the same string on both sides.
        return recorded.className == made.className && recorded.name == made.name &&
               recorded.argCount == made.argCount && recorded.stringMask == made.stringMask &&
               recorded.words == made.words;
    case conditionCall:
        return recorded.name == made.name && recorded.reference == made.reference &&
               recorded.extra[0] == made.extra[0] && recorded.extra[1] == made.extra[1];
    case consoleCommand: return recorded.text == made.text && recorded.reference == made.reference;
    case wait: return recorded.number == made.number;
    case stringCreate: return recorded.text == made.text;
    case stringFree: return recorded.handle == made.handle;
    case registerPlugin: return true;  // each build has a module handle of its own
    case unusedExport: return recorded.name == made.name;
    default: return false;
    }
}

namespace {

using Texts = std::map<uint32_t, std::string>;

// An unknown handle gives an empty text, the same as an empty string; callers that must tell them
// apart ask the map.
std::string TextOf(const Texts& texts, uint32_t handle) {
    auto found = texts.find(handle);
    return found == texts.end() ? std::string() : found->second;
}

// A native call's arguments after its self, each of its kind; an engine
// string with its text while it lives.
std::vector<Sim::LoggedArg> NativeArgs(const Event& event, const Texts& texts,
                                       const std::vector<Sim::ArgKind>& kinds) {
    std::vector<Sim::LoggedArg> args;
    // Word 0 is the self, so word i has its kind at i - 1: words[2] is the second argument and
    // takes kinds[1]. An argument past the known kinds is shown as an Int.
    for (size_t i = 1; i < event.words.size(); ++i) {
        Sim::LoggedArg arg;
        arg.kind = i - 1 < kinds.size() ? kinds[i - 1] : Sim::ArgKind::Int;
        arg.word = event.words[i];
        // The mask counts from word 0, self included: 0x04 marks words[2]. It overrides the kind
        // looked up above.
        if ((event.stringMask >> i) & 1u) {
            arg.kind = Sim::ArgKind::String;
            arg.handle = event.words[i];
            arg.text = TextOf(texts, arg.handle);
            // Tells a string that is alive but empty from one already freed.
            arg.live = texts.count(arg.handle) != 0;
        }
        args.push_back(arg);
    }
    return args;
}

void RecordNative(const Event& event, const Texts& texts, bool answered, Sim::CallRecord& record) {
    record.type = Sim::CallType::Native;
    record.className = event.className;
    record.functionName = event.name;
    record.argCount = event.argCount;
    record.words = event.words;
    record.self = event.words.empty() ? 0 : event.words[0];
    std::vector<Sim::ArgKind> kinds;
    bool hasResult = false;
    Sim::FunctionKinds(event.className, event.name, kinds, hasResult);
    record.args = NativeArgs(event, texts, kinds);
    // Without an answer the result is not shown, even for a function that gives one.
    record.hasResult = hasResult && answered;
    record.result = event.result;
}

}  // namespace

Sim::CallRecord Record(const Event& event, const Texts& texts, bool answered) {
    Sim::CallRecord record;
    switch (event.tag) {
    case nativeCall: RecordNative(event, texts, answered, record); break;
    case conditionCall:
        record.type = Sim::CallType::Condition;
        record.functionName = event.name;
        record.self = event.reference;
        record.conditionValue = event.value;
        record.extra[0] = event.extra[0];
        record.extra[1] = event.extra[1];
        break;
    case consoleCommand:
        record.type = Sim::CallType::Console;
        record.text = event.text;
        record.extra[0] = event.reference;
        break;
    case wait:
        record.type = Sim::CallType::Wait;
        record.milliseconds = event.number;
        break;
    case stringCreate:
        record.type = Sim::CallType::StringCreate;
        record.text = event.text;
        record.stringHandle = event.handle;
        break;
    case stringFree:
        record.type = Sim::CallType::StringFree;
        record.stringHandle = event.handle;
        // The caller must still hold the handle in its map here, and erase it only afterwards.
        record.text = TextOf(texts, event.handle);
        break;
    case registerPlugin:
        record.type = Sim::CallType::Register;
        record.extra[0] = event.reference;
        break;
    default:
        record.type = Sim::CallType::Unused;
        record.functionName = event.name;
        break;
    }
    return record;
}

// Puts a recorded GetKeyState answer into the calling thread's keyboard table, from which the real
// GetKeyState then answers. The down bit moves from 0x8000 to 0x80 and the toggle bit stays:
// 0x8001 becomes 0x81.
void ApplyKeyRead(const Event& event) {
    static int lastSet[256];  // the state set last plus one; 0: none yet
    int state = ((event.keyState & 0x8000u) ? 0x80 : 0) | int(event.keyState & 1u);
    // The stored value is one higher than the state, so a key set to 0 (stored as 1) differs from
    // one never set.
    if (lastSet[event.key] == state + 1) return;
    lastSet[event.key] = state + 1;
    BYTE keys[256];
    if (!GetKeyboardState(keys)) return;
    // Only this key changes; the others go back as they were just read.
    keys[event.key] = BYTE(state);
    SetKeyboardState(keys);
}

}  // namespace Replay
