#include "rules/IniFile.h"

#include <cwchar>

#include "platform/Platform.h"

using IniFileDetail::CopyWidened;
using IniFileDetail::nameCapacity;

bool BuildPathBeside(const wchar_t* modulePath, const char* fileName, wchar_t* path,
                     size_t pathSize) {
    if (pathSize == 0) return false;
    const wchar_t* lastBackslash = std::wcsrchr(modulePath, L'\\');
    size_t directoryLength =
        lastBackslash == nullptr ? 0 : static_cast<size_t>(lastBackslash - modulePath) + 1;
    if (!CopyWidened(fileName, path, directoryLength, pathSize)) {
        path[0] = L'\0';
        return false;
    }
    std::wmemcpy(path, modulePath, directoryLength);
    return true;
}

int32_t ReadIniInt(const char* fileName, const char* section, const char* key,
                   int32_t defaultValue) {
    wchar_t modulePath[modulePathCapacity];
    wchar_t iniPath[modulePathCapacity];
    wchar_t wideSection[nameCapacity];
    wchar_t wideKey[nameCapacity];
    uint32_t length = Platform::ModuleFileName(modulePath, modulePathCapacity);
    // A cut-off path would name some other directory: read nothing then.
    if (length == 0 || length >= modulePathCapacity) return defaultValue;
    if (!BuildPathBeside(modulePath, fileName, iniPath, modulePathCapacity)) return defaultValue;
    // ReadIniIntAt's steps, written out here: so the plugin's reader keeps
    // its machine code (its four buffers first), one function.
    if (!CopyWidened(section, wideSection, 0, nameCapacity)) return defaultValue;
    if (!CopyWidened(key, wideKey, 0, nameCapacity)) return defaultValue;
    return Platform::ProfileInt(wideSection, wideKey, defaultValue, iniPath);
}
