#include "recorder/TraceFormat.h"

namespace TraceFormat {

namespace {

// The reflected polynomial of zip's CRC-32.
constexpr uint32_t polynomial = 0xEDB88320u;

// entries[0] is the table of one byte; entries[k][i] carries entries[0][i] on
// over k more zero bytes, so that four bytes are taken at a time.
struct Table {
    uint32_t entries[4][256];
    constexpr Table() : entries{} {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1u) ? (value >> 1) ^ polynomial : value >> 1;
            entries[0][i] = value;
        }
        for (int k = 1; k < 4; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                entries[k][i] = (entries[k - 1][i] >> 8) ^ entries[0][entries[k - 1][i] & 0xFFu];
    }
};

constexpr Table table;

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        crc ^= uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
               uint32_t(bytes[i + 3]) << 24;
        crc = table.entries[3][crc & 0xFFu] ^ table.entries[2][(crc >> 8) & 0xFFu] ^
              table.entries[1][(crc >> 16) & 0xFFu] ^ table.entries[0][crc >> 24];
    }
    for (; i < count; ++i) crc = table.entries[0][(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace TraceFormat
