#include "rules/IniFile.h"

#include <windows.h>

#include <cstring>

#include "plugin/ModuleHandle.h"

namespace {
// Room for the longest path Windows hands out. Static rather than on the
// script thread's stack; only the script thread reads settings.
constexpr DWORD longPathSize = 32768;
char modulePath[longPathSize];
char iniPath[longPathSize];
}  // namespace

bool BuildPathBeside(const char* modulePath, const char* fileName, char* path,
                     size_t pathSize) {
    if (pathSize == 0) return false;
    const char* lastBackslash = std::strrchr(modulePath, '\\');
    size_t directoryLength =
        lastBackslash == nullptr ? 0 : static_cast<size_t>(lastBackslash - modulePath) + 1;
    size_t nameLength = std::strlen(fileName);
    if (directoryLength + nameLength >= pathSize) {
        path[0] = '\0';
        return false;
    }
    std::memcpy(path, modulePath, directoryLength);
    std::memcpy(path + directoryLength, fileName, nameLength + 1);
    return true;
}

int32_t ReadIniInt(const char* fileName, const char* section, const char* key,
                   int32_t defaultValue) {
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetModuleFileNameA(moduleHandle, modulePath, longPathSize);
    bool pathKnown = length != 0 && length < longPathSize &&
                     GetLastError() != ERROR_INSUFFICIENT_BUFFER;
    // A cut-off path would name some other directory: read nothing then.
    if (!pathKnown) return defaultValue;
    if (!BuildPathBeside(modulePath, fileName, iniPath, longPathSize)) return defaultValue;
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, iniPath));
}
