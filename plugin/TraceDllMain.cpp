// The trace build's library entry: the release entry's binding with the
// recorder put between the plugin and the engine before RegisterPlugin.
#include <windows.h>

#include "engine/EngineExports.h"
#include "platform/ModuleHandle.h"
#include "plugin/BindEngine.h"
#include "recorder/Recorder.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleHandle = instance;
        ResolveEngine();
        Recorder::StartRecording(instance);
        EngineExports.RegisterPlugin(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        Recorder::FinishRecording();
    }
    return TRUE;
}
