#pragma once

#include <windows.h>

// The plugin library's own module handle, stored once at process attach.
extern HMODULE moduleHandle;
