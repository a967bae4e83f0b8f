// --why: the explaining build names, for each blow, the rule that decided
// each move. One blow per reason the rules give, played as a scenario; the
// line printed is the reason the scenario set up. A question counts the
// reasons over the run; an expectation not met shows the --why of its pass;
// and a soak replayed from its trace gives the reasons of the soak itself.
#include <gtest/gtest.h>

#include <regex>

#include "sandbox/stage/command/ExitStatus.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceBytes.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// A foe 90 units out along +x, the player facing it; the blow lands in pass
// 2 (and the swing goes on to the end, unless the case ends it). Every requirement is 20 and the
// player's One-Handed is 50 (55 once the blow has trained it).
std::string Scenario(const std::string& settings, const std::string& player,
                     const std::string& foe) {
    // The three texts are pasted in as whole lines, so each piece that is not empty has to end
    // with its own newline and, for the player and the foe, keep the two-space indentation of
    // their block. A player's line comes after the defaults and takes their place: with "skill 10"
    // below "skill 50" the cases expect One-Handed 15, which is 10 plus the skillGainRate of 5.
    // The two rear disarm requirements go another way: the default is left out when the case's
    // settings name one, so that it appears just once.
    return "passes 10\n"
           "settings\n"
           "  skillGainRate 5\n"
           "  uppercutSkillRequirement 20\n"
           "  uppercutStaminaCostPerRemainingEnemyHealth 1\n"
           "  uppercutWeakKnockback 4\n"
           "  uppercutStrongKnockback 10\n"
           "  powerAttackSkillRequirement 20\n"
           "  sideAttackSkillRequirement 20\n"
           "  sideAttackBonusDamage 10\n" +
           (settings.find("rearShield") == std::string::npos
                ? std::string("  rearShieldDisarmSkillRequirement 20\n")
                : std::string()) +
           (settings.find("rearWeapon") == std::string::npos
                ? std::string("  rearWeaponDisarmSkillRequirement 20\n")
                : std::string()) +
           settings +
           "player\n"
           "  skill 50\n"
           "  combat yes\n"
           "  heading 90\n" +
           player +
           "actor foe\n"
           "  position 90 0 0\n" +
           foe + "at pass 2: player attack-state 3\n";
}

// The columns of a line of UTF-8: its characters.
size_t Columns(const std::string& line) {
    size_t columns = 0;
    // A byte of the form 10xxxxxx continues a character begun earlier and takes no column of its
    // own. The degree sign is two bytes, C2 B0, so "100°" is five bytes but counts as 4 columns.
    for (unsigned char byte : line)
        if ((byte & 0xC0) != 0x80) ++columns;
    return columns;
}

std::string Collapsed(const std::string& text) {
    // Only spaces are joined; line breaks stay. Leading spaces shrink to one and do not vanish,
    // which is why ItemLine still trims its result.
    return std::regex_replace(text, std::regex(" +"), " ");
}

// The --why block of `pass` as printed: its header and the lines below it.
std::vector<std::string> Block(const std::string& out, int pass) {
    std::vector<std::string> block;
    // The space and the parenthesis after the number belong to the search: without them a look for
    // pass 2 would also stop at pass 20.
    std::string header = "pass " + std::to_string(pass) + " (";
    bool inside = false;
    for (const std::string& line : Lines(out)) {
        // The end is tested before the header. The header itself does not begin with a space, so
        // it must be taken in while `inside` is still false; the next line that is empty or not
        // indented then closes the block. A pass that was not printed gives an empty block.
        if (inside && (line.empty() || line[0] != ' ')) break;
        if (line.rfind(header, 0) == 0) inside = true;
        if (inside) block.push_back(line);
    }
    return block;
}

// The line of `item` in the --why block of `pass`, its wrapped parts joined,
// runs of spaces made one: "uppercut: not done: ...".
std::string ItemLine(const std::string& out, int pass, const std::string& item) {
    // A wrapped part is recognised by its indentation of at least 16 spaces. Item lines have two,
    // so the depth alone tells where one item ends and the next begins.
    const std::string continued(16, ' ');
    std::string found;
    for (const std::string& line : Block(out, pass)) {
        // Once the item is found, the first line that is not a continuation ends it, so the text
        // of the item below never gets mixed in.
        if (!found.empty() && line.rfind(continued, 0) != 0) break;
        // The colon after the name keeps an item from matching another whose name merely starts
        // the same. Parts are joined with their indentation still on: it stands for the space at
        // the wrap, and "is not" followed by an indented "above" collapses to "is not above".
        if (!found.empty() || line.rfind("  " + item + ":", 0) == 0) found += line;
    }
    std::string collapsed = Collapsed(found);
    size_t start = collapsed.find_first_not_of(' ');
    // An item that is not in the block gives an empty string, which the tests use to check that a
    // move is not shown at all.
    return start == std::string::npos ? std::string() : collapsed.substr(start);
}

// One row of the table: what is added to the common scenario, and what the explanation must then
// say. The three texts follow the rules of Scenario for indentation and newlines.
struct ReasonCase {
    const char* name;
    std::string settings, player, foe;
    // The item's name as printed before its colon, such as "rear disarm"; ItemLine searches for
    // exactly this.
    const char* item;
    // Compared as a substring, so a row can stop at "(0x" where a form's number follows, or pick a
    // reason from the middle of a line that gives two.
    std::string line;  // the item's line, or the part of it that names the reason
    // The pass whose block is read. The blow lands in pass 2; the recalibration row reads pass 1
    // instead.
    int pass = 2;
};
// GoogleTest finds this overload by the type of its argument and prints the row's name in
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const ReasonCase& row, std::ostream* out) { *out << row.name; }

class WhyReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(WhyReasons, NameTheReasonTheBlowSetUp) {
    const ReasonCase& c = GetParam();
    TempFolder work;
    std::string scenario = work.Write("blow.brawl", Scenario(c.settings, c.player, c.foe));
    HostResult run = RunHost(work, {scenario, "--why"});
    // A run that failed ends the test here, before its output is searched for a reason.
    ASSERT_PRED_FORMAT2(EndedWith, run, 0u);
    std::string line = ItemLine(run.out, c.pass, c.item);
    EXPECT_NE(line.find(c.line), std::string::npos)
        << "line:     " << line << "\nexpected: " << c.line << "\n"
        << run.out;
    // The width is checked on the lines as printed, not on the joined one, which may well be
    // longer than 100 columns once its wrapped parts are put together.
    for (const std::string& shown : Block(run.out, c.pass))
        EXPECT_LE(Columns(shown), 100u) << "wider than 100 columns: " << shown;
}

// Ready-made lines for the rows: the first two go into the player's block, `armed` into the foe's.
// They are C strings, so a row that adds more text to one wraps it in std::string first.
const char* const sneaking = "  sneaking yes\n";
const char* const powerAttack = "  power-attacking yes\n";
const char* const armed = "  weapon-drawn yes\n  weapon sword\n";

// A row for a later test also sets up what the earlier ones ask for: the stamina row sneaks, or
// the answer would be "not sneaking". Limits are strict: 55 fails a requirement of 60, and -150°
// is not beyond 150°. At 1 stamina per point of health, a foe with 40 of 100 costs 40, and its
// fraction 0.4 is at most 0.5, so the strong force 10 applies; at full health the cost is 100 and
// the force 4. A NaN fails every "above" comparison, yet a NaN answer to IsBlocking counts as
// blocking.
INSTANTIATE_TEST_SUITE_P(
    EveryReason, WhyReasons,
    ::testing::Values(
        ReasonCase{"SkillGain", "", "", "", "skill gain",
                   "skill gain: done: One-Handed advanced by 5 (skillGainRate)"},
        ReasonCase{"Recalibration", "", "", "", "recalibration",
                   "recalibration: sneak multiplier 3 (sneak-attack perk held: false, "
                   "unarmedBackstab 0); unarmedDamage 0 from One-Handed 50",
                   1},
        ReasonCase{"ExemptionNotWorn", "", "", "", "exemption",
                   "exemption: not done: the player wears no exemption keyword (WornHasKeyword "
                   "answered false)"},
        ReasonCase{"ExemptionWorn", "", "  keyword exemption\n", "", "exemption",
                   "exemption: done: the player wears the exemption keyword (WornHasKeyword "
                   "answered true): no move is tried"},
        ReasonCase{"ExemptionStopsTheMoves", "", "  keyword exemption\n  sneaking yes\n", "",
                   "uppercut", "uppercut: not done: not tried, the exemption keyword is worn"},
        // The uppercut: each test in its order, then its three forms.
        ReasonCase{"UppercutSkill", "", "  skill 10\n", "", "uppercut",
                   "uppercut: not done: One-Handed 15 is not above the requirement 20 "
                   "(uppercutSkillRequirement)"},
        ReasonCase{"UppercutSkillNaN", "", "  skill nan\n", "", "uppercut",
                   "uppercut: not done: One-Handed nan is not above the requirement 20"},
        ReasonCase{"UppercutNotSneaking", "", "", "", "uppercut",
                   "uppercut: not done: the player is not sneaking (IsSneaking answered false)"},
        ReasonCase{"UppercutNoStamina", "", std::string(sneaking) + "  value stamina 0\n", "",
                   "uppercut",
                   "uppercut: not done: the player has no stamina left (stamina 0 is not above "
                   "0)"},
        ReasonCase{"UppercutFoeBlocking", "", sneaking, "  blocking yes\n", "uppercut",
                   "uppercut: not done: the foe is blocking (IsBlocking answered 1)"},
        ReasonCase{"UppercutFoeBlockingNaN", "", sneaking, "  blocking nan\n", "uppercut",
                   "uppercut: not done: the foe is blocking (IsBlocking answered nan)"},
        ReasonCase{"UppercutFoeNotStaggered", "", sneaking, "", "uppercut",
                   "uppercut: not done: the foe is not staggered (IsStaggered answered 0) and its "
                   "health fraction 1 is above 0"},
        ReasonCase{"UppercutStaggeredWeak", "", sneaking, "  staggered yes\n", "uppercut",
                   "uppercut: done: pushed the staggered foe away with force 4 "
                   "(uppercutWeakKnockback: health fraction 1 is not at most 0.5; IsStaggered "
                   "answered 1), for 100 stamina"},
        ReasonCase{"UppercutStaggeredStrong", "", sneaking,
                   "  staggered yes\n  value health 40 of 100\n", "uppercut",
                   "uppercut: done: pushed the staggered foe away with force 10 "
                   "(uppercutStrongKnockback: health fraction 0.4 is at most 0.5; IsStaggered "
                   "answered 1), for 40 stamina"},
        ReasonCase{"UppercutKillingBlow", "", sneaking, "  value health 0 of 100\n", "uppercut",
                   "uppercut: done: the killing blow pushed the foe away with force 4 (health "
                   "fraction 0, not staggered), for no stamina"},
        // The power attack, and its disarm.
        ReasonCase{"PowerAttackSkill", "", std::string(powerAttack) + "  skill 10\n", "",
                   "power attack",
                   "power attack: not done: One-Handed 15 is not above the requirement 20 "
                   "(powerAttackSkillRequirement)"},
        ReasonCase{"PowerAttackNone", "", "", "", "power attack",
                   "power attack: not done: the player is not power attacking (IsPowerAttacking "
                   "answered 0)"},
        ReasonCase{"PowerAttackDeadFoe", "", powerAttack, "  value health 0 of 100\n",
                   "power attack",
                   "power attack: not done: the foe's health fraction 0 is not above 0"},
        ReasonCase{"PowerAttackHealthNaN", "", powerAttack, "  percentage health nan\n",
                   "power attack",
                   "power attack: not done: the foe's health fraction nan is not above 0"},
        ReasonCase{"PowerAttackDisarms", "", powerAttack, armed, "power attack",
                   "power attack: done: took the foe's weapon sword (0x"},
        ReasonCase{"PowerAttackDisarmsTheOtherHand", "", powerAttack,
                   "  weapon-drawn yes\n  left-weapon dagger\n", "power attack",
                   "(hand flag true); knocked back everyone around (magnitude 1, radius 80)"},
        ReasonCase{"PowerAttackBlockedByShield", "", powerAttack,
                   std::string(armed) + "  shield buckler\n", "power attack",
                   "power attack: done: no disarm: the foe holds the shield buckler (0x"},
        ReasonCase{"PowerAttackOnABlocker", "", powerAttack,
                   std::string(armed) + "  shield buckler\n  blocking yes\n", "power attack",
                   "power attack: done: took the foe's weapon sword (0x"},
        ReasonCase{"PowerAttackWeaponNotDrawn", "", powerAttack, "  weapon sword\n", "power attack",
                   "power attack: done: no disarm: the foe's weapon is not drawn (IsWeaponDrawn "
                   "answered false)"},
        ReasonCase{"PowerAttackNoWeapon", "", powerAttack, "  weapon-drawn yes\n", "power attack",
                   "power attack: done: no disarm: the foe holds no weapon (GetEquippedWeapon "
                   "answered none in both hands)"},
        // The rear disarm: its three tests, then each drop on its own.
        ReasonCase{"RearDisarmNoPowerAttack", "", "", "", "rear disarm",
                   "rear disarm: not done: the player is not power attacking (IsPowerAttacking "
                   "answered 0)"},
        ReasonCase{"RearDisarmWeaponNotDrawn", "", powerAttack, "  heading-to player 170\n",
                   "rear disarm",
                   "rear disarm: not done: the foe's weapon is not drawn (IsWeaponDrawn answered "
                   "false)"},
        ReasonCase{"RearDisarmFromTheSide", "", powerAttack,
                   "  weapon-drawn yes\n  heading-to player 100\n", "rear disarm",
                   "rear disarm: not done: the foe sees you at 100°, then 100°: the rear window "
                   "starts beyond 150° to either side"},
        ReasonCase{"RearDisarmAtTheEdge", "", powerAttack,
                   "  weapon-drawn yes\n  heading-to player -150\n", "rear disarm",
                   "the foe sees you at -150°, then -150°: the rear window"},
        ReasonCase{"RearDisarmHeadingNaN", "", powerAttack,
                   "  weapon-drawn yes\n  heading-to player nan\n", "rear disarm",
                   "rear disarm: not done: the foe sees you at nan, then nan:"},
        ReasonCase{"RearDisarmDropsBoth", "", powerAttack,
                   std::string(armed) + "  shield buckler\n  heading-to player 170\n",
                   "rear disarm", "rear disarm: done: the foe dropped the shield buckler (0x"},
        ReasonCase{"RearDisarmNothingToDrop", "", powerAttack,
                   "  weapon-drawn yes\n  heading-to player 170\n", "rear disarm",
                   "rear disarm: not done: no shield to drop (GetEquippedShield answered none); "
                   "no weapon to drop in hand flag false (GetEquippedWeapon answered none)"},
        ReasonCase{"RearDisarmShieldSkill", "  rearShieldDisarmSkillRequirement 60\n", powerAttack,
                   std::string(armed) + "  shield buckler\n  heading-to player 170\n",
                   "rear disarm",
                   "no shield dropped: One-Handed 55 is not above the requirement 60 "
                   "(rearShieldDisarmSkillRequirement); the foe dropped the weapon sword"},
        ReasonCase{"RearDisarmWeaponSkill", "  rearWeaponDisarmSkillRequirement 60\n", powerAttack,
                   std::string(armed) + "  shield buckler\n  heading-to player 170\n",
                   "rear disarm",
                   "no weapon dropped: One-Handed 55 is not above the requirement 60 "
                   "(rearWeaponDisarmSkillRequirement)"},
        // The side attack.
        ReasonCase{"SideAttackSkill", "", "  skill 10\n", "  heading-to player 90\n", "side attack",
                   "side attack: not done: One-Handed 15 is not above the requirement 20 "
                   "(sideAttackSkillRequirement)"},
        ReasonCase{"SideAttackFromTheFront", "", "", "  heading-to player 64\n", "side attack",
                   "side attack: not done: the foe sees you at 64°, then 64°: the side window "
                   "starts beyond 70° to either side"},
        ReasonCase{"SideAttackHeadingNaN", "", "", "  heading-to player nan\n", "side attack",
                   "side attack: not done: the foe sees you at nan, then nan:"},
        ReasonCase{"SideAttackDone", "", "", "  heading-to player -90\n", "side attack",
                   "side attack: done: took 10 health from the foe (sideAttackBonusDamage; the "
                   "foe sees you at -90°)"}),
    TestSupport::CaseName<ReasonCase>);

// Four blows: the uppercut held back three times, for two reasons, and done
// once. --why uppercut shows the three and counts them.
TEST(WhyAboutOneMove, ShowsTheBlowsWhereItWasNotDoneAndCountsTheReasons) {
    TempFolder work;
    // The first blow, in pass 2, comes from Scenario's own last line. The attack state goes back
    // to 0 before each further 3, which gives blows in passes 2, 4, 6 and 8. The player does not
    // sneak for the first two, the foe blocks the third, and for the fourth it is staggered and no
    // longer blocking, so the uppercut goes through.
    std::string scenario =
        work.Write("four.brawl", Scenario("", "", "") +
                                     "at pass 3: player attack-state 0\n"
                                     "at pass 4: player attack-state 3\n"
                                     "at pass 5\n  player attack-state 0\n  player sneaking yes\n"
                                     "  foe blocking yes\n"
                                     "at pass 6: player attack-state 3\n"
                                     "at pass 7\n  player attack-state 0\n  foe blocking no\n"
                                     "  foe staggered yes\n"
                                     "at pass 8: player attack-state 3\n"
                                     "at pass 9: player attack-state 0\n");
    HostResult run = RunHost(work, {scenario, "--why", "uppercut"});
    ASSERT_PRED_FORMAT2(EndedWith, run, 0u);
    EXPECT_EQ(Collapsed(ItemLine(run.out, 2, "uppercut")),
              "uppercut: not done: the player is not sneaking (IsSneaking answered false)")
        << run.out;
    EXPECT_EQ(ItemLine(run.out, 6, "uppercut"),
              "uppercut: not done: the foe is blocking (IsBlocking answered 1)")
        << run.out;
    // Asked about one move, --why leaves out the passes in which that move was done, header
    // included.
    EXPECT_TRUE(Block(run.out, 8).empty()) << "the uppercut was done in pass 8\n" << run.out;
    // The block of a shown pass is narrowed to the move in question, so the other items are
    // missing from it.
    EXPECT_TRUE(ItemLine(run.out, 2, "side attack").empty()) << run.out;
    // Passes 2 and 4 give "not sneaking 2", pass 6 "foe blocking 1": three held back and one done
    // make the 4 blows. The newline in front ties the match to the start of a line, apart from the
    // indented item lines.
    EXPECT_NE(run.out.find("\nuppercut: done 1 time, not done 3 times in 4 blows: not sneaking "
                           "2, foe blocking 1\n"),
              std::string::npos)
        << run.out;
    // The count, too, is given for the asked move alone.
    EXPECT_EQ(run.out.find("\nside attack: "), std::string::npos) << run.out;
}

// The scenario expects the uppercut's push, but the player does not sneak:
// the unmet expectation comes with the --why of its pass.
TEST(WhyOfAnUnmetExpectation, FollowsIt) {
    TempFolder work;
    // The foe is staggered, so sneaking is the one thing the uppercut lacks, and the reason to be
    // printed is certain.
    std::string scenario = work.Write("unmet.brawl", Scenario("", "", "  staggered yes\n") +
                                                         "expect pass 2: foe pushed away\n");
    HostResult run = RunHost(work, {scenario, "--why"});
    EXPECT_PRED_FORMAT2(EndedWith, run, DWORD(Stage::exitUnmet));
    // The unmet expectation and its explanation are read from the error output, whereas the blocks
    // of the other tests come from the standard output.
    std::vector<std::string> lines = Lines(run.err);
    auto unmet = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(": expected pass 2: foe pushed away; got ") != std::string::npos;
    });
    ASSERT_NE(unmet, lines.end()) << run.err;
    // The message needs at least four lines below it. This also makes the access to unmet[1]
    // valid.
    ASSERT_GT(lines.end() - unmet, 4) << run.err;
    // Under an expectation the block sits two columns deeper than in the normal listing: the
    // header has two spaces and the items four.
    EXPECT_EQ(unmet[1].rfind("  pass 2 (at 1000 ms): blow lands on foe (0x", 0), 0u) << run.err;
    // This text is matched uncollapsed, so the padding after "uppercut:" that lines the reasons up
    // in a column is part of what is tested.
    EXPECT_NE(run.err.find("\n    uppercut:     not done: the player is not sneaking "
                           "(IsSneaking answered false)\n"),
              std::string::npos)
        << run.err;
    // The message line itself is not measured, only the indented lines that follow it, with their
    // extra indentation counted in the 100 columns.
    for (auto line = unmet + 1; line != lines.end() && line->rfind("  ", 0) == 0; ++line)
        EXPECT_LE(Columns(*line), 100u) << "wider than 100 columns: " << *line;
}

// The --why lines of a run, each line's wrapped parts joined, its times and
// the names of actors and items left out (only the run that made the world
// knows them, and they change where a line wraps).
std::vector<std::string> Reasons(const std::string& out) {
    // Group 1 is the number of the pass and group 2 what follows the parenthesis; the time inside
    // it is in neither, so it drops out of the comparison.
    static const std::regex header("^pass (\\d+) \\([^)]*\\)(.*)$");
    // A name is dropped but its number kept: "sword (0x0001A2B3)" becomes "0x0001A2B3". Two runs
    // that speak of different forms therefore still differ.
    static const std::regex named("[a-z][a-z0-9_-]* \\((0x[0-9A-F]{8})\\)");
    std::vector<std::string> reasons;
    bool inside = false;
    for (const std::string& line : Lines(out)) {
        std::smatch match;
        if (std::regex_match(line, match, header) && line.find("  (") == std::string::npos) {
            inside = true;
            reasons.push_back("pass " + match[1].str() + match[2].str());
        } else if (inside && line.rfind("    ", 0) == 0) {
            reasons.back() += line;
        } else if (inside && line.rfind("  ", 0) == 0) {
            reasons.push_back(line);
        } else {
            // Any line that is not indented and is no header ends the block, so the counts at the
            // end of the output stay out of the list; the soak test compares them on its own.
            inside = false;
        }
    }
    // Names are taken out only after the parts are joined and collapsed. A wrap can fall between a
    // name and its number, and the pattern expects exactly one space there.
    for (std::string& line : reasons) line = std::regex_replace(Collapsed(line), named, "$1");
    return reasons;
}

// A soak played by the explaining build, and the same soak recorded by the
// trace build and replayed by the explaining build: the same reasons, pass
// by pass, and the replay is identical.
TEST(WhyOfARecordedSoak, IsTheSoaksOwn) {
    TempFolder work;
    // Both the explained and the recorded run start from these same arguments; the same seed is
    // what makes their blows comparable.
    std::vector<std::string> soak = {"--soak", "3000", "--seed", "3"};
    std::vector<std::string> explained = soak;
    explained.push_back("--why");
    HostResult played = RunHost(work, explained);
    ASSERT_PRED_FORMAT2(EndedWith, played, 0u);

    std::string game = work.Path() + "game";
    std::vector<std::string> recording = soak;
    recording.insert(recording.end(), {"--plugin", TracePlugin(), "--game", game});
    HostResult recorded = RunHost(work, recording);
    ASSERT_PRED_FORMAT2(EndedWith, recorded, 0u);
    HostResult replay = RunHost(work, {"--replay", game + "\\asi\\brawlrune-trace.log", "--why"});
    ASSERT_PRED_FORMAT2(EndedWith, replay, 0u);
    // The one trace file has to hold all 3000 passes. With fewer, the lists of reasons below would
    // differ for want of passes and not because of a rule.
    EXPECT_EQ(Replayed(replay.out), 3000) << replay.out;

    std::vector<std::string> fromSoak = Reasons(played.out), fromReplay = Reasons(replay.out);
    // Two empty lists would be equal as well; this makes sure that there are reasons to compare.
    EXPECT_GT(fromSoak.size(), 100u) << played.out;
    EXPECT_EQ(fromReplay, fromSoak);
    // The counts at the end agree too.
    for (const char* move :
         {"\nuppercut: ", "\npower attack: ", "\nrear disarm: ", "\nside attack: "}) {
        // Each position is that of the newline before the count, so the search for the end of the
        // line starts one character further on.
        size_t inSoak = played.out.find(move), inReplay = replay.out.find(move);
        // Both positions must be found before substr uses them: it throws std::out_of_range when
        // it is given npos as its start.
        ASSERT_NE(inSoak, std::string::npos) << played.out;
        ASSERT_NE(inReplay, std::string::npos) << replay.out;
        EXPECT_EQ(played.out.substr(inSoak, played.out.find("\n", inSoak + 1) - inSoak),
                  replay.out.substr(inReplay, replay.out.find("\n", inReplay + 1) - inReplay));
    }
}

}  // namespace

namespace {

using namespace E2e;

// The release build gives no reasons: --why with it says what it needs.
TEST(WhyWithTheReleaseBuild, SaysItNeedsTheExplainingBuild) {
    TempFolder work;
    // One pass without settings or actors is enough, as the run is expected to be refused and not
    // played for a result.
    std::string scenario = work.Write("play.brawl", "passes 1\n");
    // The plugin is named outright here; the other runs with --why leave the choice to the
    // sandbox.
    HostResult run = RunHost(work, {scenario, "--why", "--plugin", BinDir() + "\\brawlrune.asi"});
    EXPECT_PRED_FORMAT2(EndedWith, run, DWORD(Stage::exitCannotRun));
    // The message names the missing export, Why_SetSink, so it also tells by what the sandbox
    // recognises a plugin that can explain itself.
    EXPECT_NE(run.err.find("sandbox: --why needs the explaining build of the plugin, which names "
                           "the rule behind each move: this plugin exports no Why_SetSink"),
              std::string::npos)
        << run.err;
}

}  // namespace
