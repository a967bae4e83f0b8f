/*
 * Finds the files of one folder that count as Brawlrune and chooses the one taken as installed.
 * FindPluginFiles searches the folder once for *.asi and once for every name, and passes the
 * candidates to ReadPluginFile, which judges each by its bytes, its export table and its version
 * resource. The kept files are sorted before the choice, because the choice is stored as an index
 * into the sorted list. ParseVersion and VersionText turn version numbers from text and back.
 */
#include "tools/check/install/PluginFiles.h"

#include <windows.h>

#include <algorithm>

#include "platform/Handles.h"
#include "tools/check/engine/FileBytes.h"
#include "tools/check/engine/PeExportTable.h"
#include "tools/check/engine/PeImage.h"
#include "tools/check/install/Folders.h"
#include "tools/check/install/VersionResource.h"

namespace Check {

namespace {

constexpr const wchar_t* productName = L"Brawlrune";
constexpr const wchar_t* traceInternalName = L"brawlrune-trace";
constexpr const wchar_t* pluginPattern = L"*.asi";
constexpr const char* pluginEntry = "main";

// What is wrong with a file that does not run, by what the loader sees.
Broken BrokenBy(const PeImage& image, const std::vector<uint8_t>& bytes, bool runs) {
    if (runs) return Broken::Nothing;
    switch (image.refusal) {
    // The headers were accepted and still runs is false, so the lookup of the entry in the export
    // table is what failed.
    case PeRefusal::None: return Broken::NoMain;
    case PeRefusal::Empty: return Broken::Empty;
    case PeRefusal::CutShort: return Broken::CutShort;
    case PeRefusal::NotWindows: {
        // A page saved by a browser starts with its markup, after any blank.
        size_t at = 0;
        // Skips blanks and the three bytes of a UTF-8 byte order mark. For EF BB BF 0D 0A '<' it
        // stops at 5 and the file is a web page; a file of blanks alone stops at its size, which
        // the test below checks before it reads a byte.
        while (at < bytes.size() &&
               (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n' ||
                bytes[at] == 0xEF || bytes[at] == 0xBB || bytes[at] == 0xBF))
            ++at;
        return at < bytes.size() && bytes[at] == '<' ? Broken::WebPage : Broken::NotAProgram;
    }
    default: return Broken::Damaged;
    }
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

// The folder needs its trailing backslash, since the name is appended as it is. The flags build on
// each other: brawlrune needs runs, and trace and versioned need brawlrune. The fields listed and
// shortName are left for FindPluginFiles to fill.
PluginFile ReadPluginFile(const std::wstring& folder, const std::wstring& name) {
    PluginFile file;
    file.name = name;
    std::vector<uint8_t> bytes;
    DWORD error = 0;
    std::string moduleName;
    if (ReadFileBytes(folder + name, bytes, error)) {
        PeImage image = ReadPeImage(bytes.data(), bytes.size());
        file.runs = image.refusal == PeRefusal::None && Found(FindExportByName(image, pluginEntry));
        file.broken = BrokenBy(image, bytes, file.runs);
        ExportModuleName(image, moduleName);
    } else {
        file.broken = Broken::Unreadable;
    }
    std::wstring module(moduleName.begin(), moduleName.end());
    VersionResource block(folder + name);
    bool named = SameName(module, pluginFileName) || SameName(module, traceFileName);
    // The export table's name survives a renaming of the file, so a copy under another name is
    // still known. The product name decides only where the export table gives neither of the two
    // names.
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
    Platform::Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    char start[2] = {};
    DWORD got = 0;
    LARGE_INTEGER size{};
    // The size is tested first, so a file above 16777216 bytes is not read at all. ReadFile also
    // succeeds on a file of one byte, hence the test that both bytes came.
    bool library = GetFileSizeEx(file.get(), &size) && uint64_t(size.QuadPart) <= largestPlugin &&
                   ReadFile(file.get(), start, 2, &got, nullptr) && got == 2 && start[0] == 'M' &&
                   start[1] == 'Z';
    return library;
}

struct Listed {
    std::wstring name, shortName;
};

// The files Windows' pattern search lists, as a loader of plugins finds them.
std::vector<Listed> List(const std::wstring& pattern) {
    std::vector<Listed> listed;
    WIN32_FIND_DATAW entry;
    Platform::FindHandle find(FindFirstFileW(pattern.c_str(), &entry));
    if (!find) return listed;
    do {
        // A folder may be called something.asi as well; only files go into the list.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            listed.push_back({entry.cFileName, entry.cAlternateFileName});
    } while (FindNextFileW(find.get(), &entry));
    return listed;
}

// Compares ordinally and without regard to case, so the order does not depend on the user's
// language.
bool ByName(const PluginFile& a, const PluginFile& b) {
    return CompareStringOrdinal(a.name.c_str(), int(a.name.size()), b.name.c_str(),
                                int(b.name.size()), TRUE) == CSTR_LESS_THAN;
}

}  // namespace

PluginFiles FindPluginFiles(const std::wstring& folder) {
    PluginFiles plugins;
    plugins.folder = folder;
    std::vector<Listed> run = List(folder + pluginPattern);
    for (const Listed& entry : List(folder + L"*")) {
        // Both names come from Windows' own listing of the same folder, so an exact comparison
        // finds the entry.
        auto listed = std::find_if(run.begin(), run.end(),
                                   [&](const Listed& r) { return r.name == entry.name; });
        bool isListed = listed != run.end();
        // A listed file is read whatever its first bytes are, so an empty brawlrune.asi still
        // reaches the report.
        if (!isListed && !StartsAsLibrary(folder + entry.name)) continue;
        PluginFile file = ReadPluginFile(folder, entry.name);
        file.listed = isListed;
        file.shortName = entry.shortName;
        if (file.brawlrune || SameName(entry.name, pluginFileName)) plugins.files.push_back(file);
    }
    // By name, so that the report reads the same on every drive.
    std::sort(plugins.files.begin(), plugins.files.end(), ByName);
    // Gives the index of the first listed file that passes the test, or the size of the list,
    // which is the value of none below.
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
    // Any listed trace build goes before a release copy, whatever their order: with a release in
    // a.asi and a trace build in z.asi, z.asi is taken.
    if (plugins.installed == none)
        plugins.installed = first([](const PluginFile& file) { return file.trace; });
    if (plugins.installed == none)
        plugins.installed = first([](const PluginFile& file) { return file.brawlrune; });
    return plugins;
}

}  // namespace Check
