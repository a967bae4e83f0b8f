// Paths in the sandbox are UTF-8 texts, taken to Windows by its wide
// functions: a game folder or scenario of any name is found as it is.
#pragma once

#include <cstdio>
#include <string>

#include "text/Utf.h"

namespace Stage {

using Text::Utf16;
using Text::Utf8;

// The folder of the running program (the sandbox host, in the build folder),
// with its trailing backslash; empty if unknown.
std::string ProgramFolder();

// _wfopen of the UTF-8 path; mode as for fopen.
std::FILE* OpenFile(const std::string& path, const char* mode);

}  // namespace Stage
