/*
 * Helps the end-to-end tests get trace files and take them apart. Some functions run the sandbox
 * through RunHost or HostProcess and hand back a folder or a path. Others treat a trace as a
 * string: a magic, then blocks of a 4-byte length, a payload and the payload's 4-byte CRC-32;
 * BlockStarts walks the length words, and BlockEnds builds on it. TraceWriter makes such bytes
 * itself, by BeginPass, the events and EndPass in that order, with text numbers kept for the whole
 * file.
 */
#include "tests/e2e/TraceBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>

#include "recorder/TraceFormat.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace E2e {

std::string Record(const TempFolder& work, const std::string& plugin,
                   const std::vector<std::string>& run) {
    std::string game = work.Path() + "game";
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--plugin", plugin, "--game", game});
    HostResult result = RunHost(work, args);
    EXPECT_EQ(result.exitCode, 0u) << result.out << result.err;
    return game + "\\asi\\";
}

std::string RecordKilled(const TempFolder& work, const std::string& plugin, DWORD playMs) {
    std::string game = work.Path() + "game";
    std::string trace = game + "\\asi\\brawlrune-trace.log";
    HostProcess host(work, {"--soak", "100000", "--engine", SlowPassesEngine(), "--plugin", plugin,
                            "--game", game});
    EXPECT_TRUE(host.Started());
    // A function that returns a value cannot use ASSERT_TRUE, which returns nothing, so the failed
    // start is tested a second time to leave.
    if (!host.Started()) return "";
    // The header is written at the end of the first pass.
    for (int wait = 0; wait < 200 && Bytes(trace).empty(); ++wait) Sleep(50);
    // Bytes gives an empty string for a file that cannot be opened as well as for an empty one, so
    // the poll above covers both, for 200 waits of 50 ms, 10 s in all.
    if (Bytes(trace).empty()) {
        ADD_FAILURE() << "no trace appeared: " << host.ErrSoFar();
        return "";
    }
    Sleep(playMs);
    // TerminateProcess runs none of the sandbox's own closing code and may return before the
    // process is gone, so the wait precedes the copy.
    TerminateProcess(host.Handle(), 1);
    host.Wait();
    return work.Write("killed.log", Bytes(trace));
}

std::string Bytes(const std::string& path) {
    std::ifstream file(Stage::Utf16(path).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

size_t EndBlockStart(const std::string& bytes) {
    if (bytes.size() < sizeof TraceFormat::magic + 2 * TraceFormat::endBlockBytes)
        return std::string::npos;
    size_t start = bytes.size() - TraceFormat::endBlockBytes;
    TraceFormat::EndBlock end;
    uint32_t length;
    std::memcpy(&length, bytes.data() + start, 4);
    const auto* payload = reinterpret_cast<const uint8_t*>(bytes.data()) + start + 4;
    uint32_t crc;
    std::memcpy(&crc, payload + TraceFormat::endPayloadBytes, 4);
    // Length, checksum and payload must all fit: the last bytes of a cut trace can be anything,
    // and only a match in all three counts as an end block.
    bool whole = length == TraceFormat::endPayloadBytes &&
                 TraceFormat::Crc32(payload, TraceFormat::endPayloadBytes) == crc;
    return whole && TraceFormat::ReadEndPayload(payload, length, end) ? start : std::string::npos;
}

std::vector<size_t> BlockStarts(const std::string& bytes) {
    std::vector<size_t> starts;
    size_t at = sizeof TraceFormat::magic;
    size_t endBlock = EndBlockStart(bytes);
    // Without an end block this is npos, which no offset here equals, and the walk ends at the
    // first block that runs past the file. With an 8-byte magic, a header payload of 50 bytes puts
    // the next block at 8 + 4 + 50 + 4 = 66.
    while (at + 4 <= bytes.size() && at != endBlock) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at, 4);
        if (at + 4 + length + 4 > bytes.size()) break;
        starts.push_back(at);
        at += 4 + length + 4;
    }
    return starts;
}

std::vector<size_t> BlockEnds(const std::string& bytes) {
    std::vector<size_t> ends;
    for (size_t start : BlockStarts(bytes)) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + start, 4);
        ends.push_back(start + 4 + length + 4);
    }
    return ends;
}

void RefitBlock(std::string& bytes, size_t start) {
    uint32_t length;
    std::memcpy(&length, bytes.data() + start, 4);
    // The length word is taken as it stands and is not covered by the checksum.
    uint32_t crc =
        TraceFormat::Crc32(reinterpret_cast<const uint8_t*>(bytes.data()) + start + 4, length);
    std::memcpy(bytes.data() + start + 4 + length, &crc, 4);
}

int Number(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) return -1;
    return std::stoi(match[1]);
}

int Replayed(const std::string& out) {
    // The match needs the line to end right after "identical", so a replay that stops at a damaged
    // pass gives -1.
    return Number(out,
                  "replayed (\\d+) pass(?:es)?(?: \\(\\d+ to \\d+\\))?, \\d+ calls?, "
                  "simulated time \\d+ ms: identical\n");
}

TraceWriter::TraceWriter(const std::string& version, uint16_t traceFormat) : format(traceFormat) {
    bytes.assign(TraceFormat::magic, sizeof TraceFormat::magic);
    auto fixed = [&](uint64_t value, int count) {
        for (int i = 0; i < count; ++i) payload += char(value >> (8 * i));
    };
    fixed(format, 2);
    for (const std::string& text : {version, std::string("written by a test")}) {
        Varint(text.size());
        payload += text;
    }
    fixed(0, 8);  // session start
    fixed(0, 8);  // file start
    Varint(0);    // file index
    Varint(1);    // first pass
    fixed(1, 1);  // begins at the load
    fixed(0, 4 + 4 + 1);
    Varint(0);  // settings reads
    Block(payload);
}

void TraceWriter::Varint(uint64_t value) {
    // Low seven bits first, the high bit marking that more follow: 300 becomes AC 02.
    while (value >= 0x80) {
        payload += char(value | 0x80);
        value >>= 7;
    }
    payload += char(value);
}

void TraceWriter::Block(const std::string& block) {
    uint32_t length = uint32_t(block.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes += block;
    uint32_t crc = TraceFormat::Crc32(reinterpret_cast<const uint8_t*>(block.data()), length);
    bytes.append(reinterpret_cast<const char*>(&crc), 4);
    // Cleared last, because EndPass and the constructor pass payload itself as the block.
    payload.clear();
}

uint32_t TraceWriter::Text(const std::string& text) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return uint32_t(i + 1);
    texts.push_back(text);
    payload += char(TraceFormat::textDefinition);
    Varint(texts.size());
    Varint(text.size());
    payload += text;
    return uint32_t(texts.size());
}

void TraceWriter::BeginPass(uint32_t number, uint32_t sinceLoadMs) {
    payload.clear();
    Varint(number);
    if (format >= 2) Varint(sinceLoadMs);
}

void TraceWriter::Register() {
    payload += char(TraceFormat::registerPlugin);
    Varint(0x10000000);
}

void TraceWriter::Native(const std::string& className, const std::string& function,
                         const std::vector<uint32_t>& words, uint8_t stringMask, uint32_t result) {
    // Both texts come before the tag, since Text may write a definition event into payload, which
    // must not land inside this event.
    uint32_t classText = Text(className), functionText = Text(function);
    payload += char(TraceFormat::nativeCall);
    Varint(classText);
    Varint(functionText);
    Varint(uint32_t(words.size()) << 1);  // zigzag
    payload += char(stringMask);
    for (uint32_t word : words) Varint(word);
    Varint(result);
}

uint32_t TraceWriter::Create(const std::string& text, uint32_t handle) {
    uint32_t number = Text(text);
    payload += char(TraceFormat::stringCreate);
    Varint(number);
    Varint(handle);
    return handle;
}

void TraceWriter::Free(uint32_t handle) {
    payload += char(TraceFormat::stringFree);
    Varint(handle);
}

void TraceWriter::Wait(int32_t milliseconds) {
    payload += char(TraceFormat::wait);
    // Zigzag keeps small negative numbers short: 0, -1 and 1 become 0, 1 and 2.
    Varint((uint32_t(milliseconds) << 1) ^ uint32_t(milliseconds >> 31));
}

void TraceWriter::EndPass() { Block(payload); }

}  // namespace E2e
