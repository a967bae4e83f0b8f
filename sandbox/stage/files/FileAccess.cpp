/*
 * Checks, reads and writes files for the caller, and turns a failure into a short phrase for a
 * message. A path goes through WindowsPath and then Utf16 before Windows sees it, and a folder
 * named in a phrase goes back through CallerPath. An empty result means no problem was found.
 */
#include "sandbox/stage/files/FileAccess.h"

#include <windows.h>

#include <algorithm>

#include "platform/Handles.h"
#include "sandbox/stage/files/CallerPath.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Stage {

namespace {

// A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set, so it must be ruled out
// before the directory bit is tested.
bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder part of a path (up to its last separator), or empty.
std::wstring FolderOf(const std::wstring& path) {
    // The separator stays on: Z:\a\b.txt gives Z:\a\, and a bare b.txt gives nothing.
    size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

std::string SystemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length && text ? std::wstring(text, length) : L"";
    if (text) LocalFree(text);
    // System messages usually end in a full stop and a line break: in English, error 5 becomes
    // "Access is denied (Windows error 5)".
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    std::string code = "Windows error " + std::to_string(error);
    return words.empty() ? code : Utf8(words) + " (" + code + ")";
}

namespace {

// The reason for the error a file function gave on `path`.
std::string Reason(DWORD error, const std::wstring& path) {
    // Opening a folder as a file fails with access denied, so this comes before the switch. The
    // error arrives as a value because this lookup may replace the thread's last error.
    if (IsFolder(path)) return "it is a folder";
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "no such file";
    case ERROR_PATH_NOT_FOUND: return "no such folder " + CallerPath(Utf8(FolderOf(path)));
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_SHARING_VIOLATION: return "another program holds it open";
    case ERROR_INVALID_NAME: return "not a valid file name";
    default: return SystemErrorText(error);
    }
}

}  // namespace

std::string ReadProblem(const std::string& path) {
    std::wstring wide = Utf16(WindowsPath(path));
    if (IsFolder(wide)) return "it is a folder";
    Platform::Handle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Reason(GetLastError(), wide);
    return {};
}

std::string WriteProblem(const std::string& path) {
    std::wstring wide = Utf16(WindowsPath(path));
    if (IsFolder(wide)) return "it is a folder";
    std::wstring folder = FolderOf(wide);
    // A bare name has no folder part and goes in the current directory, so there is nothing to
    // look up.
    if (!folder.empty() && !IsFolder(folder)) return "no such folder " + CallerPath(Utf8(folder));
    return {};
}

std::string WriteTextFile(const std::string& path, const std::string& text) {
    std::wstring wide = Utf16(WindowsPath(path));
    // CREATE_ALWAYS empties an existing file at once, so a failed write does not leave the old
    // text.
    Platform::Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Reason(GetLastError(), wide);
    DWORD written = 0;
    if (!WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr) ||
        written != text.size())
        return SystemErrorText(GetLastError());
    return {};
}

std::string ReadFileStart(const std::string& path, size_t most, std::string& text) {
    std::wstring wide = Utf16(WindowsPath(path));
    if (IsFolder(wide)) return "it is a folder";
    Platform::Handle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Reason(GetLastError(), wide);
    text.clear();
    char buffer[65536];
    DWORD got = 0;
    // Reads pieces of at most 64 KB up to the limit or the end of the file: with `most` at 100000,
    // a large file typically gives 65536 bytes, then 34464.
    while (text.size() < most &&
           ReadFile(file.get(), buffer, DWORD(std::min(sizeof buffer, most - text.size())), &got,
                    nullptr) &&
           got > 0)
        text.append(buffer, got);
    return {};
}

}  // namespace Stage
