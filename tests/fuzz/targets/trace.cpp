// The trace file: the replay's reading of a brawlrune-trace.log, --calls, --answers.
// Its header and its passes, and the decoding that --calls and --answers do
// of what it read. The first byte of the input is no part of the file: when it is odd,
// each block's checksum is made right before the file is read, so that the
// fuzzer gets past the checksums into the payloads.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "recorder/TraceFormat.h"
#include "sandbox/replay/ReplayEngine.h"
#include "sandbox/replay/ReplayRun.h"
#include "sandbox/replay/TraceReader.h"
#include "sandbox/sim/World.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The whole blocks after the magic; with `mend`, each one's checksum made right.
size_t Blocks(std::vector<uint8_t>& file, bool mend) {
    size_t count = 0;
    for (size_t at = sizeof TraceFormat::magic; file.size() - at >= 8;) {
        uint32_t length = 0;
        std::memcpy(&length, &file[at], 4);
        if (length > TraceFormat::largestPass || length > file.size() - at - 8) break;
        if (mend) {
            uint32_t crc = TraceFormat::Crc32(&file[at + 4], length);
            std::memcpy(&file[at + 4 + length], &crc, 4);
        }
        at += 8 + size_t(length);
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    size_t blocks = file.size() >= sizeof TraceFormat::magic ? Blocks(file, data[0] & 1) : 0;
    std::string path = Fuzz::WriteFile("brawlrune-trace.log", file.data(), file.size());

    Replay::TraceReader reader;
    if (!reader.Open(path)) {
        Fuzz::Require(!reader.Problem().empty(), "a trace that cannot be replayed says why");
        return 0;
    }
    Fuzz::Require(blocks >= 1, "an opened trace has its header block");
    // --calls: each pass's calls shown as the replay shows them.
    Sim::World world;
    std::map<uint32_t, std::string> texts;
    Replay::RecordedPass pass;
    size_t passes = 0;
    uint32_t expected = reader.Header().firstPass;
    while (reader.Next(pass)) {
        ++passes;
        Fuzz::Require(passes < blocks, "no more passes than the file has blocks after its header");
        Fuzz::Require(pass.number == expected++, "passes follow one another");
        for (const Replay::Event& event : pass.events) {
            if (event.tag == TraceFormat::stringCreate) texts[event.handle] = event.text;
            if (!event.IsCall()) continue;
            Fuzz::Require(event.words.size() <= 8, "eight argument words at most");
            std::string shown = Replay::Record(event, texts).Describe(world);
            Fuzz::Require(!shown.empty(), "every call is shown");
        }
    }
    // --answers, over the same file from its start.
    Replay::TraceReader again;
    Fuzz::Require(again.Open(path), "a trace opens twice alike");
    std::string answers = Fuzz::WriteFile("answers.txt", nullptr, 0);
    Platform::CFile sink(std::fopen(answers.c_str(), "w"));
    Fuzz::Require(sink.IsOpen(), "the answers can be written");
    Replay::PrintAnswers(again, Stage::PassRange{}, sink.get());
    return 0;
}
