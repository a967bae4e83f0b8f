/*
 * Makes settings files for a test and asks Windows' profile functions what they read from them.
 * Text, from RandomFile or written by hand, becomes bytes in Encoded; IniFolder puts the bytes on
 * disk and hands back a path, which the Windows functions then take. The two listing functions
 * share List, which cuts the one buffer Windows fills into separate strings. What carries over
 * from call to call is the counter behind IniFolder's file names and the caller's random
 * generator, so the files depend on the order they are asked for.
 */
#include "tests/tools/ProfileFiles.h"

#include <windows.h>

#include <cstdio>
#include "sandbox/stage/files/Utf8Path.h"

namespace ToolsTest {

namespace {

constexpr DWORD listCapacity = 1 << 16;

// Windows returns the items one after another, each closed by a null character. For "a=1", "b=2"
// the length is 8: items start at 0 and 4, and at 8 the loop ends. An empty section gives length 0
// and so an empty list.
std::vector<std::wstring> List(const std::vector<wchar_t>& buffer, DWORD length) {
    std::vector<std::wstring> items;
    for (size_t at = 0; at < length && buffer[at] != L'\0';) {
        std::wstring item(buffer.data() + at);
        at += item.size() + 1;
        items.push_back(item);
    }
    return items;
}

// The list must not be empty, as size() - 1 would wrap round. An entry that stands twice in a list
// is picked twice as often.
std::wstring Pick(std::mt19937& random, const std::vector<std::wstring>& choices) {
    return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
}

}  // namespace

std::wstring IniFolder::Write(const std::string& bytes) {
    return WriteAs(L"f" + std::to_wstring(++written) + L".ini", bytes);
}

std::wstring IniFolder::WriteAs(const std::wstring& name, const std::string& bytes) const {
    return Stage::Utf16(folder.Write(Stage::Utf8(name), bytes));
}

std::string Encoded(const std::wstring& text, Encoding encoding) {
    std::string bytes;
    switch (encoding) {
    case Encoding::Ansi:
    case Encoding::Utf8WithMark: {
        UINT codePage = encoding == Encoding::Ansi ? CP_ACP : CP_UTF8;
        if (encoding == Encoding::Utf8WithMark) bytes = "\xEF\xBB\xBF";
        // The first call only measures. The size of the text is passed, so no closing null is
        // counted or written. An empty text or a failed conversion gives 0 and leaves the body
        // empty, with just the mark in front for UTF-8.
        int length = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
        std::string body(size_t(length > 0 ? length : 0), '\0');
        if (length > 0)
            WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), body.data(), length,
                                nullptr, nullptr);
        return bytes + body;
    }
    case Encoding::Utf16LeWithMark:
    case Encoding::Utf16BeWithMark: {
        bool big = encoding == Encoding::Utf16BeWithMark;
        // The mark goes through the same loop as the text, so it gets the right byte order by
        // itself: FF FE for little endian, FE FF for big endian. 'A' (0x0041) becomes 41 00 or 00
        // 41.
        std::wstring marked = L"\xFEFF" + text;
        for (wchar_t c : marked) {
            char high = char(unsigned(c) >> 8), low = char(unsigned(c) & 0xFF);
            bytes += big ? high : low;
            bytes += big ? low : high;
        }
        return bytes;
    }
    }
    return bytes;
}

std::vector<std::wstring> WindowsSectionNames(const std::wstring& path) {
    std::vector<wchar_t> buffer(listCapacity);
    return List(buffer, GetPrivateProfileSectionNamesW(buffer.data(), listCapacity, path.c_str()));
}

std::vector<std::wstring> WindowsSection(const std::wstring& path, const std::wstring& section) {
    std::vector<wchar_t> buffer(listCapacity);
    return List(buffer, GetPrivateProfileSectionW(section.c_str(), buffer.data(), listCapacity,
                                                  path.c_str()));
}

std::wstring WindowsString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key) {
    constexpr DWORD capacity = 4096;
    std::vector<wchar_t> buffer(capacity);
    // The length leaves out the closing null. A longer value is cut to 4095 characters, which
    // still tells a key that is there from `absent`.
    DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), absent, buffer.data(),
                                            capacity, path.c_str());
    return std::wstring(buffer.data(), length);
}

std::string Escaped(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        // A line feed is shown and also starts a new line, so the message keeps the lines of the
        // file.
        if (c == L'\n') {
            out += "\\n\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
            out += code;
        }
    }
    return out;
}

std::wstring RandomFile(std::mt19937& random) {
    static const std::vector<std::wstring> sections = {L"[main]",     L"[MAIN]",     L"[ main ]",
                                                       L"[main] ; x", L"[other]",    L"[]",
                                                       L"[main",      L"x[main]",    L"[ma]in]",
                                                       L"[main]]",    L"[\tmain\t]x"};
    static const std::vector<std::wstring> names = {
        L"k",  L"K",      L"skillGainRate", L"SKILLGAINRATE", L"skilGainRate", L"a b",    L"#x",
        L"[x", L"\x00E9", L"calibrateKey",  L"KhajitBonus",   L"x;y",          L"\x00A0k"};
    static const std::vector<std::wstring> values = {L"1",    L"-5",   L"\"6\"", L"'7'",    L"\"8",
                                                     L"9'",   L"",     L"=",     L"a=b",    L"5 ;c",
                                                     L"0x10", L"\"\"", L"' 4 '", L"\x00FC", L"'\""};
    static const std::vector<std::wstring> spaces = {L"",   L"",   L" ",    L"\t",
                                                     L"\v", L"\f", L"\x1a", L"  "};
    static const std::vector<std::wstring> ends = {L"\n", L"\n", L"\r\n", L"\r"};
    std::wstring text;
    int count = std::uniform_int_distribution<int>(1, 14)(random);
    for (int i = 0; i < count; ++i) {
        std::wstring line;
        // Of ten equally likely numbers, two give a section line and four (6 to 9) a whole key
        // line. The others give one line each without a name, without "=", commented out, or
        // blank.
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
        case 1: line = Pick(random, spaces) + Pick(random, sections); break;
        case 2:
            line = Pick(random, spaces) + L"=" + Pick(random, spaces) + Pick(random, values);
            break;
        case 3: line = Pick(random, spaces) + Pick(random, names) + Pick(random, spaces); break;
        case 4: line = Pick(random, spaces) + L";" + Pick(random, names) + L"=1"; break;
        case 5: line = Pick(random, spaces); break;
        default:
            line = Pick(random, spaces) + Pick(random, names) + Pick(random, spaces) + L"=" +
                   Pick(random, spaces) + Pick(random, values) + Pick(random, spaces);
        }
        text += line + Pick(random, ends);
    }
    return text;
}

}  // namespace ToolsTest
