// Running the sandbox host as a separate process, the way a player's machine
// runs the game: in a fresh folder, with its output caught in files, killed if
// it does not end in time.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>
#include "platform/Handles.h"
#include "tests/support/ScratchFolder.h"

namespace E2e {

// Paths and arguments are UTF-8 texts, handed to Windows by its wide functions.

// The built artefacts, as Windows paths.
std::string HostExe();
std::string BinDir();  // build\bin
std::string IncompleteEngine(const std::string& missingExport);
std::string EngineStartingInRegister();             // begins the script inside RegisterPlugin
std::string ScenarioFile(const std::string& name);  // sandbox\scenarios\NAME
// tests\e2e\fixtures\NAME: the scenarios of the tests of other things than
// the rules, which expect nothing of the moves.
std::string FixtureScenario(const std::string& name);
std::string FaultyPlugin();
std::string ShippedIni();             // dist\brawlrune.ini
std::string TracePlugin();            // build\bin\brawlrune-trace.asi
std::string SmallFilesTracePlugin();  // the trace build with files of 64 KB
std::string TogglingKeyPlugin();      // the release build with the key's toggle bit counting
std::string SlowPassesEngine();       // the simulated engine, each pass taking 20 ms

// The test's own folder of files, under the temporary folder.
using TempFolder = TestSupport::ScratchFolder;

struct HostResult {
    DWORD exitCode = 0;
    bool timedOut = false;
    std::string out;                       // stdout
    std::string err;                       // stderr
    std::vector<std::string> debugOutput;  // OutputDebugString texts, under a debugger only
};

constexpr DWORD hostTimeoutMs = 120000;

// The host, started in `work` (its output files go there too) with `args`.
class HostProcess {
public:
    HostProcess(const TempFolder& work, const std::vector<std::string>& args,
                const std::string& currentFolder = "");
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    bool Started() const { return process.IsOpen(); }
    DWORD Id() const { return id; }
    HANDLE Handle() const { return process.get(); }
    // What the host has written so far.
    std::string OutSoFar() const;
    std::string ErrSoFar() const;
    // Waits for the end; kills the host after `timeoutMs`.
    HostResult Wait(DWORD timeoutMs = hostTimeoutMs);

private:
    Platform::Handle process;
    DWORD id = 0;
    std::string outPath, errPath;
};

// For EXPECT_PRED_FORMAT2(EndedWith, result, status): holds when the sandbox
// ended with `status`; otherwise the failure's first line gives the status
// and the sandbox's own reason (its first error line), and all it wrote
// follows.
::testing::AssertionResult EndedWith(const char* resultText, const char* statusText,
                                     const HostResult& result, DWORD status);

HostResult RunHost(const TempFolder& work, const std::vector<std::string>& args,
                   const std::string& currentFolder = "");
// The same as the host's debugger: collects every OutputDebugString text.
HostResult RunHostUnderDebugger(const TempFolder& work, const std::vector<std::string>& args);

// A file's text without its CRs: the C runtime writes CR LF line ends.
std::string ReadOutput(const std::string& path);

// Lines of a text, without line ends.
std::vector<std::string> Lines(const std::string& text);
int CountOf(const std::string& text, const std::string& part);

}  // namespace E2e
