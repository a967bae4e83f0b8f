#include "sandbox/stage/files/IniCheck.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "sandbox/stage/files/CallerPath.h"
#include "sandbox/stage/files/FileAccess.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "sandbox/stage/scenario/SettingsKeys.h"
#include "text/IniLines.h"

namespace Stage {

namespace {

constexpr size_t mostBytesRead = 1 << 20;
constexpr size_t linesNamed = 3;
constexpr size_t quotedLength = 40;
constexpr DWORD listCapacity = 65536;

// A byte no text file holds: a control character other than tab, CR and LF.
bool Binary(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
}

// UTF-16 text, which the profile functions read as such.
bool HasUtf16Mark(const std::string& text) {
    return text.size() >= 2 &&
           ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

std::string Quoted(std::string line) {
    if (line.size() > quotedLength) line = line.substr(0, quotedLength) + "...";
    return "\"" + line + "\"";
}

// The section names of the file, as the profile functions find them.
std::vector<std::wstring> Sections(const std::wstring& file) {
    std::wstring list(listCapacity, L'\0');
    DWORD length = GetPrivateProfileSectionNamesW(list.data(), listCapacity, file.c_str());
    std::vector<std::wstring> names;
    for (size_t at = 0; at < length && list[at];) {
        names.emplace_back(list.c_str() + at);
        at += names.back().size() + 1;
    }
    return names;
}

// The profile functions take a bare or relative name as one in the Windows folder.
std::wstring FullPath(const std::wstring& path) {
    std::wstring full(listCapacity, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), listCapacity, full.data(), nullptr);
    if (length == 0 || length >= listCapacity) return path;
    full.resize(length);
    return full;
}

bool HasKey(const std::wstring& file, const char* key) {
    const wchar_t* absent = L"\x01";
    wchar_t value[64] = L"";
    GetPrivateProfileStringW(L"main", Utf16(key).c_str(), absent, value, 64, file.c_str());
    return std::wstring(value) != absent;
}

// Whether the file's lines can be judged as text: not UTF-16, and no binary
// byte, the first of which is a problem.
bool CheckIsText(const std::string& path, const std::string& text,
                 std::vector<std::string>& problems) {
    if (HasUtf16Mark(text)) return false;
    for (size_t at = 0; at < text.size(); ++at)
        if (Binary(static_cast<unsigned char>(text[at]))) {
            char where[96];
            std::snprintf(where, sizeof where, "holds binary bytes (0x%02X at byte %zu)",
                          static_cast<unsigned char>(text[at]), at);
            problems.push_back(path + ": not a text file: it " + where);
            return false;
        }
    return true;
}

// No [main] section, or none of the plugin's keys under it, as the profile
// functions read the file.
void CheckMainSection(const std::string& path, std::vector<std::string>& problems) {
    std::wstring file = FullPath(Utf16(WindowsPath(path)));
    bool hasMain = false;
    std::string others;
    for (const std::wstring& section : Sections(file)) {
        if (_wcsicmp(section.c_str(), L"main") == 0)
            hasMain = true;
        else
            others += (others.empty() ? "[" : ", [") + Utf8(section) + "]";
    }
    if (!hasMain) {
        problems.push_back(path + ": no [main] section" +
                           (others.empty() ? std::string() : " (it has " + others + ")") +
                           ": the plugin reads 0 for every setting");
    } else {
        bool anyKey = false;
        for (const std::string& key : SettingKeyNames())
            anyKey = anyKey || HasKey(file, key.c_str());
        if (!anyKey)
            problems.push_back(path +
                               ": none of the plugin's settings stands under [main]: it reads "
                               "0 for every one");
    }
}

// The lines that are neither a [section] nor key=value, as the profile
// functions take the lines apart: the first few named, the rest counted.
void CheckLines(const std::string& path, const std::string& text,
                std::vector<std::string>& problems) {
    size_t badLines = 0;
    for (const Text::IniLine& line : Text::ProfileLines(Text::ProfileText(text))) {
        if (line.kind != Text::LineKind::NoEquals) continue;
        if (++badLines <= linesNamed)
            problems.push_back(path + ":" + std::to_string(line.number) +
                               ": neither a [section] nor key=value: " + Quoted(Utf8(line.name)));
    }
    if (badLines > linesNamed)
        problems.push_back(path + ": and " + std::to_string(badLines - linesNamed) +
                           " more such lines");
}

}  // namespace

std::vector<std::string> IniFileProblems(const std::string& path) {
    std::vector<std::string> problems;
    std::string text;
    if (!ReadFileStart(path, mostBytesRead, text).empty()) return problems;
    bool textFile = CheckIsText(path, text, problems);
    CheckMainSection(path, problems);
    if (textFile) CheckLines(path, text, problems);
    return problems;
}

}  // namespace Stage
