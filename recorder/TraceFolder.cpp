#include "recorder/TraceFolder.h"

#include <cstring>
#include <cwchar>

#include "recorder/TestHooks.h"
#include "recorder/TraceFormat.h"

namespace Recorder::Internal {

namespace {

constexpr DWORD pathCapacity = 32768;
// Sessions started within one second get -2, -3 ... after their time.
constexpr int counterCapacity = 1000;

struct Names {
    wchar_t folder[pathCapacity];  // with its trailing backslash
    wchar_t current[pathCapacity];
    wchar_t previous[pathCapacity];
    // The paths of the folder's scan and of a file in it: kept here, not on
    // the game's script stack.
    wchar_t pattern[pathCapacity];
    wchar_t path[pathCapacity];
    bool sessionNames = false;  // recording under the names of the session's start
    int counter = 0;            // of those names
    uint64_t sessionStart = 0;
};
Names names;

// The folder's path followed by `name`, in `out`.
bool PathInFolder(const wchar_t* name, wchar_t* out) {
    size_t folder = std::wcslen(names.folder);
    size_t length = std::wcslen(name);
    if (folder + length >= pathCapacity) return false;
    std::wmemcpy(out, names.folder, folder);
    std::wmemcpy(out + folder, name, length + 1);
    return true;
}

bool PathInFolder(const char* name, wchar_t* out) {
    wchar_t wide[MAX_PATH];
    size_t length = std::strlen(name);
    if (length >= MAX_PATH) return false;
    for (size_t i = 0; i <= length; ++i) wide[i] = wchar_t(name[i]);
    return PathInFolder(wide, out);
}

uint64_t Number64(DWORD high, DWORD low) { return (uint64_t(high) << 32) | low; }

// The session start a trace file's header gives; 0 when it does not read.
uint64_t SessionStartOf(const wchar_t* path) {
    Platform::Handle file(CreateFileW(path, GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    uint8_t bytes[TraceFormat::headerLeadBytes];
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes, sizeof bytes, &got, nullptr)) got = 0;
    return TraceFormat::SessionStartInHeader(bytes, got);
}

// A trace file in the folder, found by a scan.
struct Found {
    wchar_t name[MAX_PATH];
    uint64_t bytes = 0, written = 0, session = 0;
};

// What MakeRoom weighs: the bytes of all trace files, and the session
// before this one with the last write of its newest file.
struct Weight {
    uint64_t total = 0, previous = 0, previousNewest = 0;
};

template <typename Visit>
void EachTraceFile(Visit visit) {
    if (!PathInFolder(TraceFormat::traceFilePattern, names.pattern)) return;
    WIN32_FIND_DATAW data;
    Platform::FindHandle search(FindFirstFileW(names.pattern, &data));
    if (!search) return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        Found found;
        std::wcsncpy(found.name, data.cFileName, MAX_PATH - 1);
        found.name[MAX_PATH - 1] = L'\0';
        found.bytes = Number64(data.nFileSizeHigh, data.nFileSizeLow);
        found.written =
            Number64(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
        found.session = PathInFolder(found.name, names.path) ? SessionStartOf(names.path) : 0;
        visit(found);
    } while (FindNextFileW(search.get(), &data));
}

bool IsCurrent(const Found& found) {
    return std::wcscmp(found.name, names.current + std::wcslen(names.folder)) == 0;
}

Weight Weigh(uint64_t ownBytes) {
    Weight weight;
    EachTraceFile([&](const Found& found) {
        bool own = ownBytes != 0 && IsCurrent(found);
        weight.total += own ? ownBytes : found.bytes;
        if (found.session == 0 || found.session == names.sessionStart) return;
        if (found.session > weight.previous) {
            weight.previous = found.session;
            weight.previousNewest = 0;
        }
        if (found.session == weight.previous && found.written > weight.previousNewest)
            weight.previousNewest = found.written;
    });
    return weight;
}

// Files are taken oldest first, by their last write, then by name.
struct Order {
    uint64_t written = 0;
    wchar_t name[MAX_PATH] = {};
};
bool Earlier(uint64_t written, const wchar_t* name, uint64_t thanWritten, const wchar_t* thanName) {
    return written < thanWritten || (written == thanWritten && std::wcscmp(name, thanName) < 0);
}

// The oldest file that may go, after `after` (the last one tried): at `tier` 1 none of the
// session before, at tier 2 also its files but the newest.
bool OldestToRemove(const Weight& weight, int tier, uint64_t ownBytes, const Order& after,
                    Order& oldest) {
    bool any = false;
    EachTraceFile([&](const Found& found) {
        if (ownBytes != 0 && IsCurrent(found)) return;
        bool ofPrevious = found.session != 0 && found.session == weight.previous;
        if (ofPrevious && (tier == 1 || found.written >= weight.previousNewest)) return;
        if (!Earlier(after.written, after.name, found.written, found.name)) return;
        if (any && Earlier(oldest.written, oldest.name, found.written, found.name)) return;
        oldest.written = found.written;
        std::wcscpy(oldest.name, found.name);
        any = true;
    });
    return any;
}

uint64_t Room(uint64_t total, uint64_t want, uint64_t bound) {
    if (total >= bound) return 0;
    return bound - total < want ? bound - total : want;
}

bool IsFolder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Frees the current name: the file there, when there is one, becomes the
// previous one. False when it stays: a folder is never moved, and a move
// never replaces a file.
bool MoveCurrentAside() {
    if (!Exists(names.current)) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (IsFolder(names.current) || IsFolder(names.previous)) return false;
    return MoveFileExW(names.current, names.previous, 0) != 0;
}

// brawlrune-trace-YYYYMMDD-HHMMSS[-N].log and .1.log, of the session's start.
bool UseSessionNames(int counter) {
    FILETIME start{DWORD(names.sessionStart), DWORD(names.sessionStart >> 32)};
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&start, &utc)) return false;
    char stamp[48];
    wsprintfA(stamp, "%s%04u%02u%02u-%02u%02u%02u", TraceFormat::sessionFilePrefix, utc.wYear,
              utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond);
    if (counter > 0) wsprintfA(stamp + std::strlen(stamp), "-%d", counter + 1);
    char current[64], previous[64];
    wsprintfA(current, "%s.log", stamp);
    wsprintfA(previous, "%s.1.log", stamp);
    names.sessionNames = true;
    names.counter = counter;
    return PathInFolder(current, names.current) && PathInFolder(previous, names.previous);
}

Platform::Handle Create(DWORD& error) {
    if (!TestHooks::MayCreate(error)) return {};
    Platform::Handle file(CreateFileW(names.current, GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    error = file ? 0 : GetLastError();
    return file;
}

bool Taken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

}  // namespace

bool SetTraceFolder(HMODULE module, uint64_t sessionStart) {
    names.sessionStart = sessionStart;
    DWORD length = GetModuleFileNameW(module, names.folder, pathCapacity);
    if (length == 0 || length >= pathCapacity) return false;
    wchar_t* slash = std::wcsrchr(names.folder, L'\\');
    *(slash ? slash + 1 : names.folder) = L'\0';
    return PathInFolder(TraceFormat::currentFileName, names.current) &&
           PathInFolder(TraceFormat::previousFileName, names.previous);
}

uint64_t MakeRoom(uint64_t want, uint64_t bound, uint64_t least, uint64_t ownBytes) {
    for (int tier = 1; tier <= 2; ++tier) {
        Order after;
        for (;;) {
            Weight weight = Weigh(ownBytes);
            uint64_t room = Room(weight.total, want, bound);
            if (room == want || (tier == 2 && room >= least)) return room;
            Order oldest;
            if (!OldestToRemove(weight, tier, ownBytes, after, oldest)) break;
            after = oldest;
            // A file held open stays, and counts.
            if (PathInFolder(oldest.name, names.path)) DeleteFileW(names.path);
        }
    }
    return Room(Weigh(ownBytes).total, want, bound);
}

Platform::Handle MakeNextFile(DWORD& error) {
    error = 0;
    // Where the file there can be moved aside: the usual names, or those of
    // the session's start already in use.
    if (MoveCurrentAside()) {
        Platform::Handle file = Create(error);
        if (file || !Taken(error)) return file;
    }
    // Else a pair of the session's names that no file has.
    for (int counter = names.sessionNames ? names.counter + 1 : 0; counter < counterCapacity;
         ++counter) {
        if (!UseSessionNames(counter)) break;
        if (Exists(names.current) || Exists(names.previous)) continue;
        Platform::Handle file = Create(error);
        if (file || !Taken(error)) return file;
    }
    if (error == 0) error = ERROR_FILE_EXISTS;
    return {};
}

const wchar_t* CurrentFile() { return names.current; }

}  // namespace Recorder::Internal
