/*
 * Converts between byte strings and UTF-16, through a Windows code page or by pairing raw bytes.
 */
#include "text/Utf.h"

#include <windows.h>

namespace Text {

std::wstring Utf16(const std::string& utf8) { return FromCodePage(CP_UTF8, utf8); }

std::string Utf8(const std::wstring& utf16) { return ToCodePage(CP_UTF8, utf16); }

std::wstring FromCodePage(unsigned codePage, const std::string& bytes) {
    // The Windows call rejects a zero length, so empty input is answered first. A failed
    // conversion also gives an empty string, which callers cannot tell apart.
    if (bytes.empty()) return {};
    // The first call only measures. Passing the size instead of -1 keeps embedded nulls and leaves
    // no terminator in the count.
    int length = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), text.data(), length);
    return text;
}

std::string ToCodePage(unsigned codePage, const std::wstring& text) {
    if (text.empty()) return {};
    int length = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (length <= 0) return {};
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

std::wstring FromUtf16Bytes(const std::string& bytes, bool bigEndian) {
    // Halving the size drops an odd last byte.
    std::wstring text(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        auto first = static_cast<unsigned char>(bytes[2 * i]);
        auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian.
        text[i] = wchar_t(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return text;
}

}  // namespace Text
