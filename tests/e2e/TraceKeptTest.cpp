// The trace a player sends is never lost: the session before is kept as
// brawlrune-trace.1.log; a file held open by another program, or a folder
// of a trace's name, leaves every file as it is and the session records
// under names of its start; the files stay within their bound; a killed
// game loses about the last second.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "platform/Handles.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceBytes.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// A file opened as a viewer or an upload holds it: others may read and
// write it, but not delete or rename it, nor put another in its place.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path)
        : handle(CreateFileW(Stage::Utf16(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    bool Holds() const { return handle.IsOpen(); }

private:
    Platform::Handle handle;
};

// The files of a session recorded under the names of its start.
std::vector<std::string> SessionFiles(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    Platform::FindHandle search(
        FindFirstFileW(Stage::Utf16(folder + "brawlrune-trace-*.log").c_str(), &found));
    if (!search) return names;
    do names.push_back(Stage::Utf8(found.cFileName));
    while (FindNextFileW(search.get(), &found));
    return names;
}

uint64_t TraceFileBytes(const std::string& folder) {
    uint64_t total = 0;
    WIN32_FIND_DATAW found;
    Platform::FindHandle search(
        FindFirstFileW(Stage::Utf16(folder + "brawlrune-trace*.log").c_str(), &found));
    if (!search) return 0;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            total += (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    while (FindNextFileW(search.get(), &found));
    return total;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Stage::Utf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Replays a trace; the number of its first pass, or -1 when it is not equal.
int FirstPassOfEqualReplay(const TempFolder& work, const std::string& trace,
                           int* passes = nullptr) {
    HostResult replay = RunHost(work, {"--replay", trace});
    EXPECT_EQ(replay.exitCode, 0u) << trace << "\n" << replay.out << replay.err;
    if (passes) *passes = Replayed(replay.out);
    EXPECT_GT(Replayed(replay.out), 0) << trace << "\n" << replay.out;
    return Number(replay.out, "from pass (\\d+)\n");
}

std::vector<std::string> Brawl() { return {FixtureScenario("brawl.brawl")}; }

TEST(KeptTrace, TheSessionBeforeSurvivesASessionStartedWhileTheOneBeforeThatIsHeldOpen) {
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), Brawl());
    std::string a = Bytes(folder + "brawlrune-trace.log");
    Record(work, TracePlugin(), Brawl());
    std::string b = Bytes(folder + "brawlrune-trace.log");
    ASSERT_EQ(Bytes(folder + "brawlrune-trace.1.log"), a) << "A is kept as the older file";
    ASSERT_NE(a, b);
    {
        HeldOpen viewer(folder + "brawlrune-trace.1.log");
        ASSERT_TRUE(viewer.Holds());
        Record(work, TracePlugin(), Brawl());
    }
    EXPECT_EQ(Bytes(folder + "brawlrune-trace.log"), b) << "B, the trace to send, is whole";
    EXPECT_EQ(Bytes(folder + "brawlrune-trace.1.log"), a);
    std::vector<std::string> sessions = SessionFiles(folder);
    ASSERT_EQ(sessions.size(), 1u) << "C under the name of its start";
    int passes = 0;
    EXPECT_EQ(FirstPassOfEqualReplay(work, folder + sessions[0], &passes), 1);
    EXPECT_EQ(passes, 16);
}

struct FolderCase {
    const char* name;
    const char* folder;  // a folder of this name in asi\ before the sessions
};
void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class FolderInTheWay : public ::testing::TestWithParam<FolderCase> {};

// Two sessions; a folder is never moved, and no trace is emptied.
TEST_P(FolderInTheWay, IsLeftAsItIsAndEachSessionIsKept) {
    TempFolder work;
    work.MakeFolder("game");
    std::string folder = work.MakeFolder("game\\asi");
    std::string inTheWay = folder + GetParam().folder;
    work.MakeFolder(std::string("game\\asi\\") + GetParam().folder);
    std::vector<std::string> traces;
    for (int session = 0; session < 2; ++session) {
        Record(work, TracePlugin(), Brawl());
        for (const std::string& name :
             {std::string("brawlrune-trace.log"), std::string("brawlrune-trace.1.log")})
            if (!IsFolder(folder + name) && !Bytes(folder + name).empty())
                traces.push_back(folder + name);
        for (const std::string& name : SessionFiles(folder)) traces.push_back(folder + name);
        Sleep(1100);  // the next session starts in another second
    }
    EXPECT_TRUE(IsFolder(inTheWay));
    // Two whole sessions, each in one file of its own.
    std::sort(traces.begin(), traces.end());
    traces.erase(std::unique(traces.begin(), traces.end()), traces.end());
    ASSERT_EQ(traces.size(), 2u);
    std::string first = Bytes(traces[0]), second = Bytes(traces[1]);
    EXPECT_NE(first, second);
    for (const std::string& trace : traces) EXPECT_EQ(FirstPassOfEqualReplay(work, trace), 1);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderInTheWay,
                         ::testing::Values(FolderCase{"NamedAsTheOlderFile",
                                                      "brawlrune-trace.1.log"},
                                           FolderCase{"NamedAsTheTrace", "brawlrune-trace.log"}),
                         TestSupport::CaseName<FolderCase>);

// With files of 64 KB and the older file held open, the held file stays as
// it is and counts; the session records to its last pass, its own oldest
// parts going first to make room within the bound of two files.
TEST(KeptTrace, AHeldFileStaysAndCountsWhileTheSessionKeepsItsNewestPasses) {
    TempFolder work;
    work.MakeFolder("game");
    std::string folder = work.MakeFolder("game\\asi");
    std::string older = work.Write("game\\asi\\brawlrune-trace.1.log", "a session before\n");
    HeldOpen viewer(older);
    ASSERT_TRUE(viewer.Holds());
    Record(work, SmallFilesTracePlugin(), {"--soak", "6000", "--seed", "3"});

    EXPECT_EQ(Bytes(older), "a session before\n");
    std::vector<std::string> files = SessionFiles(folder);
    if (!Bytes(folder + "brawlrune-trace.log").empty()) files.push_back("brawlrune-trace.log");
    ASSERT_GE(files.size(), 2u) << "the older parts of the session are kept as far as room allows";
    // The parts kept follow one another up to the session's last pass.
    std::vector<std::pair<int, int>> parts;  // first pass, passes
    for (const std::string& name : files) {
        int passes = 0;
        int first = FirstPassOfEqualReplay(work, folder + name, &passes);
        parts.emplace_back(first, passes);
    }
    std::sort(parts.begin(), parts.end());
    for (size_t i = 1; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].first, parts[i - 1].first + parts[i - 1].second) << "part " << i;
    EXPECT_EQ(parts.back().first + parts.back().second - 1, 6000);
    EXPECT_GT(parts.front().first, 1) << "the oldest part went to make room";
    EXPECT_LE(TraceFileBytes(folder), 2u * 65536u);
}

// Killed while it plays, the game leaves a trace that replays up to about
// a second before the kill: with passes of 20 ms, 3 s of play are about 150
// passes, of which about 50 may be lost.
TEST(KilledGame, LosesAboutTheLastSecondOfTheTrace) {
    TempFolder work;
    std::string copy = RecordKilled(work, TracePlugin(), 3000);
    ASSERT_FALSE(copy.empty());
    HostResult replay = RunHost(work, {"--replay", copy});
    EXPECT_EQ(replay.exitCode, 0u) << replay.out << replay.err;
    EXPECT_GE(Replayed(replay.out), 40) << replay.out;
}

}  // namespace
