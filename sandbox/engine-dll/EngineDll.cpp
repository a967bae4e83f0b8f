// The stand-in ScriptDragon.dll: the simulated engine's ten functions under the
// engine's export names (see the .def files made by CMakeLists.txt), and
// Sandbox_Run, which the host calls once the plugin has loaded.
#include <windows.h>

#include <cstdio>

#include "sandbox/sim/Engine.h"
#include "sandbox/stage/command/Run.h"

extern "C" {

// Says at once, unbuffered, that the plugin registered, on the standard
// output with the host's own lines (after those it has printed so far): a
// test can see the line even when the process ends inside the plugin's
// DllMain. The engine
// built with BRAWLRUNE_STARTS_SCRIPT_IN_REGISTER then begins the script at
// once, inside the plugin's DllMain, up to its first engine call.
void __cdecl Engine_RegisterPlugin(HMODULE module) {
    char line[80];
    int length = std::snprintf(line, sizeof line, "engine: RegisterPlugin(module 0x%08lX)\r\n",
                               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(module)));
    DWORD written = 0;
    std::fflush(stdout);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && length > 0)
        WriteFile(out, line, DWORD(length), &written, nullptr);
    Sim::Sim_RegisterPlugin(module);
#ifdef BRAWLRUNE_STARTS_SCRIPT_IN_REGISTER
    Sim::RunScriptToItsFirstCall();
#endif
}

int __cdecl Sandbox_Run(int argc, char** argv) { return Stage::RunSandbox(argc, argv); }

}  // extern "C"
