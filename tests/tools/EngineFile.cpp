/*
 * Finds and changes fields of a Windows library held as a plain byte vector. LayoutOf reads the
 * headers once into a Layout, and the export helpers use its section list to turn image addresses
 * into file offsets. A Layout is a snapshot: after a change to the headers it has to be taken
 * again. Fields are reached through at(), so an offset past the end throws std::out_of_range, and
 * lookups that find nothing throw std::runtime_error.
 */
#include "tests/tools/EngineFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace EngineFile {

// Byte offsets inside the export directory: how many names there are, then the image addresses of
// the name array and of the ordinal array.
constexpr size_t exportNameCount = 24, exportNames = 32, exportOrdinals = 36;

Bytes Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that does not open and one of no bytes both end here.
    if (bytes.empty()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Assembled byte by byte, low byte first, so the offset needs no alignment.
uint32_t Get32(const Bytes& bytes, size_t at) {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 |
           uint32_t(bytes.at(at + 2)) << 16 | uint32_t(bytes.at(at + 3)) << 24;
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
}

void Put16(Bytes& bytes, size_t at, uint16_t value) {
    bytes.at(at) = uint8_t(value);
    bytes.at(at + 1) = uint8_t(value >> 8);
}

Layout LayoutOf(const Bytes& bytes) {
    Layout layout{};
    layout.peHeader = Get32(bytes, 0x3C);
    layout.fileHeader = layout.peHeader + 4;
    layout.optional = layout.fileHeader + 20;
    // The count has 16 bits; the mask drops the two bytes of the next field that Get32 reads along
    // with it.
    uint32_t sectionCount = Get32(bytes, layout.fileHeader + 2) & 0xFFFF;
    // The section table starts where the optional header ends, by the size the file header gives.
    layout.sectionTable = layout.optional + (Get32(bytes, layout.fileHeader + 16) & 0xFFFF);
    for (uint32_t i = 0; i < sectionCount; ++i) {
        size_t entry = layout.sectionTable + i * 40;
        std::string name(reinterpret_cast<const char*>(&bytes.at(entry)), 8);
        // A name of fewer than 8 characters is padded with zeros; one of 8 has no terminator, and
        // find then gives npos, which keeps it whole.
        name = name.substr(0, name.find('\0'));
        layout.sections.push_back({name, Get32(bytes, entry + 12), Get32(bytes, entry + 8),
                                   Get32(bytes, entry + 16), Get32(bytes, entry + 20)});
    }
    // The first data directory lies at 96 in a 32-bit optional header but at 112 in a 64-bit one,
    // so this holds for 32-bit files.
    layout.exportAddress = Get32(bytes, layout.optional + 96);
    return layout;
}

const Section& SectionNamed(const Layout& layout, const std::string& name) {
    for (const Section& section : layout.sections)
        if (section.name == name) return section;
    throw std::runtime_error("no section " + name);
}

size_t OffsetOf(const Layout& layout, uint32_t address) {
    // The raw size bounds the match, as memory beyond it has no bytes in the file. With a section
    // at 0x1000 stored at 0x200, address 0x1010 gives 0x210.
    for (const Section& section : layout.sections)
        if (address >= section.address && address - section.address < section.rawSize)
            return section.rawOffset + (address - section.address);
    throw std::runtime_error("no file offset for address " + std::to_string(address));
}

size_t ExportField(const Layout& layout, size_t field) {
    return OffsetOf(layout, layout.exportAddress) + field;
}

size_t NameEntry(const Bytes& bytes, const Layout& layout, uint32_t position) {
    return OffsetOf(layout, Get32(bytes, ExportField(layout, exportNames))) + position * 4;
}

size_t OrdinalEntry(const Bytes& bytes, const Layout& layout, uint32_t position) {
    return OffsetOf(layout, Get32(bytes, ExportField(layout, exportOrdinals))) + position * 2;
}

// Searches from the front, so it finds names in an unsorted table too. The result indexes the name
// and ordinal arrays, not the functions.
uint32_t NamePosition(const Bytes& bytes, const Layout& layout, const std::string& name) {
    uint32_t count = Get32(bytes, ExportField(layout, exportNameCount));
    for (uint32_t i = 0; i < count; ++i) {
        size_t text = OffsetOf(layout, Get32(bytes, NameEntry(bytes, layout, i)));
        if (std::string(reinterpret_cast<const char*>(&bytes.at(text))) == name) return i;
    }
    throw std::runtime_error("no export named " + name);
}

// The headers end at 0x170: file header at 0x44, optional header at 0x58, one section entry of 40
// bytes at 0x148. The section's data fills 0x200 to 0x400. Fields not set here stay zero.
Bytes SixtyFourBitLibrary() {
    Bytes bytes(0x400);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, 0x40);
    Put32(bytes, 0x40, 0x00004550);
    size_t header = 0x44, optional = header + 20;
    Put16(bytes, header, 0x8664);       // machine: x64
    Put16(bytes, header + 2, 1);        // one section
    Put16(bytes, header + 16, 240);     // the PE32+ optional header
    Put16(bytes, header + 18, 0x2022);  // an executable library for large addresses
    Put16(bytes, optional, 0x020B);
    // The base has 64 bits; the next line writes its upper half.
    Put32(bytes, optional + 24, 0x80000000);  // image base 0x180000000
    Put32(bytes, optional + 28, 1);
    Put32(bytes, optional + 32, 0x1000);  // section alignment
    Put32(bytes, optional + 36, 0x200);   // file alignment
    Put16(bytes, optional + 48, 6);       // subsystem version
    Put32(bytes, optional + 56, 0x2000);  // image size
    Put32(bytes, optional + 60, 0x200);   // headers size
    Put16(bytes, optional + 68, 2);       // subsystem: GUI
    Put32(bytes, optional + 108, 16);     // data directories
    size_t section = optional + 240;
    std::copy_n(".text", 5, &bytes[section]);
    Put32(bytes, section + 8, 0x10);
    Put32(bytes, section + 12, 0x1000);
    Put32(bytes, section + 16, 0x200);
    Put32(bytes, section + 20, 0x200);
    Put32(bytes, section + 36, 0x60000020);  // code, readable, executable
    bytes[0x200] = 0xC3;                     // ret
    return bytes;
}

}  // namespace EngineFile
