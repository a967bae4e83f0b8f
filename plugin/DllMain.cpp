// The library entry: on process attach keep the module handle and bind to
// the engine; every notification reports success.
#include <windows.h>

#include "platform/ModuleHandle.h"
#include "plugin/BindEngine.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleHandle = instance;
        BindEngine(instance);
    }
    return TRUE;
}
