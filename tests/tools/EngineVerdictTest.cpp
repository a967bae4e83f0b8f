// The check's verdict on ScriptDragon.dll against what the loader under Wine
// does with the same file: for each engine, a game folder holding it (and the
// libraries of the case) and load-probe.exe, which loads it as the plugin does.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/EngineExports.h"
#include "platform/Handles.h"
#include "tests/support/LoaderView.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/EngineFile.h"
#include "tools/check/engine/EngineVerdict.h"

namespace {

using namespace EngineFile;
using Check::EngineOutcome;
using Check::EngineVerdict;

// RunLoadProbe can wait this long twice, once for the probe to end and once after stopping it, so
// a hanging probe costs a row about twenty seconds at most.
constexpr DWORD probeTimeoutMs = 10000;

// An ASCII text (the test's own paths and names) in wide characters.
std::wstring Widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A fresh game folder under the temporary folder, removed with what it holds.
using GameFolder = TestSupport::ScratchFolder;

// What the probe's output comes down to. The missing names keep the order in which they were
// printed, since the test compares them as a list.
struct Probe {
    bool loaded = false;
    std::vector<std::string> missing;
    // The whole output, shown when a comparison fails.
    std::string out;
};

// load-probe.exe run from the game folder, its current folder another one.
Probe RunProbe(const GameFolder& game) {
    // The loader looks in the folder of the started program first, so the probe is copied beside
    // the engine it has to find.
    std::string exe = game.Path() + "load-probe.exe";
    CopyFileA(BRAWLRUNE_LOAD_PROBE, exe.c_str(), FALSE);
    char temp[MAX_PATH + 1];
    // With the temporary folder as its current folder, the probe cannot find the engine merely
    // because it was started in the game folder.
    GetTempPathA(sizeof temp, temp);
    Probe probe;
    // The probe's output goes through a text file beside the copy, in the game folder, which is
    // deleted again before this call returns.
    probe.out = TestSupport::RunLoadProbe(exe, temp, probeTimeoutMs);
    std::istringstream lines(probe.out);
    // The output is read word by word, and words other than these two are passed over. From
    // "missing WaitMs" the inner read takes WaitMs into the list, so the name itself is not looked
    // at as a word.
    for (std::string word; lines >> word;) {
        if (word == "loaded") probe.loaded = true;
        if (word == "missing" && lines >> word) probe.missing.push_back(word);
    }
    // RunLoadProbe has waited for the process by now; the file of a running program could not be
    // deleted.
    DeleteFileA(exe.c_str());
    return probe;
}

// Each variant has a folder of its own because the engines share one file name.
// TestEngine("helper", "EngineHelper.dll") is the file EngineHelper.dll in the folder helper.
std::string TestEngine(const std::string& variant, const std::string& file = "ScriptDragon.dll") {
    return std::string(BRAWLRUNE_TEST_ENGINES_DIR) + "\\" + variant + "\\" + file;
}
std::string StandInEngine() { return std::string(BRAWLRUNE_BIN_DIR) + "\\ScriptDragon.dll"; }
std::string IncompleteEngine() {
    return std::string(BRAWLRUNE_ENGINES_DIR) + "\\without-dyn_cast\\ScriptDragon.dll";
}

// What the loader under Wine does where it differs from Windows' own.
// LoadsAnyway: it loads a library Windows refuses. Unlike: it does otherwise
// than Windows in another way, and the probe is not held against the verdict.
enum class Wine { AsWindows, LoadsAnyway, Unlike };

// One row: how the game folder is filled and what the check has to say of it. `missing` is
// compared in order and `why` as a whole, so both must stand here just as the check gives them. A
// row that leaves `wine` out expects the probe to agree with the verdict.
struct EngineCase {
    const char* name;
    // The test calls this once its folder exists; the engine is read and damaged then, not when
    // the table is built.
    std::function<void(const GameFolder&)> make;
    EngineOutcome outcome;
    std::vector<std::string> missing;
    std::wstring why;
    Wine wine = Wine::AsWindows;
};

// GoogleTest finds this function by its name and shows a row by its name instead of its raw bytes.
void PrintTo(const EngineCase& row, std::ostream* out) { *out << row.name; }

class EngineVerdictOf : public ::testing::TestWithParam<EngineCase> {};

// Judges the engine, runs the probe in the same folder and holds both against the row. The verdict
// comes first, before load-probe.exe is copied in, so that the check sees only what `make` put
// there.
TEST_P(EngineVerdictOf, IsWhatTheLoaderDoes) {
    const EngineCase& row = GetParam();
    GameFolder game;
    row.make(game);
    EngineVerdict verdict =
        Check::JudgeEngine(Widened(game.Path() + "ScriptDragon.dll"), Widened(game.Path()));
    Probe probe = RunProbe(game);

    // The outcomes are compared as int so that a failure shows their numbers.
    EXPECT_EQ(int(verdict.outcome), int(row.outcome));
    EXPECT_EQ(verdict.missing, row.missing);
    EXPECT_EQ(verdict.why, row.why);
    // A complete engine must come with no advice, and each other outcome in the rows with some.
    EXPECT_EQ(verdict.toDo.empty(), row.outcome == EngineOutcome::Complete);
    // An incomplete engine does load and merely lacks names, so only CannotLoad speaks against
    // loading. In NeedingAFunctionKernel32Lacks the verdict is CannotLoad, yet the row says
    // LoadsAnyway, so the probe must report the engine as loaded.
    bool loads = row.outcome != EngineOutcome::CannotLoad || row.wine == Wine::LoadsAnyway;
    if (row.wine != Wine::Unlike) {
        EXPECT_EQ(probe.loaded, loads) << probe.out;
    }
    // With LoadsAnyway the names are not compared: the row lists none, because on Windows the
    // library does not load at all, while the probe under Wine does get to look for them.
    if (row.wine == Wine::AsWindows) {
        EXPECT_EQ(probe.missing, row.missing) << probe.out;
    }
}

// The engine `from` in the game folder, damaged by `damage`, with the
// libraries of the test engines' folders `helpers` beside it.
std::function<void(const GameFolder&)> Engine(std::string from,
                                              std::function<void(Bytes&)> damage = nullptr,
                                              std::vector<std::string> helpers = {}) {
    // Everything is captured by copy, because the arguments of Engine are gone by the time a test
    // calls this.
    return [=](const GameFolder& game) {
        Bytes bytes = Read(from);
        // The default, an empty function, leaves the engine as it was read; calling it would
        // throw.
        if (damage) damage(bytes);
        // The name is fixed, whatever file `from` is, since the check and the probe are both
        // pointed at ScriptDragon.dll.
        Write(game.Path() + "ScriptDragon.dll", bytes);
        // The helpers are all written under one name, so the last of several would replace the
        // others; the rows give one at most.
        for (const std::string& helper : helpers)
            CopyFileA(TestEngine(helper, "EngineHelper.dll").c_str(),
                      (game.Path() + "EngineHelper.dll").c_str(), FALSE);
    };
}

// The engine `from` with a file of the text `text` named `name` beside it.
std::function<void(const GameFolder&)> EngineBeside(std::string from, std::string name,
                                                    std::string text) {
    // The engine goes in undamaged, and only its neighbour is made up. Binary mode keeps the "\n"
    // of the text a single byte.
    return [=](const GameFolder& game) {
        Engine(from)(game);
        std::ofstream(game.Path() + name, std::ios::binary) << text;
    };
}

// The engine that imports HelperFunction of a helper of five names, with
// the helper's name table out of order: HelperFunction and Zz swapped, so
// that a binary search passes HelperFunction by, where the import's hint
// (4, as the linker wrote it) finds it.
void HintedImportFromANameTableOutOfOrder(const GameFolder& game);

// Shortens the engine to the offset that `where` finds. The offset is worked out on the whole
// bytes, before the cut, because the headers it is read from may themselves be cut.
std::function<void(Bytes&)> CutAt(std::function<size_t(const Bytes&)> where) {
    return [=](Bytes& bytes) { bytes.resize(where(bytes)); };
}

// Overwrites one number at the offset that `where` finds from the layout of the sound file: two
// bytes for a width of 2, otherwise four. ForX64, for example, puts 0x8664 into the two machine
// bytes at the start of the file header; a width of 4 would overwrite the section count behind
// them too.
std::function<void(Bytes&)> Field(std::function<size_t(const Bytes&, const Layout&)> where,
                                  uint32_t value, int width = 4) {
    return [=](Bytes& bytes) {
        size_t at = where(bytes, LayoutOf(bytes));
        if (width == 2)
            Put16(bytes, at, uint16_t(value));
        else
            Put32(bytes, at, value);
    };
}

// Puts the text in place of the whole engine; an empty text makes a file of no bytes, as the row
// Empty needs.
std::function<void(Bytes&)> Text(std::string text) {
    return [=](Bytes& bytes) { bytes.assign(text.begin(), text.end()); };
}

// The name table with the entries of two names swapped, ordinals and all.
void SwapNames(Bytes& bytes, const std::string& first, const std::string& second) {
    Layout layout = LayoutOf(bytes);
    // Both positions are looked up before anything moves, as a lookup by name depends on the
    // entries that are about to be swapped.
    uint32_t a = NamePosition(bytes, layout, first), b = NamePosition(bytes, layout, second);
    for (size_t i = 0; i < 4; ++i)
        std::swap(bytes[NameEntry(bytes, layout, a) + i], bytes[NameEntry(bytes, layout, b) + i]);
    // The two-byte ordinals move along with the four-byte name addresses, so each name still leads
    // to its own function and nothing but the order is broken. Without this step the two names
    // would lead to each other's functions, which is a different damage from the one the rows are
    // about.
    for (size_t i = 0; i < 2; ++i)
        std::swap(bytes[OrdinalEntry(bytes, layout, a) + i],
                  bytes[OrdinalEntry(bytes, layout, b) + i]);
}

void HintedImportFromANameTableOutOfOrder(const GameFolder& game) {
    Engine(TestEngine("needs-helper-of-five"))(game);
    Bytes helper = Read(TestEngine("helper-of-five", "EngineHelper.dll"));
    // Only the helper is damaged, and in memory, before it is written under the name the engine
    // imports; the engine beside it stays whole. Its import can then be found by the hint alone,
    // and the row expects Complete.
    SwapNames(helper, "HelperFunction", "Zz");
    Write(game.Path() + "EngineHelper.dll", helper);
}

// The raw-data pointer of the section `name` moved on by `by` bytes.
void MovePointer(Bytes& bytes, const std::string& name, uint32_t by) {
    Layout layout = LayoutOf(bytes);
    for (size_t i = 0; i < layout.sections.size(); ++i) {
        if (layout.sections[i].name != name) continue;
        // A section header takes 40 bytes and holds the raw-data pointer at its byte 20. For the
        // third section, i = 2, the field lies 2 * 40 + 20 = 100 bytes into the table.
        size_t field = layout.sectionTable + 40 * i + 20;
        // A pointer of 0x600 moved by 0x33 becomes 0x633, and rounding down to a multiple of 512
        // gives 0x600 again. The rows move it by 1 and 0x33 for that reason; a step of 512 or more
        // would lead to another sector and so to other data.
        Put32(bytes, field, Get32(bytes, field) + by);
        return;
    }
    // The rows that use this expect Complete, which an engine left unchanged would give as well.
    // So a section name that is not found has to fail the test here, or those rows would pass
    // without testing anything.
    ADD_FAILURE() << "no section " << name;
}

size_t SectionEnd(const Bytes& bytes, const std::string& name) {
    const Section& section = SectionNamed(LayoutOf(bytes), name);
    return section.rawOffset + section.rawSize;
}

// Where the last section's data ends (the symbol table, which the loader
// does not read, follows it).
size_t SectionsEnd(const Bytes& bytes) {
    // The largest end counts, not that of the last table entry, so the result does not rest on the
    // table following the order of the data in the file. Without sections it is 0.
    size_t end = 0;
    // The range is a member of the temporary Layout, which the loop therefore keeps alive until it
    // ends.
    for (const Section& section : LayoutOf(bytes).sections)
        end = std::max(end, size_t(section.rawOffset) + section.rawSize);
    return end;
}

// The ten in the binding's order, from the engine's own table.
const std::vector<std::string> allTen(std::begin(engineExportNames), std::end(engineExportNames));
// The reason expected in the rows whose file ends too early for its headers or sections; it has to
// match the check's wording letter for letter.
const std::wstring cutShort = L"is cut short (a broken download?)";

// Each row damages one thing in a fresh copy of the same engine. The plain numbers are field
// offsets of the PE format: 0x3C leads to the PE header; in the file header 0 is the machine and
// 16 the optional header's size; in the optional header 56 is the image size and 96 the export
// table's address; in the export directory 20 and 24 count functions and names. A file cut before
// 0x3C can be read is no Windows library at all, while one cut from the PE header on is reported
// as cut short.
INSTANTIATE_TEST_SUITE_P(
    StandInEngine, EngineVerdictOf,
    ::testing::Values(
        EngineCase{"Sound", Engine(StandInEngine()), EngineOutcome::Complete, {}, L""},
        EngineCase{"NoPeFile",
                   Engine(StandInEngine(), Text("ScriptDragon, a text file\n")),
                   EngineOutcome::CannotLoad,
                   {},
                   L"is not a Windows library"},
        EngineCase{
            "Empty", Engine(StandInEngine(), Text("")), EngineOutcome::CannotLoad, {}, L"is empty"},
        EngineCase{"CutInTheDosHeader",
                   Engine(StandInEngine(), CutAt([](const Bytes&) { return size_t(0x20); })),
                   EngineOutcome::CannotLoad,
                   {},
                   L"is not a Windows library"},
        EngineCase{"CutInThePeHeader",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return LayoutOf(b).fileHeader + 8; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        EngineCase{"CutInTheOptionalHeader",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return LayoutOf(b).optional + 100; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        EngineCase{"CutInTheSectionTable",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return LayoutOf(b).sectionTable + 60; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        EngineCase{"CutInTheCode",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return SectionEnd(b, ".text") - 0x1000; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        EngineCase{"CutInTheExportTable",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return SectionEnd(b, ".edata") - 0x100; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        EngineCase{"CutAfterTheImportTable",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return SectionEnd(b, ".idata"); })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        EngineCase{"CutAPageOffItsLastSection",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return SectionsEnd(b) - 0x1000; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort},
        // Wine maps a section whose data the file lacks by less than 512 bytes.
        EngineCase{"CutInItsSymbolTable",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return SectionsEnd(b) + 4; })),
                   EngineOutcome::Complete,
                   {},
                   L""},
        EngineCase{"CutAFewBytesOffItsLastSection",
                   Engine(StandInEngine(),
                          CutAt([](const Bytes& b) { return SectionsEnd(b) - 100; })),
                   EngineOutcome::CannotLoad,
                   {},
                   cutShort,
                   Wine::LoadsAnyway},
        EngineCase{"ForX64",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout& l) { return l.fileHeader; }, 0x8664,
                                2)),
                   EngineOutcome::CannotLoad,
                   {},
                   L"is a 64-bit library; the game needs a 32-bit one"},
        EngineCase{"ForArm",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout& l) { return l.fileHeader; }, 0x01C4,
                                2)),
                   EngineOutcome::CannotLoad,
                   {},
                   L"is not a library for this game's processor"},
        EngineCase{"A64BitLibrary",
                   Engine(StandInEngine(), [](Bytes& b) { b = SixtyFourBitLibrary(); }),
                   EngineOutcome::CannotLoad,
                   {},
                   L"is a 64-bit library; the game needs a 32-bit one"},
        EngineCase{"PeHeaderBeyondTheFile",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout&) { return size_t(0x3C); },
                                0xFFFFFFF0)),
                   EngineOutcome::CannotLoad,
                   {},
                   L"is not a Windows library"},
        EngineCase{"NoOptionalHeader",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout& l) { return l.fileHeader + 16; }, 0,
                                2)),
                   EngineOutcome::CannotLoad,
                   {},
                   L"has damaged headers"},
        EngineCase{"AnImageSizeOfOnePage",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout& l) { return l.optional + 56; },
                                0x1000)),
                   EngineOutcome::CannotLoad,
                   {},
                   L"has damaged headers"},
        EngineCase{"NoExportTable",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout& l) { return l.optional + 96; }, 0)),
                   EngineOutcome::Incomplete, allTen, L""},
        EngineCase{"NoExportedNames",
                   Engine(StandInEngine(),
                          Field([](const Bytes&, const Layout& l) { return ExportField(l, 24); },
                                0)),
                   EngineOutcome::Incomplete, allTen, L""},
        EngineCase{
            "NoExportedFunctions",
            Engine(StandInEngine(),
                   Field([](const Bytes&, const Layout& l) { return ExportField(l, 20); }, 0)),
            EngineOutcome::Incomplete, allTen, L"its export table leads nowhere for some names"},
        EngineCase{"AnOrdinalEqualToTheFunctionCount",
                   Engine(StandInEngine(),
                          [](Bytes& b) {
                              Layout l = LayoutOf(b);
                              // The ordinal table holds indexes into the function array, which run
                              // from 0 to count - 1. The count itself is thus the first index out
                              // of range: with ten functions 9 is the last good one, and 10 is
                              // written here. A reader that compares with > instead of >= would
                              // let it pass.
                              uint32_t count = Get32(b, ExportField(l, 20));
                              Put16(b, OrdinalEntry(b, l, NamePosition(b, l, "WaitMs")),
                                    uint16_t(count));
                          }),
                   EngineOutcome::Incomplete,
                   {"WaitMs"},
                   L"its export table leads nowhere for some names"},
        EngineCase{"AnEmptyFunctionSlot",
                   Engine(StandInEngine(),
                          [](Bytes& b) {
                              Layout l = LayoutOf(b);
                              // An entry has only 16 bits, but Get32 reads 32 and so takes in the
                              // next entry as well; the mask keeps the wanted one. The bytes 03 00
                              // 04 00 read as 0x00040003, which leaves index 3.
                              uint32_t index =
                                  Get32(b, OrdinalEntry(b, l, NamePosition(b, l, "Nativecall"))) &
                                  0xFFFF;
                              // Field 28 of the export directory holds the function array's
                              // address in the image, which has to be turned into a file offset
                              // before the file's bytes can be changed there.
                              size_t functions = OffsetOf(l, Get32(b, ExportField(l, 28)));
                              // Slots are four bytes wide, so index 3 lies 12 bytes into the
                              // array. An address of 0 marks a slot without a function: the name
                              // is still found, but nothing stands behind it.
                              Put32(b, functions + index * 4, 0);
                          }),
                   EngineOutcome::Incomplete,
                   {"Nativecall"},
                   L"its export table leads nowhere for some names"},
        // The loader maps a section's raw data in blocks of the file alignment.
        EngineCase{"AnExportSectionOfARawSizeOfOneByte",
                   Engine(StandInEngine(), Field(
                                               [](const Bytes&, const Layout& l) {
                                                   // The position in the list is needed, not just the
                                                   // section, because a Section does not say where its
                                                   // header lies. Byte 16 of the 40-byte header is the
                                                   // raw size, four bytes before the raw-data pointer.
                                                   for (size_t i = 0; i < l.sections.size(); ++i)
                                                       if (l.sections[i].name == ".edata")
                                                           return l.sectionTable + 40 * i + 16;
                                                   // The type is spelled out because both returns of a
                                                   // lambda must agree. Should there be no .edata,
                                                   // offset 0 makes Field overwrite the file's first
                                                   // bytes, and the row, which expects Complete, fails.
                                                   return size_t(0);
                                               },
                                               1)),
                   EngineOutcome::Complete,
                   {},
                   L""},
        // The loader rounds a section's raw-data pointer down to a multiple
        // of 512 and reads the section from there.
        EngineCase{"AnImportSectionsRawDataPointerPastItsSector",
                   Engine(StandInEngine(), [](Bytes& b) { MovePointer(b, ".idata", 1); }),
                   EngineOutcome::Complete,
                   {},
                   L""},
        EngineCase{"AnExportSectionsRawDataPointerPastItsSector",
                   Engine(StandInEngine(), [](Bytes& b) { MovePointer(b, ".edata", 0x33); }),
                   EngineOutcome::Complete,
                   {},
                   L""},
        EngineCase{"NamesOutOfOrder",
                   Engine(StandInEngine(),
                          [](Bytes& b) { SwapNames(b, "BSString_Free", "WaitMs"); }),
                   EngineOutcome::Incomplete,
                   {"WaitMs", "BSString_Free"},
                   L"its name table is out of order, so Windows misses names"}),
    [](const ::testing::TestParamInfo<EngineCase>& param) {
        // The row's name becomes the end of the test's name, as in
        // StandInEngine/EngineVerdictOf.IsWhatTheLoaderDoes/Sound. GoogleTest wants letters,
        // digits and underscores there, and no name twice within one instantiation.
        return std::string(param.param.name);
    });

// These engines go in as they were built; what is tried is what they import or pass on and what
// lies beside them. An import that cannot be met keeps the whole library from loading, while a
// forwarder that leads nowhere costs only its own name. `why` tells of the first such name alone:
// without its helper the forwarding engine lacks three functions, and only Obscriptcall is
// explained. With the helper BSString_Free is found and two are left. The rows that need
// VCRUNTIME150.dll count on its not being installed where the tests run.
INSTANTIATE_TEST_SUITE_P(
    BuiltEngine, EngineVerdictOf,
    ::testing::Values(
        EngineCase{"Sound", Engine(TestEngine("complete")), EngineOutcome::Complete, {}, L""},
        EngineCase{"ForwardingWithoutItsHelper",
                   Engine(TestEngine("forwarding")),
                   EngineOutcome::Incomplete,
                   {"Obscriptcall", "dyn_cast", "BSString_Free"},
                   L"Obscriptcall is passed on to BrawlruneAbsent.dll, which is not installed"},
        EngineCase{"ForwardingWithItsHelper",
                   Engine(TestEngine("forwarding"), nullptr, {"helper"}),
                   EngineOutcome::Incomplete,
                   {"Obscriptcall", "dyn_cast"},
                   L"Obscriptcall is passed on to BrawlruneAbsent.dll, which is not installed"},
        EngineCase{"NeedingAMissingRuntime",
                   Engine(TestEngine("needs-runtime")),
                   EngineOutcome::CannotLoad,
                   {},
                   L"needs VCRUNTIME150.dll, which is not installed"},
        // Wine gives a missing imported function a stub; Windows refuses the library.
        EngineCase{"NeedingAFunctionKernel32Lacks",
                   Engine(TestEngine("needs-kernel32-function")),
                   EngineOutcome::CannotLoad,
                   {},
                   L"needs BrawlruneAbsentFunction of KERNEL32.dll, which lacks it",
                   Wine::LoadsAnyway},
        EngineCase{"ForwardingToAnApiSet",
                   Engine(TestEngine("to-api-set")),
                   EngineOutcome::Complete,
                   {},
                   L""},
        EngineCase{"ForwardingToAFunctionAnApiSetLacks",
                   Engine(TestEngine("to-api-set-lacking")),
                   EngineOutcome::Incomplete,
                   {"WaitMs"},
                   L"WaitMs is passed on to api-ms-win-core-synch-l1-2-0.dll, which lacks it"},
        EngineCase{"ForwardingToAnApiSetWindowsLacks",
                   Engine(TestEngine("to-absent-api-set")),
                   EngineOutcome::Incomplete,
                   {"WaitMs"},
                   L"WaitMs is passed on to api-ms-win-brawlrune-absent-l1-1-0.dll, which is not "
                   L"installed"},
        EngineCase{"ForwardingToAFunctionKernel32Lacks",
                   Engine(TestEngine("to-kernel32-lacking")),
                   EngineOutcome::Incomplete,
                   {"dyn_cast"},
                   L"dyn_cast is passed on to KERNEL32.dll, which lacks it"},
        // Wine's GetProcAddress answers a forwarder that leads back to
        // itself with an address; no function stands behind it, and the
        // check follows a chain of forwarders no further than 16 links.
        EngineCase{"ForwardingToItself",
                   Engine(TestEngine("to-itself")),
                   EngineOutcome::Incomplete,
                   {"WaitMs"},
                   L"WaitMs is passed on to ScriptDragon.dll, which lacks it",
                   Wine::Unlike},
        // The loader looks for a library in the game folder before the
        // system folder, where it is no known library of the system.
        EngineCase{"NeedingALibraryOfTheSystemThatTheGameFolderHolds",
                   EngineBeside(TestEngine("needs-version"), "version.dll", "not a library\n"),
                   EngineOutcome::CannotLoad,
                   {},
                   L"needs version.dll, which is not a Windows library"},
        EngineCase{"NeedingALibraryOfTheSystem",
                   Engine(TestEngine("needs-version")),
                   EngineOutcome::Complete,
                   {},
                   L""},
        // Windows maps its known libraries (KnownDLLs) from the system
        // folder whatever stands in the game folder, by any letters of their
        // names (the engine imports KERNEL32.dll). Wine has no known
        // libraries: it reads kernel32.dll of the application's folder and
        // the probe does not start; the check follows Windows.
        EngineCase{"AKnownLibraryInTheGameFolder",
                   EngineBeside(TestEngine("complete"), "kernel32.dll", "not a library\n"),
                   EngineOutcome::Complete,
                   {},
                   L"",
                   Wine::Unlike},
        EngineCase{"ImportFoundByItsHintInANameTableOutOfOrder",
                   HintedImportFromANameTableOutOfOrder,
                   EngineOutcome::Complete,
                   {},
                   L""},
        EngineCase{"NeedingAMissingHelper",
                   Engine(TestEngine("needs-helper")),
                   EngineOutcome::CannotLoad,
                   {},
                   L"needs EngineHelper.dll, which is not installed"},
        EngineCase{"NeedingItsHelper",
                   Engine(TestEngine("needs-helper"), nullptr, {"helper"}),
                   EngineOutcome::Complete,
                   {},
                   L""},
        EngineCase{"NeedingAHelperThatNeedsAMissingRuntime",
                   Engine(TestEngine("needs-helper"), nullptr, {"helper-needs-runtime"}),
                   EngineOutcome::CannotLoad,
                   {},
                   L"needs EngineHelper.dll, which needs VCRUNTIME150.dll, which is not "
                   L"installed"}),
    [](const ::testing::TestParamInfo<EngineCase>& param) {
        // Sound stands in both tables; the prefix BuiltEngine keeps the two tests apart.
        return std::string(param.param.name);
    });

// A file that cannot be opened says nothing about the engine in it, so the outcome must be
// Unchecked and not CannotLoad. The same file is judged twice, first while it is held and then
// after it is let go.
TEST(EngineVerdict, AnEngineThatCannotBeReadIsNotJudged) {
    GameFolder game;
    std::string path = game.Path() + "ScriptDragon.dll";
    Write(path, Read(StandInEngine()));
    // A share mode of 0 refuses every further opening while this handle lives, even from the same
    // process. The check's attempt to read then fails with error 32, ERROR_SHARING_VIOLATION, the
    // number expected in the reason below.
    Platform::Handle held(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    // Without the handle the file would be open to the check, and the expectations below would
    // fail for a misleading reason.
    ASSERT_TRUE(held);
    EngineVerdict verdict = Check::JudgeEngine(Widened(path), Widened(game.Path()));
    EXPECT_EQ(int(verdict.outcome), int(EngineOutcome::Unchecked));
    EXPECT_EQ(verdict.why, L"could not be read (Windows error 32)");
    held.Close();
    // Complete this time shows that the handle alone stood in the way, and that the first result
    // was not kept.
    EXPECT_EQ(Check::JudgeEngine(Widened(path), Widened(game.Path())).outcome,
              EngineOutcome::Complete);
}

// Holds only the advice against the rows, one for each kind of trouble; the probe is not run, so
// it does not matter here what Wine makes of these engines.
TEST(EngineVerdict, TellsTheOneThingToDo) {
    // `name` serves only the failure message, since all rows run within one test and GoogleTest
    // does not tell them apart.
    struct {
        const char* name;
        std::function<void(const GameFolder&)> make;
        std::wstring toDo;
    } const cases[] = {
        {"a missing runtime", Engine(TestEngine("needs-runtime")),
         L"Install the Microsoft Visual C++ Redistributable (x86)."},
        {"a missing library", Engine(TestEngine("needs-helper")),
         L"Put EngineHelper.dll into the game folder, or install what it comes with."},
        {"a function Windows lacks", Engine(TestEngine("needs-kernel32-function")),
         L"It is made for a newer Windows than this one."},
        {"an engine cut short", Engine(TestEngine("complete"), CutAt([](const Bytes& b) {
                                           // 0x400 is 1024 bytes off the end of the last section's
                                           // data, so the file lacks bytes that its own section
                                           // table promises.
                                           return SectionsEnd(b) - 0x400;
                                       })),
         L"Install ScriptDragon into the game folder again from that address."},
        {"an engine passing functions on", Engine(TestEngine("forwarding")),
         L"That ScriptDragon.dll is damaged: install the latest one."},
        {"an old engine", Engine(IncompleteEngine()),
         L"That ScriptDragon.dll is too old, or not the engine: install the latest one."},
    };
    for (const auto& row : cases) {
        // Each row gets a new folder, so that no file of the row before can meet an import of this
        // one.
        GameFolder game;
        row.make(game);
        EngineVerdict verdict =
            Check::JudgeEngine(Widened(game.Path() + "ScriptDragon.dll"), Widened(game.Path()));
        // EXPECT and not ASSERT, so that one wrong sentence does not keep the remaining rows from
        // being checked.
        EXPECT_EQ(verdict.toDo, row.toDo) << row.name;
    }
}

}  // namespace
