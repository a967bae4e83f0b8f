// The read at a given path, in a file of its own: the plugin does not link
// it.
#include "platform/Platform.h"
#include "rules/IniFile.h"

using IniFileDetail::CopyWidened;
using IniFileDetail::nameCapacity;

int32_t ReadIniIntAt(const wchar_t* path, const char* section, const char* key,
                     int32_t defaultValue) {
    wchar_t wideSection[nameCapacity];
    wchar_t wideKey[nameCapacity];
    if (!CopyWidened(section, wideSection, 0, nameCapacity)) return defaultValue;
    if (!CopyWidened(key, wideKey, 0, nameCapacity)) return defaultValue;
    return Platform::ProfileInt(wideSection, wideKey, defaultValue, path);
}
