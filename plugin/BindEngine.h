#pragma once

#include <windows.h>

// Loads ScriptDragon.dll, resolves its ten exports into EngineExports and
// registers the plugin. Returns only on success; a missing or incomplete
// engine is a fatal error.
void BindEngine(HMODULE module);
// The first part of BindEngine: loads the engine and resolves and checks the
// ten exports, without registering.
void ResolveEngine();

// The engine library's bare file name, the one argument of both box texts.
extern const char* const engineLibraryName;
// The box texts, formatted with engineLibraryName (and, for the load failure,
// engineDownloadPage): the engine does not load; an export is missing.
extern const char* const loadFailureFormat;
extern const char* const incompleteEngineFormat;
// Ends the load-failure text.
extern const char* const engineDownloadPage;
