// UTF-8 texts (the sandbox's paths and words, the check's own texts) and the
// UTF-16 of Windows' wide functions; the bytes of a file in a code page, or
// in UTF-16 of either byte order, as wide text.
#pragma once

#include <string>

namespace Text {

std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

// Bytes in the Windows code page `codePage` (CP_ACP, CP_UTF8, ...) as wide
// text, and back; empty where Windows cannot convert them.
std::wstring FromCodePage(unsigned codePage, const std::string& bytes);
std::string ToCodePage(unsigned codePage, const std::wstring& text);
// Bytes of UTF-16 as wide text: two bytes a character, the low byte first
// or (`bigEndian`) last; an odd last byte is left out.
std::wstring FromUtf16Bytes(const std::string& bytes, bool bigEndian);

}  // namespace Text
