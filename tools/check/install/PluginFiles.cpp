#include "tools/check/install/PluginFiles.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "tools/check/engine/FileBytes.h"
#include "tools/check/engine/PeExportTable.h"
#include "tools/check/engine/PeImage.h"

namespace Check {

namespace {

constexpr const wchar_t* productName = L"Brawlrune";
constexpr const wchar_t* traceInternalName = L"brawlrune-trace";
constexpr const wchar_t* pluginExtension = L".asi";
constexpr const wchar_t* pluginPattern = L"*.asi";
constexpr const char* pluginEntry = "main";
// US English in Unicode, where a resource names no language of its own.
constexpr DWORD usEnglishUnicode = 0x040904B0;

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

struct VersionBlock {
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
        if (VerQueryValueW(bytes.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&pair), &length) &&
            length >= 2 * sizeof(WORD))
            language = DWORD(pair[0]) << 16 | pair[1];
    }

    std::wstring Text(const wchar_t* field) const {
        if (bytes.empty()) return L"";
        wchar_t query[64];
        std::swprintf(query, 64, L"\\StringFileInfo\\%08lX\\%ls",
                      static_cast<unsigned long>(language), field);
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(bytes.data(), query, reinterpret_cast<void**>(&value), &length) ||
            value == nullptr)
            return L"";
        return std::wstring(value, wcsnlen(value, length));
    }

    bool Fixed(Version& version) const {
        if (bytes.empty()) return false;
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(bytes.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
            length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE)
            return false;
        version = {int(HIWORD(fixed->dwFileVersionMS)), int(LOWORD(fixed->dwFileVersionMS)),
                   int(HIWORD(fixed->dwFileVersionLS))};
        return true;
    }
};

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

void ReportInstalled(const PluginFile& file, const Version& checkVersion, const std::wstring& where,
                     Report& report) {
    std::wstring name = file.name;
    if (!file.brawlrune) {
        Attention(report, name +
                              L" is not Brawlrune: its file names another product or none. "
                              L"Put the brawlrune.asi of the Brawlrune archive in its place.");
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

}  // namespace

Version ParseVersion(const std::wstring& text) {
    Version version{};
    size_t at = 0;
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
    std::vector<uint8_t> bytes;
    DWORD error = 0;
    std::string moduleName;
    if (ReadFileBytes(folder + name, bytes, error)) {
        PeImage image = ReadPeImage(bytes.data(), bytes.size());
        file.runs = image.refusal == PeRefusal::None && Found(FindExportByName(image, pluginEntry));
        ExportModuleName(image, moduleName);
    }
    std::wstring module(moduleName.begin(), moduleName.end());
    VersionBlock block(folder + name);
    bool named = SameName(module, pluginFileName) || SameName(module, traceFileName);
    file.brawlrune = file.runs && (named || SameName(block.Text(L"ProductName"), productName));
    file.trace = file.brawlrune && (SameName(module, traceFileName) ||
                                    SameName(block.Text(L"InternalName"), traceInternalName) ||
                                    SameName(block.Text(L"OriginalFilename"), traceFileName));
    file.versioned = file.brawlrune && block.Fixed(file.version);
    return file;
}

namespace {

// Of the files Windows does not list, only those that may be a renamed copy
// of the plugin are read whole: they start as a library does ("MZ") and are
// no larger than any build of the plugin could be (a folder of downloads
// holds big installers).
constexpr uint64_t largestPlugin = 16 << 20;

bool StartsAsLibrary(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char start[2] = {};
    DWORD got = 0;
    bool library =
        ReadFile(file, start, 2, &got, nullptr) && got == 2 && start[0] == 'M' && start[1] == 'Z';
    CloseHandle(file);
    return library;
}

struct Listed {
    std::wstring name, shortName;
};

// The files Windows' pattern search lists, as a loader of plugins finds them.
std::vector<Listed> List(const std::wstring& pattern) {
    std::vector<Listed> listed;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return listed;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            listed.push_back({entry.cFileName, entry.cAlternateFileName});
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return listed;
}

bool ByName(const PluginFile& a, const PluginFile& b) {
    return CompareStringOrdinal(a.name.c_str(), int(a.name.size()), b.name.c_str(),
                                int(b.name.size()), TRUE) == CSTR_LESS_THAN;
}

// How to switch off a copy the engine runs as well as `kept` (the one
// installed; none when there is none).
std::wstring SwitchOff(const PluginFile& copy, const PluginFile* kept) {
    std::wstring toDo;
    if (!EndsWith(copy.name, pluginExtension) && !copy.shortName.empty()) {
        toDo = L"Renaming it did not switch it off: Windows lists it for *.asi by its short name " +
               copy.shortName + L". Move it out of the asi folder.";
    } else {
        toDo = L"Remove it";
        if (copy.trace && kept && !kept->trace)
            toDo += L" (or, to record a session, move " + kept->name + L" out instead)";
        toDo += L".";
    }
    if (copy.trace && kept && kept->trace)
        toDo += L" Both write the same trace, " + std::wstring(traceLogName) + L".";
    return toDo;
}

}  // namespace

PluginFiles FindPluginFiles(const std::wstring& folder) {
    PluginFiles plugins;
    plugins.folder = folder;
    std::vector<Listed> run = List(folder + pluginPattern);
    for (const Listed& entry : List(folder + L"*")) {
        auto listed = std::find_if(run.begin(), run.end(),
                                   [&](const Listed& r) { return r.name == entry.name; });
        bool isListed = listed != run.end();
        if (!isListed && !StartsAsLibrary(folder + entry.name)) continue;
        PluginFile file = ReadPluginFile(folder, entry.name);
        file.listed = isListed;
        file.shortName = entry.shortName;
        if (file.brawlrune || SameName(entry.name, pluginFileName)) plugins.files.push_back(file);
    }
    // By name, so that the report reads the same on every drive.
    std::sort(plugins.files.begin(), plugins.files.end(), ByName);
    auto first = [&](auto test) {
        for (size_t i = 0; i < plugins.files.size(); ++i)
            if (plugins.files[i].listed && test(plugins.files[i])) return i;
        return plugins.files.size();
    };
    size_t none = plugins.files.size();
    plugins.installed =
        first([](const PluginFile& file) { return SameName(file.name, pluginFileName); });
    if (plugins.installed == none)
        plugins.installed = first([](const PluginFile& file) {
            return file.trace && SameName(file.name, traceFileName);
        });
    if (plugins.installed == none)
        plugins.installed = first([](const PluginFile& file) { return file.trace; });
    if (plugins.installed == none)
        plugins.installed = first([](const PluginFile& file) { return file.brawlrune; });
    return plugins;
}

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
