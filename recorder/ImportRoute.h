// Pointing a module's import of a Windows function elsewhere: the module's
// own code stays as it is, only the address its calls go through changes.
#pragma once

#include <windows.h>

namespace Recorder {

// Points the module's import entry of `function` from `library` (for example
// "KERNEL32.dll") at `replacement`; returns what it pointed at, or null when
// the module does not import it by name.
void* RouteImport(HMODULE module, const char* library, const char* function, void* replacement);

}  // namespace Recorder
