// The trace build's recorder: everything the plugin asks of the engine and of
// Windows, with the answers, written pass by pass to brawlrune-trace.log
// beside the plugin. The release build links none of it.
#pragma once

#include <windows.h>

namespace Recorder {

// At process attach, once the engine's exports are resolved and before
// RegisterPlugin: opens the trace (the one of the session before is kept as
// brawlrune-trace.1.log), routes EngineExports and the plugin's settings and
// key reads through the recorder. Without a trace file the plugin plays all
// the same, recording nothing.
void StartRecording(HMODULE module);

// At process detach: writes out every whole pass still in the buffer.
void FinishRecording();

}  // namespace Recorder
