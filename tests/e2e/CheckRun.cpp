/*
 * Runs a check program as a child process with its output sent to a file in the test's work
 * folder, then turns that file into lines and findings for assertions. CheckProcess starts the
 * child in its constructor, and Finish waits for it, gives up the handle and reads the file;
 * RunCheck does both in one step. HasLine looks for a line in the pieces Check::Wrapped cuts it
 * into, so tests can spell long lines whole. The assertion functions go the other way and join the
 * pieces of a finding again for their messages.
 */
#include "tests/e2e/CheckRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sandbox/stage/files/Utf8Path.h"
#include "tools/check/report/Report.h"

namespace E2e {

namespace {

using Stage::Utf16;
using Stage::Utf8;

Platform::Handle Inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return Platform::Handle(CreateFileW(Utf16(path).c_str(), access,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

InputPipe MakeInputPipe() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
    // CreatePipe made both ends inheritable. If the child inherited the writing end too, it would
    // hold the pipe open itself and see no end of input when the test closes its own.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    return {Platform::Handle(readEnd), Platform::Handle(writeEnd)};
}

CheckProcess::CheckProcess(const TempFolder& work, const std::string& exe,
                           const std::vector<std::string>& args, Console console, HANDLE input)
    : outPath(work.Path() + "check-output.txt") {
    Platform::Handle nul =
        input ? Platform::Handle() : Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE in = input ? input : nul.get();
    // CREATE_ALWAYS empties the file of an earlier run in the same folder. Both output streams get
    // this one handle and so share a file position: neither overwrites the other.
    Platform::Handle out = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out.get();
    startup.hStdError = out.get();
    std::wstring line = L"\"" + Utf16(exe) + L"\"";
    for (const std::string& arg : args) line += L" \"" + Utf16(arg) + L"\"";
    DWORD flags = console == Console::Own    ? CREATE_NEW_CONSOLE
                  : console == Console::None ? DETACHED_PROCESS
                                             : 0;
    PROCESS_INFORMATION info{};
    // The standard handles reach the child because inheriting is on (TRUE). CreateProcessW may
    // write into the command line, hence the mutable line.data().
    if (CreateProcessW(Utf16(exe).c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                       Utf16(work.Path()).c_str(), &startup, &info)) {
        Platform::Handle thread(info.hThread);
        process.Reset(info.hProcess);
    } else {
        ADD_FAILURE() << "the check did not start: error " << GetLastError() << ": " << exe;
    }
}

CheckProcess::~CheckProcess() {
    if (!process) return;
    // Reached when a test leaves before Finish, which empties `process`. TerminateProcess does not
    // wait, and until the child is gone it holds the output file in the work folder open.
    TerminateProcess(process.get(), 99);
    WaitForSingleObject(process.get(), 10000);
}

bool CheckProcess::StillRunsAfter(DWORD ms) const {
    return process && WaitForSingleObject(process.get(), ms) == WAIT_TIMEOUT;
}

CheckRun CheckProcess::Finish(DWORD timeoutMs) {
    // Good for one call: the handle is given up below, so a second call, like one after a failed
    // start, returns the default run with status DWORD(-1) and no lines.
    CheckRun run;
    if (!process) return run;
    if (WaitForSingleObject(process.get(), timeoutMs) == WAIT_TIMEOUT) {
        run.timedOut = true;
        TerminateProcess(process.get(), 99);
        WaitForSingleObject(process.get(), 10000);
    }
    GetExitCodeProcess(process.get(), &run.exitCode);
    process.Reset();
    run.out = ReadOutput(outPath);
    run.lines = Lines(run.out);
    // Counted in UTF-16 units: in UTF-8 bytes a path with an accented letter would seem wider than
    // it is.
    for (const std::string& line : run.lines)
        EXPECT_LE(Utf16(line).size(), Check::lineWidth) << "too wide for the window: " << line;
    return run;
}

CheckRun RunCheck(const TempFolder& work, const std::string& exe,
                  const std::vector<std::string>& args) {
    CheckProcess check(work, exe, args);
    return check.Finish();
}

std::vector<std::string> PrintedLines(const std::string& line) {
    std::vector<std::string> printed;
    for (const std::wstring& piece : Check::Wrapped(Utf16(line))) printed.push_back(Utf8(piece));
    return printed;
}

bool HasLine(const CheckRun& run, const std::string& line) {
    std::vector<std::string> printed = PrintedLines(line);
    return std::search(run.lines.begin(), run.lines.end(), printed.begin(), printed.end()) !=
           run.lines.end();
}

namespace {

bool IsFinding(const std::string& line) {
    size_t at = line.find_first_not_of(' ');
    return at != std::string::npos && line.compare(at, 2, "! ") == 0;
}

// Each finding of the report without its indent, with the lines it is cut
// into joined again (a follow-up line stands under the text after "! ").
std::vector<std::string> FindingTexts(const CheckRun& run) {
    std::vector<std::string> findings;
    size_t followUp = std::string::npos;
    for (const std::string& line : run.lines) {
        size_t indent = line.find_first_not_of(' ');
        if (IsFinding(line)) {
            findings.push_back(line.substr(indent));
            // For "  ! text" the indent is 2, so a follow-up line starts at column 4. A blank
            // line's indent is npos, as followUp is when no finding is open, which is why the test
            // below rules npos out.
            followUp = indent + 2;
        } else if (indent == followUp && indent != std::string::npos) {
            findings.back() += " " + line.substr(indent);
        } else {
            followUp = std::string::npos;
        }
    }
    return findings;
}

// Why the check says it cannot check, or its first finding.
std::string Reason(const CheckRun& run) {
    for (const std::string& line : run.lines)
        if (line.rfind("Brawlrune check: cannot check: ", 0) == 0 ||
            line.rfind("brawlrune-check.exe: ", 0) == 0)
            return line;
    std::vector<std::string> findings = FindingTexts(run);
    return findings.empty() ? "" : findings.front();
}

}  // namespace

int FindingLines(const CheckRun& run) {
    return int(std::count_if(run.lines.begin(), run.lines.end(), IsFinding));
}

::testing::AssertionResult CheckEndedWith(const char* runText, const char*, const CheckRun& run,
                                          DWORD status) {
    // A killed run fails even where `status` is 99, the code it was killed with.
    if (!run.timedOut && run.exitCode == status) return ::testing::AssertionSuccess();
    std::string reason = Reason(run);
    auto failure = ::testing::AssertionFailure();
    if (run.timedOut)
        failure << runText << ": the check did not end in time";
    else
        failure << runText << ": the check ended with status " << run.exitCode << ", not "
                << status;
    return failure << ": " << (reason.empty() ? "it gave no reason" : reason) << "\n" << run.out;
}

::testing::AssertionResult HasFindings(const char* runText, const char*, const CheckRun& run,
                                       int count) {
    int found = FindingLines(run);
    if (found == count) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << runText << ": the check has " << found << (found == 1 ? " finding" : " findings")
            << ", not " << count;
    std::vector<std::string> findings = FindingTexts(run);
    for (size_t i = 0; i < findings.size(); ++i) failure << (i == 0 ? ": " : " | ") << findings[i];
    return failure << "\n" << run.out;
}

}  // namespace E2e
