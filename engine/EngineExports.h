// The ten functions of ScriptDragon.dll that the plugin binds to, and the one
// process-wide table that holds them once the library entry has resolved them.
#pragma once

#include <windows.h>
#include <cstdint>

extern "C" {
typedef void(__cdecl* NativecallFunction)(const char* className, const char* functionName,
                                          int argCount, uint32_t* args, uint32_t* result);
typedef double(__cdecl* ObscriptcallFunction)(const char* conditionName, uint32_t reference,
                                              uint32_t, uint32_t);
typedef uint32_t(__cdecl* GetPlayerObjectHandleFunction)();
typedef void(__cdecl* ExecuteConsoleCommandFunction)(const char* command, uint32_t reference);
typedef uint32_t(__cdecl* GetConsoleSelectedRefFunction)();
typedef uint32_t(__cdecl* dyn_castFunction)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
typedef void(__cdecl* RegisterPluginFunction)(HMODULE module);
typedef void(__cdecl* WaitMsFunction)(int milliseconds);
typedef uint32_t(__cdecl* BSString_CreateFunction)(const char* text);
typedef void(__cdecl* BSString_FreeFunction)(uint32_t handle);
}

// Field order is the lookup order of the binding.
struct EngineExportTable {
    NativecallFunction Nativecall;
    ObscriptcallFunction Obscriptcall;
    GetPlayerObjectHandleFunction GetPlayerObjectHandle;
    ExecuteConsoleCommandFunction ExecuteConsoleCommand;
    GetConsoleSelectedRefFunction GetConsoleSelectedRef;
    dyn_castFunction dyn_cast;
    RegisterPluginFunction RegisterPlugin;
    WaitMsFunction WaitMs;
    BSString_CreateFunction BSString_Create;
    BSString_FreeFunction BSString_Free;
};

// Written once at process attach, read-only afterwards.
extern EngineExportTable EngineExports;

// The export names, in lookup order.
constexpr int engineExportCount = 10;
extern const char* const engineExportNames[engineExportCount];
