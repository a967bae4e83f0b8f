/*
 * Finds the copies of the plugin in one folder, settles which of them counts as installed and
 * writes the result into a Report. FindPluginFiles lists the folder and calls ReadPluginFile for
 * each .asi, which loads the version resource through VersionBlock and fills the flags and number
 * of a PluginFile. ReportPluginFiles takes the resulting PluginFiles, hands the installed entry to
 * ReportInstalled for the version comparison and raises a finding for each other entry. The index
 * `installed` links the two stages.
 */
#include "tools/check/PluginFiles.h"

#include <windows.h>

#include <cwchar>

namespace Check {

namespace {

constexpr const wchar_t* productName = L"Brawlrune";
constexpr const wchar_t* traceInternalName = L"brawlrune-trace";
constexpr const wchar_t* traceFileName = L"brawlrune-trace.asi";
constexpr const wchar_t* pluginExtension = L".asi";
// US English in Unicode, where a resource names no language of its own.
constexpr DWORD usEnglishUnicode = 0x040904B0;

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

struct VersionBlock {
    // Stays empty when the file has no version resource or it cannot be loaded; Text and Fixed
    // test for that before they query. VerQueryValueW hands out pointers into this buffer, so both
    // copy what they need.
    std::vector<unsigned char> bytes;
    DWORD language = usEnglishUnicode;

    explicit VersionBlock(const std::wstring& path) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) return;
        bytes.resize(size);
        if (!GetFileVersionInfoW(path.c_str(), 0, size, bytes.data())) {
            bytes.clear();
            return;
        }
        WORD* pair = nullptr;
        UINT length = 0;
        // The first language and code page pair selects the string table: 0x0409 and 0x04B0
        // combine to 0x040904B0. Further pairs are not looked at, and without one whole pair the
        // default stays.
        if (VerQueryValueW(bytes.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&pair), &length) &&
            length >= 2 * sizeof(WORD))
            language = DWORD(pair[0]) << 16 | pair[1];
    }

    std::wstring Text(const wchar_t* field) const {
        if (bytes.empty()) return L"";
        // The fixed part of the path takes 25 characters, so a field name of up to 38 fits with
        // the terminator; OriginalFilename, the longest asked for here, has 16.
        wchar_t query[64];
        std::swprintf(query, 64, L"\\StringFileInfo\\%08lX\\%ls",
                      static_cast<unsigned long>(language), field);
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(bytes.data(), query, reinterpret_cast<void**>(&value), &length) ||
            value == nullptr)
            return L"";
        // The length can count the terminator, which would make SameName fail on equal texts, so
        // wcsnlen ends the string before it.
        return std::wstring(value, wcsnlen(value, length));
    }

    bool Fixed(Version& version) const {
        if (bytes.empty()) return false;
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(bytes.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
            length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE)
            return false;
        // Each 16-bit half is one part: 0x00010002 and 0x00030004 give 1.2.3, and the fourth part
        // is dropped. The false returns above leave `version` as it was.
        version = {int(HIWORD(fixed->dwFileVersionMS)), int(LOWORD(fixed->dwFileVersionMS)),
                   int(HIWORD(fixed->dwFileVersionLS))};
        return true;
    }
};

// The name must be longer than the ending, so a file called just ".asi" does not match and the
// subtraction cannot wrap below zero.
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

void ReportInstalled(const PluginFile& file, const Version& checkVersion, Report& report) {
    std::wstring name = file.name;
    if (!file.brawlrune) {
        Attention(report, name +
                              L" is not Brawlrune: its file names another product or none. "
                              L"Put the brawlrune.asi of the Brawlrune archive in its place.");
        return;
    }
    // Stays empty for the release build under its usual name; a renamed copy or a trace build is
    // spelled out after the "ok" text.
    std::wstring what =
        SameName(name, pluginFileName) && !file.trace ? L"" : L": " + Described(file);
    // This comes before the comparisons because `version` is still 0.0.0 here and would be shown
    // as a real number. The arrays compare part by part from the left, so 1.10.0 is newer than
    // 1.9.5.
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
        Say(report, L"  ok " + name + L" is in this folder (version " + VersionText(file.version) +
                        L")" + what);
        Say(report, L"    It is newer than this check (" + VersionText(checkVersion) +
                        L"): the check of its own archive knows it better.");
    } else {
        Say(report, L"  ok " + name + L" is in this folder (version " + VersionText(file.version) +
                        L")" + what);
    }
    if (file.trace)
        Say(report, L"    It records the game session in " + std::wstring(traceLogName) +
                        L" in this folder. Put the release brawlrune.asi back when you are done.");
}

}  // namespace

Version ParseVersion(const std::wstring& text) {
    Version version{};
    size_t at = 0;
    // Each part takes the digits at `at` and then steps over one dot. Any other character stops
    // the reading for good, so "1.2-beta" gives 1, 2 and 0.
    for (int& part : version) {
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9')
            part = part * 10 + (text[at++] - L'0');
        if (at < text.size() && text[at] == L'.') ++at;
    }
    return version;
}

std::wstring VersionText(const Version& version) {
    return Number(version[0]) + L"." + Number(version[1]) + L"." + Number(version[2]);
}

PluginFile ReadPluginFile(const std::wstring& folder, const std::wstring& name) {
    PluginFile file;
    file.name = name;
    VersionBlock block(folder + name);
    // Text returns an empty string for a file without a version resource, which matches no name,
    // so such a file ends up with all three flags false.
    file.brawlrune = SameName(block.Text(L"ProductName"), productName);
    // Either field is enough to mark the trace build, so it is still recognised after the file has
    // been renamed.
    file.trace = file.brawlrune && (SameName(block.Text(L"InternalName"), traceInternalName) ||
                                    SameName(block.Text(L"OriginalFilename"), traceFileName));
    file.versioned = file.brawlrune && block.Fixed(file.version);
    return file;
}

PluginFiles FindPluginFiles(const std::wstring& folder) {
    PluginFiles plugins;
    WIN32_FIND_DATAW entry;
    // The pattern is appended directly, so `folder` has to end in a path separator; ReadPluginFile
    // joins its path the same way.
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // In a do-while loop `continue` still evaluates the FindNextFileW condition, so
            // skipping an entry moves on to the next one.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!EndsWith(name, pluginExtension)) continue;
            PluginFile file = ReadPluginFile(folder, name);
            // A file with the plugin's name but another product inside is kept too, so that
            // ReportInstalled can point it out.
            if (file.brawlrune || SameName(name, pluginFileName)) plugins.files.push_back(file);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    // Gives the index of the first entry that passes the test, or files.size() when none does; the
    // fallbacks below check for that value.
    auto first = [&](auto test) {
        for (size_t i = 0; i < plugins.files.size(); ++i)
            if (test(plugins.files[i])) return i;
        return plugins.files.size();
    };
    plugins.installed =
        first([](const PluginFile& file) { return SameName(file.name, pluginFileName); });
    if (plugins.installed == plugins.files.size())
        plugins.installed = first([](const PluginFile& file) { return file.trace; });
    // With an empty list the index stays 0, which equals files.size() and so still means that
    // nothing is installed.
    if (plugins.installed == plugins.files.size() && !plugins.files.empty()) plugins.installed = 0;
    return plugins;
}

void ReportPluginFiles(const PluginFiles& plugins, const Version& checkVersion, Report& report) {
    if (plugins.installed == plugins.files.size()) {
        Attention(report, L"There is no " + std::wstring(pluginFileName) + L" in this folder.");
        Say(report,
            L"    The game will not run Brawlrune. Unpack the Brawlrune archive into "
            L"the game folder again:");
        Say(report,
            L"    it puts brawlrune.asi, brawlrune.ini and this check into its asi folder.");
        return;
    }
    const PluginFile& installed = plugins.files[plugins.installed];
    ReportInstalled(installed, checkVersion, report);
    // Counts the installed file only if it is the plugin itself: a release build with two more
    // copies beside it gives 3, shown as "3 times".
    size_t running = 0;
    for (const PluginFile& file : plugins.files) running += file.brawlrune ? 1 : 0;
    for (size_t i = 0; i < plugins.files.size(); ++i) {
        // A foreign file can enter the list only under the plugin's own name, and FindPluginFiles
        // prefers that name as installed, so the entries reported below are real copies.
        if (i == plugins.installed) continue;
        const PluginFile& copy = plugins.files[i];
        std::wstring instead =
            copy.trace ? L" (or, to record a session, move " + installed.name + L" out instead)"
                       : L"";
        Attention(report, copy.name + L" is " + Described(copy) +
                              L" too: the engine runs every "
                              L".asi in the asi folder, so each blow would count " +
                              Times(running) + L". Remove it" + instead + L".");
    }
}

}  // namespace Check
