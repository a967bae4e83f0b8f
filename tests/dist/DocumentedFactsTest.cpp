// The archive's brawlrune.ini, the README's settings table and the texts that
// count the settings say what the plugin's own table says: a key added to the
// table alone fails here by its name, once for each place still missing it.
// The angles the texts give are those of the rules, and the scenarios'
// README names the forms as the sandbox does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "rules/BlowGeometry.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/scenario/FormNames.h"

namespace {

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        // Binary mode keeps the carriage return of a CRLF line. Without this step it would end up
        // in the last value and spoil exact comparisons such as the one with "## Settings".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Text of only spaces and tabs gives an empty string. Past that check a last visible character
// must exist, so the second search cannot fail.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One shape for both sources: an ini line has a single cell, its value, and a table row has the
// cells after the key. The line number starts at 1, as the failure messages print it.
struct Entry {
    std::string key;
    std::vector<std::string> cells;  // after the key
    size_t line = 0;
};

// The "key=value" lines of [main].
std::vector<Entry> MainLines(const std::vector<std::string>& lines) {
    std::vector<Entry> entries;
    bool inMain = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = Trimmed(lines[i]);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Another section's header switches reading off again, and a later [main] switches it
            // back on.
            inMain = line == "[main]";
            continue;
        }
        // The first equals sign divides the line. The value is not trimmed on its left, so "key =
        // 5" gives the cell " 5", which is not equal to "5".
        size_t equals = line.find('=');
        if (inMain && equals != std::string::npos)
            entries.push_back({Trimmed(line.substr(0, equals)), {line.substr(equals + 1)}, i + 1});
    }
    return entries;
}

// The rows of the table under "## Settings" whose first cell is a `key`.
std::vector<Entry> TableRows(const std::vector<std::string>& lines) {
    std::vector<Entry> rows;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Only a heading of this exact level changes the state: "### " does not start with "## ",
        // so a subheading leaves the table's section open.
        if (line.rfind("## ", 0) == 0) inside = line == "## Settings";
        if (!inside || line.rfind("|", 0) != 0) continue;
        std::vector<std::string> cells;
        // The opening bar is dropped so that the key becomes the first cell. Nothing is read after
        // the closing bar: "| `a` | m | u | 1 |" gives four cells, the key and three more.
        std::stringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');) cells.push_back(Trimmed(cell));
        // The header and the divider row have no backquote in front and are passed over. Three
        // characters are the least that hold a name between two quotes, as the cut below needs.
        if (cells.size() < 2 || cells[0].size() < 3 || cells[0].front() != '`') continue;
        rows.push_back({cells[0].substr(1, cells[0].size() - 2),
                        std::vector<std::string>(cells.begin() + 1, cells.end()), i + 1});
    }
    return rows;
}

const Entry* Find(const std::vector<Entry>& entries, const std::string& key) {
    for (const Entry& entry : entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

bool IsKey(const std::string& name) {
    for (const SettingKey& key : settingKeys)
        if (name == key.name) return true;
    return false;
}

// The README's Default cell: the shipped number ("118 (F7)" starts with it).
std::string DefaultCell(const SettingKey& key) { return std::to_string(key.shipped); }

// Builds the whole line the README should hold, in the column order the test compares; the failure
// messages print it.
std::string Row(const SettingKey& key) {
    return "| `" + std::string(key.name) + "` | " + key.meaning + " | " + key.unit + " | " +
           DefaultCell(key) + " |";
}

// The macro must be a string literal, since it is joined to the path by placing the two side by
// side.
const std::string shippedIni = BRAWLRUNE_SOURCE_DIR "/dist/brawlrune.ini";
const std::string readme = BRAWLRUNE_SOURCE_DIR "/README.md";

// Checked both ways, from the table to the file and back. ADD_FAILURE does not end the test, so
// one run names all the keys that differ; only a file without entries stops it at once.
TEST(ShippedIni, HoldsEveryKeyWithItsShippedValueInTheOrderTheyAreRead) {
    std::vector<Entry> entries = MainLines(FileLines(shippedIni));
    ASSERT_FALSE(entries.empty()) << "no [main] lines in " << shippedIni;
    size_t at = 0;
    for (const SettingKey& key : settingKeys) {
        const Entry* entry = Find(entries, key.name);
        std::string line = std::string(key.name) + "=" + std::to_string(key.shipped);
        if (!entry) {
            ADD_FAILURE() << "dist/brawlrune.ini has no line for " << key.name << " in [main]: add "
                          << line;
            continue;
        }
        std::string where = "dist/brawlrune.ini:" + std::to_string(entry->line) + ": " + key.name;
        // Compared as text, not as numbers, so "05" does not pass for 5.
        if (entry->cells[0] != std::to_string(key.shipped))
            ADD_FAILURE() << where << " ships as " << line << ", not " << entry->cells[0];
        if (entry->line < at) ADD_FAILURE() << where << " stands before a key read earlier";
        at = entry->line;
    }
    // The other way round: this finds a line that stays behind after its key has left the table.
    for (const Entry& entry : entries)
        if (!IsKey(entry.key))
            ADD_FAILURE() << "dist/brawlrune.ini:" << entry.line << ": " << entry.key
                          << " is no key of the plugin";
}

TEST(ReadmeSettings, HasARowForEveryKeyAsTheTableHasIt) {
    std::vector<Entry> rows = TableRows(FileLines(readme));
    ASSERT_FALSE(rows.empty()) << "no settings table under \"## Settings\" in " << readme;
    size_t at = 0;
    for (const SettingKey& key : settingKeys) {
        const Entry* row = Find(rows, key.name);
        if (!row) {
            ADD_FAILURE() << "README.md's settings table has no row for " << key.name << ": add\n"
                          << Row(key);
            continue;
        }
        std::string where = "README.md:" + std::to_string(row->line) + ": " + key.name;
        // The number of cells must be settled before the comparison below reads cells by index.
        if (row->cells.size() != 3) {
            ADD_FAILURE() << where << ": a row has Meaning, Unit and Default:\n" << Row(key);
            continue;
        }
        // The default is compared up to its first space, so "118 (F7)" counts as "118". Without a
        // space, find gives npos and substr takes the whole cell.
        if (row->cells[0] != key.meaning || row->cells[1] != key.unit ||
            row->cells[2].substr(0, row->cells[2].find(' ')) != DefaultCell(key))
            ADD_FAILURE() << where << ": the row differs from the table's:\n" << Row(key);
        if (row->line < at) ADD_FAILURE() << where << " stands before a key read earlier";
        at = row->line;
    }
    for (const Entry& row : rows)
        if (!IsKey(row.key))
            ADD_FAILURE() << "README.md:" << row.line << ": " << row.key
                          << " is no key of the plugin";
}

// "the 20 settings", "none of the 20 keys": every such count is the table's.
TEST(SettingsCount, IsTheTablesWhereverATextGivesIt) {
    // Matches a number in digits, one space and the word. The closing word boundary keeps longer
    // words that begin with "keys" out.
    const std::regex count("\\b([0-9]+) (settings|keys)\\b");
    for (const char* name :
         {"README.md", "CONTRIBUTING.md", "dist/readme.txt", "sandbox/scenarios/README.md"}) {
        std::vector<std::string> lines = FileLines(BRAWLRUNE_SOURCE_DIR "/" + std::string(name));
        // EXPECT lets the loop go on to the other texts when one is missing or empty.
        EXPECT_FALSE(lines.empty()) << name;
        for (size_t i = 0; i < lines.size(); ++i)
            for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), count), end; it != end;
                 ++it)
                if ((*it)[1].str() != std::to_string(settingKeyCount))
                    ADD_FAILURE() << name << ":" << i + 1 << ": \"" << it->str()
                                  << "\", but the plugin reads " << settingKeyCount << " keys";
    }
}

// "the 23° window", "beyond 70°", "beyond 150°": the README, the
// contributor's guide, the scenarios' README and the scenarios' comments give
// the rules' windows.
TEST(Angles, InTheTextsAreTheRulesOwn) {
    // Two wordings share one pattern: the number is group 1 in "23° window" and group 5 in "within
    // 23 degrees". The ± stands in its own group because it is two bytes in UTF-8, and a bare
    // question mark would make only the second byte optional.
    const std::regex ahead(
        "\\b([0-9]+)(°| degrees)? (window|to either side)|within (±)?([0-9]+) "
        "degrees");
    const std::regex beyond("beyond ([0-9]+)");
    // The windows are cut to whole degrees, because they are compared as text with the digits
    // found.
    const std::string heading = std::to_string(int(headingWindow));
    const std::string side = std::to_string(int(sideWindow));
    const std::string rear = std::to_string(int(rearWindow));
    std::vector<std::string> names = {"README.md", "CONTRIBUTING.md",
                                      "sandbox/scenarios/README.md"};
    // The scenarios are found by their extension, so a new one directly in this directory is
    // checked without being listed here.
    for (const auto& entry :
         std::filesystem::directory_iterator(BRAWLRUNE_SOURCE_DIR "/sandbox/scenarios"))
        if (entry.path().extension() == ".brawl")
            names.push_back("sandbox/scenarios/" + entry.path().filename().string());
    for (const std::string& name : names) {
        std::vector<std::string> lines = FileLines(BRAWLRUNE_SOURCE_DIR "/" + name);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string where = name + ":" + std::to_string(i + 1) + ": \"";
            for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), ahead), end; it != end;
                 ++it) {
                // Only one side of the pattern can match at a time, so an unmatched group 1 means
                // that the number is in group 5.
                std::string number = (*it)[1].matched ? (*it)[1].str() : (*it)[5].str();
                if (number != heading)
                    ADD_FAILURE() << where << it->str() << "\", but the window ahead is " << heading
                                  << " degrees (headingWindow)";
            }
            // The word "beyond" serves for both the side and the rear edge, so a number passes
            // when it equals either.
            for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), beyond), end; it != end;
                 ++it)
                if ((*it)[1].str() != side && (*it)[1].str() != rear)
                    ADD_FAILURE() << where << it->str() << "\", but the side begins beyond " << side
                                  << " degrees (sideWindow) and the rear beyond " << rear
                                  << " (rearWindow)";
        }
    }
}

// "| `armsman-5` | `000BABE4` | perk |": each form of the scenarios' README is
// the one the sandbox gives that name, and every name has its row.
TEST(FormTable, OfTheScenariosReadmeIsTheSandboxsOwn) {
    const std::string name = "sandbox/scenarios/README.md";
    // Only rows with exactly eight upper-case hex digits match. A row written otherwise is passed
    // over here, and its name is then reported below as having no row.
    const std::regex row("^\\| `([a-z0-9-]+)` \\| `([0-9A-F]{8})` \\|");
    std::vector<std::string> lines = FileLines(BRAWLRUNE_SOURCE_DIR "/" + name);
    std::vector<std::string> named;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        if (!std::regex_search(lines[i], match, row)) continue;
        named.push_back(match[1]);
        std::optional<int32_t> form = Stage::ParseForm(match[1]);
        std::string id = match[2];
        // A name that ParseForm does not know gives an empty optional, which must be tested before
        // it is read.
        if (!form || Stage::FormDigits(*form) != id)
            ADD_FAILURE() << name << ":" << i + 1 << ": " << match[1].str() << " is "
                          << (form ? Stage::FormDigits(*form) : std::string("no form's name"))
                          << ", not " << id;
    }
    // The other direction: a name the sandbox knows but the README leaves out. The message reads
    // ParseForm's result unchecked, so a name listed by FormNames must also be one that ParseForm
    // accepts.
    for (const std::string& form : Stage::FormNames())
        if (std::find(named.begin(), named.end(), form) == named.end())
            ADD_FAILURE() << name << ": no row for the form " << form << " ("
                          << Stage::FormDigits(*Stage::ParseForm(form)) << ")";
}

}  // namespace
