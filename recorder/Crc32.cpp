#include "recorder/TraceFormat.h"

namespace TraceFormat {

namespace {

// The reflected polynomial of zip's CRC-32.
constexpr uint32_t polynomial = 0xEDB88320u;

struct Table {
    uint32_t entries[256];
    constexpr Table() : entries{} {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1u) ? (value >> 1) ^ polynomial : value >> 1;
            entries[i] = value;
        }
    }
};

constexpr Table table;

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) crc = table.entries[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace TraceFormat
