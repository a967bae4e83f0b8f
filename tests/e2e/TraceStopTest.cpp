// Every stop of the recording is told: a full disk, no right to write, the
// trace files' bound. The trace says at which pass and why, the player is
// told in the game, and the replay names it with a status of its own. And
// the session that starts always records: no name is given twice, the
// oldest trace files make room, and a crashed session survives the next
// start. The recorder's test hooks (recorder/TestHooks.h) stand for the
// disk, the rights and the clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "recorder/TraceFormat.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceBytes.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// An environment variable of this process, and so of the sandbox it starts,
// for as long as it lives.
class TestVariable {
public:
    TestVariable(const char* variable, const std::string& value) : name(Stage::Utf16(variable)) {
        SetEnvironmentVariableW(name.c_str(), Stage::Utf16(value).c_str());
    }
    ~TestVariable() { SetEnvironmentVariableW(name.c_str(), nullptr); }
    TestVariable(const TestVariable&) = delete;
    TestVariable& operator=(const TestVariable&) = delete;

private:
    std::wstring name;
};

// A file opened as a viewer or an upload holds it: it cannot be removed.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path)
        : handle(CreateFileW(Stage::Utf16(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool Holds() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

bool Exists(const std::string& path) {
    return GetFileAttributesW(Stage::Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names of the trace files in the folder, sorted.
std::vector<std::string> TraceFiles(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Stage::Utf16(folder + "brawlrune-trace*.log").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(Stage::Utf8(found.cFileName));
    while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Sets a file's last write `daysAgo` days back: the recorder takes the
// oldest first by it.
void Age(const std::string& path, int daysAgo) {
    HANDLE file = CreateFileW(Stage::Utf16(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t time = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
                    uint64_t(daysAgo) * 864000000000ull;
    FILETIME then{DWORD(time), DWORD(time >> 32)};
    SetFileTime(file, nullptr, nullptr, &then);
    CloseHandle(file);
}

// The game folder's asi\ made before a session, with `files` in it.
std::string AsiFolder(const TempFolder& work) {
    work.MakeFolder("game");
    return work.MakeFolder("game\\asi");
}

const std::string notice = "[Brawlrune trace] the recording stopped at pass ";

std::vector<std::string> Soak(int passes) {
    return {"--soak", std::to_string(passes), "--seed", "3"};
}

HostResult RecordWith(const TempFolder& work, const std::vector<std::string>& run,
                      bool underDebugger = false) {
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--plugin", TestHooksTracePlugin(), "--game", work.Path() + "game"});
    return underDebugger ? RunHostUnderDebugger(work, args) : RunHost(work, args);
}

struct StopCase {
    const char* name;
    const char* variable;  // the hook set for the session (none: nullptr)
    const char* value;
    int heldBytes;  // a file of this many bytes held open in asi\ (0: none)
    const char* cause;
    bool traceKept;  // whether a trace holds the passes before the stop
};
void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }

class StoppedRecording : public ::testing::TestWithParam<StopCase> {};

// The session plays on as ever; the player is told once, in the game, at
// which pass and why; the trace, when there is one, replays up to that pass
// and says the same, with status 7.
TEST_P(StoppedRecording, IsToldInTheGameAndByTheReplay) {
    const StopCase& c = GetParam();
    TempFolder work;
    std::string folder = AsiFolder(work);
    std::string held = folder + "brawlrune-trace-held.log";
    if (c.heldBytes)
        work.Write("game\\asi\\brawlrune-trace-held.log", std::string(size_t(c.heldBytes), 'x'));
    HeldOpen viewer(held);
    HostResult run;
    {
        std::unique_ptr<TestVariable> hook;
        if (c.variable) hook = std::make_unique<TestVariable>(c.variable, c.value);
        run = RecordWith(work, Soak(3000), true);
    }
    EXPECT_PRED_FORMAT2(EndedWith, run, 0u);
    // The plugin's notification reaches the screen and the debugger's output.
    std::vector<std::string> told;
    for (const std::string& text : run.debugOutput)
        if (text.rfind(notice, 0) == 0) told.push_back(text);
    ASSERT_EQ(told.size(), 1u) << "told once: " << ::testing::PrintToString(run.debugOutput);
    std::smatch stop;
    ASSERT_TRUE(std::regex_match(told[0], stop, std::regex("\\[.*\\] .* (\\d+): (.*)"))) << told[0];
    EXPECT_EQ(stop[2].str(), c.cause);
    int stoppedAt = std::stoi(stop[1]);
    std::string trace = folder + "brawlrune-trace.log";
    if (!c.traceKept) {
        EXPECT_EQ(stoppedAt, 1);
        EXPECT_FALSE(Exists(trace)) << "no file without a pass is left";
        return;
    }
    EXPECT_GT(stoppedAt, 100);
    EXPECT_LT(stoppedAt, 3000);
    HostResult replay = RunHost(work, {"--replay", trace});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 7u);
    EXPECT_NE(replay.out.find("the recording stopped at pass " + std::to_string(stoppedAt) + ": " +
                              c.cause + "\nreplayed " + std::to_string(stoppedAt - 1) +
                              " passes (1 to " + std::to_string(stoppedAt - 1) + "), "),
              std::string::npos)
        << replay.out;
    EXPECT_NE(replay.out.find(": identical up to the stop\n"), std::string::npos) << replay.out;
    HostResult answers = RunHost(work, {"--replay", trace, "--answers"});
    EXPECT_PRED_FORMAT2(EndedWith, answers, 7u);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedRecording,
    ::testing::Values(
        StopCase{"DiskFills", "BRAWLRUNE_TEST_DISK_BYTES", "30000", 0, "the disk was full", true},
        StopCase{"DiskFullBeforeTheHeader", "BRAWLRUNE_TEST_DISK_BYTES", "200", 0,
                 "the disk was full", false},
        // What Windows answers for a folder without the right to write (the
        // tests run Wine as root, which ignores rights).
        StopCase{"NoRightToWrite", "BRAWLRUNE_TEST_NO_WRITE_RIGHT", "1", 0,
                 "there was no right to write the trace in its folder", false},
        // A held file of 80 KB leaves 48 KB of the 128 KB: one file, then no room.
        StopCase{"TheBoundAtATurnOver", nullptr, nullptr, 80000,
                 "the trace files took all the room they may take", true},
        // Held files beyond the bound leave no room at all (and not a wrapped-around one).
        StopCase{"OthersBeyondTheBound", nullptr, nullptr, 140000,
                 "the trace files took all the room they may take", false}),
    TestSupport::CaseName<StopCase>);

// Three sessions that start in the same second each keep every file: the
// usual two names, then the names of the start with a counter, each the
// start the header gives.
TEST(SessionNames, AreNeverGivenTwiceToSessionsStartedInOneSecond) {
    TempFolder work;
    std::string folder = AsiFolder(work);
    // 2026-03-07 12:34:56 UTC as a FILETIME.
    TestVariable start("BRAWLRUNE_TEST_SESSION_START", "134173604960000000");
    for (int session = 0; session < 4; ++session) {
        HostResult run = RecordWith(work, {FixtureScenario("brawl.brawl")});
        EXPECT_PRED_FORMAT2(EndedWith, run, 0u);
    }
    EXPECT_EQ(TraceFiles(folder),
              (std::vector<std::string>{"brawlrune-trace-20260307-123456-2.log",
                                        "brawlrune-trace-20260307-123456.log",
                                        "brawlrune-trace.1.log", "brawlrune-trace.log"}));
    std::vector<std::string> bytes;
    for (const std::string& name : TraceFiles(folder)) {
        HostResult replay = RunHost(work, {"--replay", folder + name});
        EXPECT_PRED_FORMAT2(EndedWith, replay, 0u);
        EXPECT_EQ(Replayed(replay.out), 16) << name;
        EXPECT_NE(replay.out.find("session of 2026-03-07 12:34:56 UTC, file 1 of it, from pass 1"),
                  std::string::npos)
            << name << "\n"
            << replay.out;
        bytes.push_back(Bytes(folder + name));
    }
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(std::unique(bytes.begin(), bytes.end()), bytes.end()) << "four sessions, four traces";
}

// A session that crashed right after it turned to a new file leaves that
// file with its header alone, and its passes in the older file: the next
// session keeps both as they are, and records under other names.
TEST(CrashedSession, SurvivesTheNextStartWhole) {
    TempFolder work;
    std::string folder = AsiFolder(work);
    {
        TestVariable crash("BRAWLRUNE_TEST_CRASH_AFTER_NEW_FILE", "1");
        RecordWith(work, Soak(3000));
    }
    std::string current = Bytes(folder + "brawlrune-trace.log");
    std::string older = Bytes(folder + "brawlrune-trace.1.log");
    ASSERT_EQ(BlockStarts(current).size(), 1u) << "the header alone";
    HostResult before = RunHost(work, {"--replay", folder + "brawlrune-trace.1.log"});
    ASSERT_PRED_FORMAT2(EndedWith, before, 0u);
    int passes = Replayed(before.out);
    EXPECT_GT(passes, 100);

    Sleep(1100);  // the next session starts in another second
    HostResult next = RecordWith(work, {FixtureScenario("brawl.brawl")});
    EXPECT_PRED_FORMAT2(EndedWith, next, 0u);
    EXPECT_EQ(Bytes(folder + "brawlrune-trace.log"), current);
    EXPECT_EQ(Bytes(folder + "brawlrune-trace.1.log"), older);
    std::vector<std::string> files = TraceFiles(folder);
    ASSERT_EQ(files.size(), 3u);
    HostResult newest = RunHost(work, {"--replay", folder + files[0]});
    EXPECT_PRED_FORMAT2(EndedWith, newest, 0u);
    EXPECT_EQ(Replayed(newest.out), 16) << files[0];
}

// Before a session records, the oldest trace files go, whatever their
// names, until its file has its room; a held file stays and counts.
TEST(MakingRoom, RemovesTheOldestFirstAndOnlyWhatIsNeeded) {
    struct Case {
        const char* name;
        bool holdOldest;
        std::vector<std::string> kept;
    };
    for (const Case& c :
         {Case{"the oldest goes",
               false,
               {"brawlrune-trace-middle.log", "brawlrune-trace-newest.log", "brawlrune-trace.log"}},
          Case{"a held oldest stays, the next goes",
               true,
               {"brawlrune-trace-newest.log", "brawlrune-trace-oldest.log",
                "brawlrune-trace.log"}}}) {
        TempFolder work;
        std::string folder = AsiFolder(work);
        // 114 000 bytes of the 131 072, of which a new file of 65 536 needs 48 464.
        for (auto [name, bytes, age] :
             {std::tuple<const char*, size_t, int>{"brawlrune-trace-oldest.log", 60000, 30},
              std::tuple<const char*, size_t, int>{"brawlrune-trace-middle.log", 50000, 20},
              std::tuple<const char*, size_t, int>{"brawlrune-trace-newest.log", 4000, 10}}) {
            work.Write(std::string("game\\asi\\") + name, std::string(bytes, 'x'));
            Age(folder + name, age);
        }
        HeldOpen viewer(c.holdOldest ? folder + "brawlrune-trace-oldest.log" : folder + "none");
        HostResult run = RecordWith(work, {FixtureScenario("brawl.brawl")});
        EXPECT_PRED_FORMAT2(EndedWith, run, 0u);
        EXPECT_EQ(TraceFiles(folder), c.kept) << c.name;
        HostResult replay = RunHost(work, {"--replay", folder + "brawlrune-trace.log"});
        EXPECT_EQ(Replayed(replay.out), 16) << c.name << "\n" << replay.out;
    }
}

// The session before is kept whole even when it is the oldest: files of
// older sessions, or of none, go in its stead.
TEST(MakingRoom, KeepsTheSessionBeforeEvenWhenItIsTheOldest) {
    TempFolder work;
    std::string folder = AsiFolder(work);
    HostResult before = RecordWith(work, {FixtureScenario("brawl.brawl")});
    EXPECT_PRED_FORMAT2(EndedWith, before, 0u);
    std::string previous = Bytes(folder + "brawlrune-trace.log");
    ASSERT_FALSE(previous.empty());
    Age(folder + "brawlrune-trace.log", 40);
    for (auto [name, bytes, age] :
         {std::tuple<const char*, size_t, int>{"brawlrune-trace-a.log", 70000, 30},
          std::tuple<const char*, size_t, int>{"brawlrune-trace-b.log", 50000, 20}}) {
        work.Write(std::string("game\\asi\\") + name, std::string(bytes, 'x'));
        Age(folder + name, age);
    }
    HostResult run = RecordWith(work, {FixtureScenario("brawl.brawl")});
    EXPECT_PRED_FORMAT2(EndedWith, run, 0u);
    EXPECT_EQ(TraceFiles(folder),
              (std::vector<std::string>{"brawlrune-trace-b.log", "brawlrune-trace.1.log",
                                        "brawlrune-trace.log"}));
    EXPECT_EQ(Bytes(folder + "brawlrune-trace.1.log"), previous);
}

// The game time of a pass counts from the load, across the tick count's wrap
// after 49.7 days of uptime, and the passes go on being written out about
// once a second: with passes of 20 ms, the tick count wraps 1.5 s in, and a
// game killed 4 s in keeps passes of 2.5 s and more.
TEST(GameTime, CountsFromTheLoadAcrossTheTickCountsWrap) {
    TempFolder work;
    TestVariable tick("BRAWLRUNE_TEST_TICK_START", std::to_string(0xFFFFFFFFull - 1500));
    std::string copy = RecordKilled(work, TestHooksTracePlugin(), 4000);
    ASSERT_FALSE(copy.empty());
    HostResult replay = RunHost(work, {"--replay", copy, "--calls"});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 0u);
    std::regex passTime("pass (\\d+)  \\(game time 0:00:(\\d\\d)\\.(\\d\\d\\d)\\)");
    int last = -1, passes = 0;
    for (std::sregex_iterator it(replay.out.begin(), replay.out.end(), passTime), end; it != end;
         ++it, ++passes) {
        int ms = std::stoi((*it)[2]) * 1000 + std::stoi((*it)[3]);
        EXPECT_GE(ms, last) << "pass " << (*it)[1];
        last = ms;
    }
    EXPECT_GT(passes, 50);
    EXPECT_GE(last, 2500) << replay.out.substr(replay.out.size() -
                                               std::min<size_t>(replay.out.size(), 600));
}

}  // namespace
