// A plugin that breaks the engine contract on purpose, once, in pass 3, in the
// way the environment variable BRAWLRUNE_FAULT names; otherwise it only asks
// for the player and ends each pass. The sandbox must catch every one.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

using Nativecall = void(__cdecl*)(const char*, const char*, int, uint32_t*, uint32_t*);
using ExecuteConsoleCommand = void(__cdecl*)(const char*, uint32_t);
using DynCast = uint32_t(__cdecl*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
using RegisterPlugin = void(__cdecl*)(HMODULE);
using WaitMs = void(__cdecl*)(int);
using StringCreate = uint32_t(__cdecl*)(const char*);
using StringFree = void(__cdecl*)(uint32_t);

// Filled by DllMain and called without null checks, so it has to be complete before FaultyMain
// runs.
struct {
    Nativecall nativecall;
    ExecuteConsoleCommand console;
    DynCast dynCast;
    WaitMs waitMs;
    StringCreate create;
    StringFree free;
} engine;

template <typename T>
T Export(HMODULE library, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// A name that matches no branch, the empty one included, breaks nothing, and the run stays a plain
// one.
void BreakTheContract(const char* fault, uint32_t player) {
    uint32_t args[3] = {player, 0, 0};
    uint32_t result = 0;
    if (std::strcmp(fault, "leak") == 0) {
        // The returned handle is dropped, so nothing can free this string later.
        engine.create("leaked");
    } else if (std::strcmp(fault, "unknown_call") == 0) {
        engine.nativecall("Actor", "Kill", 1, args, &result);
    } else if (std::strcmp(fault, "dyn_cast") == 0) {
        engine.dynCast(0, 0, 0, 0, 0);
    } else if (std::strcmp(fault, "freed_string") == 0) {
        uint32_t name = engine.create("health");
        engine.free(name);
        // The argument is the address of the variable holding the handle, not the handle itself.
        // The variable still exists during the call; the string behind it has been freed.
        args[1] = uint32_t(reinterpret_cast<uintptr_t>(&name));
        engine.nativecall("Actor", "GetActorValue", 2, args, &result);
    } else if (std::strcmp(fault, "other_command") == 0) {
        engine.console("tgm", 0);
    }
}

}  // namespace

extern "C" void FaultyMain() {
    char fault[32] = "";
    // With the variable unset the buffer keeps its initial empty text, and pass 3 is like the
    // others.
    GetEnvironmentVariableA("BRAWLRUNE_FAULT", fault, sizeof fault);
    // Passes count from 1 and waitMs ends each, so two plain passes come before the fault and
    // plain ones follow it. The loop has no exit of its own.
    for (int pass = 1;; ++pass) {
        uint32_t args[1] = {0};
        uint32_t player = 0;
        engine.nativecall("Game", "GetPlayer", 1, args, &player);
        if (pass == 3) BreakTheContract(fault, player);
        engine.waitMs(0);
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    HMODULE library = LoadLibraryA("ScriptDragon.dll");
    // FALSE makes the load of this plugin fail, so the loader reports an error instead of running
    // it without an engine.
    if (!library) return FALSE;
    engine.nativecall = Export<Nativecall>(library, "Nativecall");
    engine.console = Export<ExecuteConsoleCommand>(library, "ExecuteConsoleCommand");
    engine.dynCast = Export<DynCast>(library, "dyn_cast");
    engine.waitMs = Export<WaitMs>(library, "WaitMs");
    engine.create = Export<StringCreate>(library, "BSString_Create");
    engine.free = Export<StringFree>(library, "BSString_Free");
    // Registration comes last: an engine that starts the plugin from within this call already
    // finds the table filled.
    Export<RegisterPlugin>(library, "RegisterPlugin")(instance);
    return TRUE;
}
