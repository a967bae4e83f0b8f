// brawlrune-check.exe started as a player starts it: from a folder of any
// layout, with a console of its own (a double-click), the console of its
// caller, or none; its report's lines, each checked to fit the window.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Handles.h"
#include "tests/e2e/HostRun.h"

namespace E2e {

constexpr DWORD checkEndsWithinMs = 15000;

enum class Console { Caller, Own, None };

struct CheckRun {
    DWORD exitCode = DWORD(-1);
    bool timedOut = false;
    std::string out;
    std::vector<std::string> lines;
};

// A pipe for a check's input: its reading end inherited by the check, its
// writing end the test's own. Neither is open when the pipe could not be made.
struct InputPipe {
    Platform::Handle readEnd, writeEnd;
};
InputPipe MakeInputPipe();

class CheckProcess {
public:
    // `input`: the check's input (a pipe's read end); NUL when none.
    CheckProcess(const TempFolder& work, const std::string& exe,
                 const std::vector<std::string>& args = {}, Console console = Console::Caller,
                 HANDLE input = nullptr);
    ~CheckProcess();
    CheckProcess(const CheckProcess&) = delete;
    CheckProcess& operator=(const CheckProcess&) = delete;
    bool Started() const { return process.IsOpen(); }
    // Whether it still runs after `ms`.
    bool StillRunsAfter(DWORD ms) const;
    // Waits for its end (killing it after `timeoutMs`); expects each line to
    // fit a console window.
    CheckRun Finish(DWORD timeoutMs = checkEndsWithinMs);

private:
    Platform::Handle process;
    std::string outPath;
};

CheckRun RunCheck(const TempFolder& work, const std::string& exe,
                  const std::vector<std::string>& args = {});

// The lines the check prints for one line of its report: the line itself,
// or the pieces it is cut into where it is too long.
std::vector<std::string> PrintedLines(const std::string& line);
// Whether the report holds the line, as printed.
bool HasLine(const CheckRun& run, const std::string& line);
// The lines of findings ("! ") in the report.
int FindingLines(const CheckRun& run);

// For EXPECT_PRED_FORMAT2(CheckEndedWith, run, status): holds when the check
// ended with `status`; otherwise the failure's first line gives the status
// and the check's own reason (its first finding, or why it cannot check),
// and its report follows.
::testing::AssertionResult CheckEndedWith(const char* runText, const char* statusText,
                                          const CheckRun& run, DWORD status);
// For EXPECT_PRED_FORMAT2(HasFindings, run, count): holds when the report
// has `count` lines of findings; otherwise the failure's first line gives
// how many it has and each of them, and the report follows.
::testing::AssertionResult HasFindings(const char* runText, const char* countText,
                                       const CheckRun& run, int count);

}  // namespace E2e
