// The plugins in a folder that are Brawlrune, known by their version
// resource (read as data: no code of theirs runs), and which of them the
// engine would run as the installed one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/check/Report.h"

namespace Check {

using Version = std::array<int, 3>;

struct PluginFile {
    std::wstring name;
    bool brawlrune = false;  // its product name is Brawlrune
    bool trace = false;      // the trace build, which records a session
    bool versioned = false;  // it carries a version number
    Version version{};
};

constexpr const wchar_t* pluginFileName = L"brawlrune.asi";
constexpr const wchar_t* traceLogName = L"brawlrune-trace.log";

struct PluginFiles {
    // Every .asi of the folder that is Brawlrune, and brawlrune.asi whatever
    // it is, in the order Windows lists them.
    std::vector<PluginFile> files;
    // The one taken as installed: brawlrune.asi, else the trace build, else
    // the first copy; files.size() when there is none.
    size_t installed = 0;
};

PluginFile ReadPluginFile(const std::wstring& folder, const std::wstring& name);
PluginFiles FindPluginFiles(const std::wstring& folder);

// "1.1.0" as numbers; missing or unreadable parts are 0.
Version ParseVersion(const std::wstring& text);
std::wstring VersionText(const Version& version);

// The installed plugin (its version against the check's, the trace build)
// and each other copy, which the engine would run as well.
void ReportPluginFiles(const PluginFiles& plugins, const Version& checkVersion, Report& report);

}  // namespace Check
