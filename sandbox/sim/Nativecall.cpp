// The engine's call exports: script functions, condition functions, the console,
// engine strings and the three exports the plugin never calls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sandbox/sim/Internal.h"
#include "text/Numbers.h"

using namespace Sim;
using namespace Sim::Internal;

namespace {

// The index is the position among the call's words, where word 0 is the object, so the first real
// argument is reported as "argument 1".
std::string ArgName(const char* className, const char* functionName, int index) {
    return CallName(className, functionName) + " argument " + std::to_string(index);
}

// Decodes one argument into `logged` and `arg`; false if it breaks the contract in a
// way the function cannot be run with (a string that is not a live engine string).
bool DecodeArg(const FunctionInfo& function, int index, uint32_t word, LoggedArg& logged,
               Arg& arg) {
    // Static because `arg.text` still points at it after this function returns, also for kinds
    // that are not strings.
    static const std::string noText;
    // The index counts from 1 past the object word, while the table's kinds count from 0.
    ArgKind kind = function.argKinds[index - 1];
    logged.kind = kind;
    logged.word = word;
    arg.word = word;
    arg.text = &noText;
    switch (kind) {
    // The word carries the float's bits, not a number to convert: 0x3F800000 becomes 1.0.
    case ArgKind::Float: std::memcpy(&arg.number, &word, sizeof arg.number); return true;
    case ArgKind::Bool:
        // A bad bool is reported but does not stop the call; the handler still receives the raw
        // word.
        if (word > 1)
            Breach(ArgName(function.className, function.functionName, index) + " (bool) is " +
                   Text::HexWord(word) + ", not 0 or 1");
        return true;
    case ArgKind::String: {
        bool readable = false;
        // The word is the address of a handle, not the handle itself. The handle read is stored in
        // the log entry even when no live string answers to it, and the message below prints it.
        const std::string* text = ReadStringArgument(word, &logged.handle, &readable);
        std::string where = ArgName(function.className, function.functionName, index);
        if (!readable) {
            Breach(where + " (string) word " + Text::HexWord(word) +
                   " does not point at readable memory");
            return false;
        }
        if (!text) {
            // There is no live text at this point, so the status can only tell a released handle
            // from one that was never made.
            FreeOutcome status = StringStatus(logged.handle);
            Breach(where + " (string) word " + Text::HexWord(word) + " holds " +
                   Text::HexWord(logged.handle) +
                   (status == FreeOutcome::AlreadyFreed ? ", an engine string already released"
                                                        : ", which is no engine string"));
            return false;
        }
        logged.text = *text;
        logged.live = true;
        arg.text = text;
        // Starts the wait for this string's release: the next call that goes through BeginCall
        // expects it to be gone.
        NoteStringUsed(logged.handle, function.className, function.functionName);
        return true;
    }
    case ArgKind::Handle:
    case ArgKind::Int: return true;
    }
    return true;
}

// The words a call gives must be one for the object and one for each argument.
bool CheckWordCount(const FunctionInfo& function, const char* className, const char* functionName,
                    int argCount) {
    // The object word counts too, even for functions called on no object: a function with two
    // arguments takes 3 words.
    int expected = 1 + function.argKindCount;
    if (argCount == expected) return true;
    Breach(CallName(className, functionName) + " takes " + std::to_string(expected) +
           " words, argCount is " + std::to_string(argCount));
    return false;
}

// Game and Debug functions are called on no object: their args[0] is 0.
void CheckNoObject(const FunctionInfo& function, const char* className, const char* functionName,
                   uint32_t self) {
    // The table's class name is compared, not the caller's pointer. A nonzero object is only
    // reported; the call still runs.
    bool selfless = std::strcmp(function.className, "Game") == 0 ||
                    std::strcmp(function.className, "Debug") == 0;
    if (selfless && self != 0)
        Breach(CallName(className, functionName) + " is called on no object, args[0] is " +
               Text::HexWord(self));
}

// Decodes the argument words there are into `record` and `decoded`; false if
// one of them cannot be run with.
bool DecodeArgs(const FunctionInfo& function, const uint32_t* args, int wordCount,
                CallRecord& record, Arg* decoded) {
    // A bad argument clears this flag but does not end the loop, so later arguments are still
    // decoded, logged and checked.
    bool runnable = true;
    // Neither the words given nor the table's kinds are overrun: 5 words for a one-argument
    // function decode 1, and 2 words for a three-argument function also decode 1. With no words
    // this is -1, which the resize below raises to 0.
    int decodable = std::min(wordCount - 1, function.argKindCount);
    record.args.resize(size_t(std::max(decodable, 0)));
    for (int i = 1; i <= decodable; ++i)
        if (!DecodeArg(function, i, args[i], record.args[size_t(i - 1)], decoded[i - 1]))
            runnable = false;
    return runnable;
}

// Runs the function's handler and, for a function with a result, writes the result word.
void RunFunction(const FunctionInfo& function, const Arg* decoded, uint32_t* result,
                 CallRecord& record) {
    EngineState& state = State();
    uint32_t answer = function.handler(state.world, record.self, decoded);
    // Returning before the write leaves the caller's result word untouched, which is why such
    // functions may be called with a null `result`.
    if (function.result == ResultKind::None) return;
    // Any nonzero answer becomes 1. With the noise on, true is returned as 0xA5A5A501 and false as
    // 0xA5A5A500, so only the low byte holds the bool and a caller testing the whole word takes
    // false for true.
    if (function.result == ResultKind::Bool)
        answer = (answer ? 1u : 0u) | (state.boolResultNoise ? 0xA5A5A500u : 0u);
    *result = answer;
    record.hasResult = true;
    record.result = answer;
}

}  // namespace

extern "C" {

// Checks a script function call against the function table, runs its handler if the call is sound
// enough, and logs it. The checks report and carry on, so one call can yield several breaches;
// each return after BeginCall records the call first, so refused calls show in the log too.
void __cdecl Sim_Nativecall(const char* className, const char* functionName, int argCount,
                            uint32_t* args, uint32_t* result) {
    BeginCall(className, functionName);
    CallRecord record;
    record.type = CallType::Native;
    record.className = className ? className : "";
    record.functionName = functionName ? functionName : "";
    record.argCount = argCount;
    // Read after BeginCall, which can hand control to the controller before the call goes on.
    record.pass = State().passesEnded;

    if (!args) {
        Breach(CallName(className, functionName) + " given no argument words");
        Record(std::move(record));
        return;
    }
    // Bounds what is read from the caller's memory: a count of 9 reads 5 words, a negative one
    // none. The count as given stays in the record and is what CheckWordCount judges.
    int wordCount = std::clamp(argCount, 0, longestCallWords);
    record.words.assign(args, args + wordCount);
    record.self = wordCount > 0 ? args[0] : 0;

    const FunctionInfo* function = FindFunction(className, functionName);
    if (!function) {
        Breach("unknown function " + CallName(className, functionName));
        // Without a table entry the kinds are unknown, so the words are logged as plain integers
        // and no string is looked up.
        for (int i = 1; i < wordCount; ++i)
            record.args.push_back({ArgKind::Int, args[i], 0, {}, false});
        Record(std::move(record));
        return;
    }
    // The log takes the table's names from here, while the count, object and result checks below
    // report the names as the caller gave them.
    record.className = function->className;
    record.functionName = function->functionName;

    bool runnable = CheckWordCount(*function, className, functionName, argCount);
    CheckNoObject(*function, className, functionName, record.self);
    Arg decoded[maxFunctionArgs];
    // Decoding runs even after a wrong word count, so the arguments that are present still get
    // logged and their strings noted for the release check.
    if (!DecodeArgs(*function, args, wordCount, record, decoded)) runnable = false;
    if (function->result != ResultKind::None && !result) {
        Breach(CallName(className, functionName) + " given no result word");
        runnable = false;
    }
    if (runnable) RunFunction(*function, decoded, result, record);
    // Recorded after the handler has run, so that the entry includes the result.
    Record(std::move(record));
}

// Evaluates a condition function on the actor behind `reference`. Nonzero trailing words are
// reported without stopping the evaluation; an unknown condition, or a reference that is no actor
// in the world, answers 0.
double __cdecl Sim_Obscriptcall(const char* conditionName, uint32_t reference, uint32_t word2,
                                uint32_t word3) {
    BeginCall(conditionName ? conditionName : "Obscriptcall");
    EngineState& state = State();
    CallRecord record;
    record.type = CallType::Condition;
    record.functionName = conditionName ? conditionName : "";
    record.self = reference;
    record.extra[0] = word2;
    record.extra[1] = word3;
    record.pass = state.passesEnded;
    ConditionHandler condition = FindCondition(conditionName);
    if (!condition) Breach("unknown condition function " + CallName(conditionName));
    if (word2 != 0 || word3 != 0)
        Breach(CallName(conditionName) + " trailing words are " + Text::HexWord(word2) + ", " +
               Text::HexWord(word3) + ", not 0, 0");
    double value = 0;
    if (condition) {
        if (const ActorState* actor = state.world.Find(reference)) value = condition(*actor);
    }
    record.conditionValue = value;
    Record(std::move(record));
    return value;
}

// Runs the command before looking at `reference`, so a nonzero reference is reported but does not
// hold the command back. A null command is logged as empty text and never reaches
// RunConsoleCommand.
void __cdecl Sim_ExecuteConsoleCommand(const char* command, uint32_t reference) {
    BeginCall("ExecuteConsoleCommand");
    EngineState& state = State();
    CallRecord record;
    record.type = CallType::Console;
    record.text = command ? command : "";
    record.extra[0] = reference;
    record.pass = state.passesEnded;
    if (!command)
        Breach("ExecuteConsoleCommand given no command text");
    else if (!RunConsoleCommand(state.world, record.text))
        Breach("console command outside the game operations: \"" + record.text + "\"");
    if (reference != 0)
        Breach("ExecuteConsoleCommand reference is " + Text::HexWord(reference) + ", not 0");
    Record(std::move(record));
}

// Null text is a breach, yet the caller still gets a live handle, to an empty string, which has to
// be released like any other.
uint32_t __cdecl Sim_BSString_Create(const char* text) {
    BeginCall("BSString_Create");
    if (!text) Breach("BSString_Create given no text");
    CallRecord record;
    record.type = CallType::StringCreate;
    record.text = text ? text : "";
    record.stringHandle = CreateString(text);
    record.pass = State().passesEnded;
    uint32_t handle = record.stringHandle;
    Record(std::move(record));
    return handle;
}

// Skips BeginCall because that expects the last call's strings to be gone already, and this is the
// call that releases them.
void __cdecl Sim_BSString_Free(uint32_t handle) {
    CheckFiber("BSString_Free");
    CallRecord record;
    record.type = CallType::StringFree;
    record.stringHandle = handle;
    record.pass = State().passesEnded;
    // On success the string's text moves into the record, so the log shows what was released.
    // Freeing 0x80000001 twice gives Freed, then AlreadyFreed; after a Reset the same handle
    // counts as NeverMade.
    switch (FreeString(handle, &record.text)) {
    case FreeOutcome::Freed: NoteStringFreed(handle); break;
    case FreeOutcome::AlreadyFreed:
        Breach("engine string " + Text::HexWord(handle) + " released twice");
        break;
    case FreeOutcome::NeverMade:
        Breach("BSString_Free given " + Text::HexWord(handle) +
               ", which BSString_Create never made");
        break;
    }
    Record(std::move(record));
}

// Reports and logs the call but returns normally, so each export using it must still give its
// caller an answer.
static void RecordUnused(const char* name) {
    BeginCall(name);
    Breach(std::string(name) + " called; the plugin never calls it");
    CallRecord record;
    record.type = CallType::Unused;
    record.functionName = name;
    record.pass = State().passesEnded;
    Record(std::move(record));
}

uint32_t __cdecl Sim_GetPlayerObjectHandle() {
    RecordUnused("GetPlayerObjectHandle");
    return State().world.player;
}

uint32_t __cdecl Sim_GetConsoleSelectedRef() {
    RecordUnused("GetConsoleSelectedRef");
    return 0;
}

// The five words are neither read nor logged; the answer is 0 whatever is passed.
uint32_t __cdecl Sim_dyn_cast(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    RecordUnused("dyn_cast");
    return 0;
}

}  // extern "C"
