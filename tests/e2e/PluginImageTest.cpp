// The built brawlrune.asi as the game's loader finds it: a 32-bit i386 DLL
// named brawlrune.asi in its export directory, exporting main alone (ordinal
// 1), and importing only system libraries.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/e2e/HostRun.h"

namespace {

// Reads the built DLL as plain bytes and walks its PE headers without loading it, so none of its
// code runs. Image gives bounds-checked reads by file offset and turns image addresses into
// offsets through its section list. That list starts empty and is filled by the test, so the
// headers have to be read first, and exports and imports only after it. A lookup that fails gives
// no value or an empty text, which the assertions then report.
class Image {
public:
    explicit Image(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened yields no bytes, which the test detects through Empty().
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    bool Empty() const { return bytes.empty(); }

    template <typename T>
    std::optional<T> At(size_t offset) const {
        // The first comparison keeps the subtraction from wrapping below zero. With 100 bytes, a
        // DWORD at 98 is refused because only 2 bytes remain.
        if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
        T value;
        // Copying avoids reading through a pointer that may be misaligned for T.
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    // The file offset of an address relative to the image base, by the section table.
    std::optional<size_t> Offset(DWORD rva) const {
        // With a section at address 0x1000 whose data starts at file offset 0x400, address 0x1010
        // maps to 0x410. An address in no section gives no value.
        for (const IMAGE_SECTION_HEADER& section : sections)
            if (rva >= section.VirtualAddress &&
                rva < section.VirtualAddress +
                          std::max(section.Misc.VirtualSize, section.SizeOfRawData))
                return size_t(rva - section.VirtualAddress + section.PointerToRawData);
        return std::nullopt;
    }
    std::string Text(DWORD rva) const {
        std::optional<size_t> offset = Offset(rva);
        std::string text;
        // An address that maps nowhere starts at the end of the bytes, so the text stays empty.
        // The end also stops a name that lacks its closing zero.
        for (size_t at = offset.value_or(bytes.size()); at < bytes.size() && bytes[at]; ++at)
            text += char(bytes[at]);
        return text;
    }

    std::vector<IMAGE_SECTION_HEADER> sections;

private:
    std::vector<unsigned char> bytes;
};

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(PluginImage, IsAnI386DllNamedBrawlruneAsiExportingOnlyMainAndImportingSystemLibraries) {
    Image image(E2e::BinDir() + "\\brawlrune.asi");
    ASSERT_FALSE(image.Empty());
    auto dos = image.At<IMAGE_DOS_HEADER>(0);
    ASSERT_TRUE(dos && dos->e_magic == IMAGE_DOS_SIGNATURE);
    // A negative e_lfanew becomes a huge offset here, which At refuses.
    auto nt = image.At<IMAGE_NT_HEADERS32>(size_t(dos->e_lfanew));
    ASSERT_TRUE(nt && nt->Signature == IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
    // The reads below rely on the 32-bit header layout, so another layout must end the test here.
    ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);

    // The section table follows the optional header, whose length the file itself states. With a
    // length of 224 it starts 24 + 224 = 248 bytes after e_lfanew.
    size_t sectionTable = size_t(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                          nt->FileHeader.SizeOfOptionalHeader;
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        auto section =
            image.At<IMAGE_SECTION_HEADER>(sectionTable + size_t(i) * sizeof(IMAGE_SECTION_HEADER));
        ASSERT_TRUE(section);
        image.sections.push_back(*section);
    }

    const IMAGE_DATA_DIRECTORY& exportsEntry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::optional<size_t> exportsAt = image.Offset(exportsEntry.VirtualAddress);
    ASSERT_TRUE(exportsAt);
    auto exports = image.At<IMAGE_EXPORT_DIRECTORY>(*exportsAt);
    ASSERT_TRUE(exports);
    EXPECT_EQ(image.Text(exports->Name), "brawlrune.asi");
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    // SIZE_MAX stands for an address that maps nowhere: At refuses it, so both failures end in the
    // one assertion below.
    auto nameRva = image.At<DWORD>(image.Offset(exports->AddressOfNames).value_or(SIZE_MAX));
    auto ordinalIndex =
        image.At<WORD>(image.Offset(exports->AddressOfNameOrdinals).value_or(SIZE_MAX));
    ASSERT_TRUE(nameRva && ordinalIndex);
    EXPECT_EQ(image.Text(*nameRva), "main");
    // The table holds an index counted from Base, not the ordinal itself: Base 1 and index 0 give
    // ordinal 1.
    EXPECT_EQ(exports->Base + *ordinalIndex, 1u);

    const IMAGE_DATA_DIRECTORY& importsEntry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::optional<size_t> importsAt = image.Offset(importsEntry.VirtualAddress);
    ASSERT_TRUE(importsAt);
    std::vector<std::string> imported;
    // The import table has no count; a descriptor without a name ends it. If that end is missing,
    // At runs out of bytes and the assertion stops the loop.
    for (size_t at = *importsAt;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto descriptor = image.At<IMAGE_IMPORT_DESCRIPTOR>(at);
        ASSERT_TRUE(descriptor);
        if (descriptor->Name == 0) break;
        imported.push_back(Lower(image.Text(descriptor->Name)));
    }
    // Sorting makes the result independent of the order of the imports, while a library listed
    // twice still fails.
    std::sort(imported.begin(), imported.end());
    EXPECT_EQ(imported, (std::vector<std::string>{"kernel32.dll", "msvcrt.dll", "user32.dll"}));
}

}  // namespace
