/*
 * Finds, fills and reads back the settings file beside the plugin. IniBeside gives its path in
 * Windows form, which the other functions can take as it is: WriteSettings builds the file from a
 * list, CopyIni brings in a ready one, and CalibrateKeyIn reads one key from what lies there.
 */
#include "sandbox/stage/files/PluginIni.h"

#include <cstdio>

#include "platform/Handles.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/files/CallerPath.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Stage {

namespace {
constexpr DWORD pathCapacity = 32768;
}

std::string IniBeside(HMODULE module) {
    if (!module) return {};
    std::wstring path(pathCapacity, L'\0');
    DWORD length = GetModuleFileNameW(module, path.data(), pathCapacity);
    // A length equal to the capacity means the path was cut short, so it counts as unknown.
    if (length == 0 || length >= pathCapacity) return {};
    path.resize(length);
    size_t separator = path.find_last_of(L'\\');
    path.resize(separator == std::wstring::npos ? 0 : separator + 1);
    return Utf8(path) + settingsFileName;
}

std::string WriteSettings(const std::string& path, const std::vector<Setting>& settings,
                          const std::string& source) {
    Platform::CFile file(OpenFile(path, "wb"));
    if (!file) return "cannot write " + path;
    std::fprintf(file.get(), "; Written by the Brawlrune sandbox from %s\r\n[main]\r\n",
                 source.c_str());
    for (const Setting& setting : settings)
        std::fprintf(file.get(), "%s=%ld\r\n", setting.key.c_str(), long(setting.value));
    // fprintf fills a buffer, so a full disk may show only at the flush.
    if (std::fflush(file.get()) != 0) return "cannot write " + path;
    return {};
}

std::string CopyIni(const std::string& from, const std::string& to) {
    // Only the source is converted from the caller's form; FALSE lets the copy replace an existing
    // file.
    if (CopyFileW(Utf16(WindowsPath(from)).c_str(), Utf16(to).c_str(), FALSE)) return {};
    return "cannot copy the INI file " + from + " (Windows error " +
           std::to_string(GetLastError()) + ")";
}

int CalibrateKeyIn(const std::string& path) {
    Settings settings;
    // A missing file or key reads as 0.
    KeepSetting(settings, CalibrateKeySetting(),
                int32_t(GetPrivateProfileIntW(Utf16(settingsSection).c_str(),
                                              Utf16(CalibrateKeySetting().name).c_str(), 0,
                                              Utf16(path).c_str())));
    return settings.calibrateKey;
}

}  // namespace Stage
