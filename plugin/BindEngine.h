#pragma once

#include <windows.h>

// Loads ScriptDragon.dll, resolves its ten exports into EngineExports and
// registers the plugin. Returns only on success; a missing or incomplete
// engine is a fatal error.
void BindEngine(HMODULE module);

// Ends the load-failure text.
extern const char* const engineDownloadPage;
