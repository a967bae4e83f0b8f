// The game in a folder whose name the system code page cannot hold, or holds
// only as the name of a look-alike folder beside it: the sandbox shows the
// unarmed damage of the folder's own settings, with the release build and
// with the trace build, which writes its trace into that folder too.
#include <gtest/gtest.h>

#include <windows.h>

#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceLines.h"
#include "tests/support/CaseName.h"
#include "tests/support/CodePage.h"

namespace {

using namespace E2e;

struct FolderCase {
    const char* name;
    const char* folder;  // UTF-8
    bool lookAlikeBeside;
};

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

using Stage::Utf16;
using Stage::Utf8;

using TestSupport::ThroughCodePage;

bool Exists(const std::string& path) {
    return GetFileAttributesW(Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The release build, or the trace build.
using FolderRun = std::tuple<FolderCase, bool>;

std::string FolderRunName(const testing::TestParamInfo<FolderRun>& run) {
    return TestSupport::TestName(std::get<0>(run.param).name) +
           (std::get<1>(run.param) ? "_TraceBuild" : "_ReleaseBuild");
}

class GameFolderName : public ::testing::TestWithParam<FolderRun> {};

TEST_P(GameFolderName, TheSandboxShowsTheDamageOfTheFoldersOwnSettings) {
    const auto& [c, traceBuild] = GetParam();
    TempFolder work;
    std::wstring narrowed = ThroughCodePage(Utf16(c.folder));
    ASSERT_NE(narrowed, Utf16(c.folder)) << "the system code page holds this name";
    std::string lookAlike;
    if (c.lookAlikeBeside) {
        ASSERT_EQ(narrowed.find(L'?'), std::wstring::npos) << "the code page has no look-alike";
        lookAlike = work.MakeFolder(Utf8(narrowed));
        work.MakeFolder(Utf8(narrowed) + "\\asi");
        work.Write(Utf8(narrowed) + "\\asi\\brawlrune.ini",
                   "[main]\nunarmedDamageAt0Skill=30\nunarmedDamageAt100Skill=30\n");
    }
    std::string game = work.Path() + c.folder;
    std::string ini =
        work.Write("own.ini", "[main]\nunarmedDamageAt0Skill=10\nunarmedDamageAt100Skill=10\n");
    std::string scenario = work.Write("skill.brawl", "passes 2\nplayer\n  skill 50\n");

    std::vector<std::string> args = {scenario, "--game", game, "--ini", ini};
    if (traceBuild) args.insert(args.end(), {"--plugin", TracePlugin()});
    HostResult result = RunHost(work, args);
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    EXPECT_EQ(CountOf(result.out, "host: game folder " + game + "\\\n"), 1) << result.out;
    EXPECT_TRUE(Exists(game + "\\asi\\brawlrune.asi")) << "the plugin is not in " << game;
    if (c.lookAlikeBeside) {
        EXPECT_FALSE(Exists(lookAlike + "asi\\brawlrune.asi"));
        EXPECT_FALSE(Exists(lookAlike + "asi\\brawlrune-trace.log"));
    }
    EXPECT_EQ(Exists(game + "\\asi\\brawlrune-trace.log"), traceBuild);
    EXPECT_EQ(PassesWith(result.out, "player unarmedDamage set to 10 (0x41200000)"),
              std::vector<int>{1})
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, GameFolderName,
    ::testing::Combine(::testing::Values(FolderCase{"Cyrillic", "\u0418\u0433\u0440\u044b", false},
                                         FolderCase{"Chinese", "\u6e38\u620f", false},
                                         FolderCase{"PolishBesideItsLookAlike",
                                                    "\u0141\u00f3d\u017a", true}),
                       ::testing::Bool()),
    FolderRunName);

// Other plugins in the game folder's asi\ (a double install) are named: the
// game would run them, the sandbox runs only asi\brawlrune.asi.
TEST(OtherPluginsInTheGameFolder, AreNamed) {
    TempFolder work;
    work.MakeFolder("game");
    work.MakeFolder("game\\asi");
    work.Write("game\\asi\\brawlrune-1.0.asi", "an older copy");
    work.Write("game\\asi\\brawlrune-trace.asi", "the trace build");
    HostResult run =
        RunHost(work, {FixtureScenario("brawl.brawl"), "--game", work.Path() + "game"});
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    EXPECT_EQ(CountOf(run.out, "host: asi\\ also holds "), 1) << run.out;
    for (const char* name : {"brawlrune-1.0.asi", "brawlrune-trace.asi"})
        EXPECT_NE(run.out.find(name), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", which the game would run as well; the sandbox runs only "
                           "asi\\brawlrune.asi\n"),
              std::string::npos)
        << run.out;

    TempFolder alone;
    HostResult single = RunHost(alone, {FixtureScenario("brawl.brawl")});
    EXPECT_EQ(single.out.find("also holds"), std::string::npos) << single.out;
}

}  // namespace
