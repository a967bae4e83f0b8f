// The trace file beside the plugin: its header, the passes written out about
// once a second, and the turn to a fresh file when one is full. No file that
// holds a trace is ever emptied or replaced except the oldest part, and the
// trace files beside the plugin never take more than twice a file's size.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/Handles.h"
#include "recorder/Internal.h"
#include "recorder/Recorder.h"
#include "rules/LoopState.h"
#include "rules/SettingsTable.h"

#ifndef BRAWLRUNE_TRACE_FILE_BYTES
#define BRAWLRUNE_TRACE_FILE_BYTES (128u << 20)
#endif

namespace Recorder::Internal {

namespace {

// A file holds hours of a busy fight; all the trace files beside the plugin
// (whatever their names) take at most two files' size together, so the
// most recent hour is always kept whole.
constexpr uint64_t fileBytes = BRAWLRUNE_TRACE_FILE_BYTES;
constexpr uint64_t allFilesBytes = 2 * fileBytes;
// A file turns over while the next pass still fits: a pass of this plugin
// takes a few kilobytes at most, so no file grows beyond its room.
constexpr uint64_t passRoom = 16u << 10;
static_assert(fileBytes > 2 * passRoom, "a trace file holds more than a pass or two");
// A file with less room than this is not begun: the recording stops.
constexpr uint64_t leastRoom = 2 * passRoom;
// A write-out costs the game a system call (tens of microseconds under Wine)
// and, for each byte, the copy to the system and its checksum (about a
// nanosecond together); a game's second of passes (tens of kilobytes) comes
// well before this, a replay at thousands of passes a second reaches it.
constexpr uint32_t writeOutBytes = 512u << 10;
constexpr DWORD writeOutMs = 1000;
// The plugin reads each key of its settings table once, at its start; a read
// beyond them is left out of the header.
constexpr int settingsCapacity = int(settingKeyCount);
constexpr DWORD pathCapacity = 32768;

struct Setting {
    char key[keyCapacity];
    int32_t value;
};

struct TraceFile {
    Platform::Handle file;
    wchar_t folder[pathCapacity];  // with its trailing backslash
    wchar_t current[pathCapacity];
    wchar_t previous[pathCapacity];
    bool sessionNames = false;  // recording under the names of the session's start
    uint64_t written = 0;       // bytes in the current file
    uint64_t room = 0;          // the most the current file may take
    uint64_t sessionStart = 0;
    DWORD loadTick = 0;
    uint32_t fileIndex = 0;
    uint32_t pass = 1;  // the pass under way
    bool headerWritten = false;
    DWORD lastWriteOut = 0;
    Setting settings[settingsCapacity];
    int settingCount = 0;
};
TraceFile trace;

uint64_t Now() {
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool Write(const uint8_t* bytes, uint32_t count) {
    DWORD done = 0;
    if (!WriteFile(trace.file.get(), bytes, count, &done, nullptr) || done != count) return false;
    trace.written += count;
    return true;
}

// The folder's path followed by `name`, in `out`.
bool PathInFolder(const char* name, wchar_t* out) {
    size_t folder = std::wcslen(trace.folder);
    size_t length = std::strlen(name);
    if (folder + length >= pathCapacity) return false;
    std::wmemcpy(out, trace.folder, folder);
    for (size_t i = 0; i <= length; ++i) out[folder + i] = wchar_t(name[i]);
    return true;
}

// The bytes of every trace file in the folder, whatever its name.
uint64_t TraceFileBytes() {
    wchar_t pattern[pathCapacity];
    if (!PathInFolder(TraceFormat::traceFilePattern, pattern)) return allFilesBytes;
    WIN32_FIND_DATAW found;
    Platform::FindHandle search(FindFirstFileW(pattern, &found));
    if (!search) return 0;
    uint64_t total = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            total += (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    } while (FindNextFileW(search.get(), &found));
    return total;
}

bool IsFolder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes room for a new current file: the current one, when there is one,
// becomes the previous one. False when it stays (a folder is never moved,
// and a previous file held open or a folder of its name is not replaced).
bool MoveCurrentAside() {
    if (GetFileAttributesW(trace.current) == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (IsFolder(trace.current) || IsFolder(trace.previous)) return false;
    return MoveFileExW(trace.current, trace.previous, MOVEFILE_REPLACE_EXISTING) != 0;
}

// A new current file, never one that is there already, with the room the
// other trace files leave it.
bool OpenFile() {
    trace.written = 0;
    trace.headerWritten = false;
    uint64_t others = TraceFileBytes();
    trace.room = others >= allFilesBytes ? 0 : allFilesBytes - others;
    if (trace.room > fileBytes) trace.room = fileBytes;
    if (trace.room < leastRoom) return false;
    trace.file.Reset(CreateFileW(trace.current, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return trace.file.IsOpen();
}

// brawlrune-trace-YYYYMMDD-HHMMSS.log and .1.log, of the session's start.
bool UseSessionNames() {
    FILETIME start{DWORD(trace.sessionStart), DWORD(trace.sessionStart >> 32)};
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&start, &utc)) return false;
    char stamp[32];
    wsprintfA(stamp, "%04u%02u%02u-%02u%02u%02u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
              utc.wMinute, utc.wSecond);
    char current[64], previous[64];
    wsprintfA(current, "%s%s.log", TraceFormat::sessionFilePrefix, stamp);
    wsprintfA(previous, "%s%s.1.log", TraceFormat::sessionFilePrefix, stamp);
    trace.sessionNames = true;
    return PathInFolder(current, trace.current) && PathInFolder(previous, trace.previous);
}

// The first file of the session, or of the next part of it: under the two
// usual names when the current file can be moved aside, else under the
// names of the session's start.
bool BeginFile() {
    if (MoveCurrentAside() && OpenFile()) return true;
    if (trace.sessionNames || !UseSessionNames()) return false;
    return MoveCurrentAside() && OpenFile();
}

void Close() { trace.file.Reset(); }

// No file to go on in: the passes from here are not recorded.
void Stop() {
    Close();
    buffer.overflowed = true;
}

// The header goes straight to the file, ahead of the passes in the buffer.
void WriteHeader(uint32_t firstPass, bool startsAtLoad, const LoopState& state) {
    uint8_t header[TraceFormat::largestHeader];
    uint32_t at = 0;
    auto put = [&](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) header[at++] = uint8_t(value >> (8 * i));
    };
    auto varint = [&](uint64_t value) {
        while (value >= 0x80) {
            header[at++] = uint8_t(value | 0x80);
            value >>= 7;
        }
        header[at++] = uint8_t(value);
    };
    auto text = [&](const char* value) {
        size_t length = std::strlen(value);
        varint(length);
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the text goes by its length.
        std::memcpy(header + at, value, length);
        at += uint32_t(length);
    };
    std::memcpy(header, TraceFormat::magic, sizeof TraceFormat::magic);
    at = sizeof TraceFormat::magic + 4;
    put(TraceFormat::formatVersion, 2);
    text(BRAWLRUNE_VERSION);
    text(BRAWLRUNE_BUILD);
    put(trace.sessionStart, 8);
    put(Now(), 8);
    varint(trace.fileIndex);
    varint(firstPass);
    put(startsAtLoad ? 1 : 0, 1);
    uint32_t bits[2];
    std::memcpy(&bits[0], &state.lastOneHandedSkill, 4);
    std::memcpy(&bits[1], &state.armsmanFraction, 4);
    put(bits[0], 4);
    put(bits[1], 4);
    put(state.hitLatched ? 1 : 0, 1);
    varint(uint32_t(trace.settingCount));
    for (int i = 0; i < trace.settingCount; ++i) {
        text(trace.settings[i].key);
        int64_t value = trace.settings[i].value;
        varint((uint64_t(value) << 1) ^ uint64_t(value >> 63));
    }
    uint32_t length = at - uint32_t(sizeof TraceFormat::magic) - 4;
    std::memcpy(header + sizeof TraceFormat::magic, &length, 4);
    uint32_t crc = TraceFormat::Crc32(header + sizeof TraceFormat::magic + 4, length);
    put(crc, 4);
    trace.headerWritten = Write(header, at);
}

void WriteOut() {
    if (WholeBytes() == 0) return;
    if (trace.headerWritten) {
        SealWholeBlocks();
        Write(BufferBytes(), WholeBytes());
    }
    DropWholeBytes();
    trace.lastWriteOut = GetTickCount();
}

}  // namespace

bool Recording() { return trace.file.IsOpen(); }

void NoteSetting(const char* key, int32_t value) {
    if (trace.settingCount == settingsCapacity) return;
    Setting& setting = trace.settings[trace.settingCount++];
    std::strncpy(setting.key, key, keyCapacity - 1);
    setting.key[keyCapacity - 1] = '\0';
    setting.value = value;
}

void EndPass() {
    if (!Recording()) return;
    CloseBlock();
    if (!trace.headerWritten && trace.written == 0) WriteHeader(1, true, LoopState{});
    ++trace.pass;
    DWORD now = GetTickCount();
    if (WholeBytes() >= writeOutBytes || now - trace.lastWriteOut >= writeOutMs) WriteOut();
    if (trace.written + WholeBytes() + passRoom > trace.room) {
        WriteOut();
        Close();
        if (!BeginFile()) return Stop();
        ++trace.fileIndex;
        ForgetTexts();
        WriteHeader(trace.pass, false, runningLoopState ? *runningLoopState : LoopState{});
    }
    BeginBlock(trace.pass, now - trace.loadTick);
}

}  // namespace Recorder::Internal

namespace Recorder {

using namespace Internal;

void StartRecording(HMODULE module) {
    trace.loadTick = GetTickCount();
    DWORD length = GetModuleFileNameW(module, trace.folder, pathCapacity);
    if (length == 0 || length >= pathCapacity) return;
    wchar_t* slash = std::wcsrchr(trace.folder, L'\\');
    *(slash ? slash + 1 : trace.folder) = L'\0';
    if (!PathInFolder(TraceFormat::currentFileName, trace.current) ||
        !PathInFolder(TraceFormat::previousFileName, trace.previous))
        return;
    if (!AllocateBuffer()) return;
    NoteConstantTexts(module);
    trace.sessionStart = Now();
    if (!BeginFile()) return;
    trace.lastWriteOut = GetTickCount();
    BeginBlock(trace.pass, 0);
    RecordWindowsReads(module);
    RecordEngineCalls();
}

void FinishRecording() {
    if (!Recording()) return;
    WriteOut();
    Close();
}

}  // namespace Recorder
