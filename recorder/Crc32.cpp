#include "recorder/TraceFormat.h"

namespace TraceFormat {

namespace {

// The reflected polynomial of zip's CRC-32.
constexpr uint32_t polynomial = 0xEDB88320u;
// The bytes taken at a time.
constexpr int sliceBytes = 16;

// entries[0] is the table of one byte; entries[k][i] carries entries[0][i] on
// over k more zero bytes, so that sixteen bytes are taken at a time: the
// write-out of a second's passes sums every byte of them on the game's thread,
// and this takes a third of the time four at a time do.
struct Table {
    uint32_t entries[sliceBytes][256];
    constexpr Table() : entries{} {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1u) ? (value >> 1) ^ polynomial : value >> 1;
            entries[0][i] = value;
        }
        for (int k = 1; k < sliceBytes; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                entries[k][i] = (entries[k - 1][i] >> 8) ^ entries[0][entries[k - 1][i] & 0xFFu];
    }
};

constexpr Table table;

uint32_t Word(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + sliceBytes <= count; i += sliceBytes) {
        uint32_t w0 = crc ^ Word(bytes + i), w1 = Word(bytes + i + 4), w2 = Word(bytes + i + 8),
                 w3 = Word(bytes + i + 12);
        const auto& t = table.entries;
        crc = t[15][w0 & 0xFFu] ^ t[14][(w0 >> 8) & 0xFFu] ^ t[13][(w0 >> 16) & 0xFFu] ^
              t[12][w0 >> 24] ^ t[11][w1 & 0xFFu] ^ t[10][(w1 >> 8) & 0xFFu] ^
              t[9][(w1 >> 16) & 0xFFu] ^ t[8][w1 >> 24] ^ t[7][w2 & 0xFFu] ^
              t[6][(w2 >> 8) & 0xFFu] ^ t[5][(w2 >> 16) & 0xFFu] ^ t[4][w2 >> 24] ^
              t[3][w3 & 0xFFu] ^ t[2][(w3 >> 8) & 0xFFu] ^ t[1][(w3 >> 16) & 0xFFu] ^
              t[0][w3 >> 24];
    }
    for (; i < count; ++i) crc = table.entries[0][(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace TraceFormat
