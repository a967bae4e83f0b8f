/*
 * Answers two questions by letting Windows do the work: which .asi files of a folder map as
 * libraries, export main and carry one of two module names, and what a program prints when it is
 * started from a given path. The first maps each listed file and reads its export table in memory.
 * The second sends the program's output to a file, waits for the program and gives back the file's
 * text.
 */
#include "tests/support/LoaderView.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Handles.h"

namespace TestSupport {

namespace {

// The module name in the export table of a library mapped as data; empty
// when it has no export table.
std::string ExportModuleName(HMODULE module) {
    // The library is mapped as an image, so an address from its headers is simply added to the
    // base, with no turning into a file offset.
    auto base = reinterpret_cast<const uint8_t*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& exports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (exports.VirtualAddress == 0) return "";
    auto directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress);
    return reinterpret_cast<const char*>(base + directory->Name);
}

}  // namespace

std::set<std::string> BrawlruneTheLoaderSees(const std::string& folder) {
    std::set<std::string> brawlrune;
    WIN32_FIND_DATAA entry;
    Platform::FindHandle find(FindFirstFileA((folder + "*.asi").c_str(), &entry));
    if (!find) return brawlrune;
    do {
        // With this flag the file is mapped without a call of its DllMain and without the
        // libraries it imports.
        Platform::LoadedModule module(LoadLibraryExA((folder + entry.cFileName).c_str(), nullptr,
                                                     DONT_RESOLVE_DLL_REFERENCES));
        if (!module) continue;
        std::string name = ExportModuleName(module.get());
        bool ours = _stricmp(name.c_str(), "brawlrune.asi") == 0 ||
                    _stricmp(name.c_str(), "brawlrune-trace.asi") == 0;
        if (ours && GetProcAddress(module.get(), "main")) brawlrune.insert(entry.cFileName);
    } while (FindNextFileA(find.get(), &entry));
    return brawlrune;
}

std::string RunLoadProbe(const std::string& exe, const std::string& currentFolder,
                         unsigned long timeoutMs) {
    std::string outPath = exe + ".txt";
    // The child gets the output file by inheritance, which needs both this TRUE and the one passed
    // to CreateProcessA.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Platform::Handle out(CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.get();
    startup.hStdError = out.get();
    PROCESS_INFORMATION info{};
    std::string line = "\"" + exe + "\"";
    BOOL started = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  currentFolder.c_str(), &startup, &info);
    out.Close();
    std::string text;
    if (!started) {
        text = "load-probe.exe did not start";
    } else {
        Platform::Handle thread(info.hThread), process(info.hProcess);
        if (WaitForSingleObject(process.get(), timeoutMs) == WAIT_TIMEOUT) {
            TerminateProcess(process.get(), 99);
            // TerminateProcess returns before the process is gone, and until then its handle can
            // keep the output file from being deleted.
            WaitForSingleObject(process.get(), timeoutMs);
            text = "load-probe.exe did not end";
        }
        std::ifstream file(outPath);
        std::stringstream printed;
        printed << file.rdbuf();
        text += printed.str();
    }
    DeleteFileA(outPath.c_str());
    return text;
}

}  // namespace TestSupport
