// A whole file read into memory, as the check reads the libraries it judges.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Check {

// False with the Windows error when the file cannot be read whole.
bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes, DWORD& error);

}  // namespace Check
