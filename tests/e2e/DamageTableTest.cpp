// The damage-curve view: the real plugin's "unarmedDamage" over the skill, for
// the shipped settings and for another file, printed and charted.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/e2e/HostRun.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// "case name   v0 v10 ... v100" rows of the printed table, by case name: the
// last eleven words are the values, the words before them the name.
std::map<std::string, std::vector<std::string>> TableRows(const std::string& out) {
    std::map<std::string, std::vector<std::string>> rows;
    for (const std::string& line : Lines(out)) {
        // Splitting on whitespace drops the column padding, so the parsing does not depend on how
        // wide the table prints its columns.
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // A row needs at least one name word and eleven values. The size test comes first, so
        // words[0] exists even for a blank line; the heading can be long enough to pass it and is
        // dropped by its first word.
        if (words.size() < 12 || words[0] == "case") continue;
        std::string name;
        // Rejoins the name with single spaces: "armsman rank 5, claws" and its values make 15
        // words, so i runs from 0 to 3.
        for (size_t i = 0; i + 11 < words.size(); ++i) name += (i ? " " : "") + words[i];
        // A repeated name replaces the earlier row, so a count of rows is a count of distinct
        // names.
        rows[name] = std::vector<std::string>(words.end() - 11, words.end());
    }
    return rows;
}

// A file that can't be opened gives an empty string, which then fails the callers' searches.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Cell {
    const char* curve;
    // A multiple of 10 from 0 to 100, as skill / 10 picks the column: 40 reads index 4, while 45
    // would silently read the same one.
    int skill;
    const char* damage;
};

struct TableCase {
    const char* name;
    const char* ini;  // nullptr: the shipped file
    std::vector<Cell> cells;
};

// Must stay in the namespace of TableCase, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const TableCase& row, std::ostream* out) { *out << row.name; }

class DamageTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(DamageTable, PrintsThePluginsValuesAndChartsThem) {
    const TableCase& table = GetParam();
    TempFolder work;
    std::string ini = table.ini ? work.Write("tuning.ini", table.ini) : ShippedIni();
    std::string svg = work.Path() + "curve.svg";
    HostResult result = RunHost(work, {"--damage-table", "--ini", ini, "--svg", svg, "--game",
                                       work.Path() + "game"});
    // Fatal, so that the output of a run cut short is not parsed.
    ASSERT_FALSE(result.timedOut);
    ASSERT_PRED_FORMAT2(EndedWith, result, 0u);

    auto rows = TableRows(result.out);
    // No perk and ranks 1 to 5, each with and without claws.
    EXPECT_EQ(rows.size(), 12u) << result.out;
    for (const Cell& cell : table.cells) {
        auto row = rows.find(cell.curve);
        // Fatal because the next check dereferences the iterator.
        ASSERT_NE(row, rows.end()) << "no row \"" << cell.curve << "\" in\n" << result.out;
        // Compares the printed text, so the two decimals count too.
        EXPECT_EQ(row->second[size_t(cell.skill / 10)], cell.damage)
            << cell.curve << " at skill " << cell.skill;
    }

    std::string chart = ReadFile(svg);
    EXPECT_EQ(CountOf(chart, "<polyline"), 12) << chart.substr(0, 400);
    EXPECT_NE(chart.find("One-Handed skill"), std::string::npos);
    EXPECT_NE(chart.find("unarmedDamage"), std::string::npos);
    EXPECT_NE(chart.find("armsman rank 5, claws"), std::string::npos);
}

// The claws add KhajitBonus less 12, before the perk's percentage. In the second case skill 40
// gives 5 + 20 * 0.4 = 13, the claws make it 16, and rank 4 adds 10 + 3 * 20 = 70 percent: 27.20.
INSTANTIATE_TEST_SUITE_P(
    Settings, DamageTable,
    ::testing::Values(
        TableCase{"ShippedIni",
                  nullptr,
                  {{"no armsman perk", 0, "4.00"},
                   {"no armsman perk", 100, "24.00"},
                   {"no armsman perk, claws", 0, "6.00"},
                   {"armsman rank 1 (gate perk)", 50, "15.40"},
                   {"armsman rank 5", 100, "36.00"},
                   {"armsman rank 5, claws", 100, "39.00"}}},
        // The default brawl's settings: at skill 40 with the claws and the
        // weight-3 rank, 16 raised by 0.7.
        TableCase{"AnotherIni",
                  "[main]\nunarmedDamageAt0Skill=5\nunarmedDamageAt100Skill=25\nKhajitBonus=15\n"
                  "bonusPercentPerArmsmanRank=20\nextraBonusPercentForFirstArmsmanRank=10\n",
                  {{"no armsman perk", 0, "5.00"},
                   {"no armsman perk, claws", 40, "16.00"},
                   {"armsman rank 4, claws", 40, "27.20"},
                   {"armsman rank 5", 100, "47.50"}}}),
    TestSupport::CaseName<TableCase>);

// Without --ini, the settings the archive ships: 4 at One-Handed 0 and 24 at
// 100 without the perk.
TEST(DamageTable, WithoutSettingsTakesTheShippedOnes) {
    TempFolder work;
    std::string svg = work.Path() + "chart.svg";
    HostResult result =
        RunHost(work, {"--damage-table", "--svg", svg, "--game", work.Path() + "game"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    auto rows = TableRows(result.out);
    auto row = rows.find("no armsman perk");
    ASSERT_NE(row, rows.end()) << result.out;
    EXPECT_EQ(row->second.front(), "4.00") << result.out;
    // Each parsed row holds exactly eleven values, so front and back are skills 0 and 100.
    EXPECT_EQ(row->second.back(), "24.00") << result.out;
    EXPECT_NE(ReadFile(svg).find("settings: the shipped settings"), std::string::npos);
}

}  // namespace
