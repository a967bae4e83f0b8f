/*
 * Walks a library's bytes from the DOS header to the PE header, the section table and the export
 * directory, and collects the names that lead to a function. Headers that rule out loading set
 * notLoadable and end the walk; a bad export table sets damagedExports and keeps the names read so
 * far. Tables inside the image are given by load address, so FileOffset turns each address into a
 * file position through the sections, which must therefore be read first. Each length is checked
 * before the bytes are read.
 */
#include "tools/check/PeExports.h"

namespace Check {

namespace {

constexpr uint16_t dosSignature = 0x5A4D;     // "MZ"
constexpr uint32_t peSignature = 0x00004550;  // "PE\0\0"
// The offset field at 0x3C takes four bytes and ends at 64, so a file that holds this header also
// holds that field.
constexpr size_t dosHeaderSize = 64;
constexpr size_t peHeaderOffsetField = 0x3C;
constexpr size_t fileHeaderSize = 20;
constexpr uint16_t machineI386 = 0x014C;
constexpr uint16_t machineAmd64 = 0x8664;
constexpr uint16_t optionalMagicPe32 = 0x010B;
constexpr uint16_t optionalMagicPe32Plus = 0x020B;
constexpr size_t rvaCountField = 92;  // in the PE32 optional header
constexpr size_t dataDirectoriesField = 96;
constexpr size_t dataDirectorySize = 8;
constexpr size_t sectionHeaderSize = 40;
constexpr size_t exportDirectorySize = 40;
constexpr size_t maxNameLength = 256;

// Little-endian reads; the caller has checked the bounds.
uint16_t Word(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
// Each byte is widened before its shift, because a high byte of 0x80 or more shifted by 24 would
// overflow an int. Reading by bytes also works at any alignment.
uint32_t Dword(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The file as bounds-checked reads: offsets are 64-bit so that no sum wraps.
struct File {
    const uint8_t* data;
    size_t size;

    bool Holds(uint64_t offset, uint64_t length) const {
        // Subtracting instead of adding keeps a huge length from wrapping, and the first test
        // keeps the difference from going below zero. In a file of 100 bytes, 4 bytes at 96 fit
        // and 4 at 97 do not.
        return offset <= size && length <= size - offset;
    }
};

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// The file offset of `length` bytes at the address `rva` of the loaded image,
// when they lie in one section's data within the file.
bool FileOffset(const File& file, const std::vector<Section>& sections, uint32_t rva,
                uint64_t length, uint64_t& offset) {
    for (const Section& section : sections) {
        // A section can be larger in memory than in the file. An address in that tail belongs to
        // the section but has no bytes in the file, so the raw-size test below refuses it.
        uint64_t extent =
            section.virtualSize > section.rawSize ? section.virtualSize : section.rawSize;
        if (rva < section.virtualAddress || rva - section.virtualAddress >= extent) continue;
        uint64_t into = rva - section.virtualAddress;
        if (into + length > section.rawSize) return false;
        // With a section at address 0x1000 and file offset 0x400, the address 0x1010 lies 0x10 in
        // and gives 0x410.
        offset = uint64_t(section.rawOffset) + into;
        return file.Holds(offset, length);
    }
    return false;
}

// The NUL-terminated name at `rva`, at most maxNameLength characters.
bool NameAt(const File& file, const std::vector<Section>& sections, uint32_t rva,
            std::string& name) {
    uint64_t offset = 0;
    // The name's length is not known yet, so only its first byte is looked up; after that the
    // file's end and the length limit stop the loop.
    if (!FileOffset(file, sections, rva, 1, offset)) return false;
    name.clear();
    // The limit is inclusive so that the NUL after a name of exactly 256 characters is still
    // reached; a 257th character ends the loop in failure.
    for (uint64_t at = offset; at < file.size && name.size() <= maxNameLength; ++at) {
        if (file.data[at] == 0) return true;
        name += char(file.data[at]);
    }
    return false;
}

void ReadExportTable(const File& file, const std::vector<Section>& sections, uint32_t rva,
                     PeExports& result) {
    uint64_t directory = 0;
    if (!FileOffset(file, sections, rva, exportDirectorySize, directory)) {
        result.damagedExports = "its export table lies outside the file";
        return;
    }
    const uint8_t* at = file.data + directory;
    // The last field read starts at 36 and ends at 40, the size just checked.
    uint32_t functionCount = Dword(at + 20);
    uint32_t nameCount = Dword(at + 24);
    uint32_t functionsRva = Dword(at + 28);
    uint32_t namesRva = Dword(at + 32);
    uint32_t ordinalsRva = Dword(at + 36);
    // A library may export by number only, which is no damage: it simply has no names.
    if (nameCount == 0) return;
    uint64_t names = 0, ordinals = 0, functions = 0;
    // The counts come from the file, so they are widened before multiplying: 0x40000000 names
    // times 4 would be 0 in 32 bits and pass. Success also bounds the loop below by the file's
    // size.
    if (!FileOffset(file, sections, namesRva, uint64_t(nameCount) * 4, names) ||
        !FileOffset(file, sections, ordinalsRva, uint64_t(nameCount) * 2, ordinals) ||
        !FileOffset(file, sections, functionsRva, uint64_t(functionCount) * 4, functions)) {
        result.damagedExports = "its export table is damaged";
        return;
    }
    for (uint32_t i = 0; i < nameCount; ++i) {
        std::string name;
        if (!NameAt(file, sections, Dword(file.data + names + uint64_t(i) * 4), name)) {
            result.damagedExports = "a name in its export table is damaged";
            return;
        }
        // Names and ordinals run in parallel: entry i of the ordinals is the slot of name i in the
        // function table.
        uint16_t index = Word(file.data + ordinals + uint64_t(i) * 2);
        // A name whose function slot is missing or empty leads nowhere.
        if (index >= functionCount || Dword(file.data + functions + uint64_t(index) * 4) == 0)
            continue;
        result.names.push_back(name);
    }
}

}  // namespace

PeExports ReadPeExports(const uint8_t* data, size_t size) {
    PeExports result;
    File file{data, size};
    // An empty file may come with null data, so this must precede the first read.
    if (size == 0) {
        result.notLoadable = "is empty";
        return result;
    }
    if (!file.Holds(0, dosHeaderSize) || Word(data) != dosSignature) {
        result.notLoadable = "is not a Windows library";
        return result;
    }
    uint32_t peOffset = Dword(data + peHeaderOffsetField);
    if (!file.Holds(peOffset, 4 + fileHeaderSize) || Dword(data + peOffset) != peSignature) {
        result.notLoadable = "is not a Windows library";
        return result;
    }
    const uint8_t* header = data + peOffset + 4;
    uint16_t machine = Word(header);
    uint16_t sectionCount = Word(header + 2);
    uint16_t optionalSize = Word(header + 16);
    uint64_t optional = uint64_t(peOffset) + 4 + fileHeaderSize;
    // The magic needs two bytes even when the header claims a size of 0 or 1, hence the separate
    // test.
    if (!file.Holds(optional, 2) || !file.Holds(optional, optionalSize)) {
        result.notLoadable = "is cut short";
        return result;
    }
    uint16_t magic = Word(data + optional);
    // Tested before the processor so that a 64-bit library gets its own message; either sign is
    // enough.
    if (machine == machineAmd64 || magic == optionalMagicPe32Plus) {
        result.notLoadable = "is a 64-bit library; the game needs a 32-bit one";
        return result;
    }
    if (machine != machineI386 || magic != optionalMagicPe32) {
        result.notLoadable = "is not a library for this game's processor";
        return result;
    }
    // This also covers the directory count read further down, which ends at byte 96.
    if (optionalSize < dataDirectoriesField) {
        result.notLoadable = "has damaged headers";
        return result;
    }

    uint64_t sectionTable = optional + optionalSize;
    if (!file.Holds(sectionTable, uint64_t(sectionCount) * sectionHeaderSize)) {
        result.notLoadable = "is cut short";
        return result;
    }
    std::vector<Section> sections;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint8_t* entry = data + sectionTable + uint64_t(i) * sectionHeaderSize;
        // The file stores the virtual size at 8 before the address at 12, while Section wants the
        // address first.
        sections.push_back(
            {Dword(entry + 12), Dword(entry + 8), Dword(entry + 16), Dword(entry + 20)});
    }

    uint32_t rvaCount = Dword(data + optional + rvaCountField);
    // A library without an export entry is still loadable; it returns with no names and no damage.
    if (rvaCount == 0 || optionalSize < dataDirectoriesField + dataDirectorySize) return result;
    uint32_t exportRva = Dword(data + optional + dataDirectoriesField);
    uint32_t exportSize = Dword(data + optional + dataDirectoriesField + 4);
    if (exportRva == 0 || exportSize == 0) return result;
    ReadExportTable(file, sections, exportRva, result);
    return result;
}

bool Exports(const PeExports& exports, const char* name) {
    // Names must match exactly, case included, as they do when Windows looks up an export.
    for (const std::string& exported : exports.names)
        if (exported == name) return true;
    return false;
}

}  // namespace Check
