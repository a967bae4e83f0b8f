/*
 * Looks things up for the check's messages. Two of the lookups walk the plugin's settingKeys
 * table, one for an exact name and one for the closest spelling, and the third turns a key code
 * into words without the table. Nothing is stored between calls, and a lookup that finds nothing
 * returns an empty string.
 */
#include "tools/check/settings/SettingsKeys.h"

#include <cwctype>
#include <vector>

#include "text/EditDistance.h"
#include "tools/check/report/Report.h"

namespace Check {

std::wstring ShippedLineOf(const char* key) {
    // The match is exact, capitals included. Wrapping the name in std::string makes == compare
    // characters, not pointers.
    for (const SettingKey& known : settingKeys)
        if (std::string(known.name) == key) return Utf16(known.name) + L"=" + Number(known.shipped);
    return L"";
}

std::wstring KeyName(int code) {
    // F1 to F24 are consecutive codes: 0x76 gives 0x76 - 0x70 + 1 = 7, so "F7".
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
    // Starting one above the limit means a name 4 or more edits away never passes the test below.
    size_t nearestEdits = maxKeyEdits + 1;
    for (const SettingKey& known : settingKeys) {
        std::wstring name = Utf16(known.name);
        size_t edits = Text::EditDistance(key, name, Text::LetterCase::Ignored);
        // Strictly less, so on a tie the earlier table entry stays.
        if (edits < nearestEdits) {
            nearestEdits = edits;
            nearest = name;
        }
    }
    return nearest;
}

}  // namespace Check
