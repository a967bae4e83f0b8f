/*
 * Finds the INI path beside a loaded module, fills that file from settings or by copying another,
 * and reads one key back. Both writers return an empty string on success, otherwise the problem.
 */
#include "sandbox/stage/PluginIni.h"

#include <cstdio>
#include <memory>

#include "sandbox/stage/CallerPath.h"

namespace Stage {

namespace {
constexpr DWORD pathCapacity = 32768;
}

std::string IniBeside(HMODULE module) {
    if (!module) return {};
    std::string path(pathCapacity, '\0');
    DWORD length = GetModuleFileNameA(module, path.data(), pathCapacity);
    // A path that is cut short yields the full capacity as its length, so that counts as failure
    // too.
    if (length == 0 || length >= pathCapacity) return {};
    path.resize(length);
    size_t separator = path.find_last_of('\\');
    path.resize(separator == std::string::npos ? 0 : separator + 1);
    return path + "brawlrune.ini";
}

std::string WriteSettings(const std::string& path, const std::vector<Setting>& settings,
                          const std::string& source) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return "cannot write " + path;
    std::fprintf(file.get(), "; Written by the Brawlrune sandbox from %s\r\n[main]\r\n",
                 source.c_str());
    for (const Setting& setting : settings)
        std::fprintf(file.get(), "%s=%ld\r\n", setting.key.c_str(), long(setting.value));
    // Flushing reports write errors while they can still be returned; the automatic close drops
    // its result.
    if (std::fflush(file.get()) != 0) return "cannot write " + path;
    return {};
}

std::string CopyIni(const std::string& from, const std::string& to) {
    if (CopyFileA(WindowsPath(from).c_str(), to.c_str(), FALSE)) return {};
    return "cannot copy the INI file " + from + " (Windows error " +
           std::to_string(GetLastError()) + ")";
}

int CalibrateKeyIn(const std::string& path) {
    // Only the low byte is kept: 321 gives 65.
    return int(GetPrivateProfileIntA("main", "calibrateKey", 0, path.c_str()) & 0xFFu);
}

}  // namespace Stage
