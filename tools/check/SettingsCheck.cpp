/*
 * Reads the settings file through the profile calls and reports, key by key, where the text in the
 * file and the value read from it differ. The `keys` table drives it all: ReadSettingsAt fills a
 * Settings from it, and CheckSettings walks it again to print each value and judge its text with
 * KindOf. CheckSettings first makes sure the file exists and opens, then lists sections and keys,
 * so that a key missing from the main section can be looked up elsewhere. Last, it goes through
 * the keys found in the file and uses NearestKey to suggest a name for unknown ones.
 */
#include "tools/check/SettingsCheck.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/Platform.h"
#include "tools/check/InstallCheck.h"

namespace Check {

namespace {

// Handed to the profile call as its default, so a missing file, section or key reads as 0; the
// messages below rely on that.
constexpr int32_t absentKeyValue = 0;
constexpr int32_t keyCodeMask = 0xFF;
// The longest key name has 49 characters, so this width keeps a space before the value column,
// whose 11 characters just hold -2147483648.
constexpr size_t keyColumn = 50;
constexpr size_t valueColumn = 11;
constexpr DWORD valueTextCapacity = 1024;
constexpr DWORD firstListCapacity = 4096;
constexpr DWORD lastListCapacity = 1 << 22;

// The 20 keys in the order the plugin reads them, with the field each fills;
// calibrateKey keeps only its low 8 bits, and three keys fill no field.
struct Key {
    const char* name;
    int32_t Settings::*field;
    // Tells apart the entries without a field: with a null field and `unused` false, the entry is
    // calibrateKey, which ReadSettingsAt and CheckSettings treat specially.
    bool unused;
};

const Key keys[] = {
    {"calibrateKey", nullptr, false},
    {"unarmedDamageAt0Skill", &Settings::unarmedDamageAt0Skill, false},
    {"unarmedDamageAt100Skill", &Settings::unarmedDamageAt100Skill, false},
    {"KhajitBonus", &Settings::KhajitBonus, false},
    {"bonusPercentPerArmsmanRank", &Settings::bonusPercentPerArmsmanRank, false},
    {"extraBonusPercentForFirstArmsmanRank", &Settings::extraBonusPercentForFirstArmsmanRank,
     false},
    {"skillGainRate", &Settings::skillGainRate, false},
    {"unarmedBackstab", &Settings::unarmedBackstab, false},
    {"uppercutSkillRequirement", &Settings::uppercutSkillRequirement, false},
    {"uppercutStaminaCostPerRemainingEnemyHealth",
     &Settings::uppercutStaminaCostPerRemainingEnemyHealth, false},
    {"uppercutStaggerStaminaCostPerRemainingEnemyHealth", nullptr, true},
    {"uppercutWeakKnockback", &Settings::uppercutWeakKnockback, false},
    {"uppercutStrongKnockback", &Settings::uppercutStrongKnockback, false},
    {"uppercutFinisherKnockback", nullptr, true},
    {"sideAttackSkillRequirement", &Settings::sideAttackSkillRequirement, false},
    {"sideAttackBonusDamage", &Settings::sideAttackBonusDamage, false},
    {"powerAttackSkillRequirement", &Settings::powerAttackSkillRequirement, false},
    {"powerAttackKnockback", nullptr, true},
    {"rearShieldDisarmSkillRequirement", &Settings::rearShieldDisarmSkillRequirement, false},
    {"rearWeaponDisarmSkillRequirement", &Settings::rearWeaponDisarmSkillRequirement, false},
};

// The key as the plugin reads it from the file at `path`: the same profile
// call.
int32_t ReadKey(const std::wstring& path, const Key& key) {
    return Platform::ProfileInt(Wide(settingsSection).c_str(), Wide(key.name).c_str(),
                                absentKeyValue, path.c_str());
}

// Ignores case as the Windows profile calls do for section and key names; an exact comparison
// would call "khajitbonus" unknown although it is read.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::wstring& known) { return SameName(known, name); });
}

// A list of NUL-terminated names ending in an empty one, as the profile
// functions fill it; read into a larger buffer while it comes back cut off.
template <typename Fill>
std::vector<std::wstring> NameList(Fill fill) {
    std::vector<wchar_t> buffer;
    DWORD length = 0;
    for (DWORD capacity = firstListCapacity; capacity <= lastListCapacity; capacity *= 2) {
        buffer.assign(capacity, L'\0');
        length = fill(buffer.data(), capacity);
        // A list that was cut off comes back with a length of capacity - 2, so 4094 of 4096
        // doubles the buffer while 4093 is accepted. At the last capacity the list is used even if
        // it is cut off.
        if (length + 2 < capacity) break;
    }
    std::vector<std::wstring> names;
    // Each name ends in a NUL, so "a", NUL, "bc", NUL gives "a" at 0 and "bc" at 2. The loop ends
    // at the returned length or at an empty name, and a length of 0 gives an empty list.
    for (size_t at = 0; at < length && buffer[at] != L'\0';) {
        std::wstring name(buffer.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

std::vector<std::wstring> SectionNames(const std::wstring& path) {
    return NameList([&](wchar_t* buffer, DWORD capacity) {
        return GetPrivateProfileSectionNamesW(buffer, capacity, path.c_str());
    });
}

std::vector<std::wstring> KeysOf(const std::wstring& path, const std::wstring& section) {
    return NameList([&](wchar_t* buffer, DWORD capacity) {
        // A null key name makes the call return the names of all keys in the section instead of
        // one value.
        return GetPrivateProfileStringW(section.c_str(), nullptr, L"", buffer, capacity,
                                        path.c_str());
    });
}

std::wstring ValueText(const std::wstring& path, const std::wstring& section,
                       const std::wstring& key) {
    wchar_t text[valueTextCapacity];
    DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", text,
                                            valueTextCapacity, path.c_str());
    std::wstring value(text, std::min<DWORD>(length, valueTextCapacity - 1));
    // A text that fills the buffer returns 1023, one less than the capacity, and gets dots to show
    // that it may go on.
    return length + 1 >= valueTextCapacity ? value + L"..." : value;
}

enum class TextKind { Whole, Empty, TooLarge, NotWhole };

// A plain whole number: a sign at most, then decimal digits only, within the
// 32-bit range the plugin keeps; `value` is then its number.
TextKind KindOf(const std::wstring& text, int64_t& value) {
    if (text.empty()) return TextKind::Empty;
    bool negative = text[0] == L'-';
    size_t at = negative || text[0] == L'+' ? 1 : 0;
    // A sign with no digits after it is not a number.
    if (at == text.size()) return TextKind::NotWhole;
    // This is 2147483648, the size of the lowest 32-bit value: a negative number may reach it, a
    // positive one must stay one below.
    constexpr int64_t limit = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9') return TextKind::NotWhole;
        // Holding the sum at limit + 1 keeps a long run of digits from overflowing 64 bits while
        // it still counts as too large. The loop goes on to the end, so a letter after many digits
        // still gives NotWhole.
        magnitude = std::min(magnitude * 10 + (text[at] - L'0'), limit + 1);
    }
    if (magnitude > (negative ? limit : INT32_MAX)) return TextKind::TooLarge;
    // `value` is set only on this path; for the other kinds the caller's number stays as it was.
    value = negative ? -magnitude : magnitude;
    return TextKind::Whole;
}

// Adds hints for two likely causes, a hidden .txt ending and a file left in the game folder. An
// empty `gameFolder` skips the second, and otherwise it must end in a separator because the file
// name is appended directly.
void FileMissing(const std::wstring& iniPath, const std::wstring& gameFolder, Report& report) {
    std::wstring fileName = Wide(settingsFileName);
    std::wstring folder = FolderOf(iniPath);
    Attention(report, L"There is no " + fileName + L" in " + folder + L": every setting reads 0.");
    if (IsFile(iniPath + L".txt"))
        Say(report, L"    There is a " + fileName + L".txt: rename it to " + fileName +
                        L" (Windows may hide the .txt at its end).");
    if (!gameFolder.empty() && IsFile(gameFolder + fileName))
        Say(report, L"    There is a " + fileName + L" in the game folder " + gameFolder +
                        L": the plugin reads only the one in " + folder + L"; move it there.");
    Say(report, L"    Put the " + fileName + L" of the Brawlrune archive into " + folder);
}

void KeyLine(Report& report, const std::wstring& key, int64_t value, const std::wstring& note) {
    std::wstring line = L"  " + PadRight(key, keyColumn) + PadLeft(Number(value), valueColumn);
    Say(report, note.empty() ? line : line + L"  " + note);
}

// Keys of other sections, by section; keys before the first section header
// are listed under an empty section name.
struct OtherSection {
    std::wstring name;
    std::vector<std::wstring> keys;
};

// Names the first section in list order that holds the key, or returns an empty string when none
// does. CheckSettings puts the keys above the first section line at the front, so that place is
// named first.
std::wstring WhereElse(const std::vector<OtherSection>& others, const std::wstring& key) {
    for (const OtherSection& other : others) {
        if (!Contains(other.keys, key)) continue;
        return other.name.empty() ? L"above the first section line"
                                  : L"under [" + other.name + L"]";
    }
    return L"";
}

}  // namespace

// Turns a Windows virtual key code into a readable name. Function keys count from 0x70, so 0x7B
// gives F12, and digits and letters share their character codes. A code without a name gives an
// empty string, for which CheckSettings shows "key code".
std::wstring KeyName(int code) {
    if (code >= 0x70 && code <= 0x87) return L"F" + Number(code - 0x70 + 1);
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::wstring(1, wchar_t(code));
    if (code >= 0x60 && code <= 0x69) return L"Num " + Number(code - 0x60);
    switch (code) {
    case 0x00: return L"no key";
    case 0x01: return L"left mouse button";
    case 0x02: return L"right mouse button";
    case 0x04: return L"middle mouse button";
    case 0x08: return L"Backspace";
    case 0x09: return L"Tab";
    case 0x0D: return L"Enter";
    case 0x10: return L"Shift";
    case 0x11: return L"Ctrl";
    case 0x12: return L"Alt";
    case 0x13: return L"Pause";
    case 0x14: return L"Caps Lock";
    case 0x1B: return L"Esc";
    case 0x20: return L"Space";
    case 0x21: return L"Page Up";
    case 0x22: return L"Page Down";
    case 0x23: return L"End";
    case 0x24: return L"Home";
    case 0x25: return L"Left";
    case 0x26: return L"Up";
    case 0x27: return L"Right";
    case 0x28: return L"Down";
    case 0x2D: return L"Insert";
    case 0x2E: return L"Delete";
    default: return L"";
    }
}

std::wstring NearestKey(const std::wstring& key) {
    std::wstring nearest;
    // Starting one above the limit means that a name more than maxKeyEdits away is never taken,
    // and the result stays empty if all are.
    size_t nearestEdits = maxKeyEdits + 1;
    for (const Key& known : keys) {
        std::wstring name = Wide(known.name);
        // Edit distance, one row at a time.
        std::vector<size_t> row(name.size() + 1);
        // Before any character of `key` is used, reaching the first j characters of `name` takes j
        // insertions.
        for (size_t j = 0; j < row.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= key.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= name.size(); ++j) {
                // `row` holds the previous line until it is overwritten, so the old value is saved
                // here to serve as the diagonal of the next column.
                size_t above = row[j];
                bool same = std::towlower(key[i - 1]) == std::towlower(name[j - 1]);
                // Takes the cheapest of dropping a character, adding one, or replacing one, which
                // is free when both match without case. "KhajiitBonus" is thus one edit from
                // "KhajitBonus".
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
                diagonal = above;
            }
        }
        // The strict comparison lets the earlier entry of the table win a tie.
        if (row[name.size()] < nearestEdits) {
            nearestEdits = row[name.size()];
            nearest = name;
        }
    }
    return nearest;
}

Settings ReadSettingsAt(const std::wstring& path) {
    Settings settings;
    for (const Key& key : keys) {
        int32_t value = ReadKey(path, key);
        if (key.field) settings.*key.field = value;
        // Only calibrateKey passes this test. The mask keeps its low 8 bits, so 300 becomes 44 and
        // -1 becomes 255.
        if (!key.field && !key.unused) settings.calibrateKey = uint8_t(value & keyCodeMask);
    }
    // Has to follow the loop, once the values read from the file are in place.
    DeriveSettingValues(settings);
    return settings;
}

Settings CheckSettings(const std::wstring& iniPath, const std::wstring& gameFolder,
                       Report& report) {
    // Read before any test of the file, so the early returns below also hand back a filled
    // Settings.
    Settings settings = ReadSettingsAt(iniPath);
    const std::wstring main = Wide(settingsSection);
    Say(report, L"");
    Say(report, L"Settings  " + iniPath);
    if (!IsFile(iniPath)) {
        FileMissing(iniPath, gameFolder, report);
        return settings;
    }
    // Opened only to learn whether it can be read: the profile calls fall back to their default
    // without saying why. Sharing for reading and writing lets this work while an editor holds the
    // file open.
    HANDLE file = CreateFileW(iniPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Attention(report, L"The file cannot be read (Windows error " + Number(GetLastError()) +
                              L"): every setting reads 0.");
        return settings;
    }
    CloseHandle(file);

    std::vector<std::wstring> sections = SectionNames(iniPath);
    bool mainFound = Contains(sections, main);
    std::vector<std::wstring> mainKeys = KeysOf(iniPath, main);
    // The entry with the empty name comes first and holds the keys above the first section line.
    std::vector<OtherSection> others{{L"", KeysOf(iniPath, L"")}};
    for (const std::wstring& section : sections)
        if (!SameName(section, main)) others.push_back({section, KeysOf(iniPath, section)});
    if (!mainFound)
        Attention(report, L"The file has no [" + main + L"] section: every setting reads 0.");

    for (const Key& key : keys) {
        std::wstring name = Wide(key.name);
        int32_t read = ReadKey(iniPath, key);
        int64_t value = key.field ? settings.*key.field : read;
        std::wstring note = key.unused ? L"not used by this version" : L"";
        if (key.field == nullptr && !key.unused) {
            // Shows the key code after masking, not the number in the file; the two are compared
            // further down.
            value = settings.calibrateKey;
            std::wstring keyName = KeyName(settings.calibrateKey);
            note = keyName.empty() ? L"key code" : keyName;
        }
        KeyLine(report, name, value, note);

        // The value read cannot tell a missing key from one set to 0, so presence is decided by
        // the list of names. When the whole section is missing, that was reported once above and
        // is not repeated for each key.
        if (!Contains(mainKeys, name)) {
            std::wstring elsewhere = WhereElse(others, name);
            if (!elsewhere.empty() && !key.unused)
                Attention(report,
                          L"it stands only " + elsewhere +
                              L", where the plugin does "
                              L"not look: it reads 0",
                          4);
            else if (mainFound && !key.unused)
                Attention(report, L"it is missing: it reads 0", 4);
            // Without a text in the main section there is nothing for the checks below to judge.
            continue;
        }
        std::wstring text = ValueText(iniPath, main, name);
        int64_t written = 0;
        switch (KindOf(text, written)) {
        case TextKind::Whole:
            // Compares this file's own reading of the text with the value Windows returned, so a
            // plain number that Windows takes differently is reported.
            if (written != read)
                Attention(report, L"\"" + text + L"\" reads as " + Number(read), 4);
            break;
        case TextKind::Empty:
            Attention(report, L"it has no value: it reads " + Number(read), 4);
            break;
        case TextKind::TooLarge:
            Attention(report,
                      L"\"" + text + L"\" is too large for a setting: Windows reads it as " +
                          Number(read),
                      4);
            break;
        case TextKind::NotWhole:
            Attention(report,
                      L"\"" + text + L"\" is not a whole number: Windows reads it as " +
                          Number(read),
                      4);
            break;
        }
        if (key.unused && read != 0)
            Attention(report, L"this version does not use it: the value does nothing", 4);
        // With 300 in the file, `read` is 300 and the setting is 44, so both numbers are shown.
        // From 0 to 255 they are equal and nothing is said.
        if (key.field == nullptr && !key.unused && read != settings.calibrateKey)
            Attention(report,
                      L"only the lowest 8 bits count: " + Number(read) + L" is taken as " +
                          Number(settings.calibrateKey),
                      4);
    }

    // The loop above starts from the known keys and cannot see extra ones, so this one goes the
    // other way, from the names in the file to the table.
    for (const std::wstring& found : mainKeys) {
        bool known = std::any_of(std::begin(keys), std::end(keys),
                                 [&](const Key& key) { return SameName(Wide(key.name), found); });
        if (known) continue;
        std::wstring nearest = NearestKey(found);
        Attention(report, L"unknown key \"" + found + L"\" in [" + main + L"]" +
                              (nearest.empty() ? L": the plugin ignores it"
                                               : L": did you mean " + nearest + L"?"));
    }
    return settings;
}

}  // namespace Check
