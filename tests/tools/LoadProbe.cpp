// load-probe.exe: does what the plugin does with the engine, from the folder
// it stands in (the application's folder, as the game's is), and prints what
// the Windows loader did: "loaded" and a "missing NAME" line for each of the
// ten functions GetProcAddress does not find, or "cannot load ERROR".
#include <windows.h>

#include <cstdio>

#include "engine/EngineExports.h"

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE engine = LoadLibraryA("ScriptDragon.dll");
    if (!engine) {
        std::printf("cannot load %lu\n", GetLastError());
        return 0;
    }
    std::printf("loaded\n");
    for (const char* name : engineExportNames)
        if (!GetProcAddress(engine, name)) std::printf("missing %s\n", name);
    std::fflush(stdout);
    return 0;
}
