// The settings file: the check's lines, values and findings of a brawlrune.ini.
// Its line reader over the bytes, its whole report on the file (each key's
// value, the findings about keys and lines) and what the values mean in play,
// worked out with the rules' own damage arithmetic.
#include <string>

#include "rules/SettingsTable.h"
#include "tests/fuzz/FuzzInput.h"
#include "text/IniLines.h"
#include "tools/check/report/Report.h"
#include "tools/check/settings/PlayMeaning.h"
#include "tools/check/settings/SettingsCheck.h"

namespace {

void CheckLines(const std::string& bytes) {
    std::wstring text = Text::ProfileText(bytes);
    std::vector<Text::IniLine> lines = Text::ProfileLines(text);
    size_t ends = 0;
    for (wchar_t c : text) ends += c == L'\r' || c == L'\n';
    Fuzz::Require(lines.size() <= ends + 1, "no more lines than line ends and one");
    for (size_t i = 0; i < lines.size(); ++i) {
        const Text::IniLine& line = lines[i];
        Fuzz::Require(line.number == i + 1, "lines are numbered from 1 in order");
        switch (line.kind) {
        case Text::LineKind::Key: Fuzz::Require(!line.name.empty(), "a key line has a name"); break;
        case Text::LineKind::Nameless:
            Fuzz::Require(line.name.empty(), "a nameless line has no name");
            break;
        case Text::LineKind::NoEquals:
            Fuzz::Require(!line.name.empty() && line.name.find(L'=') == std::wstring::npos,
                          "a line without '=' holds text and no '='");
            break;
        case Text::LineKind::Blank:
        case Text::LineKind::Comment:
            Fuzz::Require(line.name.empty() && line.value.empty(), "a blank line holds nothing");
            break;
        case Text::LineKind::Section: break;
        }
        std::wstring value = Text::ProfileValue(line.value);
        Fuzz::Require(value.size() <= line.value.size(), "taking quotes off never adds text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckLines(bytes);
    std::string path = Fuzz::WriteFile("brawlrune.ini", data, size);
    Check::Report report;
    Settings settings = Check::CheckSettings(std::wstring(path.begin(), path.end()), L"", report);
    Fuzz::Require(report.lines.size() >= settingKeyCount, "the report has a line for every key");
    Fuzz::Require(report.titles.size() == size_t(report.findings), "each finding has its title");
    for (bool exact : {false, true}) {
        Check::Report play;
        Check::DescribePlay(settings, exact, play);
        Fuzz::Require(!play.lines.empty(), "the play of any settings is told");
    }
    return 0;
}
