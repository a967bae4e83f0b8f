// The trace file beside the plugin: its header, the passes written out about
// once a second, each write-out ending in the file's end block, and the turn
// to a fresh file when one is full. When a write fails (a full disk, no
// right to write) or the bound leaves no room, the recording stops: the end
// block says at which pass and why, and the player is told in the game.
#include <windows.h>

#include <cstring>
#include <utility>

#include "platform/Handles.h"
#include "recorder/Internal.h"
#include "recorder/Recorder.h"
#include "recorder/TestHooks.h"
#include "recorder/TraceFolder.h"
#include "rules/LoopState.h"
#include "rules/Notification.h"
#include "rules/SettingsTable.h"

#ifndef BRAWLRUNE_TRACE_FILE_BYTES
#define BRAWLRUNE_TRACE_FILE_BYTES TraceFormat::shippedFileBytes
#endif

namespace Recorder::Internal {

namespace {

using TraceFormat::EndBlock;
using TraceFormat::endBlockBytes;
using TraceFormat::EndReason;

// A file holds hours of a busy fight; all the trace files beside the plugin
// (whatever their names) take at most two files' size together: the oldest
// go first to make room for the session that starts.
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

struct Setting {
    char key[keyCapacity];
    int32_t value;
};

struct TraceFile {
    Platform::Handle file;
    uint64_t end = 0;   // where the file's end block begins: its header and passes before
    uint64_t room = 0;  // the most the current file may take
    uint64_t sessionStart = 0;
    DWORD loadTick = 0;
    uint32_t fileIndex = 0;
    uint32_t pass = 1;      // the pass under way
    uint32_t filePass = 1;  // the first pass not in the file yet
    bool headerWritten = false;
    DWORD lastWriteOut = 0;
    Setting settings[settingsCapacity];
    int settingCount = 0;
    EndBlock stop;            // why the recording stopped, once it did
    bool stopUntold = false;  // the player is still to be told
};
TraceFile trace;

uint64_t Now() {
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Writes at `offset`; false with Windows' error when not every byte went.
bool WriteAt(HANDLE file, uint64_t offset, const uint8_t* bytes, uint32_t count, DWORD& error) {
    uint32_t fitting = TestHooks::Fitting(file, offset, count);
    TestHooks::Written(file, offset, fitting);
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD done = 0;
    BOOL written = WriteFile(file, bytes, fitting, &done, &at);
    if (written && done == count) return true;
    // A write to a file that comes back short found no more room on the disk
    // (Wine gives the short count of Linux's write where Windows fails it).
    error = written ? DWORD(ERROR_DISK_FULL) : GetLastError();
    return false;
}

EndReason StopReason(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return TraceFormat::stoppedDiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return TraceFormat::stoppedNoRight;
    default: return TraceFormat::stoppedWriteError;
    }
}

// Ends the file at `end` with the end block: nothing it held after is kept.
void WriteEnd(HANDLE file, uint64_t end, const EndBlock& block) {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(end);
    TestHooks::Truncating(file, end);
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    uint8_t bytes[endBlockBytes];
    TraceFormat::PutEndBlock(bytes, block);
    DWORD error = 0;
    WriteAt(file, end, bytes, endBlockBytes, error);
}

void Close() { trace.file.Reset(); }

// The recording stops: the file, when there is one, ends with why, and the
// passes from here are not recorded.
void Stop(EndReason reason, DWORD error) {
    trace.stop = EndBlock{reason, trace.filePass, error};
    trace.stopUntold = true;
    if (trace.file) {
        if (trace.headerWritten) WriteEnd(trace.file.get(), trace.end, trace.stop);
        Close();
        if (!trace.headerWritten) DeleteFileW(CurrentFile());
    }
    buffer.overflowed = true;
}

// A header and the end block after it, in `bytes`; its length.
uint32_t PutHeader(uint8_t* bytes, uint32_t firstPass, bool startsAtLoad, const LoopState& state) {
    uint32_t at = 0;
    auto put = [&](uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bytes[at++] = uint8_t(value >> (8 * i));
    };
    auto varint = [&](uint64_t value) {
        while (value >= 0x80) {
            bytes[at++] = uint8_t(value | 0x80);
            value >>= 7;
        }
        bytes[at++] = uint8_t(value);
    };
    auto text = [&](const char* value) {
        size_t length = std::strlen(value);
        varint(length);
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the text goes by its length.
        std::memcpy(bytes + at, value, length);
        at += uint32_t(length);
    };
    std::memcpy(bytes, TraceFormat::magic, sizeof TraceFormat::magic);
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
    std::memcpy(bytes + sizeof TraceFormat::magic, &length, 4);
    uint32_t crc = TraceFormat::Crc32(bytes + sizeof TraceFormat::magic + 4, length);
    put(crc, 4);
    TraceFormat::PutEndBlock(bytes + at, EndBlock{TraceFormat::stillRecording, firstPass, 0});
    return at;
}

// The header goes straight to `file`, ahead of the passes in the buffer;
// `end` where its end block begins then.
bool WriteHeader(HANDLE file, uint32_t firstPass, bool startsAtLoad, const LoopState& state,
                 uint64_t& end, DWORD& error) {
    uint8_t bytes[TraceFormat::largestHeader + endBlockBytes];
    uint32_t length = PutHeader(bytes, firstPass, startsAtLoad, state);
    if (!WriteAt(file, 0, bytes, length + endBlockBytes, error)) return false;
    end = length;
    return true;
}

// The buffer's bytes from `from` to `to` (whole blocks, up to `nextPass`)
// go to the file over its end block, and a new end block after them.
bool WriteBlocks(uint32_t from, uint32_t to, uint32_t nextPass, EndReason reason, DWORD& error) {
    // The end block goes where the next block begins: its first bytes are
    // kept aside meanwhile.
    uint8_t* after = buffer.bytes + to;
    uint8_t kept[endBlockBytes];
    std::memcpy(kept, after, endBlockBytes);
    TraceFormat::PutEndBlock(after, EndBlock{reason, nextPass, 0});
    bool written =
        WriteAt(trace.file.get(), trace.end, buffer.bytes + from, to - from + endBlockBytes, error);
    std::memcpy(after, kept, endBlockBytes);
    if (!written) return false;
    trace.end += to - from;
    trace.filePass = nextPass;
    return true;
}

uint32_t BlockLength(uint32_t at) {
    uint32_t length;
    std::memcpy(&length, buffer.bytes + at, 4);
    return 4 + length + 4;
}

// The number of the pass whose block begins at `at`.
uint32_t PassAt(uint32_t at) {
    uint32_t number = 0;
    const uint8_t* byte = buffer.bytes + at + 4;
    for (int shift = 0; shift < 35; shift += 7, ++byte) {
        number |= uint32_t(*byte & 0x7F) << shift;
        if (!(*byte & 0x80)) break;
    }
    return number;
}

// The whole passes in the buffer go to the file; false when the recording
// stopped. When they do not all fit, as many as fit go, one by one.
bool WriteOut(EndReason reason = TraceFormat::stillRecording) {
    uint32_t whole = WholeBytes();
    if (whole == 0 && reason == TraceFormat::stillRecording) return true;
    SealWholeBlocks();
    DWORD error = 0;
    bool written = WriteBlocks(0, whole, trace.pass, reason, error);
    if (!written) {
        // What the refused write left goes, and with it the room it took.
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(trace.end);
        TestHooks::Truncating(trace.file.get(), trace.end);
        if (SetFilePointerEx(trace.file.get(), end, nullptr, FILE_BEGIN))
            SetEndOfFile(trace.file.get());
        for (uint32_t at = 0; at < whole; at += BlockLength(at)) {
            DWORD ignored = 0;
            uint32_t next = at + BlockLength(at);
            uint32_t nextPass = next < whole ? PassAt(next) : trace.pass;
            if (!WriteBlocks(at, next, nextPass, TraceFormat::stillRecording, ignored)) break;
        }
        Stop(StopReason(error), error);
        return false;
    }
    DropWholeBytes();
    trace.lastWriteOut = TestHooks::Tick();
    return true;
}

// The session goes on in a new file, with room made for it; false when the
// recording stopped.
bool TurnOver() {
    if (!WriteOut()) return false;
    trace.room = MakeRoom(fileBytes, allFilesBytes, leastRoom, trace.end + endBlockBytes);
    if (trace.room < leastRoom) {
        Stop(TraceFormat::stoppedAtBound, 0);
        return false;
    }
    DWORD error = 0;
    Platform::Handle next = MakeNextFile(error);
    ++trace.fileIndex;
    ForgetTexts();
    LoopState state = runningLoopState ? *runningLoopState : LoopState{};
    uint64_t nextEnd = 0;
    if (next && !WriteHeader(next.get(), trace.pass, false, state, nextEnd, error)) {
        next.Reset();
        DeleteFileW(CurrentFile());
    }
    if (!next) {
        Stop(StopReason(error), error);
        return false;
    }
    WriteEnd(trace.file.get(), trace.end, EndBlock{TraceFormat::continued, trace.pass, 0});
    trace.file = std::move(next);
    trace.end = nextEnd;
    TestHooks::NewFileBegun();
    return true;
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
    if (!trace.headerWritten) {
        DWORD error = 0;
        trace.headerWritten = WriteHeader(trace.file.get(), 1, true, LoopState{}, trace.end, error);
        if (!trace.headerWritten) return Stop(StopReason(error), error);
    }
    ++trace.pass;
    DWORD now = TestHooks::Tick();
    if (WholeBytes() >= writeOutBytes || now - trace.lastWriteOut >= writeOutMs) {
        if (!WriteOut()) return;
    }
    if (trace.end + endBlockBytes + WholeBytes() + passRoom > trace.room && !TurnOver()) return;
    BeginBlock(trace.pass, now - trace.loadTick);
}

void TellStop() {
    if (!trace.stopUntold) return;
    trace.stopUntold = false;
    if (trace.stop.reason == TraceFormat::stoppedWriteError)
        ShowNotification("[Brawlrune trace] the recording stopped at pass %u: %s (error %u)",
                         unsigned(trace.stop.pass), TraceFormat::StopCause(trace.stop.reason),
                         unsigned(trace.stop.error));
    else
        ShowNotification("[Brawlrune trace] the recording stopped at pass %u: %s",
                         unsigned(trace.stop.pass), TraceFormat::StopCause(trace.stop.reason));
}

}  // namespace Recorder::Internal

namespace Recorder {

using namespace Internal;

void StartRecording(HMODULE module) {
    TestHooks::Read();
    trace.loadTick = TestHooks::Tick();
    trace.sessionStart = TestHooks::SessionStart(Now());
    if (!SetTraceFolder(module, trace.sessionStart) || !AllocateBuffer()) return;
    NoteConstantTexts(module);
    trace.room = MakeRoom(fileBytes, allFilesBytes, leastRoom, 0);
    DWORD error = 0;
    if (trace.room < leastRoom) {
        Stop(TraceFormat::stoppedAtBound, 0);
    } else if (trace.file = MakeNextFile(error); !trace.file) {
        Stop(StopReason(error), error);
    }
    if (!Recording()) return RouteWaitForNotice();
    trace.lastWriteOut = TestHooks::Tick();
    BeginBlock(trace.pass, 0);
    RecordWindowsReads(module);
    RecordEngineCalls();
}

void FinishRecording() {
    if (!Recording()) return;
    WriteOut(TraceFormat::closed);
    Close();
}

}  // namespace Recorder
