#include "tools/check/engine/PeImage.h"

namespace Check {

namespace {

constexpr uint16_t dosSignature = 0x5A4D;     // "MZ"
constexpr uint32_t peSignature = 0x00004550;  // "PE\0\0"
constexpr size_t dosHeaderSize = 64;
constexpr size_t peOffsetField = 0x3C;
// A PE header offset up to this far counts as real: a file too short to
// hold it was cut short, not some other kind of file.
constexpr uint64_t plausiblePeOffset = 0x10000;
constexpr size_t fileHeaderSize = 20;
constexpr uint16_t machineI386 = 0x014C;
constexpr uint16_t sixtyFourBitMachines[] = {0x0200, 0x8664, 0xAA64};  // IA-64, x64, ARM64
constexpr uint16_t magicPe32 = 0x010B;
constexpr uint16_t magicPe32Plus = 0x020B;
constexpr size_t fileAlignmentField = 36;
constexpr size_t imageSizeField = 56;
constexpr size_t headersSizeField = 60;
constexpr size_t directoryCountField = 92;
constexpr size_t directoriesField = 96;
constexpr size_t directorySize = 8;
constexpr uint32_t exportDirectory = 0, importDirectory = 1;
constexpr size_t sectionHeaderSize = 40;
constexpr uint64_t page = 0x1000;

uint16_t Word(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t Dword(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
uint64_t WholePages(uint64_t bytes) { return (bytes + page - 1) / page * page; }

// A section's raw size as the loader takes it: rounded up to the file
// alignment, when that is a power of two (the loader refuses the others).
// Windows maps that whole block from the file; Wine maps whole pages of the
// file, more than Windows where the block ends inside a page, and the check
// follows Windows.
constexpr uint32_t rawPointerUnit = 512;

uint64_t AlignedRawSize(uint32_t rawSize, uint32_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return rawSize;
    return (uint64_t(rawSize) + alignment - 1) / alignment * alignment;
}

bool Holds(size_t size, uint64_t offset, uint64_t length) {
    return offset <= size && length <= size - offset;
}

PeImage Refused(PeImage image, PeRefusal why) {
    image.refusal = why;
    image.sections.clear();
    return image;
}

// The section table at `table`: each section's place in the image and in
// the file; the refusal when the loader would refuse it.
PeRefusal ReadSections(PeImage& image, uint64_t table, uint16_t sectionCount, uint64_t imageSpan,
                       uint32_t fileAlignment) {
    const uint8_t* data = image.data;
    size_t size = image.size;
    if (!Holds(size, table, uint64_t(sectionCount) * sectionHeaderSize)) return PeRefusal::CutShort;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint8_t* entry = data + table + uint64_t(i) * sectionHeaderSize;
        uint32_t virtualSize = Dword(entry + 8), address = Dword(entry + 12);
        uint32_t rawSize = Dword(entry + 16), rawOffset = Dword(entry + 20);
        // The loader reads a section's raw data from its pointer rounded down
        // to a whole sector, whatever the pointer says past that; an image of
        // a smaller file alignment it maps as the file lies.
        if (fileAlignment >= rawPointerUnit) rawOffset &= ~(rawPointerUnit - 1);
        // A section of no virtual size spans its raw data.
        uint64_t span = WholePages(virtualSize ? virtualSize : rawSize);
        if (uint64_t(address) + span > imageSpan) return PeRefusal::DamagedHeaders;
        uint64_t fromFile = rawSize < span ? rawSize : span;
        if (fromFile > 0 && !Holds(size, rawOffset, fromFile)) return PeRefusal::CutShort;
        uint64_t aligned = AlignedRawSize(rawSize, fileAlignment);
        if (fromFile > 0) fromFile = aligned < span ? aligned : span;
        image.sections.push_back({address, span, uint32_t(fromFile), rawOffset});
    }
    return PeRefusal::None;
}

// The export and import directories of the optional header at `fields`;
// a directory the header does not hold stays empty.
void ReadDirectories(PeImage& image, const uint8_t* fields, uint16_t optionalSize) {
    uint32_t directoryCount = Dword(fields + directoryCountField);
    auto directory = [&](uint32_t index, uint32_t& address, uint32_t& length) {
        uint64_t at = directoriesField + uint64_t(index) * directorySize;
        if (index >= directoryCount || at + directorySize > optionalSize) return;
        address = Dword(fields + at);
        length = Dword(fields + at + 4);
    };
    directory(exportDirectory, image.exportAddress, image.exportSize);
    directory(importDirectory, image.importAddress, image.importSize);
}

}  // namespace

PeImage ReadPeImage(const uint8_t* data, size_t size) {
    PeImage image;
    image.data = data;
    image.size = size;
    if (size == 0) return Refused(image, PeRefusal::Empty);
    if (!Holds(size, 0, dosHeaderSize) || Word(data) != dosSignature)
        return Refused(image, PeRefusal::NotWindows);
    uint64_t peOffset = Dword(data + peOffsetField);
    if (!Holds(size, peOffset, 4 + fileHeaderSize + 2))
        return Refused(image,
                       peOffset <= plausiblePeOffset ? PeRefusal::CutShort : PeRefusal::NotWindows);
    if (Dword(data + peOffset) != peSignature) return Refused(image, PeRefusal::NotWindows);

    const uint8_t* header = data + peOffset + 4;
    uint16_t machine = Word(header);
    uint16_t sectionCount = Word(header + 2);
    uint16_t optionalSize = Word(header + 16);
    uint64_t optional = peOffset + 4 + fileHeaderSize;
    uint16_t magic = Word(data + optional);
    for (uint16_t wide : sixtyFourBitMachines)
        if (machine == wide) return Refused(image, PeRefusal::SixtyFourBit);
    if (magic == magicPe32Plus) return Refused(image, PeRefusal::SixtyFourBit);
    if (machine != machineI386) return Refused(image, PeRefusal::OtherProcessor);
    if (magic != magicPe32 || optionalSize < directoriesField)
        return Refused(image, PeRefusal::DamagedHeaders);
    if (!Holds(size, optional, optionalSize)) return Refused(image, PeRefusal::CutShort);
    const uint8_t* fields = data + optional;
    uint64_t imageSpan = WholePages(Dword(fields + imageSizeField));
    image.headersSize = Dword(fields + headersSizeField);
    uint32_t fileAlignment = Dword(fields + fileAlignmentField);

    PeRefusal sections =
        ReadSections(image, optional + optionalSize, sectionCount, imageSpan, fileAlignment);
    if (sections != PeRefusal::None) return Refused(image, sections);
    ReadDirectories(image, fields, optionalSize);
    return image;
}

bool ImageByte(const PeImage& image, uint64_t address, uint8_t& value) {
    if (image.refusal != PeRefusal::None) return false;
    if (address < WholePages(image.headersSize)) {
        value = address < image.headersSize && address < image.size ? image.data[address] : 0;
        return true;
    }
    for (const PeSection& section : image.sections) {
        if (address < section.address || address - section.address >= section.span) continue;
        uint64_t into = address - section.address;
        // Past its data from the file, a section is zero; so is the part
        // of its aligned block that lies past the file's end.
        value = 0;
        uint64_t at = uint64_t(section.fileOffset) + into;
        if (into < section.fileSize && at < image.size) value = image.data[at];
        return true;
    }
    return false;
}

bool ImageWord(const PeImage& image, uint64_t address, uint16_t& value) {
    uint8_t low = 0, high = 0;
    if (!ImageByte(image, address, low) || !ImageByte(image, address + 1, high)) return false;
    value = uint16_t(low | high << 8);
    return true;
}

bool ImageDword(const PeImage& image, uint64_t address, uint32_t& value) {
    uint16_t low = 0, high = 0;
    if (!ImageWord(image, address, low) || !ImageWord(image, address + 2, high)) return false;
    value = uint32_t(low) | uint32_t(high) << 16;
    return true;
}

bool ImageText(const PeImage& image, uint64_t address, std::string& text) {
    text.clear();
    for (uint8_t byte = 0;; ++address) {
        if (!ImageByte(image, address, byte)) return false;
        if (byte == 0) return true;
        text += char(byte);
    }
}

bool CompareImageText(const PeImage& image, uint64_t address, const std::string& name, int& order) {
    for (size_t i = 0;; ++i) {
        uint8_t byte = 0;
        if (!ImageByte(image, address + i, byte)) return false;
        uint8_t wanted = i < name.size() ? uint8_t(name[i]) : 0;
        if (byte != wanted || byte == 0) {
            order = int(byte) - int(wanted);
            return true;
        }
    }
}

}  // namespace Check
