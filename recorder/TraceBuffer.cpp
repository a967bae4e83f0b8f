// The recorder's one buffer, allocated once, and the per-file text numbers.
#include <windows.h>

#include <cstring>

#include "engine/TextArguments.h"
#include "recorder/Internal.h"

namespace Recorder::Internal {

Buffer buffer;

namespace {

constexpr uint32_t lengthBytes = 4;
constexpr uint32_t checksumBytes = 4;

// Texts: numbered from 1 in order of first use; when the table is full the
// numbers are given again from 1, each new definition replacing the old.
constexpr uint32_t textCapacity = 1024;
constexpr uint32_t arenaCapacity = 1u << 16;
constexpr uint32_t slotCount = 2048;  // addresses seen, hashed

struct Text {
    uint32_t offset = 0;
    uint32_t length = 0;
    int16_t stringMask = -1;  // for function names: unknown until first used
};
struct Texts {
    Text entries[textCapacity + 1];
    uint32_t count = 0;  // numbers given since the last reset
    char arena[arenaCapacity];
    uint32_t arenaUsed = 0;
    struct Seen {
        const char* text;
        uint32_t number;
        bool constant;   // the text lies in the plugin's read-only data
    } slots[slotCount];  // the text last seen at each hashed address
};
Texts* texts = nullptr;

// The texts of the engine calls made from each place in the plugin: the
// class and function names are the plugin's constants, known by address.
// A new numbering of the texts (a new generation) makes them unknown again.
constexpr uint32_t callSiteCount = 256;
struct CallSite {
    const char* className = nullptr;
    const char* functionName = nullptr;
    uint32_t classText = 0, functionText = 0;
    uint8_t mask = 0;
    uint32_t generation = 0;
};
CallSite callSites[callSiteCount];
uint32_t textsGeneration = 1;

// The read-only sections of the plugin's image.
constexpr int rangeCapacity = 8;
struct Range {
    uintptr_t begin = 0, end = 0;
};
Range constantRanges[rangeCapacity];
int constantRangeCount = 0;

bool Constant(const char* text) {
    uintptr_t address = uintptr_t(text);
    for (int i = 0; i < constantRangeCount; ++i)
        if (address >= constantRanges[i].begin && address < constantRanges[i].end) return true;
    return false;
}

uint32_t Slot(const char* text) {
    return uint32_t((uintptr_t(text) >> 2) * 2654435761u) % slotCount;
}

bool Same(uint32_t number, const char* text, size_t length) {
    const Text& entry = texts->entries[number];
    return entry.length == length && std::memcmp(texts->arena + entry.offset, text, length) == 0;
}

uint32_t Define(const char* text, size_t length) {
    if (length > arenaCapacity / 4) length = arenaCapacity / 4;
    if (texts->count == textCapacity || texts->arenaUsed + length > arenaCapacity) ForgetTexts();
    uint32_t number = ++texts->count;
    Text& entry = texts->entries[number];
    entry = Text{texts->arenaUsed, uint32_t(length), -1};
    std::memcpy(texts->arena + entry.offset, text, length);
    texts->arenaUsed += uint32_t(length);
    if (uint8_t* at = Begin(uint32_t(length) + 1 + 2 * longestVarint)) {
        at = PutVarint(PutVarint(PutByte(at, TraceFormat::textDefinition), number),
                       uint32_t(length));
        std::memcpy(at, text, length);
        End(at + length);
    }
    return number;
}

}  // namespace

bool AllocateBuffer() {
    buffer.bytes = static_cast<uint8_t*>(VirtualAlloc(nullptr, bufferCapacity + bufferSlack,
                                                      MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    texts = static_cast<Texts*>(
        VirtualAlloc(nullptr, sizeof(Texts), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    return buffer.bytes && texts;
}

uint32_t TextNumber(const char* text) {
    if (!text) text = "";
    uint32_t slot = Slot(text);
    // A text in the plugin's read-only data never changes: its address alone
    // finds it. Any other text is compared.
    const Texts::Seen& seen = texts->slots[slot];
    if (seen.text == text && seen.constant) return seen.number;
    size_t length = std::strlen(text);
    if (seen.text == text && Same(seen.number, text, length)) return seen.number;
    uint32_t number = 0;
    for (uint32_t i = 1; i <= texts->count && number == 0; ++i)
        if (Same(i, text, length)) number = i;
    if (number == 0) number = Define(text, length);
    texts->slots[slot] = {text, number, Constant(text)};
    return number;
}

uint8_t StringArgumentMask(const char* className, const char* functionName, uint32_t functionText) {
    Text& entry = texts->entries[functionText];
    if (entry.stringMask < 0) {
        entry.stringMask = TakesTextFirst(className, functionName) ? 1 << 1 : 0;
    }
    return uint8_t(entry.stringMask);
}

void CallTexts(const char* className, const char* functionName, uint32_t& classText,
               uint32_t& functionText, uint8_t& mask) {
    CallSite& site = callSites[(uintptr_t(functionName) >> 2) % callSiteCount];
    if (site.functionName == functionName && site.className == className &&
        site.generation == textsGeneration && functionName) {
        classText = site.classText;
        functionText = site.functionText;
        mask = site.mask;
        return;
    }
    classText = TextNumber(className);
    functionText = TextNumber(functionName);
    mask = StringArgumentMask(className, functionName, functionText);
    // Only the plugin's own constant names are known by their addresses.
    if (className && functionName && Constant(className) && Constant(functionName))
        site = {className, functionName, classText, functionText, mask, textsGeneration};
}

void ForgetTexts() {
    ++textsGeneration;
    texts->count = 0;
    texts->arenaUsed = 0;
    std::memset(texts->slots, 0, sizeof texts->slots);
}

void NoteConstantTexts(void* module) {
    auto* base = static_cast<uint8_t*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    constantRangeCount = 0;
    for (int i = 0; i < nt->FileHeader.NumberOfSections && constantRangeCount < rangeCapacity;
         ++i, ++section) {
        if (section->Characteristics & IMAGE_SCN_MEM_WRITE) continue;
        uintptr_t begin = uintptr_t(base + section->VirtualAddress);
        constantRanges[constantRangeCount++] = {begin, begin + section->Misc.VirtualSize};
    }
}

const uint8_t* BufferBytes() { return buffer.bytes; }
uint32_t WholeBytes() { return buffer.blockStart; }

void DropWholeBytes() {
    uint32_t partial = buffer.used - buffer.blockStart;
    std::memmove(buffer.bytes, buffer.bytes + buffer.blockStart, partial);
    buffer.used = partial;
    buffer.blockStart = 0;
}

void BeginBlock(uint32_t pass, uint32_t sinceLoadMs) {
    buffer.blockStart = buffer.used;
    buffer.overflowed = false;
    uint8_t* at = Begin(lengthBytes + 2 * longestVarint);
    if (at) End(PutVarint(PutVarint(at + lengthBytes, pass), sinceLoadMs));
}

void CloseBlock() {
    uint32_t start = buffer.blockStart;
    if (buffer.overflowed) {
        // A pass too long for the buffer is left out: its number is
        // missing from the file, where a replay stops. The texts it defined
        // are defined again.
        buffer.used = start;
        buffer.overflowed = false;
        ForgetTexts();
        return;
    }
    uint32_t length = buffer.used - start - lengthBytes;
    std::memcpy(buffer.bytes + start, &length, lengthBytes);
    if (buffer.used + checksumBytes > bufferCapacity) {
        buffer.used = start;
        return;
    }
    // The checksum is filled in by SealWholeBlocks, before the file gets it.
    buffer.used += checksumBytes;
    buffer.blockStart = buffer.used;
}

void SealWholeBlocks() {
    uint32_t at = 0;
    while (at < buffer.blockStart) {
        uint32_t length;
        std::memcpy(&length, buffer.bytes + at, lengthBytes);
        uint8_t* payload = buffer.bytes + at + lengthBytes;
        uint32_t crc = TraceFormat::Crc32(payload, length);
        std::memcpy(payload + length, &crc, checksumBytes);
        at += lengthBytes + length + checksumBytes;
    }
}

}  // namespace Recorder::Internal
