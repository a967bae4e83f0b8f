// The parts of the trace format that the recorder writes and the replay
// reads with the same code: the end block, and the header's session start.
#include "recorder/TraceFormat.h"

#include <cstring>

namespace TraceFormat {

namespace {

constexpr size_t lengthBytes = 4, formatBytes = 2;

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t U32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

void PutEndBlock(uint8_t* at, const EndBlock& end) {
    PutU32(at, endPayloadBytes);
    uint8_t* payload = at + lengthBytes;
    payload[0] = 0;  // the pass number no pass has
    payload[1] = end.reason;
    PutU32(payload + 2, end.pass);
    PutU32(payload + 6, end.error);
    PutU32(payload + endPayloadBytes, Crc32(payload, endPayloadBytes));
}

bool ReadEndPayload(const uint8_t* payload, size_t length, EndBlock& end) {
    if (length != endPayloadBytes || payload[0] != 0 || payload[1] > stoppedWriteError)
        return false;
    end.reason = EndReason(payload[1]);
    end.pass = U32(payload + 2);
    end.error = U32(payload + 6);
    return true;
}

bool IsStop(EndReason reason) { return reason >= stoppedDiskFull; }

const char* StopCause(EndReason reason) {
    switch (reason) {
    case stoppedDiskFull: return "the disk was full";
    case stoppedNoRight: return "there was no right to write the trace in its folder";
    case stoppedAtBound: return "the trace files took all the room they may take";
    case stoppedWriteError: return "Windows refused to write the trace";
    default: return "it did not stop";
    }
}

uint64_t SessionStartInHeader(const uint8_t* bytes, size_t count) {
    size_t at = sizeof magic + lengthBytes + formatBytes;
    if (count < at || std::memcmp(bytes, magic, sizeof magic) != 0) return 0;
    // The plugin version and the build, each a varint length and its bytes.
    for (int text = 0; text < 2; ++text) {
        uint64_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (at >= count || shift > 28) return 0;
            uint8_t byte = bytes[at++];
            length |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        if (length > count - at) return 0;
        at += size_t(length);
    }
    if (count - at < 8) return 0;
    uint64_t start = 0;
    for (int i = 0; i < 8; ++i) start |= uint64_t(bytes[at + size_t(i)]) << (8 * i);
    return start;
}

}  // namespace TraceFormat
