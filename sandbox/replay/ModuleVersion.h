#pragma once

#include <windows.h>

#include <string>

namespace Replay {

// The version a loaded module's version resource gives ("1.1.0"), or empty.
std::string ModuleVersion(HMODULE module);

}  // namespace Replay
