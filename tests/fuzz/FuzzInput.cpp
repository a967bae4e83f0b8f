/*
 * Gives a fuzz target its input as a real file and stops the program when a rule is broken. The
 * first call of Folder() makes a folder for this process and registers the clean-up with atexit;
 * WriteFile notes each path in Made() before opening it, so a half-written file is removed too. A
 * failed set-up exits with 2, while a broken rule aborts, and abort skips the clean-up.
 */
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/Handles.h"

namespace Fuzz {

namespace {

// Kept to the end of the program, past the static objects, for RemoveAll.
std::set<std::string>& Made() {
    static auto* files = new std::set<std::string>;
    return *files;
}

void RemoveAll() {
    for (const std::string& file : Made()) std::remove(file.c_str());
#ifdef _WIN32
    // The files go first, since a folder that is not empty cannot be removed.
    RemoveDirectoryA(Folder().c_str());
#else
    rmdir(Folder().c_str());
#endif
}

}  // namespace

const std::string& Folder() {
    static const std::string& folder = *new std::string([] {
#ifdef _WIN32
        char temp[MAX_PATH + 1] = "";
        GetTempPathA(sizeof temp, temp);
        std::string made =
            std::string(temp) + "brawlrune-fuzz-" + std::to_string(GetCurrentProcessId()) + "\\";
        bool ok = CreateDirectoryA(made.c_str(), nullptr) != 0;
#else
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/brawlrune-fuzz-XXXXXX";
        bool ok = mkdtemp(pattern.data()) != nullptr;
        std::string made = pattern + "/";
#endif
        if (!ok) {
            std::fprintf(stderr, "fuzz: cannot make the folder %s\n", made.c_str());
            std::exit(2);
        }
        return made;
    }());
    static const bool removed = std::atexit(RemoveAll) == 0;
    (void)removed;
    return folder;
}

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = Folder() + name;
    Made().insert(path);
    Platform::CFile file(std::fopen(path.c_str(), "wb"));
    bool ok = file && (size == 0 || std::fwrite(data, 1, size, file.get()) == size);
    // Close() stands left of && so that it runs after a failed write as well.
    ok = file.Close() && ok;
    if (!ok) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::exit(2);
    }
    return path;
}

void Require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken rule: %s\n", rule);
    std::abort();
}

}  // namespace Fuzz
