// The check's reader of a library's export names, on files built byte by
// byte: a sound 32-bit library, every way of cutting it short, and damaged or
// foreign headers. Each file ends right before a page that may not be read,
// so a read past its end stops the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/check/PeExports.h"

namespace {

using Check::PeExports;
using Check::ReadPeExports;

// A small PE32 library: DOS header, PE header, one section at file offset
// 0x200 (address 0x1000) holding the export directory, its three arrays and
// the names, the last name's NUL being the file's last byte.
struct Library {
    // The defaults describe a sound library, and a test changes single fields to break it. Bytes
    // writes the values as they stand, without making the others consistent, so a changed count or
    // address really contradicts the rest of the file.
    uint16_t machine = 0x014C;
    uint16_t magic = 0x010B;
    uint32_t peOffset = 0x40;
    uint16_t sectionCount = 1;
    // 224 is the 96 bytes before the data directories plus 16 directories of 8 bytes each.
    uint16_t optionalSize = 224;
    uint32_t rvaCount = 16;
    uint32_t exportRva = 0x1000;
    uint32_t exportSize = 0x100;
    uint32_t sectionRawSize = 0;  // 0: exactly the section's bytes
    uint32_t functionCount = 3;
    uint32_t nameCount = 3;
    uint32_t namesRva = 0;      // 0: where the names array lies
    uint32_t firstNameRva = 0;  // 0: where the first name lies
    // An index into the array of three functions, so 2 is the last one that fits.
    uint16_t thirdOrdinal = 2;
    uint32_t secondFunction = 0x1234;
    // The arrays in Bytes have room for three entries, so more than three names would run into the
    // ordinals. The texts may have any length, as they come last.
    std::vector<std::string> names = {"Alpha", "Beta", "Gamma"};

    std::vector<uint8_t> Bytes() const {
        // An address in the section becomes a file offset by taking off 0x1000 and adding 0x200:
        // the functions array at 0x1028 lies at offset 0x228.
        constexpr uint32_t rawOffset = 0x200, sectionRva = 0x1000;
        // The section: directory (40), functions, names, ordinals, texts.
        std::vector<uint8_t> section(40);
        // Writes the lowest byte first, as the format wants, so 0x1234 becomes 34 12 00 00. The
        // vector grows when the value would not fit.
        auto put32 = [](std::vector<uint8_t>& to, size_t at, uint32_t value) {
            if (to.size() < at + 4) to.resize(at + 4);
            for (int i = 0; i < 4; ++i) to[at + i] = uint8_t(value >> (8 * i));
        };
        auto put16 = [](std::vector<uint8_t>& to, size_t at, uint16_t value) {
            if (to.size() < at + 2) to.resize(at + 2);
            to[at] = uint8_t(value);
            to[at + 1] = uint8_t(value >> 8);
        };
        // This puts the functions at 40, the names at 52, the ordinals at 64 and the texts at 70.
        uint32_t functionsAt = 40, namesAt = functionsAt + 4 * 3, ordinalsAt = namesAt + 4 * 3,
                 textsAt = ordinalsAt + 2 * 3;
        // The offsets are those of the export directory: the counts of functions and names at 20
        // and 24, then the addresses of the three arrays.
        put32(section, 20, functionCount);
        put32(section, 24, nameCount);
        put32(section, 28, sectionRva + functionsAt);
        put32(section, 32, namesRva ? namesRva : sectionRva + namesAt);
        put32(section, 36, sectionRva + ordinalsAt);
        // The export directory covers 0x1000 up to but not including 0x1100. A function address
        // inside that range would mean a forwarder to another library, so all three lie at or past
        // its end.
        put32(section, functionsAt, 0x1100);
        put32(section, functionsAt + 4, secondFunction);
        put32(section, functionsAt + 8, 0x1300);
        std::vector<uint8_t> texts;
        for (size_t i = 0; i < names.size(); ++i) {
            uint32_t rva = sectionRva + textsAt + uint32_t(texts.size());
            // Alpha lands at 0x1046, Beta at 0x104C and Gamma at 0x1051. An override changes only
            // the pointer; the text itself stays in place.
            put32(section, namesAt + 4 * i, i == 0 && firstNameRva ? firstNameRva : rva);
            put16(section, ordinalsAt + 2 * i, i == 2 ? thirdOrdinal : uint16_t(i));
            texts.insert(texts.end(), names[i].begin(), names[i].end());
            texts.push_back(0);
        }
        section.resize(textsAt);
        section.insert(section.end(), texts.begin(), texts.end());

        std::vector<uint8_t> file(rawOffset);
        file[0] = 'M';
        file[1] = 'Z';
        put32(file, 0x3C, peOffset);
        // The sum is made in 64 bits because 0xFFFFFFF0 + 128 would wrap to 0x70 in 32 bits, pass
        // the check and send the writes below far outside the vector. When the header does not
        // fit, only the offset at 0x3C is left to point at it.
        if (uint64_t(peOffset) + 24 + 96 + 8 <= rawOffset) {
            std::memcpy(&file[peOffset], "PE\0\0", 4);
            size_t header = peOffset + 4;
            put16(file, header, machine);
            put16(file, header + 2, sectionCount);
            put16(file, header + 16, optionalSize);
            size_t optional = header + 20;
            put16(file, optional, magic);
            // The count of directories stands at 92 in a 32-bit optional header, and the first
            // directory, at 96, is the export table's address and size.
            put32(file, optional + 92, rvaCount);
            put32(file, optional + 96, exportRva);
            put32(file, optional + 100, exportSize);
            // The section table is found through the declared size of the optional header, so
            // changing optionalSize moves it. With the defaults it starts at 0x138.
            size_t table = optional + optionalSize;
            if (table + 40 <= rawOffset) {
                std::memcpy(&file[table], ".edata\0\0", 8);
                // The fields from 8 on are the size in memory, the address, the size in the file
                // and the offset in the file. Only one section header is written, whatever
                // sectionCount says.
                put32(file, table + 8, uint32_t(section.size()));
                put32(file, table + 12, sectionRva);
                put32(file, table + 16, sectionRawSize ? sectionRawSize : uint32_t(section.size()));
                put32(file, table + 20, rawOffset);
            }
        }
        file.resize(rawOffset);
        file.insert(file.end(), section.begin(), section.end());
        return file;
    }
};

// The bytes placed so that the first byte after them cannot be read.
class FenceBuffer {
public:
    explicit FenceBuffer(const std::vector<uint8_t>& bytes) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        size_t page = system.dwPageSize;
        // The bytes rounded up to whole pages, plus one page for the fence. With pages of 4096
        // bytes the sound library's 599 bytes take two pages and start at 3497 in the first.
        size_t pages = (bytes.size() + page - 1) / page + 1;
        base = static_cast<uint8_t*>(
            VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        // VirtualProtect fails without a place to store the old protection, even though it is not
        // used here.
        DWORD old = 0;
        VirtualProtect(base + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        // For an empty file there is only the fence page and data points right at it, so reading
        // even one byte faults.
        data = base + (pages - 1) * page - bytes.size();
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        size = bytes.size();
    }
    // MEM_RELEASE needs the address VirtualAlloc gave and a size of 0, which is why base is kept
    // beside data.
    ~FenceBuffer() { VirtualFree(base, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time.
    FenceBuffer(const FenceBuffer&) = delete;
    FenceBuffer& operator=(const FenceBuffer&) = delete;

    PeExports Read() const { return ReadPeExports(data, size); }

private:
    uint8_t* base = nullptr;
    uint8_t* data = nullptr;
    size_t size = 0;
};

// A read past a file's bytes ends the test program at once, named, instead
// of waiting for a debugger.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
    std::fprintf(stderr, "fault 0x%08lX at 0x%p: the reader went past the file's bytes\n",
                 fault->ExceptionRecord->ExceptionCode, fault->ExceptionRecord->ExceptionAddress);
    // TerminateProcess does not flush the C streams, so the message has to be pushed out first.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
// Initialising this constant is what installs the filter, so it is in place before the tests run.
const LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = SetUnhandledExceptionFilter(ReportFault);

// The buffer is gone once this statement ends, so the result may not point into it; its names are
// strings of their own.
PeExports Read(const Library& library) { return FenceBuffer(library.Bytes()).Read(); }

TEST(PeExports, ASoundLibraryGivesItsNames) {
    PeExports exports = Read(Library{});
    EXPECT_EQ(exports.notLoadable, "");
    EXPECT_EQ(exports.damagedExports, "");
    EXPECT_EQ(exports.names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(Check::Exports(exports, "Beta"));
    // The whole name has to match, not just its beginning.
    EXPECT_FALSE(Check::Exports(exports, "Bet"));
}

TEST(PeExports, EveryShorterFileIsRefusedWithoutAReadPastItsEnd) {
    std::vector<uint8_t> whole = Library{}.Bytes();
    // The full length is left out, being the sound file. The longest cut, 598 bytes, lacks only
    // the NUL of Gamma and must still be refused.
    for (size_t length = 0; length < whole.size(); ++length) {
        PeExports exports =
            FenceBuffer(std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(length)))
                .Read();
        EXPECT_TRUE(!exports.notLoadable.empty() || !exports.damagedExports.empty())
            << "cut to " << length << " bytes, it still reads as sound";
    }
}

// The two texts are what the reader must report, empty for no complaint. Names may be expected
// beside damagedExports, since those read before the damaged one are kept.
struct BrokenCase {
    const char* name;
    Library library;
    const char* notLoadable;
    const char* damagedExports;
    std::vector<std::string> names;
};

void PrintTo(const BrokenCase& row, std::ostream* out) { *out << row.name; }

class PeExportsOf : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PeExportsOf, AreReadAsFarAsTheyAreSound) {
    const BrokenCase& row = GetParam();
    PeExports exports = Read(row.library);
    EXPECT_EQ(exports.notLoadable, row.notLoadable);
    EXPECT_EQ(exports.damagedExports, row.damagedExports);
    EXPECT_EQ(exports.names, row.names);
}

// Each row starts from a fresh sound library, so it differs only by its own change. The parameter
// is a plain function pointer, which only lambdas without captures convert to.
Library With(void (*change)(Library&)) {
    Library library;
    change(library);
    return library;
}

// The rows expect three outcomes: a file that is not loadable gives no names, a damaged table
// gives the names before the damage, and a name with a bad ordinal or an empty function slot is
// skipped without a complaint while the others stay.
INSTANTIATE_TEST_SUITE_P(
    Files, PeExportsOf,
    ::testing::Values(
        BrokenCase{"A64BitLibrary",
                   With([](Library& l) { l.magic = 0x020B; }),
                   "is a 64-bit library; the game needs a 32-bit one",
                   "",
                   {}},
        BrokenCase{"AnAmd64Machine",
                   With([](Library& l) { l.machine = 0x8664; }),
                   "is a 64-bit library; the game needs a 32-bit one",
                   "",
                   {}},
        BrokenCase{"AnotherProcessor",
                   With([](Library& l) { l.machine = 0x01C0; }),
                   "is not a library for this game's processor",
                   "",
                   {}},
        BrokenCase{"APeHeaderFarBeyondTheFile",
                   With([](Library& l) { l.peOffset = 0xFFFFFFF0; }),
                   "is not a Windows library",
                   "",
                   {}},
        BrokenCase{"AnOptionalHeaderTooShort",
                   With([](Library& l) { l.optionalSize = 64; }),
                   "has damaged headers",
                   "",
                   {}},
        BrokenCase{"MoreSectionsThanTheFileHolds",
                   With([](Library& l) { l.sectionCount = 0xFFFF; }),
                   "is cut short",
                   "",
                   {}},
        BrokenCase{"NoExportTable", With([](Library& l) { l.exportRva = 0; }), "", "", {}},
        BrokenCase{"NoDataDirectories", With([](Library& l) { l.rvaCount = 0; }), "", "", {}},
        BrokenCase{"AnExportTableOutsideEverySection",
                   With([](Library& l) { l.exportRva = 0x9000; }),
                   "",
                   "its export table lies outside the file",
                   {}},
        BrokenCase{"AnExportTableInASectionPartTheFileLacks",
                   With([](Library& l) {
                       // The section claims far more bytes than the file has, so address 0x11000
                       // falls inside it on paper. It maps to offset 0x10200, well past the end at
                       // 599 bytes, so checking the address against the section alone is not
                       // enough.
                       l.sectionRawSize = 0x7FFFFFFF;
                       l.exportRva = 0x11000;
                   }),
                   "",
                   "its export table lies outside the file",
                   {}},
        BrokenCase{"ANameCountNoFileHolds",
                   With([](Library& l) { l.nameCount = 0x40000000; }),
                   "",
                   "its export table is damaged",
                   {}},
        BrokenCase{"ANamesArrayOutsideTheFile",
                   With([](Library& l) { l.namesRva = 0x7FFFFFF0; }),
                   "",
                   "its export table is damaged",
                   {}},
        BrokenCase{"ANameOutsideTheFile",
                   With([](Library& l) { l.firstNameRva = 0x00FFFFFF; }),
                   "",
                   "a name in its export table is damaged",
                   {}},
        BrokenCase{"ANameOrdinalBeyondTheFunctions",
                   With([](Library& l) { l.thirdOrdinal = 7; }),
                   "",
                   "",
                   {"Alpha", "Beta"}},
        BrokenCase{"ANameOfAnEmptyFunctionSlot",
                   With([](Library& l) { l.secondFunction = 0; }),
                   "",
                   "",
                   {"Alpha", "Gamma"}},
        BrokenCase{"ANameLongerThanAnyExport",
                   With([](Library& l) { l.names[2] = std::string(300, 'x'); }),
                   "",
                   "a name in its export table is damaged",
                   {"Alpha", "Beta"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here, and each name must be
        // unique.
        return std::string(param.param.name);
    });

TEST(PeExports, FilesThatAreNoLibraryAtAll) {
    struct {
        // A std::string carries the NUL bytes of the last case along. That case is 64 bytes, as
        // long as a DOS header, and its PE offset of 0 points back at "MZ", where no PE signature
        // stands.
        std::string bytes;
        const char* notLoadable;
    } const cases[] = {
        {"", "is empty"},
        {"MZ", "is not a Windows library"},
        {"ScriptDragon, but a text file" + std::string(80, ' '), "is not a Windows library"},
        {"MZ" + std::string(62, '\0'), "is not a Windows library"},
    };
    for (const auto& file : cases) {
        PeExports exports =
            FenceBuffer(std::vector<uint8_t>(file.bytes.begin(), file.bytes.end())).Read();
        // The size tells in a failure message which case it was, as the cases have no names.
        EXPECT_EQ(exports.notLoadable, file.notLoadable) << file.bytes.size() << " bytes";
        EXPECT_TRUE(exports.names.empty());
    }
}

}  // namespace
