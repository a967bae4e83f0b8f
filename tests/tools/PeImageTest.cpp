// The check's reader of a library as the loader maps it, and its export
// lookups, on small images built byte by byte. Each file ends right before a
// page that may not be read, so a read past its end stops the test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/check/engine/PeExportTable.h"
#include "tools/check/engine/PeImage.h"
#include "tools/check/engine/PeImports.h"

namespace {

using namespace Check;
using Bytes = std::vector<uint8_t>;

void Put32(Bytes& to, size_t at, uint32_t value) {
    if (to.size() < at + 4) to.resize(at + 4);
    for (size_t i = 0; i < 4; ++i) to[at + i] = uint8_t(value >> (8 * i));
}
void Put16(Bytes& to, size_t at, uint16_t value) {
    if (to.size() < at + 2) to.resize(at + 2);
    to[at] = uint8_t(value);
    to[at + 1] = uint8_t(value >> 8);
}

struct SectionBytes {
    uint32_t address;
    uint32_t virtualSize;
    Bytes raw;
    uint32_t rawSize = 0;  // as the section table gives it; 0: that of `raw`
};

constexpr uint32_t headersSize = 0x200;

// A PE32 x86 library: its headers in the first 0x200 bytes, then each
// section's raw data, packed, the last one ending with the file.
struct Image {
    uint16_t machine = 0x014C, magic = 0x010B, optionalSize = 224;
    uint32_t imageSize = 0x10000;
    uint32_t fileAlignment = 0;
    uint32_t exportAddress = 0, exportSize = 0, importAddress = 0;
    std::vector<SectionBytes> sections;

    Bytes Build() const {
        Bytes file(headersSize);
        file[0] = 'M';
        file[1] = 'Z';
        Put32(file, 0x3C, 0x40);
        std::memcpy(&file[0x40], "PE\0\0", 4);
        Put16(file, 0x44, machine);
        Put16(file, 0x46, uint16_t(sections.size()));
        Put16(file, 0x54, optionalSize);
        size_t optional = 0x58;
        Put16(file, optional, magic);
        Put32(file, optional + 36, fileAlignment);
        Put32(file, optional + 56, imageSize);
        Put32(file, optional + 60, headersSize);
        Put32(file, optional + 92, 16);
        Put32(file, optional + 96, exportAddress);
        Put32(file, optional + 100, exportSize);
        Put32(file, optional + 104, importAddress);
        Put32(file, optional + 108, importAddress ? 40 : 0);
        size_t entry = optional + optionalSize;
        uint32_t rawOffset = headersSize;
        for (const SectionBytes& section : sections) {
            Put32(file, entry + 8, section.virtualSize);
            Put32(file, entry + 12, section.address);
            Put32(file, entry + 16,
                  section.rawSize ? section.rawSize : uint32_t(section.raw.size()));
            Put32(file, entry + 20, section.raw.empty() ? 0 : rawOffset);
            rawOffset += uint32_t(section.raw.size());
            entry += 40;
        }
        file.resize(headersSize);
        for (const SectionBytes& section : sections)
            file.insert(file.end(), section.raw.begin(), section.raw.end());
        return file;
    }
};

// An export table placed at `at`: the directory, the functions (each one a
// distinct address outside the table unless it is a forwarder), the names
// in the order given and their ordinals; the last name's NUL is its last
// byte unless `terminate` is false.
struct Exports {
    std::vector<std::string> names;
    uint32_t functionCount = 0;     // 0: one per name
    uint32_t nameCount = 0;         // 0: the names' own count
    std::vector<uint16_t> indexes;  // empty: name i leads to function i
    uint32_t base = 1;
    std::string forwarder;  // when set, function 0 is forwarded there
    bool terminate = true;

    Bytes Build(uint32_t at, uint32_t& size) const {
        uint32_t count = functionCount ? functionCount : uint32_t(names.size());
        uint32_t functions = 40, namesAt = functions + 4 * count,
                 ordinals = namesAt + 4 * uint32_t(names.size()),
                 texts = ordinals + 2 * uint32_t(names.size());
        Bytes table(texts);
        Put32(table, 16, base);
        Put32(table, 20, count);
        Put32(table, 24, nameCount ? nameCount : uint32_t(names.size()));
        Put32(table, 28, at + functions);
        Put32(table, 32, at + namesAt);
        Put32(table, 36, at + ordinals);
        for (uint32_t i = 0; i < count; ++i) Put32(table, functions + 4 * i, 0x100000 + 16 * i);
        if (!forwarder.empty()) {
            Put32(table, functions, at + uint32_t(table.size()));
            table.insert(table.end(), forwarder.begin(), forwarder.end());
            table.push_back(0);
        }
        for (size_t i = 0; i < names.size(); ++i) {
            Put32(table, namesAt + 4 * i, at + uint32_t(table.size()));
            Put16(table, ordinals + 2 * i, indexes.empty() ? uint16_t(i) : indexes[i]);
            table.insert(table.end(), names[i].begin(), names[i].end());
            if (terminate || i + 1 < names.size()) table.push_back(0);
        }
        size = uint32_t(table.size());
        return table;
    }
};

Exports Named(const std::vector<std::string>& names) {
    Exports exports;
    exports.names = names;
    return exports;
}

// An image with the export table in a section of its own at 0x2000.
Image WithExports(const Exports& exports, uint32_t virtualSize = 0) {
    Image image;
    image.exportAddress = 0x2000;
    Bytes table = exports.Build(0x2000, image.exportSize);
    image.sections.push_back({0x2000, virtualSize ? virtualSize : uint32_t(table.size()), table});
    return image;
}

class FenceBuffer {
public:
    explicit FenceBuffer(const Bytes& bytes) : size(bytes.size()) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        size_t page = system.dwPageSize, pages = (bytes.size() + page - 1) / page + 1;
        base = static_cast<uint8_t*>(
            VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        data = base + (pages - 1) * page - bytes.size();
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    }
    ~FenceBuffer() { VirtualFree(base, 0, MEM_RELEASE); }
    FenceBuffer(const FenceBuffer&) = delete;
    FenceBuffer& operator=(const FenceBuffer&) = delete;
    PeImage Read() const { return ReadPeImage(data, size); }

private:
    uint8_t* base = nullptr;
    uint8_t* data = nullptr;
    size_t size;
};

LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
    std::fprintf(stderr, "fault 0x%08lX: the image reader went past the file's bytes\n",
                 fault->ExceptionRecord->ExceptionCode);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
const LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = SetUnhandledExceptionFilter(ReportFault);

ExportKind KindOf(const Image& image, const std::string& name, int hint = noHint) {
    FenceBuffer file(image.Build());
    return FindExportByName(file.Read(), name, hint).kind;
}

const std::vector<std::string> sorted = {"Alpha", "Beta", "Delta", "Gamma", "Omega"};

TEST(PeImage, NamesAreFoundByBinarySearchUpToTheFilesLastByte) {
    Image image = WithExports(Named(sorted));
    for (const std::string& name : sorted)
        EXPECT_EQ(KindOf(image, name), ExportKind::Function) << name;
    EXPECT_EQ(KindOf(image, "Omeg"), ExportKind::NotExported);
    EXPECT_EQ(KindOf(image, "Omegaa"), ExportKind::NotExported);
    EXPECT_EQ(KindOf(image, "Aardvark"), ExportKind::NotExported);
}

TEST(PeImage, ANameTableOutOfOrderHidesTheNamesTheSearchPassesBy) {
    // Binary search of five: Gamma in the middle, then Alpha or Beta.
    Image image = WithExports(Named({"Alpha", "Omega", "Gamma", "Beta", "Delta"}));
    EXPECT_EQ(KindOf(image, "Gamma"), ExportKind::Function);
    EXPECT_EQ(KindOf(image, "Alpha"), ExportKind::Function);
    EXPECT_EQ(KindOf(image, "Omega"), ExportKind::OutOfOrder);
    EXPECT_EQ(KindOf(image, "Beta"), ExportKind::OutOfOrder);
    EXPECT_EQ(KindOf(image, "Delta"), ExportKind::OutOfOrder);
    // An import's hint names the entry tried first.
    EXPECT_EQ(KindOf(image, "Omega", 1), ExportKind::Function);
    EXPECT_EQ(KindOf(image, "Omega", 3), ExportKind::OutOfOrder);
}

// The loader maps a section's raw data in whole blocks of the file alignment,
// so a raw size of one byte still brings the block's bytes. Wine maps whole
// pages of the file instead, and so finds what lies past the block in its
// page; Windows does not, and the check follows Windows.
TEST(PeImage, ASectionsRawDataIsMappedInBlocksOfTheFileAlignment) {
    struct {
        const char* name;
        uint32_t padding;  // bytes of the section before the export table
        ExportKind kind;
    } const cases[] = {{"the table within the first block", 0, ExportKind::Function},
                       {"the table in the block after", 0x200, ExportKind::NotExported}};
    for (const auto& row : cases) {
        Image image;
        image.fileAlignment = 0x200;
        image.exportAddress = 0x2000 + row.padding;
        Bytes table = Named(sorted).Build(image.exportAddress, image.exportSize);
        Bytes raw(row.padding, 0);
        raw.insert(raw.end(), table.begin(), table.end());
        raw.resize(0x400);
        image.sections.push_back({0x2000, 0x400, raw, 1});
        EXPECT_EQ(KindOf(image, "Gamma"), row.kind) << row.name;
    }
}

TEST(PeImage, AnOrdinalEqualToTheFunctionCountLeadsNowhere) {
    Exports exports = Named(sorted);
    exports.indexes = {0, 1, 2, 3, 5};  // Omega: one past the five functions
    Image image = WithExports(exports);
    EXPECT_EQ(KindOf(image, "Gamma"), ExportKind::Function);
    EXPECT_EQ(KindOf(image, "Omega"), ExportKind::OutOfRange);
    FenceBuffer file(image.Build());
    PeImage read = file.Read();
    EXPECT_EQ(FindExportByOrdinal(read, 1).kind, ExportKind::Function);  // the base
    EXPECT_EQ(FindExportByOrdinal(read, 5).kind, ExportKind::Function);
    EXPECT_EQ(FindExportByOrdinal(read, 6).kind, ExportKind::OutOfRange);
    EXPECT_EQ(FindExportByOrdinal(read, 0).kind, ExportKind::OutOfRange);
}

// A name count of 2^31 or more, which the loader's signed search takes for a
// huge or a negative last position: no overflow, and no name is found.
TEST(PeImage, ANameCountPastTheSignedRangeFindsNoName) {
    const struct {
        const char* name;
        uint32_t count;
        ExportKind kind;
    } cases[] = {
        {"2^31: the search starts far past the table", 0x80000000u, ExportKind::Damaged},
        {"2^31 + 1: the search does not start", 0x80000001u, ExportKind::OutOfOrder},
        {"2^32 - 1: the search does not start", 0xFFFFFFFFu, ExportKind::OutOfOrder},
    };
    for (const auto& c : cases) {
        Exports exports = Named(sorted);
        exports.nameCount = c.count;
        EXPECT_EQ(KindOf(WithExports(exports), "Gamma"), c.kind) << c.name;
    }
}

// A name count of billions over an image mapped all through (its zeros read
// as names that all differ from the one looked for): the answer comes at once.
// The lookup runs on a thread of its own, so that a lookup that does not end
// fails this test in seconds.
TEST(PeImage, AHugeNameCountOverAWholeMappedImageEndsAtOnce) {
    Exports exports = Named(sorted);
    exports.nameCount = 0xFFFFFFFFu;
    Image image = WithExports(exports, 0xFFFFD000);
    image.imageSize = 0xFFFFFFFF;
    FenceBuffer file(image.Build());
    PeImage read = file.Read();
    ASSERT_EQ(read.refusal, PeRefusal::None);
    // A plain thread and a flag: std::async's state is joined through
    // std::call_once, whose thread-local hook libstdc++'s GCC build and clang
    // do not share.
    std::atomic<bool> ended{false};
    ExportKind kind = ExportKind::Function;
    std::thread lookup([&] {
        kind = FindExportByName(read, "Zeta").kind;
        ended = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!ended) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            std::fprintf(stderr, "the lookup of a name not exported still runs after 5 s\n");
            std::fflush(stderr);
            std::_Exit(4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    lookup.join();
    EXPECT_EQ(kind, ExportKind::NotExported);
}

TEST(PeImage, AForwarderGivesItsText) {
    Exports exports = Named(sorted);
    exports.forwarder = "OTHER.Func";
    FenceBuffer file(WithExports(exports).Build());
    ExportFound found = FindExportByName(file.Read(), "Alpha");
    EXPECT_EQ(found.kind, ExportKind::Forwarded);
    EXPECT_EQ(found.forwarder, "OTHER.Func");
    EXPECT_EQ(FindExportByName(file.Read(), "Beta").kind, ExportKind::Function);
}

TEST(PeImage, LongNamesAreComparedWhole) {
    std::string of256(256, 'x'), of300(300, 'x');
    Image image = WithExports(Named({"Alpha", of256, of300 + "y", "z"}));
    EXPECT_EQ(KindOf(image, of256), ExportKind::Function);
    EXPECT_EQ(KindOf(image, of300 + "y"), ExportKind::Function);
    EXPECT_EQ(KindOf(image, "z"), ExportKind::Function);
    EXPECT_EQ(KindOf(image, of300), ExportKind::NotExported);
}

TEST(PeImage, AnAddressAtASectionsEndIsTheNextSections) {
    // Uninitialised data (no raw bytes) ending where the export table begins.
    Image image = WithExports(Named(sorted));
    image.sections.insert(image.sections.begin(), SectionBytes{0x1000, 0xDA4, {}});
    EXPECT_EQ(KindOf(image, "Beta"), ExportKind::Function);
    image.sections[0].virtualSize = 0x1000;  // a whole page, up to the same end
    EXPECT_EQ(KindOf(image, "Beta"), ExportKind::Function);
    // The first byte of the next section is its own, not the zero before it.
    image.sections.push_back({0x3000, 0x10, {'Z', 0}});
    FenceBuffer file(image.Build());
    uint8_t byte = 0;
    ASSERT_TRUE(ImageByte(file.Read(), 0x3000, byte));
    EXPECT_EQ(byte, 'Z');
}

TEST(PeImage, ASectionsVirtualTailReadsAsZero) {
    // The last name's NUL lies beyond the raw data, in the section's tail.
    Exports exports = Named(sorted);
    exports.terminate = false;
    Image image = WithExports(exports, 0x800);
    EXPECT_EQ(KindOf(image, "Omega"), ExportKind::Function);
    FenceBuffer file(image.Build());
    PeImage read = file.Read();
    uint8_t byte = 0xFF;
    ASSERT_TRUE(ImageByte(read, 0x2000 + 0x7FF, byte));
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(ImageByte(read, 0x2FFF, byte));  // the rest of its page
    EXPECT_FALSE(ImageByte(read, 0x3000, byte));
}

TEST(PeImage, ASectionOfNoVirtualSizeSpansItsRawData) {
    Image image = WithExports(Named(sorted));
    image.sections[0].virtualSize = 0;
    EXPECT_EQ(KindOf(image, "Omega"), ExportKind::Function);
}

// A section of a virtual size that rounds up to the whole 4 GB of a 32-bit
// image is mapped all through, not taken for one of no pages.
TEST(PeImage, ASectionOfFourGigabytesIsMappedAllThrough) {
    Image image;
    image.imageSize = 0xFFFFFFFF;
    image.sections.push_back({0, 0xFFFFF001, Bytes(0x2000, 0x5A)});
    FenceBuffer file(image.Build());
    PeImage read = file.Read();
    ASSERT_EQ(read.refusal, PeRefusal::None);
    uint8_t byte = 0;
    EXPECT_TRUE(ImageByte(read, 0x1800, byte));
    EXPECT_EQ(byte, 0x5A);
    EXPECT_TRUE(ImageByte(read, 0xFFFFFFFF, byte));
    EXPECT_EQ(byte, 0);
}

struct RefusalCase {
    const char* name;
    void (*change)(Image&);
    PeRefusal refusal;
};

TEST(PeImage, HeadersTheLoaderRefuses) {
    const RefusalCase cases[] = {
        {"sound", [](Image&) {}, PeRefusal::None},
        {"PE32+", [](Image& i) { i.magic = 0x020B; }, PeRefusal::SixtyFourBit},
        {"x64", [](Image& i) { i.machine = 0x8664; }, PeRefusal::SixtyFourBit},
        {"ARM64", [](Image& i) { i.machine = 0xAA64; }, PeRefusal::SixtyFourBit},
        {"ARM", [](Image& i) { i.machine = 0x01C4; }, PeRefusal::OtherProcessor},
        {"ROM image", [](Image& i) { i.magic = 0x0107; }, PeRefusal::DamagedHeaders},
        {"optional header too short", [](Image& i) { i.optionalSize = 95; },
         PeRefusal::DamagedHeaders},
        {"section beyond the image size", [](Image& i) { i.imageSize = 0x2000; },
         PeRefusal::DamagedHeaders},
        {"section ending with the image", [](Image& i) { i.imageSize = 0x2001; }, PeRefusal::None},
    };
    for (const RefusalCase& row : cases) {
        Image image = WithExports(Named(sorted));
        row.change(image);
        FenceBuffer file(image.Build());
        EXPECT_EQ(int(file.Read().refusal), int(row.refusal)) << row.name;
    }
}

TEST(PeImage, EveryShorterFileIsReadWithoutAReadPastItsEnd) {
    Image image = WithExports(Named(sorted));
    image.importAddress = 0x2000;  // the export table read as imports too
    Bytes whole = image.Build();
    for (size_t length = 0; length < whole.size(); ++length) {
        FenceBuffer file(Bytes(whole.begin(), whole.begin() + ptrdiff_t(length)));
        PeImage read = file.Read();
        std::vector<PeImport> imports;
        ReadPeImports(read, imports);
        for (const std::string& name : sorted) FindExportByName(read, name);
        EXPECT_NE(read.refusal, PeRefusal::None) << "cut to " << length << " bytes";
    }
}

}  // namespace
