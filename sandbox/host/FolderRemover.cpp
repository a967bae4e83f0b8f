/*
 * Splits the removal of a folder between two processes of the same program. RemoveWhenDone runs in
 * the host and writes its process id and the folder on a new command line; RemoveGameFolderOf runs
 * in the copy, checks these arguments, waits on that process and deletes the tree. The command
 * line is their one link, so its word, order and quoting must match on both sides. GameFolderName
 * both names a folder and, through IsOwnGameFolder, vets one before anything is deleted.
 */
#include "sandbox/host/FolderRemover.h"

#include <windows.h>

#include <cstdlib>

#include "platform/Handles.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/FileAccess.h"
#include "sandbox/stage/files/TreeRemover.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Host {

const char* const removeGameFolderWord = "--remove-game-folder";

namespace {

using Stage::Utf16;

// A file the ended host's process still held may take a moment to let go.
constexpr int removeAttempts = 50;
constexpr DWORD removeRetryMs = 100;

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Only a folder that a host of process `pid` names for itself, never another.
bool IsOwnGameFolder(unsigned long pid, const std::string& folder) {
    std::string name = GameFolderName(pid, "");
    name.pop_back();  // the trailing backslash
    if (name.empty() || folder.size() < name.size() + 2) return false;
    if (folder.compare(0, name.size(), name) != 0 || folder.back() != '\\') return false;
    return AllDigits(folder.substr(name.size(), folder.size() - name.size() - 1));
}

}  // namespace

std::string GameFolderName(unsigned long pid, const std::string& tag) {
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return {};
    return Stage::Utf8(temp) + "brawlrune-game-" + std::to_string(pid) + "-" + tag + "\\";
}

std::string RemoveWhenDone(const std::string& folder) {
    wchar_t self[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) return "cannot find the host's own program";
    // The folder ends in a backslash, which would escape a quote right after it. The second
    // backslash added here makes the pair read as one, and the quote then closes the argument.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + Utf16(removeGameFolderWord) +
                               L" " + std::to_wstring(GetCurrentProcessId()) + L" \"" +
                               Utf16(folder) + L"\\\"";
    // Outside the folder, holding none of the host's files, and without a console.
    std::wstring parent = Utf16(folder.substr(0, folder.find_last_of('\\', folder.size() - 2)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // none: it would hold the host's output files
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                        nullptr, parent.c_str(), &startup, &info))
        return "cannot start the removal of the game folder: " +
               Stage::SystemErrorText(GetLastError());
    Platform::Handle thread(info.hThread), process(info.hProcess);
    return {};
}

int RemoveGameFolderOf(const std::vector<std::string>& arguments) {
    constexpr size_t mostPidDigits = 9;
    // Nine digits reach 999999999 at most, which fits an unsigned long of 32 bits.
    if (arguments.size() != 3 || !AllDigits(arguments[1]) || arguments[1].size() > mostPidDigits)
        return Stage::exitBadInput;
    unsigned long pid = std::strtoul(arguments[1].c_str(), nullptr, 10);
    const std::string& folder = arguments[2];
    if (!IsOwnGameFolder(pid, folder)) return Stage::exitBadInput;
    // If the process cannot be opened, as when it has already ended, the wait is skipped.
    if (Platform::Handle host(OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid))); host)
        WaitForSingleObject(host.get(), INFINITE);
    // With 50 tries and 100 ms after each failure, the copy gives up after about five seconds of
    // waiting.
    for (int attempt = 0; attempt < removeAttempts; ++attempt) {
        if (Stage::RemoveTree(Utf16(folder))) return Stage::exitClean;
        Sleep(removeRetryMs);
    }
    return Stage::exitFileError;
}

}  // namespace Host
