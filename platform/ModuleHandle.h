#pragma once

#include <windows.h>

// The plugin library's own module handle, stored once at process attach by
// the library entry, before the engine can start the script.
extern HMODULE moduleHandle;
