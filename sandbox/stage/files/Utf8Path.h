// Paths in the sandbox are UTF-8 texts, taken to Windows by its wide
// functions: a game folder or scenario of any name is found as it is.
#pragma once

#include <cstdio>
#include <string>

namespace Stage {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// _wfopen of the UTF-8 path; mode as for fopen.
std::FILE* OpenFile(const std::string& path, const char* mode);

}  // namespace Stage
