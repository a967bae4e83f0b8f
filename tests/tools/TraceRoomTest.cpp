// The check's lines on the trace build's folder: whether the trace can be
// written there, and the room it has. The answers are Windows' own: a folder
// without the right to write refuses a new file with ERROR_ACCESS_DENIED
// (the tests run Wine as root, which ignores rights, so the answer is given).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tools/check/install/PluginFiles.h"

namespace {

struct RoomCase {
    const char* name;
    Check::TraceRoom room;
    std::vector<std::wstring> lines;
};
void PrintTo(const RoomCase& row, std::ostream* out) { *out << row.name; }

class TraceRoomLines : public ::testing::TestWithParam<RoomCase> {};

TEST_P(TraceRoomLines, SayWhetherTheTraceCanBeWrittenAndItsRoom) {
    Check::Report report;
    Check::ReportTraceRoom(GetParam().room, L"this folder", report);
    EXPECT_EQ(report.lines, GetParam().lines);
}

const std::wstring writable =
    L"    It records the game session in brawlrune-trace.log in this folder, which it can "
    L"write: its trace files may take 256 MB together and take ";
const std::wstring oldestGo =
    L" now; the oldest go first when a session needs room. Put the release brawlrune.asi back "
    L"when you are done.";

INSTANTIATE_TEST_SUITE_P(
    Folders, TraceRoomLines,
    ::testing::Values(
        RoomCase{"NoTraceYet", {0, 0, 1ull << 40}, {writable + L"0 MB" + oldestGo}},
        RoomCase{"SomeTraces", {0, 3u << 19, 1ull << 40}, {writable + L"1.5 MB" + oldestGo}},
        RoomCase{"AlmostFullDisk",
                 {0, 0, 100u << 20},
                 {writable + L"0 MB" + oldestGo,
                  L"  ! The disk of this folder has 100 MB free, less than the trace may take: "
                  L"the recording stops when the disk is full (the trace and the game say so)."}},
        RoomCase{"NoRightToWrite",
                 {ERROR_ACCESS_DENIED, 0, 1ull << 40},
                 {L"  ! brawlrune-trace.asi cannot record the game session: Windows does not let "
                  L"it make a file in this folder (error 5). Give your account the right to "
                  L"change files in the asi folder, or move the game out of a protected folder "
                  L"such as Program Files."}}),
    TestSupport::CaseName<RoomCase>);

}  // namespace
