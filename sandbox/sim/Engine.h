// The simulated ScriptDragon engine: the ten engine functions over a World,
// a fully decoded log of every call, the engine contract checked on every
// call, and the script run as a fiber, pass by pass.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sandbox/sim/World.h"

namespace Sim {

enum class ArgKind { Handle, Int, Float, Bool, String };

struct LoggedArg {
    ArgKind kind = ArgKind::Int;
    uint32_t word = 0;    // the argument word as passed
    uint32_t handle = 0;  // for String: the engine string handle found at the word's address
    std::string text;     // for String: the engine string's text
    bool live = false;    // for String: the word was readable and held a live engine string
};

enum class CallType {
    Native,        // Nativecall
    Condition,     // Obscriptcall
    Console,       // ExecuteConsoleCommand
    Wait,          // WaitMs
    StringCreate,  // BSString_Create
    StringFree,    // BSString_Free
    Register,      // RegisterPlugin
    Unused,        // GetPlayerObjectHandle, GetConsoleSelectedRef, dyn_cast
};

struct CallRecord {
    CallType type = CallType::Native;
    std::string className;     // Native
    std::string functionName;  // Native: function; Condition: condition name; Unused: export name
    uint32_t self = 0;         // Native: args[0]; Condition: the reference
    int argCount = 0;          // Native: as passed
    std::vector<uint32_t> words;       // Native: args[0 .. argCount-1] as passed
    std::vector<LoggedArg> args;       // Native: args[1 ..] decoded by the function's kinds
    bool hasResult = false;            // Native: the function has a result word
    uint32_t result = 0;               // Native: result word written
    double conditionValue = 0;         // Condition: value returned
    std::string text;                  // Console: command; StringCreate: text
    uint32_t stringHandle = 0;         // StringCreate: handle made; StringFree: handle given
    int milliseconds = 0;              // Wait
    uint32_t extra[4] = {0, 0, 0, 0};  // Condition: the two trailing words; Console: reference;
                                       // Register: the module handle
    int pass = 0;                      // the pass it fell in (0 before the first WaitMs(0))

    // "Actor.GetActorValue(player, \"oneHanded\") -> 42 (0x42280000)" and the like:
    // handles by World::NameOf, floats shortest-exact, bools with any upper bytes shown.
    std::string Describe(const World& world) const;
};

// The engine state is process-wide, like the real engine's.
struct EngineState {
    World world;
    std::vector<CallRecord> log;
    std::vector<std::string> breaches;  // every contract breach, readable
    bool boolResultNoise = false;       // bool results carry 0xA5A5A500 in their upper bytes
    int passesEnded = 0;                // WaitMs(0) calls so far
    int registerCount = 0;
    HMODULE registeredModule = nullptr;
    bool keepLog = true;  // false: calls are checked but not kept in `log`
};

EngineState& State();

// A fresh world, log and breach list; string bookkeeping and the pass count start over.
// The script, if any, is abandoned.
void Reset();

// The ten functions, declared here from the engine's own contract (what each
// takes and gives back), not from the plugin's header: a plugin that calls one
// with another signature then breaks its runs here instead of agreeing with
// itself. The stand-in DLL exports them under the engine's names.
extern "C" {
void __cdecl Sim_Nativecall(const char* className, const char* functionName, int argCount,
                            uint32_t* args, uint32_t* result);
double __cdecl Sim_Obscriptcall(const char* conditionName, uint32_t reference, uint32_t, uint32_t);
uint32_t __cdecl Sim_GetPlayerObjectHandle();
void __cdecl Sim_ExecuteConsoleCommand(const char* command, uint32_t reference);
uint32_t __cdecl Sim_GetConsoleSelectedRef();
uint32_t __cdecl Sim_dyn_cast(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void __cdecl Sim_RegisterPlugin(HMODULE module);
void __cdecl Sim_WaitMs(int milliseconds);
uint32_t __cdecl Sim_BSString_Create(const char* text);
void __cdecl Sim_BSString_Free(uint32_t handle);
}

// The script. StartScript makes a fiber for the entry (it does not run yet);
// RunPasses resumes it until `passes` more passes have ended with WaitMs(0),
// calling betweenPasses (if set) after each with the number of passes ended so far.
// While a script runs, every engine call made outside its fiber is a breach.
// RegisterPlugin finds the export "main" of the module and starts it this way.
void StartScript(void (*entry)());
bool ScriptStarted();
// Runs the started script up to its first engine call and returns from there,
// the call not yet made; RunPasses later resumes it with that call. This is
// an engine that begins the script inside RegisterPlugin.
void RunScriptToItsFirstCall();
void RunPasses(int passes, const std::function<void(int passesEnded)>& betweenPasses = {});

// Strings made and not yet released.
int LiveStringCount();

// The kinds of a game function's arguments after self, and whether it yields a
// result word (and of which kind); false for a function the game does not have.
bool FunctionKinds(const std::string& className, const std::string& functionName,
                   std::vector<ArgKind>& kinds, bool& hasResult, ArgKind* resultKind = nullptr);

// Whether the function's whole-number argument is a form id, which the
// sandbox writes in hex (0x00058210) as the scenarios and the README do.
bool TakesFormId(const std::string& className, const std::string& functionName);

}  // namespace Sim
