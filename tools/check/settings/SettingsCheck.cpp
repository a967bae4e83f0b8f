/*
 * Reports on the settings file by setting two readings of it side by side: the values the plugin's
 * own reader returns, and the lines of the file's bytes as ViewOf sorts them. CheckSettings first
 * settles whether the path is a file, a folder or missing, and only a file gets the table of keys.
 * Each row of that table is followed by the findings about its key, and the findings about single
 * lines come after the table. In each case the caller gets back the settings as the plugin's
 * reader gives them, whatever was found.
 */
#include "tools/check/settings/SettingsCheck.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/Handles.h"
#include "text/IniLines.h"
#include "text/Numbers.h"
#include "tools/check/install/Folders.h"
#include "tools/check/settings/FileView.h"
#include "tools/check/settings/UnreadCopies.h"

namespace Check {

namespace {

constexpr size_t keyColumn = 50;
// Wide enough for the longest 32-bit number, -2147483648, with its sign.
constexpr size_t valueColumn = 11;
// Must stay deeper than the two spaces KeyLine puts before a key: Attention looks for a subject
// only beyond an indent of 2, and takes the first word of the nearest shallower line, which is the
// key's name.
constexpr int keyIndent = 4;
constexpr DWORD readChunk = 1 << 20;

// The values as the plugin reads them, and each key's value as Windows reads
// it (the unused keys and the whole key code included).
struct Values {
    Settings settings;
    int32_t written[settingKeyCount] = {};
};

// The plugin's own reader, at iniPath.
Values ReadValues(const std::wstring& iniPath) {
    Values values;
    // One call fills both parts, so the settings and the written values come from the same
    // reading.
    values.settings = ReadSettingsAt(iniPath.c_str(), values.written);
    return values;
}

enum class TextKind { Whole, Empty, OutOfRange, NotWhole };

// A plain whole number: a sign at most, then decimal digits only, within the
// 32-bit range the plugin keeps; `value` is then its number.
TextKind KindOf(const std::wstring& text, int64_t& value) {
    if (text.empty()) return TextKind::Empty;
    bool negative = text[0] == L'-';
    size_t at = negative || text[0] == L'+' ? 1 : 0;
    if (at == text.size()) return TextKind::NotWhole;
    // The magnitude of the lowest 32-bit number, 2147483648, which is one more than the highest
    // positive one.
    constexpr int64_t limit = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9') return TextKind::NotWhole;
        // Held at limit + 1, so that a row of digits of any length cannot overflow yet still
        // counts as out of range. The loop runs on after that, because a letter further along
        // makes the text no whole number instead.
        magnitude = std::min(magnitude * 10 + (text[at] - L'0'), limit + 1);
    }
    // The sign decides the bound: "-2147483648" is whole, while "2147483648" is out of range.
    if (magnitude > (negative ? limit : INT32_MAX)) return TextKind::OutOfRange;
    value = negative ? -magnitude : magnitude;
    return TextKind::Whole;
}

enum class FileKind { File, Missing, Folder };

FileKind KindOfPath(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    // Any failure to get the attributes counts as Missing, whatever error Windows gives.
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::File;
}

// The whole file, or false with Windows' error.
bool ReadBytes(const std::wstring& path, std::string& bytes, DWORD& error) {
    // Sharing for writing lets the file be opened while another program, such as an editor, holds
    // it open for writing.
    Platform::Handle file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = GetLastError();
        return false;
    }
    std::string chunk(readChunk, '\0');
    DWORD got = 0;
    bool ok = true;
    // A read that succeeds with no bytes is the end of the file; a read that fails ends the loop
    // too, and `ok` tells the two apart. What was read before a failure stays in `bytes`.
    while ((ok = ReadFile(file.get(), chunk.data(), readChunk, &got, nullptr) != 0) && got > 0)
        bytes.append(chunk.data(), got);
    if (!ok) error = GetLastError();
    return ok;
}

// With an edit of the settings under another name or in another folder,
// that edit is the file to put in its place, not the archive's.
void FileMissing(const std::wstring& iniPath, const std::wstring& gameFolder, bool editElsewhere,
                 Report& report) {
    std::wstring fileName = Utf16(settingsFileName);
    std::wstring folder = FolderOf(iniPath);
    Attention(report, L"There is no " + fileName + L" in " + folder + L": every setting reads 0.");
    if (editElsewhere) return;
    if (IsFile(iniPath + L".txt"))
        Say(report, L"    There is a " + fileName + L".txt: rename it to " + fileName +
                        L" (Windows may hide the .txt at its end).");
    // The name is joined on directly, so gameFolder must end in a separator; an empty one skips
    // this hint.
    if (!gameFolder.empty() && IsFile(gameFolder + fileName))
        Say(report, L"    There is a " + fileName + L" in the game folder " + gameFolder +
                        L": the plugin reads only the one in " + folder + L"; move it there.");
    Say(report, L"    Put the " + fileName + L" of the Brawlrune archive into " + folder);
}

void FolderInstead(const std::wstring& iniPath, Report& report) {
    std::wstring fileName = Utf16(settingsFileName);
    std::wstring folder = FolderOf(iniPath);
    Attention(report, fileName + L" in " + folder + L" is a folder, not a file:");
    Say(report, L"    every setting reads 0. Remove or rename that folder, then put the");
    Say(report, L"    " + fileName + L" of the Brawlrune archive into " + folder);
}

void KeyLine(Report& report, const std::wstring& key, int64_t value, const std::wstring& note) {
    // The value ends at column 63 (2 + 50 + 11) for a key of up to 50 characters. The two spaces
    // before a note then form a gap past the middle of the line, where Wrapped can move a long
    // note to the next line as a whole.
    std::wstring line = L"  " + PadRight(key, keyColumn) + PadLeft(Number(value), valueColumn);
    Say(report, note.empty() ? line : line + L"  " + note);
}

// Indexed by LineFinding, so the texts must stand in the order of its values, and a new kind needs
// its text here.
const wchar_t* const moreOfKind[] = {L"lines without a key name", L"lines without \"=\"",
                                     L"unknown keys", L"keys written again",
                                     L"[main] lines after the first"};

std::wstring PlaceText(const KeyLines& lines) {
    // Asked only for a key whose `elsewhere` is set. A key above the sections has no header, so it
    // must be handled before the default case, which reads the header's name.
    switch (lines.elsewherePlace) {
    case Place::AboveSections: return L"above [main], in no section";
    case Place::LaterMain: return L"under the second [main], which Windows ignores";
    default: return L"under [" + lines.elsewhereHeader->name + L"], not [main]";
    }
}

// Under the key's line of the table, a finding is about that key.
void SayOfKey(Report& report, const std::wstring& text) { Attention(report, text, keyIndent); }

// A key with no line in the first [main], or only a line without "=".
void KeyNotRead(const FileView& view, size_t i, const std::wstring& fileName, Report& report) {
    const SettingKey& key = settingKeys[i];
    const KeyLines& lines = view.keys[i];
    if (key.use == SettingUse::Unused) return;
    // A first line that gets here has no "=", since KeyFindings sends the others to ValueFindings.
    // It is tested first because the line is there to be corrected, not added.
    if (lines.first) {
        SayOfKey(report, At(fileName, *lines.first) + L"no \"=\" on its line: it reads 0; write " +
                             ShippedLineOf(key.name));
        return;
    }
    // Without [main], that finding and the sections' (SectionsInsteadOfMain)
    // say it all.
    if (!view.mainHeader) return;
    if (ToBeAdded(view, i))
        SayOfKey(report, At(fileName, *view.mainHeader) + L"not in [main]: it reads 0; add " +
                             ShippedLineOf(key.name));
    else if (lines.elsewhere)
        SayOfKey(report, At(fileName, *lines.elsewhere) + PlaceText(lines) + L": it reads 0");
}

// The key's value as written on its line, against what Windows reads.
void ValueFindings(const Text::IniLine& line, size_t i, const Values& values,
                   const std::wstring& fileName, Report& report) {
    const SettingKey& key = settingKeys[i];
    int32_t read = values.written[i];
    std::wstring at = At(fileName, line);
    std::wstring text = Text::ProfileValue(line.value);
    int64_t number = 0;
    switch (KindOf(text, number)) {
    case TextKind::Whole:
        // A whole number is worth a finding only when the reader came to another value than the
        // text on this line.
        if (number != read) SayOfKey(report, at + Shown(text) + L": Windows reads " + Number(read));
        break;
    case TextKind::Empty: SayOfKey(report, at + L"no value: it reads " + Number(read)); break;
    case TextKind::OutOfRange:
        SayOfKey(report, at + Shown(text) + L" is out of range: Windows reads " + Number(read));
        break;
    case TextKind::NotWhole:
        SayOfKey(report, at + Shown(text) + L" is no whole number: Windows reads " + Number(read));
        break;
    }
    if (key.use == SettingUse::Unused && read != 0)
        SayOfKey(report, at + L"it does nothing in this version");
    // This may follow a finding from the switch above, as one value can be wrong in two ways. For
    // example, 300 is taken as 44, since 300 - 256 = 44.
    if (key.use == SettingUse::KeyCode && read != values.settings.calibrateKey)
        SayOfKey(report, at + L"only the lowest 8 bits count: " + Number(read) + L" is taken as " +
                             Number(values.settings.calibrateKey));
}

void KeyFindings(const FileView& view, size_t i, const Values& values, const std::wstring& fileName,
                 Report& report) {
    const Text::IniLine* first = view.keys[i].first;
    if (first && first->kind == Text::LineKind::Key)
        ValueFindings(*first, i, values, fileName, report);
    else
        KeyNotRead(view, i, fileName, report);
}

// Without [main]: each section that holds keys of the plugin, once.
void SectionsInsteadOfMain(const FileView& view, const std::wstring& fileName, Report& report) {
    // The two vectors run side by side: counts[n] belongs to headers[n]. A key is counted once,
    // under the section of its first line with "=", even if other sections repeat it.
    std::vector<const Text::IniLine*> headers;
    std::vector<size_t> counts;
    for (size_t i = 0; i < settingKeyCount; ++i) {
        const Text::IniLine* header = view.keys[i].elsewhereHeader;
        if (!header || view.keys[i].elsewherePlace != Place::OtherSection) continue;
        // Headers are compared by address, so two sections of the same name stay apart, each with
        // its own line number.
        auto found = std::find(headers.begin(), headers.end(), header);
        if (found == headers.end()) {
            headers.push_back(header);
            counts.push_back(1);
        } else {
            ++counts[size_t(found - headers.begin())];
        }
    }
    std::vector<size_t> order(headers.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return headers[a]->number < headers[b]->number; });
    const std::wstring main = Utf16(settingsSection);
    for (size_t i : order)
        Attention(report, At(fileName, *headers[i]) + L"[" + headers[i]->name + L"] holds " +
                              Utf16(Text::Counted(counts[i], "key", "keys")) +
                              L" of the plugin, which reads only [" + main + L"]: name it [" +
                              main + L"]");
}

void LineFindings(const FileView& view, const std::wstring& fileName, Report& report) {
    // The noted findings come in file order, whatever their kind; the sums of those left out
    // follow, one for each kind that went past its limit.
    for (const Noted& noted : view.noted) Attention(report, noted.text);
    for (size_t kind = 0; kind < size_t(LineFinding::kindCount); ++kind)
        if (view.counts[kind] > shownPerKind)
            Attention(report, fileName + L": " + Number(int64_t(view.counts[kind] - shownPerKind)) +
                                  L" more " + moreOfKind[kind] + L", not shown");
}

// Each key's line, its value as the plugin keeps it, and under it the
// findings about that key.
void KeyTable(const FileView& view, const Values& values, const std::wstring& fileName,
              Report& report) {
    for (size_t i = 0; i < settingKeyCount; ++i) {
        const SettingKey& key = settingKeys[i];
        // The member pointer in the key's row picks the field of the settings. An unused key shows
        // the value as written, and a key code is replaced below by the code the plugin keeps.
        int64_t value =
            key.use == SettingUse::Whole ? values.settings.*key.field : values.written[i];
        std::wstring note = key.use == SettingUse::Unused ? Utf16(key.meaning) : L"";
        if (key.use == SettingUse::KeyCode) {
            value = values.settings.calibrateKey;
            std::wstring keyName = KeyName(values.settings.calibrateKey);
            note = keyName.empty() ? L"key code" : keyName;
        }
        // The row must be said before its findings, because Attention looks upwards in the report
        // for the key they are about.
        KeyLine(report, Utf16(key.name), value, note);
        KeyFindings(view, i, values, fileName, report);
    }
}

}  // namespace

WrittenValues WrittenValuesAt(const std::wstring& path) {
    WrittenValues written{};
    // Only the written values are wanted here; the settings the call returns are dropped.
    ReadSettingsAt(path.c_str(), written.data());
    return written;
}

Settings CheckSettings(const std::wstring& iniPath, const std::wstring& gameFolder, Report& report,
                       const std::wstring& readFrom, const std::vector<std::wstring>& unread,
                       Moves* moves) {
    Say(report, L"");
    Say(report, L"Settings  " + iniPath);
    FileKind kind = KindOfPath(iniPath);
    if (kind == FileKind::Missing) FileMissing(iniPath, gameFolder, !unread.empty(), report);
    // Runs for all three kinds of path and before the first return, so `moves`, when given, is
    // filled in even if the file is missing.
    Moves put = ReportUnreadCopies(unread, iniPath, readFrom, report);
    if (moves) *moves = put;
    switch (kind) {
    case FileKind::Missing: return ReadValues(iniPath).settings;
    case FileKind::Folder: FolderInstead(iniPath, report); return ReadValues(iniPath).settings;
    case FileKind::File: break;
    }
    std::string bytes;
    DWORD error = 0;
    // With readFrom given, the values come from that path while the lines below still come from
    // iniPath. They are read before the bytes, so that there are settings to return when the file
    // cannot be opened.
    Values values = ReadValues(readFrom.empty() ? iniPath : readFrom);
    if (!ReadBytes(iniPath, bytes, error)) {
        Attention(report, L"The file cannot be read (Windows error " + Number(error) +
                              L"): every setting reads 0.");
        return values.settings;
    }
    // The view keeps pointers into this vector, so it must stay alive and unchanged until the last
    // finding is reported.
    std::vector<Text::IniLine> lines = Text::ProfileLines(Text::ProfileText(bytes));
    std::wstring fileName = FileNameOf(iniPath);
    FileView view = ViewOf(lines, fileName);
    if (!view.mainHeader) {
        Attention(report, fileName + L" has no [" + Utf16(settingsSection) +
                              L"] section: every setting reads 0.");
        SectionsInsteadOfMain(view, fileName, report);
    }
    // Printed without [main] too; KeyNotRead then stays silent for each key, so the missing
    // section is not reported again on every row.
    KeyTable(view, values, fileName, report);
    LineFindings(view, fileName, report);
    return values.settings;
}

}  // namespace Check
