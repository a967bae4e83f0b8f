// What the parts of the simulated engine share among themselves; not for callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"

namespace Sim::Internal {

enum class ResultKind { None, Handle, Int, Float, Bool };

// An argument word decoded by its kind, as a handler sees it.
struct Arg {
    uint32_t word = 0;
    float number = 0;         // Float
    const std::string* text;  // String: the live engine string's text (an empty text if not live)
};

constexpr int maxFunctionArgs = 4;  // after self
// The most argument words any game function takes, self included: no more are
// read of a call, whatever its count says.
constexpr int longestCallWords = 1 + maxFunctionArgs;

// The answer of a handler: the result word, written only for functions with a result.
using Handler = uint32_t (*)(World& world, uint32_t self, const Arg* args);

struct FunctionInfo {
    const char* className;
    const char* functionName;
    int argKindCount;
    ArgKind argKinds[maxFunctionArgs];
    ResultKind result;
    Handler handler;
};

// nullptr for a function the game does not have.
const FunctionInfo* FindFunction(const char* className, const char* functionName);

// Condition functions: nullptr for an unknown name.
using ConditionHandler = double (*)(const ActorState& actor);
ConditionHandler FindCondition(const char* conditionName);

// Console commands: false if the text is not one the game takes.
bool RunConsoleCommand(World& world, const std::string& command);

// Engine strings.
uint32_t CreateString(const char* text);
enum class FreeOutcome { Freed, AlreadyFreed, NeverMade };
FreeOutcome FreeString(uint32_t handle, std::string* text);
// What a handle that is not alive is: AlreadyFreed or NeverMade (Freed if alive).
FreeOutcome StringStatus(uint32_t handle);
const std::string* LiveStringText(uint32_t handle);  // nullptr if not alive
void ResetStrings();
int LiveStrings();

// Contract checks.
void Breach(std::string text);
// Called first by every engine function but BSString_Free: the fiber check and the
// check that the strings of the last call are gone. The call is named `name`, or
// `name.function` when a function is given; either may be null.
void BeginCall(const char* name, const char* function = nullptr);
// In BeginCall: hands control back when RunScriptToItsFirstCall waits for this call.
void PauseAtFirstCallIfAsked();
// The fiber check alone, for BSString_Free.
void CheckFiber(const char* name);
// A string argument: reads the handle word behind `word` if the memory is readable.
// Returns the text of the live string, or nullptr (and `handle` 0 if unreadable).
const std::string* ReadStringArgument(uint32_t word, uint32_t* handle, bool* readable);
// A live string used by the call just made; it must be gone before the next call.
// The names must outlive the check (the function table's own).
void NoteStringUsed(uint32_t handle, const char* className, const char* functionName);
void NoteStringFreed(uint32_t handle);
void ResetChecks();

// The script fiber.
bool OnScriptFiber();
void ResetScript();

// Appends to the log unless the log is off.
void Record(CallRecord&& record);

// "Class.Function" (or the name alone), safe for null texts.
std::string CallName(const char* name, const char* function = nullptr);

}  // namespace Sim::Internal
