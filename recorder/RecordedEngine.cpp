// The engine's ten exports as the trace build calls them: each goes on to the
// engine's own function with the same arguments, in the same order, and its
// call and answer are recorded.
#include <cstring>

#include "engine/EngineExports.h"
#include "engine/NativeCallBlock.h"
#include "recorder/Internal.h"

namespace Recorder::Internal {

namespace {

using namespace TraceFormat;

// Holds the table as it was before routing. The wrappers must call through this copy: a call
// through EngineExports would land in the same wrapper again.
EngineExportTable engine;  // the engine's own functions

// Zero-based positions in the export table's field order (Nativecall is 0). They are written into
// the trace, so they must follow any change of that order.
constexpr int unusedPlayerHandle = 2;  // indexes of engineExportNames
constexpr int unusedSelectedRef = 4;
constexpr int unusedDynCast = 5;

// The most words an event holds; a longer call keeps its count and these.
constexpr int wordsKept = nativeCallWordsKept;
static_assert(wordsKept == nativeCallArgCapacity, "an event holds every word of the call block");

extern "C" {

// The argument words are copied before the engine runs and the result is read after it, so the
// event shows what was passed even if the engine writes to the block.
void __cdecl RecordedNativecall(const char* className, const char* functionName, int argCount,
                                uint32_t* args, uint32_t* result) {
    uint32_t classText = 0, functionText = 0;
    uint8_t mask = 0;
    CallTexts(className, functionName, classText, functionText, mask);
    // Limits only what is stored: an argCount of 11 keeps 8 words and -1 keeps none, while the
    // event still records argCount itself.
    int kept = argCount < 0 ? 0 : argCount > wordsKept ? wordsKept : argCount;
    uint32_t words[wordsKept];
    for (int i = 0; i < kept && args; ++i) {
        words[i] = args[i];
        // The word is the address of the handle word, as the call layer makes it.
        if ((mask >> i) & 1u)
            std::memcpy(&words[i], reinterpret_cast<const void*>(uintptr_t(args[i])), 4);
    }
    // With null args the loop above filled nothing, so no word may be written out.
    if (!args) kept = 0;
    engine.Nativecall(className, functionName, argCount, args, result);
    // Two single bytes (kind and mask) and a varint each for class, function, count, every kept
    // word and the result: with 8 words at most 2 + 12 * 5 = 62 bytes.
    uint8_t* at = Begin(2 + (3 + uint32_t(kept) + 1) * longestVarint);
    if (!at) return;
    at = PutByte(at, nativeCall);
    at = PutVarint(at, classText);
    at = PutVarint(at, functionText);
    at = PutZigzag(at, argCount);
    at = PutByte(at, mask);
    for (int i = 0; i < kept; ++i) at = PutVarint(at, words[i]);
    // A null result pointer is recorded as 0, the same as a true zero answer.
    End(PutVarint(at, result ? *result : 0));
}

double __cdecl RecordedObscriptcall(const char* conditionName, uint32_t reference, uint32_t word2,
                                    uint32_t word3) {
    double value = engine.Obscriptcall(conditionName, reference, word2, word3);
    // Numbering comes before Begin because a new text is defined first, and that must not fall
    // inside this event.
    uint32_t name = TextNumber(conditionName);
    uint8_t* at = Begin(1 + 4 * longestVarint + 8);
    if (!at) return value;
    // The double is stored as its raw bits, so negative zero and NaN payloads survive.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    at = PutByte(at, conditionCall);
    at = PutVarint(at, name);
    at = PutVarint(at, reference);
    at = PutVarint(at, word2);
    at = PutVarint(at, word3);
    End(PutU64(at, bits));
    return value;
}

void __cdecl RecordedExecuteConsoleCommand(const char* command, uint32_t reference) {
    engine.ExecuteConsoleCommand(command, reference);
    uint32_t text = TextNumber(command);
    if (uint8_t* at = Begin(1 + 2 * longestVarint))
        End(PutVarint(PutVarint(PutByte(at, consoleCommand), text), reference));
}

// WaitMs(0) ends the pass: it is written down before the game goes on.
void __cdecl RecordedWaitMs(int milliseconds) {
    // The wait belongs to the pass it ends, so it is written before EndPass closes that pass.
    // TellStop follows because EndPass may be what stops the recording.
    if (uint8_t* at = Begin(1 + longestVarint)) End(PutZigzag(PutByte(at, wait), milliseconds));
    if (milliseconds == 0) {
        EndPass();
        TellStop();
    }
    engine.WaitMs(milliseconds);
}

// Without a trace, the first wait tells why, then the engine's own is used.
void __cdecl NoticeWaitMs(int milliseconds) {
    // Restored before anything else, so later waits through the table bypass this function.
    EngineExports.WaitMs = engine.WaitMs;
    TellStop();
    engine.WaitMs(milliseconds);
}

// The engine goes first because the event needs the handle it returns.
uint32_t __cdecl RecordedBSString_Create(const char* text) {
    uint32_t handle = engine.BSString_Create(text);
    uint32_t number = TextNumber(text);
    if (uint8_t* at = Begin(1 + 2 * longestVarint))
        End(PutVarint(PutVarint(PutByte(at, stringCreate), number), handle));
    return handle;
}

void __cdecl RecordedBSString_Free(uint32_t handle) {
    engine.BSString_Free(handle);
    if (uint8_t* at = Begin(1 + longestVarint)) End(PutVarint(PutByte(at, stringFree), handle));
}

void __cdecl RecordedRegisterPlugin(HMODULE module) {
    // Recorded ahead of the call, since registering lets the engine start the script, whose events
    // go to the same buffer.
    if (uint8_t* at = Begin(1 + longestVarint))
        End(PutVarint(PutByte(at, registerPlugin), uint32_t(uintptr_t(module))));
    engine.RegisterPlugin(module);
}

// Shared by three exports; only the index and the answer are kept, not the arguments.
void RecordUnused(int index, uint32_t result) {
    if (uint8_t* at = Begin(2 + longestVarint))
        End(PutVarint(PutByte(PutByte(at, unusedExport), uint8_t(index)), result));
}

uint32_t __cdecl RecordedGetPlayerObjectHandle() {
    uint32_t result = engine.GetPlayerObjectHandle();
    RecordUnused(unusedPlayerHandle, result);
    return result;
}

uint32_t __cdecl RecordedGetConsoleSelectedRef() {
    uint32_t result = engine.GetConsoleSelectedRef();
    RecordUnused(unusedSelectedRef, result);
    return result;
}

uint32_t __cdecl RecordedDynCast(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    uint32_t result = engine.dyn_cast(a, b, c, d, e);
    RecordUnused(unusedDynCast, result);
    return result;
}

}  // extern "C"

}  // namespace

void RecordEngineCalls() {
    // The copy must precede the replacements, and this must run only once: a second run would save
    // the wrappers as the engine's functions and they would call themselves without end.
    engine = EngineExports;
    EngineExports.Nativecall = RecordedNativecall;
    EngineExports.Obscriptcall = RecordedObscriptcall;
    EngineExports.GetPlayerObjectHandle = RecordedGetPlayerObjectHandle;
    EngineExports.ExecuteConsoleCommand = RecordedExecuteConsoleCommand;
    EngineExports.GetConsoleSelectedRef = RecordedGetConsoleSelectedRef;
    EngineExports.dyn_cast = RecordedDynCast;
    EngineExports.RegisterPlugin = RecordedRegisterPlugin;
    EngineExports.WaitMs = RecordedWaitMs;
    EngineExports.BSString_Create = RecordedBSString_Create;
    EngineExports.BSString_Free = RecordedBSString_Free;
}

void RouteWaitForNotice() {
    // NoticeWaitMs takes the real WaitMs from this copy; the other entries stay the engine's own.
    engine = EngineExports;
    EngineExports.WaitMs = NoticeWaitMs;
}

}  // namespace Recorder::Internal
