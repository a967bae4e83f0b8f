// A module that only has to exist: the settings reader looks for its INI file
// beside whatever module moduleHandle names.
#include <windows.h>

extern "C" __declspec(dllexport) int IniProbeModule() { return 1; }
