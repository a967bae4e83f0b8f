// The settings file taken apart as Windows' profile functions read it:
// where each key of the plugin stands (its first line in the first [main],
// or else its first line elsewhere), and the findings about its lines, each
// named by its line.
#pragma once

#include <string>
#include <vector>

#include "rules/SettingsTable.h"
#include "text/IniLines.h"

namespace Check {

// Where a line stands: which section it is in.
enum class Place { AboveSections, FirstMain, LaterMain, OtherSection };

// Findings about lines of the file, of a few kinds, each shown up to
// shownPerKind times.
enum class LineFinding { Nameless, NoEquals, UnknownKey, Repeated, SecondMain, kindCount };

struct Noted {
    LineFinding kind;
    std::wstring text;
};

// Where one key of the plugin stands in the file: its first line in the
// first [main], and its first line elsewhere with the place of that line.
struct KeyLines {
    const Text::IniLine* first = nullptr;
    const Text::IniLine* elsewhere = nullptr;
    Place elsewherePlace = Place::AboveSections;
    const Text::IniLine* elsewhereHeader = nullptr;  // its section line; none above the sections
};

// The file taken apart: where each key stands (indexed as settingKeys), and
// the findings about lines.
struct FileView {
    const Text::IniLine* mainHeader = nullptr;
    std::vector<KeyLines> keys = std::vector<KeyLines>(settingKeyCount);
    // The findings shown, in the order of their lines, and how many of each
    // kind there are.
    std::vector<Noted> noted;
    size_t counts[size_t(LineFinding::kindCount)] = {};
};

// Whether the shipped line of the key is to be added to [main]: a key the
// plugin uses, with no line in the first [main] nor anywhere else.
bool ToBeAdded(const FileView& view, size_t key);

FileView ViewOf(const std::vector<Text::IniLine>& lines, const std::wstring& fileName);

// "brawlrune.ini:12: ", before a finding about line 12.
std::wstring At(const std::wstring& fileName, const Text::IniLine& line);
// A text of the file as a finding shows it: in quotes, cut short, with
// control characters as '?'.
std::wstring Shown(const std::wstring& text);

}  // namespace Check
