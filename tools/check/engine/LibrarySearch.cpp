#include "tools/check/engine/LibrarySearch.h"

#include <windows.h>

#include <vector>
#include "platform/Handles.h"

namespace Check {

namespace {

constexpr const wchar_t* apiSetPrefixes[] = {L"api-ms-win-", L"ext-ms-"};
constexpr DWORD pathCapacity = 32768;

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

std::wstring Folder(UINT(WINAPI* get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH + 1];
    UINT length = get(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return L"";
    return WithBackslash(std::wstring(buffer, length));
}

// The libraries Windows (7 to 11) maps from its own folder whatever else is
// there: its known libraries, the same on every version.
constexpr const wchar_t* knownLibraries[] = {
    L"advapi32.dll", L"clbcatq.dll",  L"combase.dll",  L"comdlg32.dll",   L"gdi32.dll",
    L"imagehlp.dll", L"imm32.dll",    L"kernel32.dll", L"kernelbase.dll", L"msctf.dll",
    L"msvcrt.dll",   L"normaliz.dll", L"nsi.dll",      L"ntdll.dll",      L"ole32.dll",
    L"oleaut32.dll", L"psapi.dll",    L"rpcrt4.dll",   L"sechost.dll",    L"setupapi.dll",
    L"shell32.dll",  L"shlwapi.dll",  L"user32.dll",   L"wldap32.dll",    L"ws2_32.dll"};

bool IsKnownLibrary(const std::wstring& fileName) {
    for (const wchar_t* known : knownLibraries)
        if (fileName == known) return true;
    return false;
}

std::vector<std::wstring> PathFolders() {
    std::vector<wchar_t> buffer(pathCapacity);
    DWORD length = GetEnvironmentVariableW(L"PATH", buffer.data(), pathCapacity);
    std::vector<std::wstring> folders;
    if (length == 0 || length >= pathCapacity) return folders;
    std::wstring path(buffer.data(), length);
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        if (end > start) folders.push_back(WithBackslash(path.substr(start, end - start)));
        start = end + 1;
    }
    return folders;
}

// An API set is no file: the loader maps its name to the library that hosts
// it on this Windows, from a table of the system's own. The check asks the
// system for that library, which is one of its own (already loaded in most
// cases), by loading the name from the system folder alone, as the loader
// resolves it; the host's exports are then read from its file. A set this
// Windows does not have is not installed.
FoundLibrary ApiSetHost(const std::wstring& file) {
    // Only the system folder is searched: no other library of that name
    // (one beside the check, say) is ever started.
    Platform::LoadedModule host(
        LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!host) return FoundLibrary{};
    std::vector<wchar_t> path(pathCapacity);
    DWORD length = GetModuleFileNameW(host.get(), path.data(), pathCapacity);
    // Where the system names no file, the set counts as there, and its
    // functions as unknowable.
    if (length == 0 || length >= pathCapacity) return FoundLibrary{true, true, L""};
    return FoundLibrary{true, true, std::wstring(path.data(), length)};
}

}  // namespace

// What to install for a library that is not on this machine.
std::wstring InstallAdvice(const std::wstring& file) {
    std::wstring lower = LowerCase(file);
    for (const wchar_t* runtime :
         {L"msvcr", L"msvcp", L"vcruntime", L"concrt", L"vcomp", L"api-ms-win-crt-"})
        if (lower.rfind(runtime, 0) == 0)
            return L"Install the Microsoft Visual C++ Redistributable (x86).";
    for (const wchar_t* directx : {L"d3dx", L"xinput", L"x3daudio", L"xaudio", L"d3dcompiler_"})
        if (lower.rfind(directx, 0) == 0) return L"Install the DirectX End-User Runtime.";
    return L"Put " + file + L" into the game folder, or install what it comes with.";
}

bool IsApiSet(const std::wstring& file) {
    std::wstring lower = LowerCase(file);
    for (const wchar_t* prefix : apiSetPrefixes)
        if (lower.rfind(prefix, 0) == 0) return true;
    return false;
}

std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    return text;
}

std::wstring LibraryFileName(const std::wstring& name) {
    size_t slash = name.find_last_of(L"\\/");
    size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return name + L".dll";
    return name;
}

FoundLibrary FindLibrary(const std::wstring& name, const std::wstring& gameFolder) {
    std::wstring file = LibraryFileName(name);
    std::wstring lower = LowerCase(file);
    if (IsApiSet(lower)) return ApiSetHost(file);
    // A name with a folder in it is taken as it is.
    if (file.find_first_of(L"\\/") != std::wstring::npos)
        return FoundLibrary{IsFile(file), false, file};

    std::wstring system = Folder(GetSystemDirectoryW);
    std::wstring windows = Folder(GetWindowsDirectoryW);
    if (!system.empty() && IsKnownLibrary(lower) && IsFile(system + file))
        return FoundLibrary{true, true, system + file};
    std::vector<std::wstring> folders = {gameFolder, system};
    if (!windows.empty()) folders.push_back(windows + L"System\\");
    folders.push_back(windows);
    for (const std::wstring& folder : PathFolders()) folders.push_back(folder);
    for (const std::wstring& folder : folders) {
        if (folder.empty() || !IsFile(folder + file)) continue;
        std::wstring at = LowerCase(folder);
        bool inSystem = at == LowerCase(system) || at == LowerCase(windows) ||
                        at == LowerCase(windows + L"System\\");
        return FoundLibrary{true, inSystem, folder + file};
    }
    return FoundLibrary{};
}

}  // namespace Check
