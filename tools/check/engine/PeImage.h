// A Windows library's file seen as the loader maps it into memory, read from
// its bytes without loading it: the headers the loader refuses, the sections
// at their addresses (raw data from the file, the rest of each section zero)
// and the data directories. Every read is checked against the file's size
// and the sections' extents, so a damaged file never causes a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Check {

// Why the loader refuses a file, if it does.
enum class PeRefusal {
    None,
    Empty,
    NotWindows,      // no DOS or PE signature
    SixtyFourBit,    // a PE32+ image or a 64-bit processor
    OtherProcessor,  // a 32-bit image for another processor than x86
    DamagedHeaders,  // headers or section table the loader does not accept
    CutShort,        // a header or a section's data lies beyond the file's end
};

struct PeSection {
    uint32_t address;   // of its first byte in the mapped image
    uint64_t span;      // bytes mapped, whole pages (4 GB at most)
    uint32_t fileSize;  // bytes taken from the file, from fileOffset: the raw size aligned
    uint32_t fileOffset;
};

struct PeImage {
    const uint8_t* data = nullptr;
    size_t size = 0;
    PeRefusal refusal = PeRefusal::None;
    uint32_t headersSize = 0;  // bytes of the file mapped at address 0
    std::vector<PeSection> sections;
    uint32_t exportAddress = 0, exportSize = 0;
    uint32_t importAddress = 0, importSize = 0;
};

PeImage ReadPeImage(const uint8_t* data, size_t size);

// The byte, word or double word at `address` of the mapped image; false
// where nothing is mapped.
bool ImageByte(const PeImage& image, uint64_t address, uint8_t& value);
bool ImageWord(const PeImage& image, uint64_t address, uint16_t& value);
bool ImageDword(const PeImage& image, uint64_t address, uint32_t& value);
// The NUL-terminated text at `address`; false where it runs out of the image.
bool ImageText(const PeImage& image, uint64_t address, std::string& text);
// strcmp of the text at `address` with `name`: <0, 0 or >0 in `order`;
// false where the text runs out of the image before it differs or ends.
bool CompareImageText(const PeImage& image, uint64_t address, const std::string& name, int& order);

}  // namespace Check
