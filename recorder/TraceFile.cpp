// The trace file beside the plugin: its header, the passes written out about
// once a second, and the turn to a fresh file when one is full.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "recorder/Internal.h"
#include "recorder/Recorder.h"
#include "rules/LoopState.h"

#ifndef BRAWLRUNE_TRACE_FILE_BYTES
#define BRAWLRUNE_TRACE_FILE_BYTES (128u << 20)
#endif

namespace Recorder::Internal {

namespace {

// Two files at most: the one being written and the one before it. Each holds
// hours of a busy fight, so the most recent hour is always kept whole.
constexpr uint64_t fileBytes = BRAWLRUNE_TRACE_FILE_BYTES;
// A file turns over while the next pass still fits: a pass of this plugin
// takes a few kilobytes at most, so no file grows beyond fileBytes.
constexpr uint64_t passRoom = 16u << 10;
static_assert(fileBytes > 2 * passRoom, "a trace file holds more than a pass or two");
constexpr uint32_t writeOutBytes = 64u << 10;
constexpr DWORD writeOutMs = 1000;
constexpr int settingsCapacity = 64;
constexpr DWORD pathCapacity = 32768;

struct Setting {
    char key[keyCapacity];
    int32_t value;
};

struct TraceFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    wchar_t current[pathCapacity];
    wchar_t previous[pathCapacity];
    uint64_t written = 0;  // bytes in the current file
    uint64_t sessionStart = 0;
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
    if (!WriteFile(trace.file, bytes, count, &done, nullptr) || done != count) return false;
    trace.written += count;
    return true;
}

bool OpenFile() {
    trace.file = CreateFileW(trace.current, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    trace.written = 0;
    trace.headerWritten = false;
    return trace.file != INVALID_HANDLE_VALUE;
}

void Close() {
    if (trace.file != INVALID_HANDLE_VALUE) CloseHandle(trace.file);
    trace.file = INVALID_HANDLE_VALUE;
}

// The header goes straight to the file, ahead of the passes in the buffer.
void WriteHeader(uint32_t firstPass, bool startsAtLoad, const LoopState& state) {
    uint8_t header[8192];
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

// The current file becomes the previous one, replacing it.
bool TurnOver() {
    Close();
    MoveFileExW(trace.current, trace.previous, MOVEFILE_REPLACE_EXISTING);
    return OpenFile();
}

bool PathBeside(const wchar_t* modulePath, const char* name, wchar_t* out) {
    const wchar_t* slash = std::wcsrchr(modulePath, L'\\');
    size_t folder = slash ? size_t(slash - modulePath) + 1 : 0;
    size_t length = std::strlen(name);
    if (folder + length >= pathCapacity) return false;
    std::wmemcpy(out, modulePath, folder);
    for (size_t i = 0; i <= length; ++i) out[folder + i] = wchar_t(name[i]);
    return true;
}

}  // namespace

bool Recording() { return trace.file != INVALID_HANDLE_VALUE; }

void NoteSetting(const char* key, int32_t value) {
    if (trace.settingCount == settingsCapacity) return;
    Setting& setting = trace.settings[trace.settingCount++];
    std::strncpy(setting.key, key, keyCapacity - 1);
    setting.key[keyCapacity - 1] = '\0';
    setting.value = value;
}

void EndPass() {
    CloseBlock();
    if (!trace.headerWritten && trace.written == 0) WriteHeader(1, true, LoopState{});
    ++trace.pass;
    DWORD now = GetTickCount();
    if (WholeBytes() >= writeOutBytes || now - trace.lastWriteOut >= writeOutMs) WriteOut();
    if (trace.written + WholeBytes() + passRoom > fileBytes) {
        WriteOut();
        if (!TurnOver()) return;
        ++trace.fileIndex;
        ForgetTexts();
        WriteHeader(trace.pass, false, runningLoopState ? *runningLoopState : LoopState{});
    }
    BeginBlock(trace.pass);
}

}  // namespace Recorder::Internal

namespace Recorder {

using namespace Internal;

void StartRecording(HMODULE module) {
    static wchar_t modulePath[pathCapacity];
    DWORD length = GetModuleFileNameW(module, modulePath, pathCapacity);
    if (length == 0 || length >= pathCapacity) return;
    if (!PathBeside(modulePath, TraceFormat::currentFileName, trace.current) ||
        !PathBeside(modulePath, TraceFormat::previousFileName, trace.previous))
        return;
    if (!AllocateBuffer()) return;
    NoteConstantTexts(module);
    trace.sessionStart = Now();
    MoveFileExW(trace.current, trace.previous, MOVEFILE_REPLACE_EXISTING);
    if (!OpenFile()) return;
    trace.lastWriteOut = GetTickCount();
    BeginBlock(trace.pass);
    RecordWindowsReads(module);
    RecordEngineCalls();
}

void FinishRecording() {
    if (!Recording()) return;
    WriteOut();
    Close();
}

}  // namespace Recorder
