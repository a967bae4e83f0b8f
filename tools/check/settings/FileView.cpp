/*
 * Sorts the lines of a settings file, in one pass, into where each key of the plugin stands and
 * what is wrong with single lines. ViewOf carries a Walk from line to line: a section line changes
 * the place, and the key lines after it are judged by that place, so the lines must come in file
 * order. The resulting view points into the caller's vector of lines, which must outlive it
 * unchanged.
 */
#include "tools/check/settings/FileView.h"

#include "tools/check/report/Report.h"
#include "tools/check/settings/SettingsCheck.h"
#include "tools/check/settings/SettingsKeys.h"

namespace Check {

namespace {

// Includes the three dots of a shortened text, but not the quotes around it.
constexpr size_t shownTextLength = 24;
// One past the last index, so a result must be compared with it before it indexes settingKeys or
// the view's keys.
constexpr size_t noKey = settingKeyCount;

// The index of the plugin's key of that name, or noKey.
size_t KeyIndex(const std::wstring& name) {
    // Converted once, on the first call, since each key line of the file is looked up here.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> wide;
        for (const SettingKey& key : settingKeys) wide.push_back(Utf16(key.name));
        return wide;
    }();
    for (size_t i = 0; i < settingKeyCount; ++i)
        if (names[i].size() == name.size() && Text::SameName(names[i], name)) return i;
    return noKey;
}

// The file read line by line: the view so far, and the section the line
// read now stands in.
struct Walk {
    explicit Walk(const std::wstring& name) : fileName(name) {}
    const std::wstring& fileName;
    const std::wstring main = Utf16(settingsSection);
    FileView view;
    Place place = Place::AboveSections;
    const Text::IniLine* header = nullptr;
};

// Counts a finding about `line`; only the findings shown are put into words
// (`text()`), since a nearest name is costly.
template <typename Words>
void Note(Walk& walk, const Text::IniLine& line, LineFinding kind, Words text) {
    // The count goes on past shownPerKind while no more text is kept, so that the report can tell
    // how many findings it left out.
    size_t& count = walk.view.counts[size_t(kind)];
    if (count < shownPerKind) walk.view.noted.push_back({kind, At(walk.fileName, line) + text()});
    ++count;
}

void ReadSectionLine(Walk& walk, const Text::IniLine& line) {
    FileView& view = walk.view;
    walk.header = &line;
    // Decided before mainHeader is set below; the other way round, the first [main] would find
    // itself there and count as a later one.
    walk.place = !Text::SameName(line.name, walk.main) ? Place::OtherSection
                 : view.mainHeader                     ? Place::LaterMain
                                                       : Place::FirstMain;
    if (walk.place == Place::FirstMain) view.mainHeader = &line;
    if (walk.place == Place::LaterMain)
        Note(walk, line, LineFinding::SecondMain, [&] {
            return L"a second [" + walk.main + L"]: Windows reads only the first, at line " +
                   Number(int64_t(view.mainHeader->number));
        });
}

// Keeps where the plugin's key `key` stands; a second line of it in [main]
// is a finding.
void PlaceKey(Walk& walk, const Text::IniLine& line, size_t key) {
    KeyLines& lines = walk.view.keys[key];
    if (walk.place == Place::FirstMain && lines.first) {
        Note(walk, line, LineFinding::Repeated, [&] {
            return Utf16(settingKeys[key].name) +
                   L" again: Windows reads only the first, at line " +
                   Number(int64_t(lines.first->number));
        });
    } else if (walk.place == Place::FirstMain) {
        // Kept even when the line has no "=": a later line of the same key in this section is then
        // noted as repeated.
        lines.first = &line;
    } else if (!lines.elsewhere && line.kind == Text::LineKind::Key) {
        lines.elsewhere = &line;
        lines.elsewherePlace = walk.place;
        lines.elsewhereHeader = walk.header;
    }
}

// A line with a key name, or a text without "=".
void ReadKeyLine(Walk& walk, const Text::IniLine& line) {
    size_t key = KeyIndex(line.name);
    if (key != noKey) PlaceKey(walk, line, key);
    // A plugin key without "=" in the first [main] is not noted here, since KeyNotRead reports it
    // under the key's row of the table; noted here too, it would count as two findings.
    bool pluginKeyInMain = key != noKey && walk.place == Place::FirstMain;
    if (line.kind == Text::LineKind::NoEquals && !pluginKeyInMain) {
        bool bracket = line.name[0] == L'[';
        Note(walk, line, LineFinding::NoEquals, [&] {
            return Shown(line.name) + (bracket
                                           ? L" lacks its ]: Windows takes it for no section line"
                                           : L" has no \"=\": no setting reads it");
        });
    } else if (line.kind == Text::LineKind::Key && walk.place == Place::FirstMain && key == noKey) {
        Note(walk, line, LineFinding::UnknownKey, [&] {
            std::wstring nearest = NearestKey(line.name);
            return Shown(line.name) + L" is no key of the plugin" +
                   (nearest.empty() ? L": it is ignored" : L"; did you mean " + nearest + L"?");
        });
    }
}

}  // namespace

FileView ViewOf(const std::vector<Text::IniLine>& lines, const std::wstring& fileName) {
    Walk walk{fileName};
    for (const Text::IniLine& line : lines) {
        switch (line.kind) {
        case Text::LineKind::Blank:
        case Text::LineKind::Comment: break;
        case Text::LineKind::Section: ReadSectionLine(walk, line); break;
        case Text::LineKind::Nameless:
            Note(walk, line, LineFinding::Nameless, [&] {
                return Shown(L"=" + line.value) + L" has no key name: no setting reads it";
            });
            break;
        case Text::LineKind::Key:
        case Text::LineKind::NoEquals: ReadKeyLine(walk, line); break;
        }
    }
    // A plain return of a member would copy the view's vectors; only a whole local variable is
    // moved without being told.
    return std::move(walk.view);
}

std::wstring At(const std::wstring& fileName, const Text::IniLine& line) {
    return fileName + L":" + Number(int64_t(line.number)) + L": ";
}

std::wstring Shown(const std::wstring& text) {
    // A text of 24 characters stays whole; one of 25 keeps its first 21 and gets three dots, which
    // makes 24 again.
    std::wstring shown =
        text.size() > shownTextLength ? text.substr(0, shownTextLength - 3) + L"..." : text;
    for (wchar_t& c : shown)
        if (c < L' ') c = L'?';
    return L"\"" + shown + L"\"";
}

bool ToBeAdded(const FileView& view, size_t key) {
    const KeyLines& lines = view.keys[key];
    // Without [main] there is no section to add to. A line lacking "=" also fills `first`, so its
    // key is not added a second time.
    return view.mainHeader && !lines.first && !lines.elsewhere &&
           settingKeys[key].use != SettingUse::Unused;
}

}  // namespace Check
