// An engine file's bytes and where its headers and export table lie, read
// here on their own (not by the check's reader), to damage copies of a sound
// engine one field or region at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EngineFile {

using Bytes = std::vector<uint8_t>;

Bytes Read(const std::string& path);
void Write(const std::string& path, const Bytes& bytes);

uint32_t Get32(const Bytes& bytes, size_t at);
void Put32(Bytes& bytes, size_t at, uint32_t value);
void Put16(Bytes& bytes, size_t at, uint16_t value);

struct Section {
    std::string name;
    uint32_t address, virtualSize, rawSize, rawOffset;
};

// File offsets of the headers' parts.
struct Layout {
    size_t peHeader;    // "PE\0\0"
    size_t fileHeader;  // machine, section count, ..., optional header size
    size_t optional;    // the optional header
    size_t sectionTable;
    std::vector<Section> sections;
    uint32_t exportAddress;
};

Layout LayoutOf(const Bytes& bytes);
const Section& SectionNamed(const Layout& layout, const std::string& name);
// The file offset of an image address.
size_t OffsetOf(const Layout& layout, uint32_t address);

// File offsets into the export directory and its arrays.
size_t ExportField(const Layout& layout, size_t field);
size_t NameEntry(const Bytes& bytes, const Layout& layout, uint32_t position);     // names[i]
size_t OrdinalEntry(const Bytes& bytes, const Layout& layout, uint32_t position);  // ordinals[i]
// The name table's position of an exported name.
uint32_t NamePosition(const Bytes& bytes, const Layout& layout, const std::string& name);

// A minimal 64-bit (PE32+, x64) library of one section and no exports.
Bytes SixtyFourBitLibrary();

}  // namespace EngineFile
