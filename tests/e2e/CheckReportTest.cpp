// The report as a player sees it in the check's window: the damage table's
// columns for any settings, the findings once more at the end, a settings
// file dropped onto the program, and the wait for Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/Handles.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/CheckRun.h"

namespace {

using namespace E2e;

// game\asi with the check, the plugin and a settings file; the engine and
// the game's program in game.
class Install {
public:
    // MakeFolder's result is used with a file name joined straight on, so asi and game have to end
    // in a separator. The given ini text goes beside the plugin, where the check looks when no
    // settings file is named.
    explicit Install(const std::string& ini) {
        std::string game = work.MakeFolder("game");
        // Set before the first copy, since Check() builds its path from asi.
        asi = work.MakeFolder("game\\asi");
        work.MakeFolder("game\\Data");
        CopyFileA((BinDir() + "\\brawlrune-check.exe").c_str(), Check().c_str(), FALSE);
        CopyFileA((BinDir() + "\\brawlrune.asi").c_str(), (asi + "brawlrune.asi").c_str(), FALSE);
        CopyFileA((BinDir() + "\\ScriptDragon.dll").c_str(), (game + "ScriptDragon.dll").c_str(),
                  FALSE);
        work.Write("game\\game.exe", "the game's program\n");
        work.Write("game\\asi\\brawlrune.ini", ini);
    }
    std::string Check() const { return asi + "brawlrune-check.exe"; }
    const std::string& Asi() const { return asi; }
    const TempFolder& Work() const { return work; }
    CheckRun Run(const std::vector<std::string>& args = {}) const {
        return RunCheck(work, Check(), args);
    }

private:
    TempFolder work;
    std::string asi;
};

std::string Shipped() { return ReadOutput(ShippedIni()); }

// Returns the text with one key's value replaced. Calls can be nested to change several keys, the
// inner result being the outer one's text.
std::string WithValue(const std::string& key, const std::string& value,
                      const std::string& text = Shipped()) {
    // The line break in the search keeps a longer key with the same ending, or a commented-out
    // key, from matching. A key on the very first line would not be found either.
    size_t at = text.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    size_t end = text.find('\n', at + 1);
    // With "\nskillGainRate=5\n" and the value 7, the part before keeps its line break,
    // "skillGainRate=7" replaces the line, and the rest starts at the next line break.
    return text.substr(0, at + 1) + key + "=" + value + text.substr(end);
}

// Splits at any run of whitespace, so a blank line gives an empty list. Callers check the size
// before they index, where a line may be short.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// --- The damage table ------------------------------------------------------

const char* const caseNames[] = {"no armsman perk",        "armsman rank 1",
                                 "armsman rank 2",         "armsman rank 3",
                                 "armsman rank 4",         "armsman rank 5",
                                 "no armsman perk, claws", "armsman rank 1, claws",
                                 "armsman rank 2, claws",  "armsman rank 3, claws",
                                 "armsman rank 4, claws",  "armsman rank 5, claws"};
// The header must show this many skills, and each row of the table this many figures.
constexpr size_t skillCount = 5;

// Each row's five figures, checked to stand in the columns of the skills.
std::vector<std::vector<std::string>> TableOf(const CheckRun& run) {
    std::vector<std::vector<std::string>> table;
    auto title = std::find(run.lines.begin(), run.lines.end(), "Unarmed damage");
    // The title, the header and the twelve rows make 14 lines. The check comes before title[1] and
    // title[2 + row] are read, which would otherwise run past the end of the output.
    if (title == run.lines.end() || run.lines.end() - title < 14) {
        ADD_FAILURE() << "no damage table in\n" << run.out;
        return table;
    }
    const std::string& header = title[1];
    std::vector<size_t> ends;
    // Collects the position just past each number in the header. In "     0    25" the 0 stands at
    // 5 and ends at 6. The search goes on from that space, finds 25 at 10, and ends it at 12, the
    // length of the line, where the loop stops.
    for (size_t at = header.find_first_of("0123456789"); at != std::string::npos;
         at = header.find_first_of("0123456789", header.find(' ', at))) {
        ends.push_back(std::min(header.find(' ', at), header.size()));
        if (ends.back() == header.size()) break;
    }
    EXPECT_EQ(ends.size(), skillCount) << header;
    for (size_t row = 0; row < std::size(caseNames); ++row) {
        const std::string& line = title[2 + row];
        // The space after the name tells "no armsman perk" from "no armsman perk, claws", so rows
        // in the wrong order are noticed.
        std::string name = std::string("  ") + caseNames[row] + " ";
        EXPECT_EQ(line.compare(0, name.size(), name), 0) << line;
        // The smaller of the two lengths keeps substr from throwing when the line is shorter than
        // the name expected.
        std::vector<std::string> figures = Words(line.substr(std::min(name.size(), line.size())));
        // Two figures without a space between them read as one word, which leaves fewer than five.
        EXPECT_EQ(figures.size(), skillCount) << "columns run together: " << line;
        for (size_t i = 0; i < figures.size() && i < ends.size(); ++i) {
            size_t end =
                line.find(figures[i],
                          i == 0 ? name.size() : line.find(figures[i - 1]) + figures[i - 1].size());
            // Columns are right-aligned: the position just past a figure has to equal the position
            // just past its skill's number in the header.
            EXPECT_EQ(end + figures[i].size(), ends[i]) << "not in its column: " << line;
        }
        table.push_back(figures);
    }
    return table;
}

// Turns a figure of the --exact table, the hexadecimal bits of a float, back into its value:
// "40C00000" gives 6.0. The bytes are copied, because reading an integer through a float pointer
// is undefined behaviour.
float FromBits(const std::string& hex) {
    uint32_t bits = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One setting to change in the shipped file. The value is text, since it is written into the file
// as it stands.
struct TableCase {
    const char* name;
    std::string key;
    std::string value;
};

// GoogleTest finds this through the parameter's type and uses it to describe a failing case. It
// has to stay in the same namespace as the type.
void PrintTo(const TableCase& row, std::ostream* out) { *out << row.name; }

class CheckDamageTable : public ::testing::TestWithParam<TableCase> {};

// Runs the check twice on the same settings, once for rounded figures and once for exact bits, and
// compares them cell by cell. The layout is checked on the way, inside TableOf.
TEST_P(CheckDamageTable, KeepsItsColumnsApartAndEachFigureRight) {
    Install install(WithValue(GetParam().key, GetParam().value));
    CheckRun plain = install.Run();
    CheckRun exact = install.Run({"--exact"});
    ASSERT_FALSE(plain.timedOut || exact.timedOut);
    auto figures = TableOf(plain);
    auto bits = TableOf(exact);
    // A table that was not found comes back empty, so its size has to be compared before the rows
    // of one are used to index the other.
    ASSERT_EQ(figures.size(), bits.size());
    for (size_t row = 0; row < figures.size(); ++row) {
        for (size_t i = 0; i < skillCount && i < figures[row].size() && i < bits[row].size(); ++i) {
            double shown = std::strtod(figures[row][i].c_str(), nullptr);
            // The allowed difference is 0.005 up to a value of 10 and grows in proportion above
            // it. For 12345.678 it is about 6.17, so 12350, which is 4.32 away, passes.
            double value = FromBits(bits[row][i]);
            // Two decimals, or four significant digits in the compact form.
            EXPECT_LE(std::fabs(shown - value), std::max(0.005, std::fabs(value) * 5e-4))
                << caseNames[row] << ": " << figures[row][i] << " for " << value;
        }
    }
}

// The large values make figures wide enough to run into the next column. 2147483647 and
// -2147483648 are the ends of the signed 32-bit range. The function at the end names each case, so
// names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Settings, CheckDamageTable,
    ::testing::Values(TableCase{"Shipped", "skillGainRate", "5"},
                      TableCase{"TenThousand", "unarmedDamageAt100Skill", "10000"},
                      TableCase{"AMillionBelowZero", "unarmedDamageAt0Skill", "-1000000"},
                      TableCase{"TenMillion", "unarmedDamageAt100Skill", "10000000"},
                      TableCase{"Largest", "unarmedDamageAt100Skill", "2147483647"},
                      TableCase{"MostNegative", "unarmedDamageAt0Skill", "-2147483648"},
                      TableCase{"LargestArmsmanBonus", "bonusPercentPerArmsmanRank", "2147483647"}),
    [](const ::testing::TestParamInfo<TableCase>& param) { return std::string(param.param.name); });

// --- The findings once more, at the end -------------------------------------

// Runs of whitespace as one space: a text as it reads across cut lines.
std::string Flowing(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        for (const std::string& word : Words(line)) text += " " + word;
    // With the space added here every word has one on both sides, so a search for " words "
    // matches whole words even at the start or end of the text.
    return text + " ";
}

struct Closing {
    int count = 0;                    // from "N findings need your attention"
    std::vector<std::string> items;   // each item's text, its lines joined
    int more = 0;                     // from "... and K more"
    size_t lines = 0;                 // of the list
    std::vector<std::string> report;  // the lines above the count
};

// Reads the list at the end of a report back into its parts. Lines that do not fit its layout fail
// the test here, so callers need to compare only counts and texts.
Closing ClosingOf(const CheckRun& run) {
    Closing closing;
    size_t at = 0;
    while (at < run.lines.size() &&
           run.lines[at].find(" your attention (marked !).") == std::string::npos)
        ++at;
    if (at == run.lines.size()) {
        ADD_FAILURE() << "no count of findings in\n" << run.out;
        return closing;
    }
    // atoi stops at the first character that is no digit, so "3 findings need" gives 3.
    closing.count = std::atoi(run.lines[at].c_str());
    // The list itself is left out. Otherwise looking an item up in the report could find the item
    // and prove nothing.
    closing.report.assign(run.lines.begin(), run.lines.begin() + long(at));
    // The numbers right-aligned: every item's text starts where the widest
    // number's does.
    size_t textStart = 2 + std::to_string(closing.count).size() + 2;
    // A blank line or the end of the output closes the list. With 12 findings the text starts at 2
    // + 2 + 2 = 6: the number of item 3 then begins at column 3 and that of item 10 at column 2.
    for (size_t i = at + 1; i < run.lines.size() && !run.lines[i].empty(); ++i, ++closing.lines) {
        const std::string& line = run.lines[i];
        // The number that must come next. An item that is skipped or out of order does not match
        // it and is not taken as a new item.
        std::string number = std::to_string(closing.items.size() + 1) + ". ";
        // Tested first, as this line has no number. The prefix is ten characters long, so the
        // count starts at offset 10.
        if (line.rfind("  ... and ", 0) == 0) {
            closing.more = std::atoi(line.c_str() + 10);
        } else if (line.size() > textStart &&
                   line.compare(textStart - number.size(), number.size(), number) == 0 &&
                   line.find_first_not_of(' ') == textStart - number.size()) {
            closing.items.push_back(line.substr(textStart));
        } else if (!closing.items.empty() && line.rfind("    ", 0) == 0) {
            // A continued line is joined with single spaces, the form Flowing gives the report, so
            // the two can be compared wherever the lines were cut.
            closing.items.back() += " " + Words(line).front();
            for (size_t w = 1; w < Words(line).size(); ++w)
                closing.items.back() += " " + Words(line)[w];
        } else {
            ADD_FAILURE() << "not an item of the list: " << line;
        }
    }
    return closing;
}

// Each item is a finding of the report, after the setting it is about when
// it stands under that setting's line.
void ExpectItemsAreFindings(const Closing& closing) {
    // Items and report may be cut at different places, so the search runs on the report with its
    // line breaks removed.
    std::string report = Flowing(closing.report);
    for (const std::string& item : closing.items) {
        bool found = report.find(" ! " + item + " ") != std::string::npos;
        // For "KhajitBonus: text" this looks for the word KhajitBonus and then for " ! text "
        // anywhere after it. It shows that the finding comes later than the setting, not that it
        // stands directly below.
        size_t colon = item.find(": ");
        if (!found && colon != std::string::npos) {
            std::string subject = item.substr(0, colon);
            size_t under = report.find(" " + subject + " ");
            found = under != std::string::npos &&
                    report.find(" ! " + item.substr(colon + 2) + " ", under) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no such finding in the report: " << item << "\n" << report;
    }
}

// Sets up three different faults: a value that is no number, a misspelled key and a second copy of
// the plugin. The list must then repeat them in the order of the report.
TEST(CheckClosingList, RepeatsEachFindingNumberedAtTheEnd) {
    std::string ini = WithValue("KhajitBonus", "ten");
    size_t at = ini.find("skillGainRate=");
    // Five characters give way to four, so skillGainRate becomes skilGainRate.
    ini.replace(at, 5, "skil");
    Install install(ini);
    CopyFileA((BinDir() + "\\brawlrune.asi").c_str(),
              (install.Asi() + "brawlrune - Copy.asi").c_str(), FALSE);
    CheckRun run = install.Run();
    ASSERT_FALSE(run.timedOut) << run.out;
    Closing closing = ClosingOf(run);
    EXPECT_EQ(closing.count, FindingLines(run)) << run.out;
    // All the findings fit here, so the list must name every one and leave nothing to a closing
    // "more" line.
    EXPECT_EQ(int(closing.items.size()), closing.count) << run.out;
    ExpectItemsAreFindings(closing);
    // ASSERT rather than EXPECT, since the lines below index the items.
    ASSERT_GE(closing.items.size(), 3u) << run.out;
    EXPECT_EQ(closing.items[0].rfind("brawlrune - Copy.asi is Brawlrune", 0), 0u) << run.out;
    EXPECT_EQ(closing.items[1].rfind("KhajitBonus: ", 0), 0u) << run.out;
    // The list ends the report, before the fix the check offers for it.
    auto offer = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& line) {
        return line.rfind("The check can do this for you", 0) == 0;
    });
    // Two lines have to stand before the offer, because both are read through the iterator below.
    ASSERT_GE(offer - run.lines.begin(), 2) << run.out;
    EXPECT_EQ(*(offer - 1), "") << run.out;
    // The end of the list is either the last numbered item or a continued line of it. The last
    // number is the widest, so it starts right after the two spaces.
    const std::string& last = *(offer - 2);
    EXPECT_EQ(last.rfind("  " + std::to_string(closing.count) + ". ", 0) == 0 ||
                  last.rfind("    ", 0) == 0,
              true)
        << "the list is not the report's end:\n"
        << run.out;
}

TEST(CheckClosingList, ShowsWhatFitsTheWindowAndCountsTheRest) {
    // A finding for each of the 20 keys, more than the window holds.
    std::string ini = Shipped();
    // The condition does the stepping: it moves from the line break before [main] to the one after
    // it, then to each later one. Text is inserted behind the current position, which therefore
    // stays valid.
    for (size_t at = ini.find("\n[main]"); (at = ini.find('\n', at + 1)) != std::string::npos;) {
        size_t equals = ini.find('=', at);
        // Skips comments, and lines whose next equals sign belongs to a later line.
        // "skillGainRate=5" becomes "skillGainRate=ten5", which does not start with a number.
        if (ini[at + 1] != ';' && equals < ini.find('\n', at + 1)) ini.insert(equals + 1, "ten");
    }
    Install install(ini);
    CheckRun run = install.Run();
    ASSERT_FALSE(run.timedOut) << run.out;
    Closing closing = ClosingOf(run);
    EXPECT_GE(closing.count, 20) << run.out;
    EXPECT_LE(closing.lines, 18u) << run.out;
    EXPECT_GT(closing.more, 0) << run.out;
    // Items shown and items counted as more must add up to the total, so none is lost between
    // them.
    EXPECT_EQ(int(closing.items.size()) + closing.more, closing.count) << run.out;
    ExpectItemsAreFindings(closing);
}

// --- A settings file given, and the command line ----------------------------

TEST(CheckGivenSettings, IsCheckedAsBesideThePluginAndTheWindowWaits) {
    Install install(Shipped());
    std::string desktop = install.Work().MakeFolder("Desktop");
    // Values of its own, which the file beside the plugin does not have.
    std::string givenText =
        WithValue("unarmedDamageAt0Skill", "6", WithValue("skillGainRate", "7"));
    // "[main]\n" is seven characters long, so the unknown key becomes the first line of the
    // section.
    givenText.insert(givenText.find("[main]\n") + 7, "loudness=3\n");
    std::string given = install.Work().Write("Desktop\\my settings.ini", givenText);
    // Line numbers start at 1: the line breaks before the key, plus one.
    size_t loudnessLine =
        size_t(std::count(givenText.begin(),
                          givenText.begin() + std::ptrdiff_t(givenText.find("loudness=")), '\n')) +
        1;
    InputPipe input = MakeInputPipe();
    ASSERT_TRUE(input.readEnd);
    CheckProcess check(install.Work(), install.Check(), {given}, Console::Own, input.readEnd.get());
    // Closed only after the process has been created with it, since CheckProcess takes the raw
    // handle.
    input.readEnd.Close();
    ASSERT_TRUE(check.Started());
    EXPECT_TRUE(check.StillRunsAfter(1500)) << "the window closed at once";
    DWORD written = 0;
    // The write end stays open, so it is this line break and not the end of the input that lets
    // the check finish.
    WriteFile(input.writeEnd.get(), "\r\n", 2, &written, nullptr);
    CheckRun run = check.Finish();
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, 1u);
    for (const std::string& line : {"The settings file given is checked as if it stood beside " +
                                        install.Asi() + "brawlrune.asi",
                                    "Settings  " + given,
                                    "  ! my settings.ini:" + std::to_string(loudnessLine) +
                                        ": \"loudness\" is no key of the plugin: it is ignored"})
        EXPECT_TRUE(HasLine(run, line)) << "no line\n" << line << "\nin\n" << run.out;
    EXPECT_PRED_FORMAT2(HasFindings, run, 1);
    std::map<std::string, std::string> read;
    for (const std::string& line : run.lines) {
        std::vector<std::string> words = Words(line);
        // A line of two words is taken as a key and its value. Other such lines land in the map
        // too, but are not asked for.
        if (words.size() == 2) read[words[0]] = words[1];
        // In "no armsman perk 6.00 ..." the fourth word is the figure for the lowest skill. The
        // row for claws does not match, as its third word is "perk," with a comma.
        if (words.size() > 4 && words[0] == "no" && words[2] == "perk") read["at 0"] = words[3];
    }
    EXPECT_EQ(read["skillGainRate"], "7") << run.out;
    EXPECT_EQ(read["unarmedDamageAt0Skill"], "6") << run.out;
    EXPECT_EQ(read["at 0"], "6.00") << "the damage table is not the given file's\n" << run.out;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "Press Enter to close this window.") << run.out;
}

// A file dropped from a folder deeper than the profile functions read: its
// values are those Windows reads from the same bytes at a short path.
TEST(CheckGivenSettings, AtALongPathHasTheValuesWindowsReadsFromTheSameBytes) {
    Install install(Shipped());
    std::string text = WithValue("skillGainRate", "7", WithValue("KhajitBonus", "3"));
    // This prefix lets the wide Windows functions go past MAX_PATH. It needs a full path with
    // backslashes.
    std::wstring base = L"\\\\?\\" + Stage::Utf16(install.Work().Path());
    std::vector<std::wstring> folders;
    std::wstring deep = base;
    for (int i = 0; i < 4; ++i) {
        // Four folders of 70 letters and a separator add 284 characters, more than MAX_PATH's 260
        // whatever the base is.
        deep += std::wstring(70, wchar_t(L'a' + i)) + L"\\";
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
        folders.push_back(deep);
    }
    std::wstring file = deep + L"my settings.ini";
    Platform::Handle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(handle);
    DWORD written = 0;
    WriteFile(handle.get(), text.data(), DWORD(text.size()), &written, nullptr);
    // The file was opened without sharing, so the check could not read it while this handle is
    // open.
    handle.Close();
    // Drops the four characters of the prefix, so the check is given a path in its ordinary form.
    std::string given = Stage::Utf8(file.substr(4));
    ASSERT_GT(given.size(), size_t(MAX_PATH));
    std::string copy = install.Work().Write("short.ini", text);

    CheckRun run = install.Run({given});
    // With a folder for temporary files as deep, no short copy can be made.
    std::string temp = Stage::Utf8(deep.substr(4));
    // The old values are kept because the variables belong to the whole test process, and later
    // tests would otherwise run with the deep folder.
    char tmp[MAX_PATH + 1] = "", tempVariable[MAX_PATH + 1] = "";
    GetEnvironmentVariableA("TMP", tmp, sizeof tmp);
    GetEnvironmentVariableA("TEMP", tempVariable, sizeof tempVariable);
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("TEMP", temp.c_str());
    CheckRun noCopy = install.Run({given});
    // Restoring and deleting come before the assertions: a failed ASSERT leaves the test at once
    // and would skip them.
    SetEnvironmentVariableA("TMP", tmp);
    SetEnvironmentVariableA("TEMP", tempVariable);
    DeleteFileW(file.c_str());
    // Deepest first, since RemoveDirectoryW removes only an empty folder.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        RemoveDirectoryW(folder->c_str());
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, 0u);
    EXPECT_PRED_FORMAT2(HasFindings, run, 0);
    int keys = 0;
    for (const SettingKey& key : settingKeys) {
        UINT windows = GetPrivateProfileIntA("main", key.name, 0, copy.c_str());
        // For a key code the report is expected to show the low byte alone: 321 would read as 65.
        if (key.use == SettingUse::KeyCode) windows &= 0xFF;
        for (const std::string& line : run.lines) {
            std::vector<std::string> words = Words(line);
            if (words.size() < 2 || words[0] != key.name) continue;
            // The function returns an unsigned number, so a value of -1 arrives as 4294967295. The
            // cast gives it its sign back before it is compared as text.
            EXPECT_EQ(words[1], std::to_string(int32_t(windows))) << key.name << "\n" << run.out;
            ++keys;
        }
    }
    // Without this count a key missing from the report would pass unnoticed, as the loop above
    // compares just the lines it finds.
    EXPECT_EQ(keys, int(std::size(settingKeys))) << run.out;

    ASSERT_FALSE(noCopy.timedOut) << noCopy.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, noCopy, 2u);
    EXPECT_TRUE(HasLine(noCopy, "Move it into a folder with a shorter path.")) << noCopy.out;
    // When it cannot read the file properly, the check must show no values at all rather than
    // wrong ones.
    EXPECT_EQ(noCopy.out.find("skillGainRate"), std::string::npos) << noCopy.out;
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;  // {work}: the work folder
    std::string line;               // {work}: the work folder
};

void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }

class CheckCannotCheck : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CheckCannotCheck, SaysWhatItCannotTakeAndEndsWithStatus2) {
    Install install(Shipped());
    install.Work().MakeFolder("a folder");
    // The cases are built before any work folder exists, so its path is filled in here. One {work}
    // per text is replaced.
    auto filled = [&](std::string text) {
        size_t at = text.find("{work}");
        return at == std::string::npos ? text : text.replace(at, 6, install.Work().Path());
    };
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) args.push_back(filled(arg));
    CheckRun run = install.Run(args);
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, 2u);
    EXPECT_TRUE(HasLine(run, filled(GetParam().line))) << filled(GetParam().line) << "\nin\n"
                                                       << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CheckCannotCheck,
    ::testing::Values(
        CommandCase{"UnknownOption",
                    {"--frobnicate"},
                    "brawlrune-check.exe: unknown option --frobnicate"},
        CommandCase{"TwoSettingsFiles",
                    {"{work}one.ini", "{work}two.ini"},
                    "brawlrune-check.exe: one settings file only, not also {work}two.ini"},
        CommandCase{"NoSuchFile",
                    {"{work}gone.ini"},
                    "Brawlrune check: cannot check: there is no settings file {work}gone.ini"},
        CommandCase{"AFolder",
                    {"{work}a folder"},
                    "Brawlrune check: cannot check: {work}a folder is a folder, not a settings "
                    "file."}),
    [](const ::testing::TestParamInfo<CommandCase>& param) {
        return std::string(param.param.name);
    });

// --- The wait for Enter -----------------------------------------------------

enum class Input { Enter, EndOfPipe, EmptyFile };

struct WaitCase {
    const char* name;
    Console console;
    // Whether the prompt for Enter must be the last line of the output.
    bool waits;
    Input input;  // Enter pressed, the pipe closed, or a file that holds nothing
};

void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.name; }

class CheckWindow : public ::testing::TestWithParam<WaitCase> {};

constexpr DWORD endsAfterInputMs = 5000;

TEST_P(CheckWindow, WaitsForEnterOnlyInAWindowOfItsOwn) {
    const WaitCase& row = GetParam();
    Install install(Shipped());
    // TRUE makes the file's handle inheritable, so it can serve as the input of the new process.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    InputPipe input;
    if (row.input == Input::EmptyFile) {
        std::string empty = install.Work().Write("empty.txt", "");
        input.readEnd.Reset(CreateFileA(empty.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    } else {
        input = MakeInputPipe();
        ASSERT_TRUE(input.readEnd);
    }
    CheckProcess check(install.Work(), install.Check(), {}, row.console, input.readEnd.get());
    input.readEnd.Close();
    ASSERT_TRUE(check.Started());
    // Where it must not wait, its input ends at once: a check that waits
    // anyway ends too, and shows it by its last line.
    if (row.waits && row.input != Input::EmptyFile) {
        // An empty file is left out of this test because its input ends at once, so there is no
        // wait to observe.
        EXPECT_TRUE(check.StillRunsAfter(1500)) << "it did not wait";
    }
    DWORD written = 0;
    // For Enter the pipe stays open, so the line break alone must end the wait. In the other pipe
    // cases closing the write end gives the reader the end of its input.
    if (row.input == Input::Enter && row.waits)
        WriteFile(input.writeEnd.get(), "\r\n", 2, &written, nullptr);
    else
        input.writeEnd.Close();
    // Once its input is given, or has ended, it ends within moments.
    CheckRun run = check.Finish(endsAfterInputMs);
    ASSERT_FALSE(run.timedOut) << "it did not end:\n" << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, 0u);
    ASSERT_FALSE(run.lines.empty());
    // Comparing with row.waits tests both directions: the prompt has to be there when the check
    // waits and must not be the last line when it does not.
    EXPECT_EQ(run.lines.back() == "Press Enter to close this window.", row.waits) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, CheckWindow,
    ::testing::Values(WaitCase{"OwnWindowEnter", Console::Own, true, Input::Enter},
                      WaitCase{"OwnWindowEndOfInput", Console::Own, true, Input::EndOfPipe},
                      WaitCase{"OwnWindowInputFromAnEmptyFile", Console::Own, true,
                               Input::EmptyFile},
                      WaitCase{"NoConsoleAtAll", Console::None, false, Input::EndOfPipe}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

}  // namespace
