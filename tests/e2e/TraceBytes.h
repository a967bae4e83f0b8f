// Trace files of the trace build as bytes, for tests that record, change and
// replay them: the blocks, a block's checksum made to fit again, and a trace
// written event by event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/HostRun.h"

namespace E2e {

// Records a run of the sandbox with `plugin` in work\game; the folder the trace
// is written in (game\asi\).
std::string Record(const TempFolder& work, const std::string& plugin,
                   const std::vector<std::string>& run);

// Records a soak with `plugin` in work\game, a pass each 20 ms, and kills the
// sandbox `playMs` after its trace file appeared: the path of a copy of the
// trace as the kill left it (empty, with a test failure, when none appeared).
std::string RecordKilled(const TempFolder& work, const std::string& plugin, DWORD playMs);

std::string Bytes(const std::string& path);

// Where each block begins: the header's first, then each pass's; the end
// block that a trace of the recorder ends in is not among them.
std::vector<size_t> BlockStarts(const std::string& bytes);
// Where the trace's end block begins; npos when it has none.
size_t EndBlockStart(const std::string& bytes);
// Where each block ends.
std::vector<size_t> BlockEnds(const std::string& bytes);
// Writes the checksum of the block at `start` for the bytes it holds now.
void RefitBlock(std::string& bytes, size_t start);

// The first number a pattern's group catches in a text; -1 when none.
int Number(const std::string& text, const std::string& pattern);
// The passes an equal replay replayed ("replayed N passes ...: identical"); -1 when none.
int Replayed(const std::string& out);

// A trace written event by event, as the recorder writes one.
class TraceWriter {
public:
    // The header of a file that begins at the load, of plugin `version`, in
    // trace format `format` (1: without the passes' times).
    explicit TraceWriter(const std::string& version, uint16_t format = 2);
    void BeginPass(uint32_t number, uint32_t sinceLoadMs);
    void Register();
    void Native(const std::string& className, const std::string& function,
                const std::vector<uint32_t>& words, uint8_t stringMask, uint32_t result);
    uint32_t Create(const std::string& text, uint32_t handle);
    void Free(uint32_t handle);
    void Wait(int32_t milliseconds);
    void EndPass();
    const std::string& Bytes() const { return bytes; }

private:
    uint32_t Text(const std::string& text);
    void Varint(uint64_t value);
    void Block(const std::string& payload);
    uint16_t format;
    std::string bytes, payload;
    std::vector<std::string> texts;
};

}  // namespace E2e
