// The plugin's entry and engine binding, seen from outside the process: the
// fatal boxes of a missing or incomplete engine, and the one registration with
// a complete one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/EngineExports.h"
#include "plugin/BindEngine.h"
#include "tests/e2e/ErrorBox.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceLines.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

constexpr const char* boxCaption = "ScriptDragon plugin critical error";
// The box shows in a blink once the host loads the plugin; this only bounds a
// host that hangs without one.
constexpr DWORD boxTimeoutMs = 15000;
constexpr DWORD watcherTimeoutMs = 10000;

// The host's own watcher thread reads the box back: its icon and buttons.
std::string WatcherReport(const HostProcess& host) {
    const std::string marker = "host: error box icon ";
    for (DWORD start = GetTickCount(); GetTickCount() - start < watcherTimeoutMs; Sleep(20)) {
        for (const std::string& line : Lines(host.ErrSoFar()))
            if (line.rfind(marker, 0) == 0) return line.substr(marker.size());
    }
    return "no report from the host's watcher";
}

// The host's "-> module 0x..." and the engine's "RegisterPlugin(module 0x...)" lines.
std::vector<std::string> ModulesAfter(const std::string& text, const std::string& marker) {
    std::vector<std::string> modules;
    for (const std::string& line : Lines(text)) {
        size_t at = line.find(marker);
        if (at != std::string::npos) modules.push_back(line.substr(at + marker.size(), 10));
    }
    return modules;
}

// The trace as Sandbox_Run prints it: everything but the host's own lines
// and the engine's note of the registration.
std::string TraceOf(const std::string& out) {
    std::string trace;
    for (const std::string& line : Lines(out))
        if (line.rfind("host: ", 0) != 0 && line.rfind("engine: RegisterPlugin", 0) != 0)
            trace += line + "\n";
    return trace;
}

// Runs the host on an engine setup that must end in the fatal box with `text`.
void ExpectFatalBox(const std::vector<std::string>& engineArgs, const std::string& text) {
    TempFolder work;
    std::vector<std::string> args = {FixtureScenario("brawl.brawl"), "--game", work.Path() + "game",
                                     "--watch-error-box", "--leave-error-box"};
    args.insert(args.end(), engineArgs.begin(), engineArgs.end());
    HostProcess host(work, args);
    ASSERT_TRUE(host.Started());

    ErrorBox box = WaitForErrorBox(host, boxCaption, boxTimeoutMs);
    ASSERT_NE(box.window, nullptr) << "no error box: " << box.problem << "\nhost stdout:\n"
                                   << host.OutSoFar() << "host stderr:\n"
                                   << host.ErrSoFar();
    EXPECT_EQ(box.caption, boxCaption);
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), text), box.texts.end())
        << "the box holds: " << ::testing::PrintToString(box.texts);
    // MB_ICONERROR: the error icon and the one OK button.
    EXPECT_EQ(WatcherReport(host), "error, buttons OK");
    CloseErrorBox(box);

    HostResult result = host.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    EXPECT_EQ(CountOf(result.out, "engine: RegisterPlugin"), 0) << result.out;
    EXPECT_EQ(CountOf(result.out, "-> module"), 0) << "LoadLibraryA returned:\n" << result.out;
}

TEST(EngineBinding, WithoutScriptDragonDllTheLoadFailureBoxEndsTheProcessWithCodeZero) {
    ASSERT_EQ(std::string(engineDownloadPage).rfind("https://", 0), 0u) << engineDownloadPage;
    ExpectFatalBox({"--no-engine"},
                   std::string("Can't load ScriptDragon.dll, download latest version from ") +
                       engineDownloadPage);
}

class EngineLacking : public ::testing::TestWithParam<const char*> {};

TEST_P(EngineLacking, ShowsTheIncompleteEngineBoxAndNeverRegisters) {
    ExpectFatalBox({"--engine", E2e::IncompleteEngine(GetParam())},
                   "ScriptDragon engine dll `ScriptDragon.dll` has not all needed functions "
                   "inside, exiting");
}

INSTANTIATE_TEST_SUITE_P(EachExport, EngineLacking, ::testing::ValuesIn(engineExportNames),
                         TestSupport::CaseName<const char*>);

TEST(EngineBinding, RegistersOnceWithTheLoadedModuleAndAThreadAttachChangesNothing) {
    std::string traces[2];
    for (bool threadAttach : {false, true}) {
        SCOPED_TRACE(threadAttach ? "with a thread attach" : "without a thread attach");
        TempFolder work;
        std::vector<std::string> args = {FixtureScenario("brawl.brawl"), "--game",
                                         work.Path() + "game"};
        if (threadAttach) args.push_back("--thread-attach");
        HostResult result = RunHost(work, args);
        ASSERT_FALSE(result.timedOut);
        EXPECT_PRED_FORMAT2(EndedWith, result, 0u);

        std::vector<std::string> loaded = ModulesAfter(result.out, "-> module ");
        std::vector<std::string> registered = ModulesAfter(result.out, "RegisterPlugin(module ");
        ASSERT_EQ(loaded.size(), 1u) << result.out;
        ASSERT_EQ(registered.size(), 1u) << result.out;
        EXPECT_EQ(registered[0], loaded[0]);
        EXPECT_EQ(CountOf(result.out, "host: a thread started and ended"), threadAttach ? 1 : 0);
        EXPECT_EQ(CountOf(result.out, "contract breaches:  none"), 1) << result.out;
        traces[threadAttach] = TraceOf(result.out);
    }
    EXPECT_EQ(traces[1], traces[0]);
}

// An engine may begin the script inside RegisterPlugin, while the plugin's
// DllMain still runs: the module handle is already in place, and the settings
// are read beside the plugin, not beside the host.
TEST(EngineBinding, AScriptBegunInsideRegisterPluginReadsTheSettingsBesideThePlugin) {
    TempFolder work;
    std::string ini =
        work.Write("own.ini", "[main]\nunarmedDamageAt0Skill=10\nunarmedDamageAt100Skill=10\n");
    std::string scenario = work.Write("skill.brawl", "passes 2\nplayer\n  skill 50\n");
    HostResult result = RunHost(work, {scenario, "--game", work.Path() + "game", "--ini", ini,
                                       "--engine", EngineStartingInRegister()});
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    EXPECT_EQ(CountOf(result.out, "engine: RegisterPlugin"), 1) << result.out;
    EXPECT_EQ(PassesWith(result.out, "player unarmedDamage set to 10 (0x41200000)"),
              std::vector<int>{1})
        << result.out;
    EXPECT_EQ(CountOf(result.out, "contract breaches:  none"), 1) << result.out;
}

}  // namespace
