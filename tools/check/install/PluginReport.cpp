// The report on the plugin files of the folder the engine loads: the one
// installed, and each other copy with how to switch it off.
#include <windows.h>

#include "tools/check/install/PluginFiles.h"

namespace Check {

namespace {

constexpr const wchar_t* pluginExtension = L".asi";

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool EndsWith(const std::wstring& name, const std::wstring& end) {
    return name.size() > end.size() && SameName(name.substr(name.size() - end.size()), end);
}

std::wstring Times(size_t count) {
    return count == 2 ? L"twice" : Number(int64_t(count)) + L" times";
}

std::wstring Described(const PluginFile& file) {
    std::wstring version = file.versioned ? L" " + VersionText(file.version) : L"";
    return file.trace ? L"the trace build of Brawlrune" + version : L"Brawlrune" + version;
}

std::wstring WhatIsWrong(Broken broken) {
    switch (broken) {
    case Broken::Empty: return L"is empty (an interrupted download?)";
    case Broken::CutShort: return L"is cut short of its sections (a broken download?)";
    case Broken::WebPage: return L"is a web page saved under its name, not a program";
    case Broken::NotAProgram: return L"is not a program at all";
    case Broken::Damaged: return L"is damaged: Windows refuses its headers";
    case Broken::NoMain: return L"exports no main";
    default: return L"cannot be read";
    }
}

void ReportInstalled(const PluginFile& file, const Version& checkVersion, const std::wstring& where,
                     Report& report) {
    std::wstring name = file.name;
    if (!file.brawlrune) {
        if (file.broken == Broken::Nothing || file.broken == Broken::Unreadable) {
            Attention(report, name +
                                  L" is not Brawlrune: its file names another product or none. "
                                  L"Put the brawlrune.asi of the Brawlrune archive in its place.");
            return;
        }
        Attention(report,
                  name + L" " + WhatIsWrong(file.broken) + L", so the engine cannot run it.");
        Say(report, L"    Download the Brawlrune archive again and unpack asi\\" +
                        std::wstring(pluginFileName) + L" from it into " + where + L".");
        return;
    }
    std::wstring what =
        SameName(name, pluginFileName) && !file.trace ? L"" : L": " + Described(file);
    if (!file.versioned) {
        Attention(report, name + L" carries no version number, so it is older than this check (" +
                              VersionText(checkVersion) + L"). Put the brawlrune.asi of the " +
                              VersionText(checkVersion) + L" archive in its place.");
    } else if (file.version < checkVersion) {
        Attention(report, name + L" is version " + VersionText(file.version) +
                              L", older than this check (" + VersionText(checkVersion) +
                              L"). Put the brawlrune.asi of the " + VersionText(checkVersion) +
                              L" archive in its place.");
    } else if (checkVersion < file.version) {
        Say(report, L"  ok " + name + L" is in " + where + L" (version " +
                        VersionText(file.version) + L")" + what);
        Say(report, L"    It is newer than this check (" + VersionText(checkVersion) +
                        L"): the check of its own archive knows it better.");
    } else {
        Say(report, L"  ok " + name + L" is in " + where + L" (version " +
                        VersionText(file.version) + L")" + what);
    }
    if (file.trace)
        Say(report, L"    It records the game session in " + std::wstring(traceLogName) + L" in " +
                        where + L". Put the release brawlrune.asi back when you are done.");
}

// How to switch off a copy the engine runs as well as `kept` (the one
// installed, to keep; none when there is none).
std::wstring SwitchOff(const PluginFile& copy, const PluginFile* kept) {
    std::wstring keep = kept ? L" and keep " + kept->name : L"";
    std::wstring toDo;
    if (!EndsWith(copy.name, pluginExtension) && !copy.shortName.empty()) {
        toDo = L"Renaming it did not switch it off: Windows lists it for *.asi by its short name " +
               copy.shortName + L". Move it out of the asi folder" + keep + L".";
    } else {
        toDo = L"Remove it" + keep;
        if (copy.trace && kept && !kept->trace)
            toDo += L" (or, to record a session, move " + kept->name + L" out instead)";
        toDo += L".";
    }
    if (copy.trace && kept && kept->trace)
        toDo += L" Both write the same trace, " + std::wstring(traceLogName) + L".";
    return toDo;
}

}  // namespace

void ReportPluginFiles(const PluginFiles& plugins, const Version& checkVersion,
                       const std::wstring& where, Report& report) {
    bool installed = plugins.installed < plugins.files.size();
    if (!installed) {
        Attention(report, L"There is no " + std::wstring(pluginFileName) + L" in " + where + L".");
        Say(report,
            L"    The game will not run Brawlrune. Unpack the Brawlrune archive into "
            L"the game folder again:");
        Say(report,
            L"    it puts brawlrune.asi, brawlrune.ini and this check into its asi folder.");
    } else {
        ReportInstalled(plugins.files[plugins.installed], checkVersion, where, report);
    }
    size_t running = 0;
    for (const PluginFile& file : plugins.files) running += file.brawlrune && file.listed ? 1 : 0;
    bool unlisted = false;
    for (size_t i = 0; i < plugins.files.size(); ++i) {
        const PluginFile& copy = plugins.files[i];
        if (i == plugins.installed || !copy.brawlrune) continue;
        if (!copy.listed) {
            Say(report, L"  ok " + copy.name + L" is " + Described(copy) +
                            L" too, and the engine does not run it: Windows does not list it "
                            L"for *.asi.");
            if (!unlisted)
                Say(report,
                    L"    To switch a copy off for sure, move it out of the asi folder: a new "
                    L"name may still match *.asi by its short name.");
            unlisted = true;
            continue;
        }
        const PluginFile* kept = installed ? &plugins.files[plugins.installed] : nullptr;
        std::wstring toDo = SwitchOff(copy, kept);
        Attention(report, copy.name + L" is " + Described(copy) +
                              L" too: the engine runs every .asi in the asi folder, so each "
                              L"blow would count " +
                              Times(running) + L". " + toDo);
    }
}

}  // namespace Check
