// UTF-8 texts (the sandbox's paths and words, the check's own texts) and the
// UTF-16 of Windows' wide functions.
#pragma once

#include <string>

namespace Text {

std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

}  // namespace Text
