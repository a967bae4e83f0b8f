// What the parts of the recorder share among themselves.
#pragma once

#include <cstdint>

#include "recorder/TraceFormat.h"

namespace Recorder::Internal {

// The buffer the events go to: whole passes and the pass under way.
struct Buffer {
    uint8_t* bytes = nullptr;
    uint32_t used = 0;
    uint32_t blockStart = 0;  // where the block under way begins (its length word)
    bool overflowed = false;  // the pass under way did not fit
};
extern Buffer buffer;

// Reserve(n) makes room for n more bytes (false: the pass does not fit); the
// Put functions write into that room.
bool Reserve(uint32_t count);
inline void PutByte(uint8_t value) { buffer.bytes[buffer.used++] = value; }
inline void PutU16(uint16_t value) {
    PutByte(uint8_t(value));
    PutByte(uint8_t(value >> 8));
}
inline void PutU32(uint32_t value) {
    PutU16(uint16_t(value));
    PutU16(uint16_t(value >> 16));
}
inline void PutU64(uint64_t value) {
    PutU32(uint32_t(value));
    PutU32(uint32_t(value >> 32));
}
// Seven bits a byte, low bits first; the high bit says that more follow.
inline void PutVarint(uint32_t value) {
    uint8_t* out = buffer.bytes + buffer.used;
    uint32_t at = 0;
    while (value >= 0x80) {
        out[at++] = uint8_t(value | 0x80);
        value >>= 7;
    }
    out[at++] = uint8_t(value);
    buffer.used += at;
}
inline void PutZigzag(int32_t value) { PutVarint((uint32_t(value) << 1) ^ uint32_t(value >> 31)); }
// The number of a text in this file, defining it first if it is new. Texts
// that come from the plugin's constants are found by their address.
uint32_t TextNumber(const char* text);
// Notes where the module's read-only data lies: a text there is known by its
// address, without comparing it.
void NoteConstantTexts(void* module);
// The mask of the argument words of Class.Function that carry an engine
// string, from the function's text number.
uint8_t StringArgumentMask(const char* className, const char* functionName, uint32_t functionText);

// TextNumber of both names and StringArgumentMask of a call, at once.
void CallTexts(const char* className, const char* functionName, uint32_t& classText,
               uint32_t& functionText, uint8_t& mask);

bool Recording();
// Closes the pass under way and starts the next; may write out and rotate.
void EndPass();
// Forgets the texts: a new file numbers them afresh.
void ForgetTexts();

// The buffer's bytes, for the file.
const uint8_t* BufferBytes();
uint32_t WholeBytes();  // the whole passes at the buffer's start
void DropWholeBytes();  // after they went to the file
bool AllocateBuffer();
// A pass's block begins with its number and the milliseconds since the load.
void BeginBlock(uint32_t pass, uint32_t sinceLoadMs);
// Ends the block under way with its length and room for its checksum.
void CloseBlock();
// Writes the checksum of every whole block; the passes of a second or so go
// to the file at once, so the checksum is worked out for them all at once
// too, while its table is at hand.
void SealWholeBlocks();

// Settings reads, kept for the header of every file.
void NoteSetting(const char* key, int32_t value);

// Key names in settings reads are ASCII; the longest kept.
constexpr int keyCapacity = 64;

// Routes the settings and key reads of the module through the recorder.
void RecordWindowsReads(void* module);
// Routes the engine exports through the recorder.
void RecordEngineCalls();

}  // namespace Recorder::Internal
