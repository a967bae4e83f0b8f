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
constexpr uint32_t bufferCapacity = TraceFormat::largestPass;
// Past the capacity: room for the end block that follows the whole passes
// at a write-out.
constexpr uint32_t bufferSlack = TraceFormat::endBlockBytes;

// Reserve(n) makes room for n more bytes (false: the pass does not fit). It
// comes at every event, so it is inline.
inline bool Reserve(uint32_t count) {
    if (!buffer.overflowed && buffer.used + count <= bufferCapacity) return true;
    buffer.overflowed = true;
    return false;
}

// An event is written through a local pointer, which the compiler keeps in a
// register (a write through the buffer's own fields would make it load them
// again for every byte): Begin(n) makes room for at most n bytes and gives
// where they go (null: the pass does not fit), End takes the pointer past
// the last byte written.
inline uint8_t* Begin(uint32_t most) {
    return Reserve(most) ? buffer.bytes + buffer.used : nullptr;
}
inline void End(const uint8_t* at) { buffer.used = uint32_t(at - buffer.bytes); }
inline uint8_t* PutByte(uint8_t* at, uint8_t value) {
    *at = value;
    return at + 1;
}
inline uint8_t* PutU16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    return at + 2;
}
inline uint8_t* PutU64(uint8_t* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = uint8_t(value >> (8 * i));
    return at + 8;
}
// Seven bits a byte, low bits first; the high bit says that more follow.
inline uint8_t* PutVarint(uint8_t* at, uint32_t value) {
    while (value >= 0x80) {
        *at++ = uint8_t(value | 0x80);
        value >>= 7;
    }
    *at++ = uint8_t(value);
    return at;
}
inline uint8_t* PutZigzag(uint8_t* at, int32_t value) {
    return PutVarint(at, (uint32_t(value) << 1) ^ uint32_t(value >> 31));
}
// The most bytes a varint of 32 bits takes.
constexpr uint32_t longestVarint = 5;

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
// Closes the pass under way and starts the next; may write out and turn to a
// new file, or stop the recording.
void EndPass();
// Tells the player in the game, once, that the recording stopped and why.
// On the script thread only: it calls the engine.
void TellStop();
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
// Without a trace: routes only WaitMs, to tell the player at the first pass.
void RouteWaitForNotice();

}  // namespace Recorder::Internal
