/*
 * Works out whether Windows redirects the game from its settings file to a copy in the
 * VirtualStore, and tells the player. SettingsTheGameReads goes from the cheap questions to the
 * costly one: whether the path is protected, whether a copy exists, and only then what the
 * program's file and manifest say. TellVirtualStore puts the resulting SettingsRead into words and
 * examines nothing itself.
 */
#include "tools/check/install/VirtualStore.h"

#include <windows.h>

#include "platform/Handles.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

constexpr const char* levelElement = "requestedExecutionLevel";
constexpr const wchar_t* storeFolder = L"VirtualStore\\";
// The manifest Windows takes when it starts a program.
constexpr WORD processManifestId = 1;
constexpr WORD manifestType = 24;  // RT_MANIFEST
constexpr DWORD variableCapacity = 32768;

std::wstring Variable(const wchar_t* name) {
    std::wstring value(variableCapacity, L'\0');
    DWORD length = GetEnvironmentVariableW(name, value.data(), variableCapacity);
    // On success the length leaves out the closing null; when the buffer is too small it is the
    // size needed, which is at least the capacity. Both that case and a missing variable give an
    // empty text.
    if (length == 0 || length >= variableCapacity) return L"";
    value.resize(length);
    return value;
}

// An empty folder stays empty, so that callers can still tell a missing variable from a path.
std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// The manifest's text without its comments.
std::string WithoutComments(const std::string& text) {
    std::string kept;
    size_t at = 0;
    // For "a<!--b-->c" the comment opens at 1 and closes at 6, so the search goes on at 9 and "ac"
    // is kept.
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", at)) {
        kept += text.substr(at, open - at);
        // Starts after the four opening characters, so that their own dashes cannot serve as part
        // of the end.
        size_t close = text.find("-->", open + 4);
        // A comment that is never closed takes the rest of the text with it.
        if (close == std::string::npos) return kept;
        at = close + 3;
    }
    return kept + text.substr(at);
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// The process manifest of the program loaded as data: no code of it runs.
std::string ManifestOf(const std::wstring& path) {
    Platform::LoadedModule loaded(
        LoadLibraryExW(LongPathForm(path).c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!loaded) return "";
    HMODULE module = loaded.get();
    std::string text;
    HRSRC found =
        FindResourceW(module, MAKEINTRESOURCEW(processManifestId), MAKEINTRESOURCEW(manifestType));
    HGLOBAL resource = found ? LoadResource(module, found) : nullptr;
    const void* bytes = resource ? LockResource(resource) : nullptr;
    // The resource has a size and no promised closing null, so the length is given. The copy also
    // lets the text outlive the loaded module.
    if (bytes) text.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
    return text;
}

}  // namespace

bool AsksExecutionLevel(const std::string& manifest) {
    std::string text = WithoutComments(manifest);
    // Each element's name, with or without a namespace prefix
    // ("<ms_asmv2:requestedExecutionLevel").
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        // Stops at the first character no name can have. A closing tag has its slash there, which
        // leaves the name empty and matches nothing.
        size_t end = open + 1;
        while (end < text.size() && IsNameCharacter(text[end])) ++end;
        std::string name = text.substr(open + 1, end - open - 1);
        size_t colon = name.rfind(':');
        // The whole name after the last colon must be equal, case included, so a longer name that
        // merely contains the element's name does not count.
        if ((colon == std::string::npos ? name : name.substr(colon + 1)) == levelElement)
            return true;
    }
    return false;
}

ProgramView ViewOfProgram(const std::wstring& path) {
    ProgramView view;
    DWORD type = 0;
    // Fails for a file that is not an executable program, a DLL among them; the view then stays
    // unread and Virtualized answers false.
    if (!GetBinaryTypeW(LongPathForm(path).c_str(), &type)) return view;
    view.read = true;
    view.is32Bit = type == SCS_32BIT_BINARY;
    view.asksLevel = AsksExecutionLevel(ManifestOf(path));
    return view;
}

bool Virtualized(const ProgramView& program) {
    return program.read && program.is32Bit && !program.asksLevel;
}

bool InProtectedFolder(const std::wstring& path,
                       const std::vector<std::wstring>& protectedFolders) {
    // The trailing backslash of each folder matters: "C:\Program Files\" does not match
    // "C:\Program Files Extra\x", which it would without it. The path must be longer than the
    // folder, which also keeps the comparison inside the path.
    for (const std::wstring& folder : protectedFolders)
        if (!folder.empty() && path.size() > folder.size() &&
            CompareStringOrdinal(path.c_str(), int(folder.size()), folder.c_str(),
                                 int(folder.size()), TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

std::vector<std::wstring> ProtectedFolders() {
    std::vector<std::wstring> folders;
    // A variable that is not set adds no entry, as with ProgramFiles(x86) on a 32-bit Windows.
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"SystemRoot"}) {
        std::wstring folder = WithBackslash(Variable(name));
        if (!folder.empty()) folders.push_back(folder);
    }
    return folders;
}

std::wstring VirtualStorePathOf(const std::wstring& path, const std::wstring& localAppData) {
    // The shortest path accepted is like "C:\x". A network path fails at its second character, and
    // the test of the size comes before the characters are read.
    if (localAppData.empty() || path.size() < 4 || path[1] != L':' || path[2] != L'\\') return L"";
    return WithBackslash(localAppData) + storeFolder + path.substr(3);
}

std::wstring LocalAppData() { return Variable(L"LOCALAPPDATA"); }

SettingsRead SettingsTheGameReads(const std::wstring& program, const std::wstring& iniPath) {
    SettingsRead read;
    read.path = iniPath;
    if (!InProtectedFolder(iniPath, ProtectedFolders())) return read;
    std::wstring copy = VirtualStorePathOf(iniPath, LocalAppData());
    if (copy.empty() || !IsFile(copy)) return read;
    // Kept even when the game is not redirected, because TellVirtualStore then explains why the
    // copy has no effect.
    read.storeCopy = copy;
    read.program = ViewOfProgram(program);
    read.redirected = Virtualized(read.program);
    if (read.redirected) read.path = copy;
    return read;
}

}  // namespace Check

namespace Check {

namespace {

// Asks in the same order as Virtualized. It is called only when the game is not redirected, so
// after the first two tests the manifest is the one reason left.
std::wstring WhyNot(const ProgramView& program) {
    if (!program.read) return L"the check cannot read it as a program";
    if (!program.is32Bit) return L"it is no 32-bit program, and Windows redirects only those";
    return L"its manifest asks for an execution level, which turns the redirection off";
}

}  // namespace

void TellVirtualStore(const SettingsRead& read, const std::wstring& iniPath,
                      const std::wstring& programName, Report& report) {
    if (read.storeCopy.empty()) return;
    if (read.redirected) {
        Say(report, L"  The game reads its settings from the VirtualStore copy " + read.storeCopy +
                        L": " + programName +
                        L" is a 32-bit program whose manifest asks for no execution level, so "
                        L"Windows, which lets it write to no file in " +
                        FolderOf(iniPath) +
                        L", redirects it there (when it runs as administrator, it reads " +
                        iniPath + L").");
        return;
    }
    Say(report, L"  " + read.storeCopy +
                    L" is a VirtualStore copy: an editor without administrator rights shows you "
                    L"that file as " +
                    iniPath + L", but " + programName + L" is not redirected to it (" +
                    WhyNot(read.program) + L").");
}

}  // namespace Check
