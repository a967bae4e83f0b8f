// The plugins in a folder that are Brawlrune, and which of them the engine
// would run. The engine runs every file Windows lists for asi\*.asi, and that
// pattern also matches a file's short 8.3 name, so "brawlrune.asi_old" is
// listed (as BRAW~D2U.ASI) where the drive keeps short names. A file is known
// for Brawlrune by what the loader sees in it: it maps, exports main and names
// itself brawlrune.asi or brawlrune-trace.asi in its export table; its
// version resource (read as data: no code of theirs runs) tells its version,
// and names it Brawlrune where the export table does not.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/check/report/Report.h"

namespace Check {

using Version = std::array<int, 3>;

enum class Broken {
    Nothing,
    Unreadable,   // Windows does not let it be read
    Empty,        // an interrupted download
    NotAProgram,  // a text or a web page saved under its name
    WebPage,
    CutShort,  // cut short of its sections
    Damaged,   // headers the loader refuses
    NoMain,    // a library, but not one the engine runs
};

struct PluginFile {
    std::wstring name;
    std::wstring shortName;  // its 8.3 name, where the drive keeps one
    bool listed = false;     // Windows lists it for *.asi: the engine runs it
    bool runs = false;       // it maps and exports main, as the engine needs
    // Why it does not run: what is wrong with its file.
    Broken broken = Broken::Nothing;
    bool brawlrune = false;  // it runs and is Brawlrune
    bool trace = false;      // the trace build, which records a session
    bool versioned = false;  // it carries a version number
    Version version{};
};

constexpr const wchar_t* pluginFileName = L"brawlrune.asi";
constexpr const wchar_t* traceFileName = L"brawlrune-trace.asi";
constexpr const wchar_t* traceLogName = L"brawlrune-trace.log";

struct PluginFiles {
    std::wstring folder;
    // Every file of the folder that is Brawlrune (listed for *.asi or not),
    // and brawlrune.asi whatever it is, by name.
    std::vector<PluginFile> files;
    // The one taken as installed, of those Windows lists: brawlrune.asi,
    // else the trace build (brawlrune-trace.asi first), else the first
    // copy; files.size() when there is none.
    size_t installed = 0;
};

PluginFile ReadPluginFile(const std::wstring& folder, const std::wstring& name);
PluginFiles FindPluginFiles(const std::wstring& folder);

// "1.1.0" as numbers; missing or unreadable parts are 0.
Version ParseVersion(const std::wstring& text);
std::wstring VersionText(const Version& version);

// The installed plugin (its version against the check's, the trace build)
// and each other copy, which the engine would run as well, or does not run
// because Windows does not list it. `where` names the folder in the report
// ("this folder").
void ReportPluginFiles(const PluginFiles& plugins, const Version& checkVersion,
                       const std::wstring& where, Report& report);

}  // namespace Check
