// The trace file the trace build writes and the sandbox replays. All numbers
// are little-endian; "varint" is an unsigned LEB128 number of up to 10 bytes.
//
// A file is the 8-byte magic, then blocks. A block is a u32 payload length,
// the payload and the CRC-32 of the payload. The first block is the header,
// every later one holds one pass: everything the plugin asked of the engine
// and of Windows from the end of the pass before up to its closing WaitMs(0).
// A file cut anywhere still reads up to its last whole block.
//
// The header's payload and a pass's are laid out below (headerLayout,
// passLayout, EventLayout); texts (function names, console commands, engine
// string texts, keys) are numbered per file: the first use of a text is given
// as a textDefinition.
//
// End block (from format 3): the last block of a file, after its last whole
// pass (endLayout): 0 where a pass has its number (no pass has 0), the
// EndReason, the first pass the file does not hold, the Windows error that
// stopped the recording (0 when none). The recorder keeps it at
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
    textDefinition = 1,  // defines text number `index` for the rest of the file
    nativeCall = 2,
    conditionCall = 3,
    consoleCommand = 4,
    wait = 5,  // milliseconds
    stringCreate = 6,
    stringFree = 7,
    registerPlugin = 8,  // the module handle
    unusedExport = 9,    // export index (engineExportNames), result
    settingsRead = 10,
    keyRead = 11,  // virtual-key code, GetKeyState's answer
};

// How a field is written. The recorder writes, and the replay reads, the
// fields of each block in the order of the layouts below.
enum class Field : uint8_t {
    byte,        // u8
    u16,         // little-endian
    u32,         // little-endian
    u64,         // little-endian
    varint,      // unsigned LEB128
    zigzag,      // a signed number as a varint: (n << 1) ^ (n >> 31)
    textNumber,  // varint: a text defined before in the file
    text,        // varint length, then that many bytes
    words,       // the argument words of a nativeCall: the first of its argCount (the
                 // zigzag field before), at most nativeCallWordsKept, none when below 0,
                 // each a varint
};

struct Layout {
    const char* name;
    Field fields[8];
    int count;
};

// An event: its tag byte, then these fields. For a nativeCall: class text,
// function text, argCount, the mask of the argument words that carry an
// engine string (bit i: args[i]; the word given is then the handle held at
// the address passed), the words, the result word as the engine left it.
// For a conditionCall: condition text, reference, the two words, the bits of
// the double the engine answered.
constexpr Layout EventLayout(Tag tag) {
    switch (tag) {
    case textDefinition: return {"text definition", {Field::varint, Field::text}, 2};
    case nativeCall:
        return {"native call",
                {Field::textNumber, Field::textNumber, Field::zigzag, Field::byte, Field::words,
                 Field::varint},
                6};
    case conditionCall:
        return {"condition call",
                {Field::textNumber, Field::varint, Field::varint, Field::varint, Field::u64},
                5};
    case consoleCommand: return {"console command", {Field::textNumber, Field::varint}, 2};
    case wait: return {"wait", {Field::zigzag}, 1};
    case stringCreate: return {"string create", {Field::textNumber, Field::varint}, 2};
    case stringFree: return {"string free", {Field::varint}, 1};
    case registerPlugin: return {"register plugin", {Field::varint}, 1};
    case unusedExport: return {"unused export", {Field::byte, Field::varint}, 2};
    case settingsRead: return {"settings read", {Field::textNumber, Field::zigzag}, 2};
    case keyRead: return {"key read", {Field::byte, Field::u16}, 2};
    }
    return {"", {}, 0};
}
constexpr Tag lastTag = keyRead;

// The header's payload: format, plugin version, build, session start and
// file start (FILETIME, UTC), the file's index in the session (0 for the
// first), its first pass (from 1), 1 when it begins with the plugin's
// loading, the loop state at the first pass (the bits of the kept skill and
// of the armsman fraction, the latch), then the count of settings reads and
// each as a settingLayout.
constexpr Layout headerLayout = {"header",
                                 {Field::u16, Field::text, Field::text, Field::u64, Field::u64,
                                  Field::varint, Field::varint, Field::byte},
                                 8};
constexpr Layout loopStateLayout = {"loop state", {Field::u32, Field::u32, Field::byte}, 3};
constexpr Layout settingLayout = {"setting", {Field::text, Field::zigzag}, 2};
// A pass's payload begins with its number and, from format 2, the
// milliseconds from the plugin's loading to its start; its events follow.
constexpr Layout passLayout = {"pass", {Field::varint, Field::varint}, 2};
// The end block's payload: 0, the EndReason, the first pass not recorded,
// Windows' error.
constexpr Layout endLayout = {"end", {Field::byte, Field::byte, Field::u32, Field::u32}, 4};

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
