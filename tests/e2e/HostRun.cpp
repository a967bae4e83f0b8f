/*
 * Starts the sandbox host with its standard streams redirected, waits for its end and turns what
 * it left behind into a HostResult. A plain run goes through HostProcess and a debugged one
 * through an event loop of its own, but both launch through Start, which leaves the raw process
 * handle for its caller to own. Output travels through two files with fixed names in the work
 * folder, so a second run in the same folder overwrites the first one's. The path functions turn
 * the build's macros into Windows paths, and EndedWith reads a finished result to word a test
 * failure.
 */
#include "tests/e2e/HostRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "sandbox/stage/files/Utf8Path.h"

namespace E2e {

namespace {

// The build hands its paths over as Z:/...; Windows programs want backslashes.
std::string Windows(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// One argument of a command line, quoted by the rules the C runtime reads them with.
std::string Quoted(const std::string& arg) {
    std::string text = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. Before a quote
        // they are doubled and one more escapes the quote, so a\"b becomes a\\\"b; before anything
        // else they go out as they came.
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

std::string CommandLine(const std::vector<std::string>& args) {
    std::string line = Quoted(HostExe());
    for (const std::string& arg : args) line += " " + Quoted(arg);
    return line;
}

using Stage::Utf16;

Platform::Handle InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
    // TRUE makes the handle inheritable, without which the host could not use it as a standard
    // stream. The sharing flags below let a test read the file while the host still writes it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return Platform::Handle(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// `info.hProcess` is a raw handle that the caller must take over when `ok` is true; the thread
// handle is already closed by then.
struct Launch {
    PROCESS_INFORMATION info{};
    bool ok = false;
};

Launch Start(const TempFolder& work, const std::vector<std::string>& args,
             const std::string& currentFolder, DWORD flags, const std::string& outPath,
             const std::string& errPath) {
    // These three close when Start returns; the host goes on with its inherited copies. Reading
    // NUL ends at once, so a host that reads stdin does not hang.
    Platform::Handle in = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
    Platform::Handle out = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    Platform::Handle err = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    // Kept in a variable of its own because CreateProcessW may write into the command line it is
    // given.
    std::wstring line = Utf16(CommandLine(args));
    std::wstring folder = Utf16(currentFolder.empty() ? work.Path() : currentFolder);
    Launch started;
    started.ok = CreateProcessW(Utf16(HostExe()).c_str(), line.data(), nullptr, nullptr, TRUE,
                                flags, nullptr, folder.c_str(), &startup, &started.info) != 0;
    // Of the new process only its handle is kept, by the caller.
    Platform::Handle thread(started.ok ? started.info.hThread : nullptr);
    return started;
}

}  // namespace

std::string ReadOutput(const std::string& path) {
    // Binary mode brings the CRs in as they are, and the erase below drops each one, not just
    // those before an LF. A file that cannot be opened gives an empty text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream stream;
    stream << file.rdbuf();
    std::string text = stream.str();
    std::erase(text, '\r');
    return text;
}

std::string HostExe() { return Windows(BRAWLRUNE_HOST_EXE); }
std::string BinDir() { return Windows(BRAWLRUNE_BIN_DIR); }
std::string IncompleteEngine(const std::string& missingExport) {
    return Windows(BRAWLRUNE_ENGINES_DIR) + "\\without-" + missingExport + "\\ScriptDragon.dll";
}
std::string EngineStartingInRegister() {
    return Windows(BRAWLRUNE_ENGINES_DIR) + "\\starts-in-register\\ScriptDragon.dll";
}
std::string ScenarioFile(const std::string& name) {
    return Windows(BRAWLRUNE_SCENARIOS_DIR) + "\\" + name;
}
std::string FixtureScenario(const std::string& name) {
    return Windows(BRAWLRUNE_TEST_SCENARIOS_DIR) + "\\" + name;
}
std::string FaultyPlugin() { return Windows(BRAWLRUNE_FAULTY_PLUGIN); }
std::string ShippedIni() { return Windows(BRAWLRUNE_SHIPPED_INI); }
std::string TracePlugin() { return BinDir() + "\\brawlrune-trace.asi"; }
std::string SlowPassesEngine() { return Windows(BRAWLRUNE_SLOW_ENGINE); }
std::string SmallFilesTracePlugin() {
    return Windows(BRAWLRUNE_TEST_PLUGINS_DIR) + "\\small-trace-files\\brawlrune-trace.asi";
}
std::string TogglingKeyPlugin() {
    return Windows(BRAWLRUNE_TEST_PLUGINS_DIR) + "\\toggling-key\\brawlrune.asi";
}

HostProcess::HostProcess(const TempFolder& work, const std::vector<std::string>& args,
                         const std::string& currentFolder)
    : outPath(work.Path() + "host-stdout.txt"), errPath(work.Path() + "host-stderr.txt") {
    Launch started = Start(work, args, currentFolder, 0, outPath, errPath);
    // A failed start leaves `process` empty: Started() is false and Wait() reports the failure.
    if (!started.ok) return;
    process.Reset(started.info.hProcess);
    id = started.info.dwProcessId;
}

HostProcess::~HostProcess() {
    if (!process) return;
    // After a Wait() the host has normally ended and nothing happens here. Otherwise it is killed,
    // and waited for because TerminateProcess returns before the process is gone.
    if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process.get(), 99);
        WaitForSingleObject(process.get(), 10000);
    }
}

std::string HostProcess::OutSoFar() const { return ReadOutput(outPath); }
std::string HostProcess::ErrSoFar() const { return ReadOutput(errPath); }

HostResult HostProcess::Wait(DWORD timeoutMs) {
    HostResult result;
    if (!process) {
        result.exitCode = DWORD(-1);
        result.err = "the host did not start";
        return result;
    }
    if (WaitForSingleObject(process.get(), timeoutMs) == WAIT_TIMEOUT) {
        result.timedOut = true;
        // A killed host usually shows 99 as its exit code, so `timedOut`, not the code, tells a
        // kill from an ordinary end.
        TerminateProcess(process.get(), 99);
        WaitForSingleObject(process.get(), 10000);
    }
    GetExitCodeProcess(process.get(), &result.exitCode);
    result.out = ReadOutput(outPath);
    result.err = ReadOutput(errPath);
    return result;
}

HostResult RunHost(const TempFolder& work, const std::vector<std::string>& args,
                   const std::string& currentFolder) {
    return HostProcess(work, args, currentFolder).Wait();
}

HostResult RunHostUnderDebugger(const TempFolder& work, const std::vector<std::string>& args) {
    HostResult result;
    std::string outPath = work.Path() + "host-stdout.txt",
                errPath = work.Path() + "host-stderr.txt";
    // Debug events reach only the thread that started the process, so the launch and the loop
    // below must stay on one thread.
    Launch started = Start(work, args, "", DEBUG_ONLY_THIS_PROCESS, outPath, errPath);
    if (!started.ok) {
        result.exitCode = DWORD(-1);
        result.err = "the host did not start under the debugger";
        return result;
    }
    Platform::Handle process(started.info.hProcess);
    DWORD deadline = GetTickCount() + hostTimeoutMs;
    for (bool ended = false; !ended;) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, 200)) {
            // A host that has ended without its exit event (Wine's own end
            // of a crashed process) ends the wait too.
            if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) {
                GetExitCodeProcess(process.get(), &result.exitCode);
                break;
            }
            // The signed difference stays right when the tick count wraps to 0: with a deadline of
            // 119704 just past the wrap and a count of 4294967100 before it, it is -119900, not
            // yet due.
            if (!result.timedOut && int(GetTickCount() - deadline) > 0) {
                result.timedOut = true;
                // The loop goes on after the kill, to take the exit event with its code;
                // `timedOut` keeps it from killing twice.
                TerminateProcess(process.get(), 99);
            }
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
            std::string text(info.nDebugStringLength, '\0');
            SIZE_T got = 0;
            // The text lies in the host's memory, so it is copied while the host stands still at
            // this event. Texts flagged as Unicode are left out.
            if (!info.fUnicode && ReadProcessMemory(process.get(), info.lpDebugStringData,
                                                    text.data(), text.size(), &got)) {
                text.resize(got);
                while (!text.empty() && text.back() == '\0') text.pop_back();
                result.debugOutput.push_back(text);
            }
            break;
        }
        case CREATE_PROCESS_DEBUG_EVENT:
            // The debugger owns the file handle that comes with this event and with each DLL load,
            // and has to close it.
            Platform::Handle(event.u.CreateProcessInfo.hFile).Close();
            break;
        case LOAD_DLL_DEBUG_EVENT: Platform::Handle(event.u.LoadDll.hFile).Close(); break;
        case EXCEPTION_DEBUG_EVENT:
            // A process started under a debugger hits a breakpoint while loading, which is
            // swallowed. Other exceptions go back to the host's own handlers; continued as
            // handled, an access violation would repeat at the same instruction.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            result.exitCode = event.u.ExitProcess.dwExitCode;
            // Only a flag, as the exit event too must be continued below before the process can
            // finish.
            ended = true;
            break;
        default: break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    WaitForSingleObject(process.get(), 10000);
    result.out = ReadOutput(outPath);
    result.err = ReadOutput(errPath);
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    // Empty lines in between are kept, but a final line end adds none: "a\n\nb\n" gives "a", ""
    // and "b".
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int CountOf(const std::string& text, const std::string& part) {
    // Matches do not overlap: "aa" counts once in "aaa". `part` must not be empty, or the search
    // would never move on.
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

::testing::AssertionResult EndedWith(const char* resultText, const char*, const HostResult& result,
                                     DWORD status) {
    // A timeout fails even when the exit code happens to match.
    if (!result.timedOut && result.exitCode == status) return ::testing::AssertionSuccess();
    // The sandbox says why on stderr, or else in a "! " line of its report.
    std::string reason;
    for (const std::string& line : Lines(result.err))
        if (!line.empty()) {
            reason = line;
            break;
        }
    // Reached only when stderr has no line with text. This search does not stop at a match, so the
    // last "! " line counts.
    if (reason.empty())
        for (const std::string& line : Lines(result.out))
            if (line.rfind("! ", 0) == 0) reason = line;
    auto failure = ::testing::AssertionFailure();
    if (result.timedOut)
        failure << resultText << ": the sandbox did not end in time";
    else
        failure << resultText << ": the sandbox ended with status " << result.exitCode << ", not "
                << status;
    return failure << ": " << (reason.empty() ? "it gave no reason" : reason) << "\n--- stdout\n"
                   << result.out << "--- stderr\n"
                   << result.err;
}

}  // namespace E2e
