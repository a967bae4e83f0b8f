// A host given no --game makes a game folder of its own under the temporary
// folder and removes it when it ends, however it ends; the copy of the host
// that removes it removes no other folder.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/Handles.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/HostRun.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;
using Stage::Utf16;

constexpr DWORD removalMs = 10000;
constexpr DWORD pollMs = 50;

bool Exists(const std::string& path) {
    return GetFileAttributesW(Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder named by the host's "host: game folder X" line; empty if none.
std::string FolderOf(const std::string& out) {
    const std::string mark = "host: game folder ";
    for (const std::string& line : Lines(out))
        if (line.rfind(mark, 0) == 0) return line.substr(mark.size());
    return {};
}

bool GoneWithin(const std::string& path, DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += pollMs) {
        if (!Exists(path)) return true;
        Sleep(pollMs);
    }
    return !Exists(path);
}

struct EndCase {
    const char* name;
    std::vector<std::string> args;
    bool killed;  // by the caller, once the folder is made
};

void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

class OwnGameFolder : public ::testing::TestWithParam<EndCase> {};

TEST_P(OwnGameFolder, IsRemovedWhenTheHostEnds) {
    const EndCase& c = GetParam();
    TempFolder work;
    HostProcess host(work, c.args);
    ASSERT_TRUE(host.Started());
    std::string folder;
    if (c.killed) {
        for (DWORD waited = 0; folder.empty() && waited < hostTimeoutMs; waited += pollMs) {
            Sleep(pollMs);
            folder = FolderOf(host.OutSoFar());
        }
        ASSERT_TRUE(Exists(folder + "asi\\brawlrune.asi")) << folder;
        TerminateProcess(host.Handle(), 99);
    }
    HostResult result = host.Wait();
    ASSERT_FALSE(result.timedOut);
    if (!c.killed) folder = FolderOf(result.out);
    ASSERT_NE(folder.find("\\brawlrune-game-" + std::to_string(host.Id()) + "-"), std::string::npos)
        << result.out << result.err;
    EXPECT_TRUE(GoneWithin(folder, removalMs)) << folder << " is still there";
}

INSTANTIATE_TEST_SUITE_P(Ends, OwnGameFolder,
                         ::testing::Values(EndCase{"PlaysToTheEnd", {"--soak", "50"}, false},
                                           EndCase{"PluginEndsTheProcessAtItsErrorBox",
                                                   {ScenarioFile("default.brawl"), "--no-engine"},
                                                   false},
                                           EndCase{"SandboxClosesTheErrorBox",
                                                   {ScenarioFile("default.brawl"), "--no-engine",
                                                    "--watch-error-box"},
                                                   false},
                                           EndCase{"Killed", {"--soak", "100000000"}, true}),
                         TestSupport::CaseName<EndCase>);

struct ForeignCase {
    const char* name;
    bool outsideTemp;  // the folder lies in the test's own folder
    int pidOffset;     // the folder's name bears another process's id
    const char* tag;   // what follows brawlrune-game-PID-
};

void PrintTo(const ForeignCase& row, std::ostream* out) { *out << row.name; }

class GameFolderRemoval : public ::testing::TestWithParam<ForeignCase> {};

// The remover of a process that has ended stands for it: a name that process
// did not make is kept.
TEST_P(GameFolderRemoval, KeepsAFolderThatIsNotTheHostsOwn) {
    const ForeignCase& c = GetParam();
    TempFolder work;
    HostProcess ended(work, {"--help"});
    ASSERT_EQ(ended.Wait().exitCode, 0u);
    DWORD pid = ended.Id();
    std::string name = "brawlrune-game-" + std::to_string(pid + DWORD(c.pidOffset)) + "-" + c.tag;
    std::string folder;
    if (c.outsideTemp) {
        folder = work.MakeFolder(name);
    } else {
        char temp[MAX_PATH + 1];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + name + "\\";
        ASSERT_TRUE(CreateDirectoryW(Utf16(folder).c_str(), nullptr)) << folder;
    }
    std::string kept = folder + "kept.txt";
    Platform::Handle file(CreateFileW(Utf16(kept).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    file.Close();

    HostResult result = RunHost(work, {"--remove-game-folder", std::to_string(pid), folder});
    EXPECT_EQ(result.exitCode, 2u) << result.out << result.err;
    EXPECT_TRUE(Exists(kept)) << folder << " was removed";
    DeleteFileW(Utf16(kept).c_str());
    RemoveDirectoryW(Utf16(folder).c_str());
}

INSTANTIATE_TEST_SUITE_P(Folders, GameFolderRemoval,
                         ::testing::Values(ForeignCase{"OutsideTheTemporaryFolder", true, 0, "123"},
                                           ForeignCase{"OfAnotherProcess", false, 4, "123"},
                                           ForeignCase{"NotAHostsName", false, 0, "123x"}),
                         TestSupport::CaseName<ForeignCase>);

}  // namespace
