// The report on the plugin files of the folder the engine loads: the one
// installed, and each other copy with how to switch it off.
#include <windows.h>

#include "tools/check/install/PluginFiles.h"

#include <cwchar>

#include "platform/Handles.h"
#include "recorder/TraceFormat.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

constexpr const wchar_t* pluginExtension = L".asi";

// The name must be longer than the ending, so ".asi" alone does not count. For "brawlrune.asi_old"
// the last four characters are "_old", and the answer is false.
bool EndsWith(const std::wstring& name, const std::wstring& end) {
    return name.size() > end.size() && SameName(name.substr(name.size() - end.size()), end);
}

std::wstring Times(size_t count) {
    return count == 2 ? L"twice" : Number(int64_t(count)) + L" times";
}

// The version is left out where the file carries none, so that no 0.0.0 appears in the report.
std::wstring Described(const PluginFile& file) {
    std::wstring version = file.versioned ? L" " + VersionText(file.version) : L"";
    return file.trace ? L"the trace build of Brawlrune" + version : L"Brawlrune" + version;
}

// The default answers for Unreadable and also for Nothing; ReportInstalled deals with both before
// it asks here.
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
    // Only a file named brawlrune.asi gets here without being Brawlrune: FindPluginFiles keeps no
    // other such file, and its later choices all require the trace or brawlrune flag.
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
    // The release under its own name needs no description. Anything else taken as installed gets
    // one, such as ": the trace build of Brawlrune 1.1.0", at the end of the ok line.
    std::wstring what =
        SameName(name, pluginFileName) && !file.trace ? L"" : L": " + Described(file);
    // Tested before the comparisons, because the version is only meaningful when versioned is set.
    if (!file.versioned) {
        Attention(report, name + L" carries no version number, so it is older than this check (" +
                              VersionText(checkVersion) + L"). Put the brawlrune.asi of the " +
                              VersionText(checkVersion) + L" archive in its place.");
    } else if (file.version < checkVersion) {
        // The arrays compare part by part as numbers, so 1.9.0 is older than 1.10.0, which a
        // comparison of the texts would get wrong.
        Attention(report, name + L" is version " + VersionText(file.version) +
                              L", older than this check (" + VersionText(checkVersion) +
                              L"). Put the brawlrune.asi of the " + VersionText(checkVersion) +
                              L" archive in its place.");
    } else if (checkVersion < file.version) {
        // A newer plugin is no fault, so it is reported as ok and only followed by a hint about
        // the check.
        Say(report, L"  ok " + name + L" is in " + where + L" (version " +
                        VersionText(file.version) + L")" + what);
        Say(report, L"    It is newer than this check (" + VersionText(checkVersion) +
                        L"): the check of its own archive knows it better.");
    } else {
        Say(report, L"  ok " + name + L" is in " + where + L" (version " +
                        VersionText(file.version) + L")" + what);
    }
}

// "1.5 MB", "256 MB".
std::wstring Megabytes(uint64_t bytes) {
    wchar_t text[32];
    double megabytes = double(bytes) / double(1u << 20);
    // One decimal is shown only below 10 MB and only when the size is not a whole number of
    // megabytes: 1572864 bytes give "1.5 MB", 2097152 give "2 MB", and 0 gives "0 MB".
    swprintf(text, 32, megabytes < 10 && bytes % (1u << 20) != 0 ? L"%.1f MB" : L"%.0f MB",
             megabytes);
    return text;
}

// How to switch off a copy the engine runs as well as `kept` (the one
// installed, to keep; none when there is none).
std::wstring SwitchOff(const PluginFile& copy, const PluginFile* kept) {
    std::wstring keep = kept ? L" and keep " + kept->name : L"";
    std::wstring toDo;
    // The caller passes only copies that Windows lists. If the long name does not end in .asi, the
    // match came through the short name, as with brawlrune.asi_old, and one more renaming could
    // end the same way; so the advice is to move the file out.
    if (!EndsWith(copy.name, pluginExtension) && !copy.shortName.empty()) {
        toDo = L"Renaming it did not switch it off: Windows lists it for *.asi by its short name " +
               copy.shortName + L". Move it out of the asi folder" + keep + L".";
    } else {
        toDo = L"Remove it" + keep;
        // With a release installed, the player may have added the trace build on purpose, so the
        // advice also names the other way round: keep the trace build and move the release out.
        if (copy.trace && kept && !kept->trace)
            toDo += L" (or, to record a session, move " + kept->name + L" out instead)";
        toDo += L".";
    }
    if (copy.trace && kept && kept->trace)
        toDo += L" Both write the same trace, " + std::wstring(traceLogName) + L".";
    return toDo;
}

}  // namespace

// Gathers what ReportTraceRoom needs: whether a file can be made in the folder, how much the
// present trace files take, and how much room the disk has. Each question is asked on its own, so
// a failed probe does not stop the other two.
TraceRoom LookAtTraceFolder(const std::wstring& folder) {
    TraceRoom room;
    // Adds the backslash that the names below rely on. An empty folder stays empty, since a lone
    // backslash would mean the root of the drive.
    std::wstring base = folder.empty() || folder.back() == L'\\' ? folder : folder + L"\\";
    // Windows says whether a file may be made here only by making one.
    Platform::Handle probe(CreateFileW((base + L"brawlrune-check-probe.tmp").c_str(), GENERIC_WRITE,
                                       0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!probe) {
        // Read at once, before another call to Windows can replace the error code.
        DWORD error = GetLastError();
        // A probe file that is already there does not show that the right to write is missing, so
        // it is not reported as an error; 0 means that there is nothing to report.
        room.writeError = error == ERROR_FILE_EXISTS ? 0 : error;
    }
    WIN32_FIND_DATAW found;
    Platform::FindHandle search(FindFirstFileW((base + L"brawlrune-trace*.log").c_str(), &found));
    if (search) {
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                room.traceBytes += (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        while (FindNextFileW(search.get(), &found));
    }
    ULARGE_INTEGER free;
    // The first of the three results is the space open to the calling user, which a quota can make
    // smaller than what is free on the disk.
    if (GetDiskFreeSpaceExW(base.c_str(), &free, nullptr, nullptr)) room.diskFree = free.QuadPart;
    return room;
}

void ReportTraceRoom(const TraceRoom& room, const std::wstring& where, Report& report) {
    // Without the right to write there is no recording, so the sizes and the disk's room would
    // tell the player nothing, and the report ends here.
    if (room.writeError != 0) {
        Attention(report,
                  std::wstring(traceFileName) +
                      L" cannot record the game session: Windows does "
                      L"not let it make a file in " +
                      where + L" (error " + Number(int64_t(room.writeError)) +
                      L"). Give your account the right to change files in the asi folder, or "
                      L"move the game out of a protected folder such as Program Files.");
        return;
    }
    uint64_t bound = TraceFormat::shippedAllFilesBytes;
    Say(report, L"    It records the game session in " + std::wstring(traceLogName) + L" in " +
                    where + L", which it can write: its trace files may take " + Megabytes(bound) +
                    L" together and take " + Megabytes(room.traceBytes) +
                    L" now; the oldest go first when a session needs room. Put the release "
                    L"brawlrune.asi back when you are done.");
    if (room.diskFree < bound)
        Attention(report, L"The disk of " + where + L" has " + Megabytes(room.diskFree) +
                              L" free, less than the trace may take: the recording stops when "
                              L"the disk is full (the trace and the game say so).");
}

void ReportPluginFiles(const PluginFiles& plugins, const Version& checkVersion,
                       const std::wstring& where, Report& report) {
    // FindPluginFiles sets the index to the size of the list when it finds none, so the index must
    // pass this test before it is used.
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
        // Only the installed trace build leads to a look at the folder, which makes and removes a
        // file there; with a release installed nothing is written.
        if (plugins.files[plugins.installed].trace)
            ReportTraceRoom(LookAtTraceFolder(plugins.folder), where, report);
    }
    size_t running = 0;
    // Counts the installed file too, if it is Brawlrune, because the total goes into the message
    // as the number of times a blow counts. A release and two listed copies make 3.
    for (const PluginFile& file : plugins.files) running += file.brawlrune && file.listed ? 1 : 0;
    bool unlisted = false;
    for (size_t i = 0; i < plugins.files.size(); ++i) {
        const PluginFile& copy = plugins.files[i];
        // The installed file has been reported above. With none installed the index equals the
        // size and matches no i, so the loop passes over no copy by mistake. A brawlrune.asi that
        // is not Brawlrune is no further copy either.
        if (i == plugins.installed || !copy.brawlrune) continue;
        if (!copy.listed) {
            Say(report, L"  ok " + copy.name + L" is " + Described(copy) +
                            L" too, and the engine does not run it: Windows does not list it "
                            L"for *.asi.");
            // The hint holds for each unlisted copy alike, so it is given once, after the first of
            // them.
            if (!unlisted)
                Say(report,
                    L"    To switch a copy off for sure, move it out of the asi folder: a new "
                    L"name may still match *.asi by its short name.");
            unlisted = true;
            continue;
        }
        // With a list from FindPluginFiles this is not null here: a listed Brawlrune file would
        // itself have been taken as installed if no other was. SwitchOff accepts null all the
        // same.
        const PluginFile* kept = installed ? &plugins.files[plugins.installed] : nullptr;
        std::wstring toDo = SwitchOff(copy, kept);
        Attention(report, copy.name + L" is " + Described(copy) +
                              L" too: the engine runs every .asi in the asi folder, so each "
                              L"blow would count " +
                              Times(running) + L". " + toDo);
    }
}

}  // namespace Check
