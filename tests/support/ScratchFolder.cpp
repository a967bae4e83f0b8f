/*
 * Makes a folder of its own for a test, fills it on request and removes it with its contents in
 * the destructor. The methods share nothing but the path, which is kept in UTF-8 with its trailing
 * backslash and turned into UTF-16 where a Windows function takes a file name.
 */
#include "tests/support/ScratchFolder.h"

#include <windows.h>

#include <cstdio>

#include "platform/Handles.h"
#include "sandbox/stage/files/TreeRemover.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace TestSupport {

namespace {

// A process that was killed may hold its files a moment after it has ended.
constexpr int removeAttempts = 100;
constexpr DWORD removeRetryMs = 50;

}  // namespace

ScratchFolder::ScratchFolder(const std::string& tag, const std::string& parent) {
    static int counter = 0;
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    for (;;) {
        // The process id tells programs running side by side apart, the counter the folders of one
        // program, and the tick count those of an earlier process that had the same id.
        path = (parent.empty() ? Stage::Utf8(temp) : parent) + "brawlrune-" + tag + "-" +
               std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "-" +
               std::to_string(GetTickCount()) + "\\";
        if (CreateDirectoryW(WidePath().c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

ScratchFolder::~ScratchFolder() {
    // 100 tries with 50 ms after each give a process that is just ending about 5 seconds to let
    // its files go.
    for (int attempt = 0; attempt < removeAttempts; ++attempt) {
        if (Stage::RemoveTree(WidePath())) return;
        Sleep(removeRetryMs);
    }
    std::fprintf(stderr, "ScratchFolder: cannot remove %s (Windows error %lu)\n", path.c_str(),
                 GetLastError());
}

std::wstring ScratchFolder::WidePath() const { return Stage::Utf16(path); }

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    std::string file = path + name;
    Platform::Handle handle(CreateFileW(Stage::Utf16(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!handle || !WriteFile(handle.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        std::fprintf(stderr, "ScratchFolder: cannot write %s\n", file.c_str());
    return file;
}

std::string ScratchFolder::MakeFolder(const std::string& name) const {
    std::string folder = path + name + "\\";
    CreateDirectoryW(Stage::Utf16(folder).c_str(), nullptr);
    return folder;
}

}  // namespace TestSupport
