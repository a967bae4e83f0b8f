// The trace file the trace build writes and the sandbox replays. All numbers
// are little-endian; "varint" is an unsigned LEB128 number of up to 10 bytes.
//
// A file is the 8-byte magic, then blocks. A block is a u32 payload length,
// the payload and the CRC-32 of the payload. The first block is the header,
// every later one holds one pass: everything the plugin asked of the engine
// and of Windows from the end of the pass before up to its closing WaitMs(0).
// A file cut anywhere still reads up to its last whole block.
//
// Header payload: u16 format version; texts (varint length and bytes): the
// plugin version and the build; u64 session start and u64 file start (UTC,
// FILETIME); varint index of the file in the session (0 for the first); varint
// number of its first pass (from 1); u8 1 when the file begins with the
// plugin's loading; the loop state at the first pass: u32 bits of the kept
// skill, u32 bits of the armsman fraction, u8 latch; varint count of settings
// reads, each a text key and a zigzag varint value as read.
//
// Pass payload: varint pass number, varint milliseconds from the plugin's
// loading to the pass's start (Windows' tick count; from format 2), then events, each a tag byte
// and its fields. Texts (function names, console commands, engine string texts, keys) are numbered
// per file: the first use of a text is given as textDefinition.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TraceFormat {

constexpr char magic[8] = {'B', 'R', 'W', 'L', 'T', 'R', 'C', '\x1A'};
constexpr uint16_t formatVersion = 2;
// The oldest format a reader still takes: format 1 has no pass times.
constexpr uint16_t oldestFormatVersion = 1;
constexpr uint16_t firstFormatWithPassTimes = 2;

constexpr const char* currentFileName = "brawlrune-trace.log";
constexpr const char* previousFileName = "brawlrune-trace.1.log";
// When those two cannot be turned over (a file held open by another program,
// a folder of that name), a session records under names of its own start:
// brawlrune-trace-YYYYMMDD-HHMMSS.log and its older part ...-HHMMSS.1.log.
// Every file the recorder writes matches this pattern.
constexpr const char* sessionFilePrefix = "brawlrune-trace-";
constexpr const char* traceFilePattern = "brawlrune-trace*.log";
// The largest header the recorder writes.
constexpr uint32_t largestHeader = 8192;

enum Tag : uint8_t {
    // varint index, text: defines text number `index` for the rest of the file.
    textDefinition = 1,
    // varint class text, varint function text, u8 argCount, u8 mask of the
    // argument words that carry an engine string (bit i: args[i]; the word
    // given is then the handle held at the address passed), the argCount
    // words as varints, varint result word as the engine left it.
    nativeCall = 2,
    // varint condition text, varint reference, varint word, varint word, u64 bits of the double.
    conditionCall = 3,
    // varint command text, varint reference.
    consoleCommand = 4,
    // zigzag varint milliseconds.
    wait = 5,
    // varint text, varint handle made.
    stringCreate = 6,
    // varint handle.
    stringFree = 7,
    // varint module handle.
    registerPlugin = 8,
    // u8 export index (engineExportNames), varint result.
    unusedExport = 9,
    // varint key text, zigzag varint value.
    settingsRead = 10,
    // u8 virtual-key code, u16 GetKeyState result.
    keyRead = 11,
};

// The largest pass block: the recorder's buffer holds a whole pass, or the
// pass is left out. A longer length is damage.
constexpr uint32_t largestPass = 1u << 20;

uint32_t Crc32(const uint8_t* bytes, size_t count);

}  // namespace TraceFormat
