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
//
// End block (from format 3): the last block of a file, after its last whole
// pass, of endPayloadBytes: varint 0 (a pass number no pass has), u8
// EndReason, u32 the first pass the file does not hold, u32 the Windows
// error that stopped the recording (0 when none). The recorder keeps it at
// the file's end from the header on and writes the passes over it, each
// write-out ending in a new one, so that the room for it is always there:
// a full disk can still be told.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TraceFormat {

constexpr char magic[8] = {'B', 'R', 'W', 'L', 'T', 'R', 'C', '\x1A'};
constexpr uint16_t formatVersion = 3;
// The oldest format a reader still takes: format 1 has no pass times,
// format 2 no end block.
constexpr uint16_t oldestFormatVersion = 1;
constexpr uint16_t firstFormatWithPassTimes = 2;
constexpr uint16_t firstFormatWithEndBlock = 3;

// Why a file ends, in its end block.
enum EndReason : uint8_t {
    stillRecording = 0,  // the recorder was writing when the file ended: the game stopped
    continued = 1,       // the session goes on in its next file
    closed = 2,          // the game closed the plugin
    // The recording stopped; the passes from the end block's pass on are not recorded.
    stoppedDiskFull = 3,
    stoppedNoRight = 4,     // no right to write the file or in its folder
    stoppedAtBound = 5,     // the trace files took all the room they may take
    stoppedWriteError = 6,  // another Windows error, the one given
};
constexpr uint32_t endPayloadBytes = 1 + 1 + 4 + 4;
constexpr uint32_t endBlockBytes = 4 + endPayloadBytes + 4;

constexpr const char* currentFileName = "brawlrune-trace.log";
constexpr const char* previousFileName = "brawlrune-trace.1.log";
// When those two cannot be turned over without replacing a file (the older
// file still there, held open by another program, a folder of that name), a
// session records under names of its own start (UTC):
// brawlrune-trace-YYYYMMDD-HHMMSS.log and its older part ...-HHMMSS.1.log,
// with -2, -3 ... after the time when a file of that name is there already.
// No name is ever given twice: a file is made only where none is, and a
// move never replaces a file. Every file the recorder writes matches the
// pattern.
constexpr const char* sessionFilePrefix = "brawlrune-trace-";
constexpr const char* traceFilePattern = "brawlrune-trace*.log";
// A trace file of the trace build holds at most this, and all the trace
// files in its folder together twice this.
constexpr uint64_t shippedFileBytes = 128ull << 20;
constexpr uint64_t shippedAllFilesBytes = 2 * shippedFileBytes;
// The largest header the recorder writes.
constexpr uint32_t largestHeader = 8192;

enum Tag : uint8_t {
    // varint index, text: defines text number `index` for the rest of the file.
    textDefinition = 1,
    // varint class text, varint function text, zigzag varint argCount, u8
    // mask of the argument words that carry an engine string (bit i: args[i];
    // the word given is then the handle held at the address passed), the
    // first argCount words (at most nativeCallWordsKept; none when argCount
    // is below 0) as varints, varint result word as the engine left it.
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

// The most argument words a nativeCall event holds.
constexpr int nativeCallWordsKept = 8;

// The largest pass block: the recorder's buffer holds a whole pass, or the
// pass is left out. A longer length is damage.
constexpr uint32_t largestPass = 1u << 20;

uint32_t Crc32(const uint8_t* bytes, size_t count);

// What an end block says.
struct EndBlock {
    EndReason reason = stillRecording;
    uint32_t pass = 0;   // the first pass the file does not hold
    uint32_t error = 0;  // Windows' error, when one stopped the recording
};
// The endBlockBytes of an end block, its length word and checksum with it.
void PutEndBlock(uint8_t* at, const EndBlock& end);
// The end block in a block's payload; false when the payload is not one.
bool ReadEndPayload(const uint8_t* payload, size_t length, EndBlock& end);
bool IsStop(EndReason reason);
// Why a recording stopped, in words: "the disk was full".
const char* StopCause(EndReason reason);

// The session start from the first bytes of a file (headerLeadBytes or
// fewer); 0 when they are not a trace's header.
constexpr uint32_t headerLeadBytes = 512;
uint64_t SessionStartInHeader(const uint8_t* bytes, size_t count);

}  // namespace TraceFormat
