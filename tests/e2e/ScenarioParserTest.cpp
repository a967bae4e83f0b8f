// Reading scenario files: what a sound one yields, and how each kind of
// mistake is reported as FILE:LINE: problem.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "sandbox/stage/scenario/ScenarioParser.h"
#include "sandbox/stage/soak/SoakWorld.h"
#include "tests/support/CaseName.h"

namespace {

using namespace Stage;

// For texts that are meant to be sound. An error is recorded with ADD_FAILURE, since FAIL would
// return without a value and does not compile in a function that returns one. The caller then goes
// on with an empty Scenario, which is why the tests below check a list's size with ASSERT before
// they index it.
Scenario Parsed(const std::string& text) {
    ScenarioResult result = ParseScenario("s.brawl", text);
    if (auto* error = std::get_if<ScenarioError>(&result)) ADD_FAILURE() << error->Text();
    return std::get_if<Scenario>(&result) ? std::get<Scenario>(result) : Scenario{};
}

TEST(ScenarioFile, ReadsTheWorldTheSettingsAndTheTimelineInPassOrder) {
    // The text is uneven on purpose: a trailing comment, a tab and spaces as indents, a CRLF on
    // the last line, the player after the bandit and pass 7 before pass 2. Tidying it would drop
    // those cases from the test.
    Scenario scenario = Parsed(
        "passes 12   # comment\n"
        "actor bandit\n"
        "\tposition 0 90.5 -1\n"
        "  heading-to player nan\n"
        "  no perk 0x00058210\n"
        "settings\n"
        "  calibrateKey 368\n"
        "player\n"
        "  value stamina 40 of 80\n"
        "at pass 7: bandit staggered yes\n"
        "at pass 2\n"
        "  calibrate-key held\n"
        "  player attack-state 3\r\n");
    EXPECT_EQ(scenario.passes, 12);
    ASSERT_EQ(scenario.actors.size(), 2u);
    EXPECT_EQ(scenario.actors[0].name, "player");  // the player first, whatever the file's order
    // Index 1 is the bandit. Its changes keep the order of the block: position, heading-to, then
    // the perk.
    const Change& position = scenario.actors[1].changes[0];
    EXPECT_EQ(position.kind, ChangeKind::Position);
    // 90.5 and -1 have exact values in a float, so plain equality is enough here.
    EXPECT_EQ(position.number[1], 90.5f);
    EXPECT_EQ(position.number[2], -1.0f);
    // NaN is unequal to everything, itself included, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(scenario.actors[1].changes[1].number[0]));
    EXPECT_EQ(scenario.actors[1].changes[2].id, 0x00058210);
    // The leading "no" does not make another kind of change; it clears the flag on the same one.
    EXPECT_FALSE(scenario.actors[1].changes[2].on);
    const Change& stamina = scenario.actors[0].changes[0];
    // For a value statement this flag says whether "of MAX" was written, and number[1] then holds
    // that maximum, here 80.
    EXPECT_TRUE(stamina.on);  // a maximum given
    EXPECT_EQ(stamina.number[1], 80.0f);
    ASSERT_EQ(scenario.settings.size(), 1u);
    EXPECT_EQ(scenario.settings[0].value, 368);
    ASSERT_EQ(scenario.timeline.size(), 3u);
    // The entries are ordered by pass, and those of one pass keep their order in the file. The
    // block at pass 2 gives two entries, so the passes read 2, 2, 7 although the file names 7
    // first.
    EXPECT_EQ(scenario.timeline[0].pass, 2);
    EXPECT_TRUE(scenario.timeline[0].keyHeld);
    // The text is kept without its indent and without the carriage return that ended the line.
    EXPECT_EQ(scenario.timeline[1].text, "player attack-state 3");
    EXPECT_EQ(scenario.timeline[2].pass, 7);
    // A yes is stored as the number 1.0 in the change's condition.
    EXPECT_EQ(scenario.timeline[2].change.condition, 1.0);
}

// The three cases are 0 + 10 for an empty file, 25 + 10 = 35 for a change at pass 25, and a plain
// 3 where the file sets the count itself.
TEST(ScenarioFile, RunsTenPassesPastTheLastChangeUnlessTold) {
    EXPECT_EQ(Parsed("").PassesToRun(), 10);
    EXPECT_EQ(Parsed("at pass 25: player combat yes\n").PassesToRun(), 35);
    EXPECT_EQ(Parsed("passes 3\n").PassesToRun(), 3);
}

TEST(ScenarioFile, ReadsExpectationsOnOneLineAndInBlocks) {
    Scenario scenario = Parsed(
        "actor bandit\n"
        "expect unarmedDamage 0x41DF0A3F\n"
        "expect pass 5: bandit loses 10 health\n"
        "expect pass 7\n"
        "  no blow lands\n"
        "  bandit pushed away with force 4\n"
        "  bandit drops\n"
        "expect\n"
        "  sneak multiplier 6\n");
    ASSERT_EQ(scenario.expectations.size(), 6u);
    const Expectation& damage = scenario.expectations[0];
    // Pass 0 stands for no particular pass. It cannot clash with a real one, because passes count
    // from 1.
    EXPECT_EQ(damage.pass, 0);
    EXPECT_EQ(damage.effect.kind, EffectKind::UnarmedDamage);
    // The eight hex digits are taken as a float's bit pattern, not as a whole number. In
    // 0x41DF0A3F the exponent field is 131, which gives 2^4 = 16, and the fraction makes it about
    // 1.7425, so the value is about 27.88.
    EXPECT_EQ(damage.effect.number, 27.8800030f);  // the bits of the single
    const Expectation& loses = scenario.expectations[1];
    // Lines are counted from 1 over the whole text, and the actor line is the first.
    EXPECT_EQ(loses.line, 3);
    EXPECT_EQ(loses.pass, 5);
    EXPECT_EQ(loses.effect.actor, "bandit");
    EXPECT_EQ(loses.effect.name, "health");
    EXPECT_EQ(loses.effect.number, 10.0f);
    const Expectation& noBlow = scenario.expectations[2];
    // The pass stands on the block's first line and is handed to each of the three lines under it.
    EXPECT_EQ(noBlow.pass, 7);
    EXPECT_TRUE(noBlow.negated);
    // The "no" is kept in the negated flag and cut from the text, so code that shows the text has
    // to add it back.
    EXPECT_EQ(noBlow.text, "blow lands");
    EXPECT_EQ(scenario.expectations[3].effect.number, 4.0f);
    const Expectation& drops = scenario.expectations[4];
    EXPECT_EQ(drops.effect.kind, EffectKind::Drops);
    EXPECT_EQ(drops.effect.name, "");  // any item
    EXPECT_EQ(drops.pass, 7);
    EXPECT_EQ(drops.line, 7);
    EXPECT_EQ(scenario.expectations[5].pass, 0);  // "expect" alone: any pass
    EXPECT_EQ(scenario.expectations[5].effect.kind, EffectKind::SneakMultiplier);
    // An expectation's pass counts like the timeline's for the passes to run.
    EXPECT_EQ(scenario.PassesToRun(), 17);
}

TEST(ScenarioFile, TakesFormNamesAndArmsmanRanks) {
    Scenario scenario = Parsed(
        "missing-form exemption\n"
        "player\n"
        "  perk sneak-attack\n"
        "  effect khajit-claws\n"
        "  armsman 4\n");
    // The missing forms are a set of ids, so naming a form twice would leave one entry.
    EXPECT_EQ(scenario.missingForms, std::set<int32_t>{0x0006BBD2});
    ASSERT_EQ(scenario.actors[0].changes.size(), 3u);
    // The same id that the first test writes out as 0x00058210: a name and its eight digits give
    // the same change.
    EXPECT_EQ(scenario.actors[0].changes[0].id, 0x00058210);
    EXPECT_EQ(scenario.actors[0].changes[1].id, 0x0010C4E7);
    EXPECT_EQ(scenario.actors[0].changes[2].kind, ChangeKind::Armsman);
    EXPECT_EQ(scenario.actors[0].changes[2].rank, 4);
}

TEST(ScenarioFile, ReadsPastAByteOrderMark) {
    // A hex escape takes in every hex digit that follows it. The text may start with "passes"
    // because p is not one; a word such as "actor" would be swallowed into the last escape.
    Scenario scenario = Parsed("\xEF\xBB\xBFpasses 3\n");
    EXPECT_EQ(scenario.passes, 3);
}

TEST(ScenarioFile, RefusesUtf16AsAWhole) {
    // The length is given because the text holds zero bytes, and a string built from the pointer
    // alone would end at the first. The six bytes are the two of the mark, then p and a with a
    // zero after each.
    ScenarioResult result = ParseScenario("s.brawl", std::string("\xFF\xFEp\0a\0", 6));
    ASSERT_TRUE(std::holds_alternative<ScenarioError>(result));
    EXPECT_EQ(std::get<ScenarioError>(result).Text(),
              "s.brawl:1: the file is UTF-16 text; save it as UTF-8 or plain text");
}

// Every problem is reported, in line order, each on its own line; the lines
// under a block's unreadable first line are not judged.
TEST(ScenarioFile, ReportsEveryProblemInLineOrder) {
    ScenarioResult result = ParseScenario("s.brawl",
                                          "at pass 2: chief combat yes\n"
                                          "player\n"
                                          "  skill forty\n"
                                          "actor 3rd\n"
                                          "  position 1 2\n"
                                          "settings\n"
                                          "  skilGainRate 3\n");
    ASSERT_TRUE(std::holds_alternative<ScenarioError>(result));
    EXPECT_EQ(std::get<ScenarioError>(result).Text(),
              "s.brawl:1: no actor named \"chief\" (the actors are player)\n"
              "s.brawl:3: \"forty\" is not a number\n"
              "s.brawl:4: \"3rd\" is no actor name (letters, digits, - and _, starting with a "
              "letter)\n"
              "s.brawl:7: unknown setting \"skilGainRate\": did you mean \"skillGainRate\"?");
}

TEST(ScenarioFile, StopsListingProblemsAfterTwenty) {
    std::string text = "player\n";
    // Each of the 25 lines is a mistake of its own. The first is the error itself, 19 more are
    // listed, and the last 5 are only counted: 1 + 19 + 5 = 25.
    for (int i = 0; i < 25; ++i) text += "  skill x\n";
    ScenarioResult result = ParseScenario("s.brawl", text);
    ASSERT_TRUE(std::holds_alternative<ScenarioError>(result));
    const ScenarioError& error = std::get<ScenarioError>(result);
    EXPECT_EQ(error.more.size(), 19u);
    EXPECT_EQ(error.untold, 5);
    // The leading newline in the search makes sure that the count starts a line of its own.
    EXPECT_NE(error.Text().find("\ns.brawl: and 5 more problems"), std::string::npos)
        << error.Text();
}

TEST(ScenarioFile, FindsTheIniFileFromTheScenariosFolder) {
    ScenarioResult result = ParseScenario("Z:\\games\\a\\s.brawl", "ini other.ini\n");
    ASSERT_TRUE(std::holds_alternative<Scenario>(result));
    // The scenario's path up to its last backslash is put before the INI file's name, so the
    // result does not depend on the folder the program runs in.
    EXPECT_EQ(*std::get<Scenario>(result).iniFile, "Z:\\games\\a\\other.ini");
}

// One faulty text with the line, counted from 1, and a piece of the message it must give. The
// piece may be any part of the problem, so the rest of the wording can change without touching the
// row.
struct Mistake {
    const char* name;
    const char* text;
    int line;
    const char* problem;
};

void PrintTo(const Mistake& row, std::ostream* out) { *out << row.name; }

class Mistakes : public ::testing::TestWithParam<Mistake> {};

// Looks at the first problem reported. Further ones would not fail a row, so a text should hold
// one mistake if the row is to show what it names.
TEST_P(Mistakes, AreReportedWithTheirLine) {
    ScenarioResult result = ParseScenario("s.brawl", GetParam().text);
    ASSERT_TRUE(std::holds_alternative<ScenarioError>(result));
    const ScenarioError& error = std::get<ScenarioError>(result);
    EXPECT_EQ(error.line, GetParam().line) << error.Text();
    EXPECT_NE(error.problem.find(GetParam().problem), std::string::npos) << error.Text();
    EXPECT_EQ(error.Text().rfind("s.brawl:" + std::to_string(GetParam().line) + ": ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mistakes,
    ::testing::Values(
        Mistake{"NotANumber", "player\n  skill forty\n", 2, "\"forty\" is not a number"},
        Mistake{"NumberWithJunk", "player\n  position 1 2 3x\n", 2, "\"3x\" is not a number"},
        Mistake{"ShortFormId", "player\n  perk 58210\n", 2, "not 8 hex digits"},
        Mistake{"WrongArgumentCount", "player\n  position 1 2\n", 2,
                "is written as position X Y Z"},
        Mistake{"MissingOf", "player\n  value health 40 to 100\n", 2, "value NAME NUMBER [of MAX]"},
        Mistake{"YesNo", "player\n  combat maybe\n", 2, "takes yes or no"},
        Mistake{"NoBeforeOtherStatement", "player\n  no skill 3\n", 2, "only before perk"},
        Mistake{"UnknownSetting", "settings\n  calibrate 118\n", 2,
                "unknown setting \"calibrate\""},
        Mistake{"SettingNotWhole", "settings\n  skillGainRate 1.5\n", 2, "takes a whole number"},
        Mistake{"SettingOutOfRange", "settings\n  skillGainRate 4294967296\n", 2, "whole number"},
        Mistake{"SettingTwice", "settings\n  skillGainRate 1\n  skillGainRate 2\n", 3,
                "given twice (first on line 2)"},
        Mistake{"SettingsAndIni", "settings\nini x.ini\n", 2, "settings or ini, not both"},
        Mistake{"IndentedOutsideABlock", "  skill 3\n", 1, "belongs to no block"},
        Mistake{"ActorStatementAtTheMargin", "player\nskill 3\n", 2,
                "indent it under a player or actor block"},
        Mistake{"SettingAtTheMargin", "skillGainRate 3\n", 1, "indent it under \"settings\""},
        Mistake{"UnknownTopLevel", "world\n", 1, "unknown statement \"world\""},
        Mistake{"PassZero", "at pass 0: player combat yes\n", 1, "passes count from 1"},
        Mistake{"PassAfterTheLast", "passes 5\nat pass 6: player combat yes\n", 2,
                "after the last pass"},
        Mistake{"UnknownActor", "at pass 2\n  chief combat yes\n", 2, "no actor named \"chief\""},
        Mistake{"UnknownHeadingTarget", "actor a\n  heading-to b 3\n", 2, "no actor named \"b\""},
        Mistake{"ActorTwice", "actor a\nactor a\n", 2, "described twice (first on line 1)"},
        Mistake{"ActorCalledPlayer", "actor player\n", 1, "\"player\" block"},
        Mistake{"BadActorName", "actor 3rd\n", 1, "is no actor name"},
        Mistake{"TimelineWithoutChange", "at pass 2\n  player\n", 2, "say what changes"},
        Mistake{"CalibrateKeyWord", "at pass 2: calibrate-key pressed\n", 1,
                "calibrate-key held|released"},
        Mistake{"ControlCharacter", "player\n  skill 3\x01\n", 2, "control character"},
        Mistake{"PassesNotWhole", "passes many\n", 1, "\"passes\" takes a whole number"},
        Mistake{"MisspeltActorStatement", "player\n  skil 3\n", 2,
                "unknown statement \"skil\": did you mean \"skill\"?"},
        Mistake{"MisspeltTopLevel", "setings\n", 1, "did you mean \"settings\"?"},
        Mistake{"MisspeltFormName", "player\n  perk sneak-atack\n", 2,
                "did you mean \"sneak-attack\"?"},
        Mistake{"MisspeltActorOnTheTimeline", "actor bandit\nat pass 2: bandt combat yes\n", 2,
                "no actor named \"bandt\": did you mean \"bandit\"?"},
        Mistake{"ArmsmanRankTooHigh", "player\n  armsman 6\n", 2, "rank is 0 to 5, not \"6\""},
        Mistake{"MisspeltExpectationVerb", "actor bandit\nexpect bandit lose 10 health\n", 2,
                "unknown expectation \"bandit lose 10 health\": did you mean \"loses\"?"},
        Mistake{"UnknownExpectation", "expect victory\n", 1,
                "an expectation is one of: blow lands [on ACTOR]"},
        Mistake{"ExpectationWordOrder", "expect blow lands at bandit\n", 1,
                "is written blow lands [on ACTOR]"},
        Mistake{"ExpectationNotANumber", "expect unarmedDamage lots\n", 1,
                "\"lots\" is not a number"},
        Mistake{"ExpectationWithoutEffect", "expect pass 3:\n  no\n", 2, "say what is expected"},
        Mistake{"ExpectationPassAfterTheLast", "passes 5\nexpect pass 6: blow lands\n", 2,
                "after the last pass"},
        Mistake{"ExpectationOfAnUnknownActor", "expect chief drops\n", 1,
                "no actor named \"chief\""}),
    TestSupport::CaseName<Mistake>);

// Whatever the bytes, the reader answers with a scenario or a located error.
TEST(ScenarioFile, MangledTextNeverBreaksTheReader) {
    SoakWorld world(7);
    // The added line puts a timeline entry within reach of the edits. It is a line of its own only
    // as long as the world's text ends with a newline.
    const std::string sound = world.ScenarioText() + "at pass 3: player attack-state 3\n";
    Random random(11);
    // Characters that carry meaning in the format, such as the indent, the comment sign, the colon
    // and parts of numbers, with a few bytes that plain text does not hold. The list is braced and
    // not a string, so no terminator is added and sizeof gives the exact count, 14.
    const char pieces[] = {' ', '\t', '\n', '#', ':',  '-',    '0',
                           '9', 'x',  '.',  'e', '\0', '\x7f', '\xff'};
    for (int round = 0; round < 2000; ++round) {
        // Each round starts again from the sound text. Otherwise the damage would pile up, and
        // later rounds would test little but noise.
        std::string text = sound;
        for (int edits = random.Between(1, 6); edits > 0; --edits) {
            // The size is asked anew for each edit, because erasing and inserting change it. The
            // last case writes to text[at], so the position must lie inside the text as it is now.
            size_t at = size_t(random.Below(int(text.size())));
            switch (random.Below(3)) {
            // Erasing stops at the end of the text by itself: 8 characters from a place 3 before
            // the end removes 3.
            case 0: text.erase(at, size_t(random.Between(1, 8))); break;
            case 1: text.insert(at, 1, pieces[random.Below(int(sizeof pieces))]); break;
            default: text[at] = pieces[random.Below(int(sizeof pieces))]; break;
            }
        }
        // Either outcome is accepted, since an edit inside a comment or a number can leave a sound
        // scenario. What counts is that the call returns, and that an error it gives has a line
        // and a problem.
        ScenarioResult result = ParseScenario("m.brawl", text);
        if (auto* error = std::get_if<ScenarioError>(&result)) {
            EXPECT_GT(error->line, 0) << error->Text();
            EXPECT_FALSE(error->problem.empty());
        }
    }
}

// The soak's own world must always read: it is written as a scenario.
TEST(ScenarioFile, TheSoaksRandomWorldsAlwaysRead) {
    for (uint64_t seed = 0; seed < 200; ++seed) {
        SoakWorld world(seed);
        ScenarioResult result = ParseScenario("soak", world.ScenarioText());
        // The failure is recorded and the loop goes on, so one run shows the errors of all 200
        // seeds and not just the first.
        if (auto* error = std::get_if<ScenarioError>(&result)) ADD_FAILURE() << error->Text();
    }
}

}  // namespace
