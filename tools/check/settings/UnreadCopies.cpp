/*
 * Compares each unread copy with the settings the plugin reads, key by key, and writes the outcome
 * to the report. A first pass reads the values of all copies and picks the most recently written
 * one that differs. A second pass reports on each copy and, for the picked one alone, builds the
 * moves that put it in place and words them as an instruction. Files are only read here: the moves
 * are returned to the caller, not carried out.
 */
#include "tools/check/settings/UnreadCopies.h"

#include <windows.h>

#include <cwctype>

#include "rules/Settings.h"
#include "tools/check/install/Folders.h"
#include "tools/check/settings/SettingsCheck.h"
#include "tools/check/settings/ShortCopy.h"

namespace Check {

namespace {

constexpr const wchar_t* backupExtension = L".bak";
constexpr const wchar_t* hiddenExtension = L".txt";

WrittenValues ValuesOf(const std::wstring& path) {
    // A path the profile functions can take is read directly. Otherwise the values come from a
    // temporary copy, which has to live until WrittenValuesAt returns; without a copy, every value
    // is 0.
    if (!TooLongForProfiles(path)) return WrittenValuesAt(path);
    ShortCopy copy(path);
    return copy.Path().empty() ? WrittenValues{} : WrittenValuesAt(copy.Path());
}

bool EndsWith(const std::wstring& name, const std::wstring& end) {
    // The length test comes first, as the pointer below would otherwise start before the name.
    // TRUE ignores case, so ".TXT" matches ".txt" too.
    return name.size() >= end.size() &&
           CompareStringOrdinal(name.c_str() + name.size() - end.size(), int(end.size()),
                                end.c_str(), int(end.size()), TRUE) == CSTR_EQUAL;
}

uint64_t LastWritten(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file whose time can't be read counts as 0, older than any other.
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened to 64 bits before the shift, which a 32-bit value could not hold.
    return uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

// A name for the file the plugin reads now, kept as a backup, that no file
// of the folder has.
std::wstring BackupName(const std::wstring& folder) {
    std::wstring base = Utf16(settingsFileName);
    std::wstring name = base + backupExtension;
    // Tries ".bak" first, then ".2.bak", ".3.bak" and so on. Folders count as taken names too. The
    // folder must end in a separator, since the name is appended to it directly.
    for (int n = 2; IsFile(folder + name) || IsFolder(folder + name); ++n)
        name = base + L"." + Number(n) + backupExtension;
    return name;
}

// The moves that put `copy` in the place of the file the plugin reads.
Moves PutInPlace(const std::wstring& copy, const std::wstring& iniPath) {
    std::wstring folder = FolderOf(iniPath);
    std::wstring name = FileNameOf(iniPath);
    Moves moves;
    // This move has to come first: it frees the name that the second move gives to the copy. With
    // no file at iniPath there is nothing to back up, and only the second move remains.
    if (IsFile(iniPath)) moves.push_back({folder, name, folder, BackupName(folder)});
    moves.push_back({FolderOf(copy), FileNameOf(copy), folder, name});
    return moves;
}

std::wstring Said(const Move& move) {
    if (IsRename(move)) {
        return L"rename " + move.name + L" to " + move.newName;
    }
    return L"move " + move.from + move.name + L" into " + move.to;
}

std::wstring ToDo(const Moves& moves) {
    std::wstring text;
    for (size_t i = 0; i < moves.size(); ++i) {
        std::wstring said = Said(moves[i]);
        // The last move is never marked as a backup, because it is the one that brings the edit
        // in.
        if (i + 1 < moves.size() && moves[i].newName != moves[i].name &&
            moves[i].newName.find(backupExtension) != std::wstring::npos)
            said += L" (a backup)";
        text += i == 0 ? said : L", then " + said;
    }
    // Needs at least one move, or there is no first letter to raise; PutInPlace always gives one.
    text[0] = wchar_t(std::towupper(text[0]));
    return text + L".";
}

}  // namespace

Moves ReportUnreadCopies(const std::vector<std::wstring>& copies, const std::wstring& iniPath,
                         const std::wstring& readFrom, Report& report) {
    Moves moves;
    if (copies.empty()) return moves;
    WrittenValues read = WrittenValuesAt(readFrom.empty() ? iniPath : readFrom);
    const std::wstring readName = FileNameOf(iniPath);
    // The newest copy that differs is the player's last edit.
    size_t newest = copies.size();
    std::vector<WrittenValues> values;
    for (size_t i = 0; i < copies.size(); ++i) {
        values.push_back(ValuesOf(copies[i]));
        // A copy with the same values is passed over however new it is. Of two with equal times,
        // the earlier in the list stays.
        if (values[i] != read &&
            (newest == copies.size() || LastWritten(copies[i]) > LastWritten(copies[newest])))
            newest = i;
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        const std::wstring& copy = copies[i];
        if (values[i] == read) {
            Say(report, L"  ok " + copy + L" is not read, and it sets every value as " + readName +
                            L" does.");
            continue;
        }
        Attention(report, copy + L" is not read: the plugin reads only " + iniPath);
        for (size_t k = 0; k < settingKeyCount; ++k) {
            if (values[i][k] == read[k]) continue;
            Say(report, L"    Your edit sets " + Utf16(settingKeys[k].name) + L"=" +
                            Number(values[i][k]) + L"; the plugin reads " + Number(read[k]) +
                            L" from " + readName + L".");
        }
        // Older edits get advice only, as just one file can take the place of the one being read.
        if (i != newest) {
            Say(report, L"    It is older than " + copies[newest] +
                            L": copy what you need of it "
                            L"into " +
                            readName + L", then remove it.");
            continue;
        }
        // Reached once at most, for the newest differing copy, so no earlier moves are
        // overwritten.
        moves = PutInPlace(copy, iniPath);
        std::wstring toDo = L"    " + ToDo(moves);
        if (EndsWith(copy, hiddenExtension))
            toDo += L" (Windows may hide the " + std::wstring(hiddenExtension) + L" at its end.)";
        Say(report, toDo);
    }
    return moves;
}

}  // namespace Check
