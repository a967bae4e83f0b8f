// The trace file itself: cut anywhere it replays up to its last whole pass;
// another version or a damaged header is refused; full files turn over,
// keeping the newest passes, and a later file replays from its loop state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "recorder/TraceFormat.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceBytes.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// The blocks' checksum is zip's CRC-32, whatever the length of the block.
TEST(TraceChecksum, IsZipsCrc32) {
    struct Case {
        const char* bytes;
        uint32_t crc;
    };
    // The empty text pins the checksum of an empty payload at 0; 123456789 is the usual check
    // input of CRC-32.
    for (const Case& c : {Case{"", 0x00000000u}, Case{"a", 0xE8B7BE43u}, Case{"abc", 0x352441C2u},
                          Case{"123456789", 0xCBF43926u},
                          Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u}})
        EXPECT_EQ(TraceFormat::Crc32(reinterpret_cast<const uint8_t*>(c.bytes),
                                     std::strlen(c.bytes)),
                  c.crc)
            << '"' << c.bytes << '"';
}

// The header keeps every key of the settings table as the plugin read it: a
// replay of a session plays with the player's settings, not the shipped ones.
TEST(TraceHeader, HoldsEverySettingsKeyThePluginRead) {
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {FixtureScenario("brawl.brawl")});
    HostResult replay = RunHost(work, {"--replay", folder + "brawlrune-trace.log"});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 0u);
    EXPECT_NE(replay.out.find("settings: the " + std::to_string(settingKeyCount) +
                              " values read then"),
              std::string::npos)
        << replay.out;
}

TEST(CutTrace, ReplaysUpToItsLastWholePass) {
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {FixtureScenario("brawl.brawl")});
    std::string whole = Bytes(folder + "brawlrune-trace.log");
    std::vector<size_t> ends = BlockEnds(whole);
    // Index 0 is the header's end, so ends[n] is the end of pass n; the cuts and the count below
    // rest on that.
    ASSERT_EQ(ends.size(), 17u) << "a header and 16 passes";
    ASSERT_EQ(ends.back() + TraceFormat::endBlockBytes, whole.size()) << "and the end block";
    // At block ends, one byte after, inside a length word, in a payload, one byte short.
    std::vector<size_t> cuts = {ends[1],      ends[1] + 1,  ends[4] + 3, (ends[7] + ends[8]) / 2,
                                ends[12] - 1, ends[16] - 1, ends[16]};
    for (size_t cut : cuts) {
        // Counts the passes that end at or before the cut. A cut at ends[4] + 3 leaves ends[1] to
        // ends[4] in reach, so 4 whole passes, and the three stray bytes belong to the length word
        // of pass 5.
        int wholePasses = 0;
        while (size_t(wholePasses) + 1 < ends.size() && ends[size_t(wholePasses) + 1] <= cut)
            ++wholePasses;
        std::string trace = work.Write("cut.log", whole.substr(0, cut));
        HostResult replay = RunHost(work, {"--replay", trace});
        EXPECT_PRED_FORMAT2(EndedWith, replay, 0u) << "cut at " << cut << "\n";
        EXPECT_EQ(Replayed(replay.out), wholePasses) << "cut at " << cut << "\n" << replay.out;
        // A cut exactly at a block's end leaves nothing of the next pass, so the replay must not
        // speak of a cut. That holds for ends[16] too, where just the end block is gone.
        bool cutInside = cut != ends[size_t(wholePasses)];
        EXPECT_EQ(replay.out.find("the trace is cut inside pass " +
                                  std::to_string(wholePasses + 1)) != std::string::npos,
                  cutInside)
            << "cut at " << cut << "\n"
            << replay.out;
    }
}

// Reads a payload by the layouts of TraceFormat.h alone.
struct LayoutReader {
    LayoutReader(const uint8_t* payload, size_t length) : bytes(payload), size(length) {}
    const uint8_t* bytes;
    // The position moves on with each read, so layouts read one after another continue where the
    // last stopped; a payload is fully described when at equals size.
    size_t size, at = 0;
    std::set<uint64_t> defined;  // text numbers
    bool bad = false;

    uint64_t Fixed(int count) {
        uint64_t value = 0;
        // Low byte first, so 02 00 reads as 2. A byte past the end counts as 0 and sets bad, while
        // at still moves, which keeps it from equalling size.
        for (int i = 0; i < count; ++i, ++at)
            value |= at < size ? uint64_t(bytes[at]) << (8 * i) : (bad = true, 0);
        return value;
    }
    uint64_t Varint() {
        uint64_t value = 0;
        // Seven bits a byte, lowest first, until a byte without its high bit: AC 02 gives 44 + (2
        // << 7) = 300. Running out of payload before that byte is bad.
        for (int shift = 0; at < size; shift += 7) {
            uint8_t byte = bytes[at++];
            value |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        bad = true;
        return 0;
    }
    // The fields' values, texts as their lengths or numbers.
    std::vector<uint64_t> Read(const TraceFormat::Layout& layout) {
        using TraceFormat::Field;
        // Each field adds exactly one value, so values[i] belongs to layout.fields[i]; the words
        // case depends on it to find its count.
        std::vector<uint64_t> values;
        for (int i = 0; i < layout.count; ++i) {
            uint64_t value = 0;
            switch (layout.fields[i]) {
            case Field::byte: value = Fixed(1); break;
            case Field::u16: value = Fixed(2); break;
            case Field::u32: value = Fixed(4); break;
            case Field::u64: value = Fixed(8); break;
            case Field::varint: value = Varint(); break;
            case Field::zigzag: value = Varint(); break;
            case Field::textNumber:
                value = Varint();
                // The reader does not fill defined itself; the caller adds a number after it has
                // read the definition, so a use before its definition is caught.
                bad = bad || defined.count(value) == 0;
                break;
            case Field::text:
                value = Varint();
                at += size_t(value);
                bad = bad || at > size;
                break;
            case Field::words: {
                // The count of the words is the nearest zigzag field before them. values holds it
                // undecoded: 6 becomes 3, and 5 becomes 2 ^ -1 = -3, for which the loop reads no
                // words. Of a count above nativeCallWordsKept, just that many words are read.
                size_t counted = values.size();
                while (counted > 0 && layout.fields[counted] != Field::zigzag) --counted;
                uint64_t zigzag = values[counted];
                int64_t count = int64_t(zigzag >> 1) ^ -int64_t(zigzag & 1);
                for (int64_t w = 0; w < std::min<int64_t>(count, TraceFormat::nativeCallWordsKept);
                     ++w)
                    Varint();
                break;
            }
            }
            values.push_back(value);
        }
        return values;
    }
};

// A trace the recorder wrote reads field by field as the format's layouts
// describe it: every payload to its last byte, every text number defined,
// the header's fields and the end block as the session was.
TEST(TraceLayout, DescribesEveryByteTheRecorderWrites) {
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {"--soak", "600", "--seed", "3"});
    std::string bytes = Bytes(folder + "brawlrune-trace.log");
    std::vector<size_t> starts = BlockStarts(bytes);
    ASSERT_EQ(starts.size(), 601u);
    // Confines the reader to the payload the length word gives, so a field that runs on into the
    // checksum sets bad.
    auto payload = [&](size_t start) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + start, 4);
        return LayoutReader(reinterpret_cast<const uint8_t*>(bytes.data()) + start + 4, length);
    };
    LayoutReader header = payload(starts[0]);
    std::vector<uint64_t> fields = header.Read(TraceFormat::headerLayout);
    EXPECT_EQ(fields[0], TraceFormat::formatVersion);
    EXPECT_EQ(fields[1], std::strlen(BRAWLRUNE_VERSION)) << "the plugin version's length";
    EXPECT_EQ(fields[5], 0u) << "the file's index";
    EXPECT_EQ(fields[6], 1u) << "the first pass";
    EXPECT_EQ(fields[7], 1u) << "begins at the load";
    header.Read(TraceFormat::loopStateLayout);
    // The settings have no layout for the whole list: a count comes first, then one settingLayout
    // for each. The loop state has to be read before them to bring the reader to the count.
    uint64_t settings = header.Varint();
    EXPECT_EQ(settings, settingKeyCount);
    for (uint64_t i = 0; i < settings; ++i) header.Read(TraceFormat::settingLayout);
    EXPECT_FALSE(header.bad);
    EXPECT_EQ(header.at, header.size) << "the header read to its end";

    std::map<int, int> tags;
    // A number defined in one pass stays valid in later ones, so the set is handed from one pass's
    // reader to the next.
    std::set<uint64_t> defined;
    for (size_t pass = 1; pass < starts.size(); ++pass) {
        LayoutReader in = payload(starts[pass]);
        in.defined = defined;
        EXPECT_EQ(in.Read(TraceFormat::passLayout)[0], pass);
        while (in.at < in.size && !in.bad) {
            auto tag = TraceFormat::Tag(in.Fixed(1));
            // Checked before EventLayout is asked for a layout, and fatal, because without a known
            // layout the next event's start cannot be found.
            ASSERT_TRUE(tag >= TraceFormat::textDefinition && tag <= TraceFormat::lastTag)
                << "pass " << pass << ": tag " << int(tag);
            ++tags[tag];
            std::vector<uint64_t> values = in.Read(TraceFormat::EventLayout(tag));
            if (tag == TraceFormat::textDefinition) in.defined.insert(values[0]);
        }
        EXPECT_FALSE(in.bad) << "pass " << pass;
        EXPECT_EQ(in.at, in.size) << "pass " << pass << " read to its end";
        defined = in.defined;
    }
    // The counts guard against a trace that reads well because it holds little: one read of each
    // setting in the whole soak, one key read a pass, more than one native call a pass on average.
    EXPECT_GT(tags[TraceFormat::nativeCall], 600);
    EXPECT_GT(tags[TraceFormat::conditionCall], 0);
    EXPECT_EQ(tags[TraceFormat::settingsRead], int(settingKeyCount));
    EXPECT_EQ(tags[TraceFormat::keyRead], 600);
    EXPECT_GE(tags[TraceFormat::wait], 600) << "a WaitMs(0) ends each pass";

    size_t endStart = EndBlockStart(bytes);
    ASSERT_NE(endStart, std::string::npos);
    // The end block has the shape of the other blocks, so the same lambda reads it; 601 is one
    // above the 600 passes of the soak.
    LayoutReader end = payload(endStart);
    EXPECT_EQ(end.Read(TraceFormat::endLayout),
              (std::vector<uint64_t>{0, TraceFormat::closed, 601, 0}));
}

// One kind of damage in the middle of a trace. The cause is made by the function and not kept as a
// constant, since some messages give lengths that depend on the recorded bytes.
struct DamageCase {
    const char* name;
    // Damages the block of pass 200 (at `start`); the cause the replay names.
    std::string (*damage)(std::string& bytes, size_t start);
    uint32_t readableFrom;  // the first whole pass after the damage
};

// GoogleTest picks PrintTo up by its argument's type and prints the row's name with a failure, in
// place of the struct's raw bytes.
void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }

uint32_t LengthAt(const std::string& bytes, size_t start) {
    uint32_t length;
    std::memcpy(&length, bytes.data() + start, 4);
    return length;
}

class DamagedTrace : public ::testing::TestWithParam<DamageCase> {};

// Damage in the middle: replayed up to the pass before it, never "identical"
// alone and never status 0, with the damaged pass, its cause and what
// follows.
TEST_P(DamagedTrace, ReplaysUpToItAndSaysWhatFollows) {
    const DamageCase& c = GetParam();
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {"--soak", "600", "--seed", "3"});
    std::string bytes = Bytes(folder + "brawlrune-trace.log");
    std::vector<size_t> starts = BlockStarts(bytes);
    ASSERT_EQ(starts.size(), 601u);
    // The header is block 0, so starts[200] is pass 200. The offsets are taken before the damage,
    // because BlockStarts follows the length words and a changed one would lead it astray.
    size_t start = starts[200];
    std::string cause = c.damage(bytes, start);
    std::string trace = work.Write("damaged.log", bytes);
    HostResult replay = RunHost(work, {"--replay", trace});
    // Status 6 sets damage apart from a mere cut, which ends with 0, and from a refused file,
    // which ends with 2.
    EXPECT_EQ(replay.exitCode, 6u) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("the trace is damaged at pass 200: " + cause + "\n" +
                              "replayed 199 passes (1 to 199), "),
              std::string::npos)
        << replay.out;
    EXPECT_NE(replay.out.find(": identical up to the damage\n"), std::string::npos) << replay.out;
    EXPECT_EQ(Replayed(replay.out), -1) << replay.out;
    HostResult answers = RunHost(work, {"--replay", trace, "--answers"});
    EXPECT_PRED_FORMAT2(EndedWith, answers, 6u);
    // Both ends count: from pass 201 that is 600 - 201 + 1 = 400 passes. The byte count in the
    // message is taken from the damaged string, so it is smaller when a block was erased.
    uint32_t whole = 600 - c.readableFrom + 1;
    EXPECT_NE(replay.out.find("after the damage: " + std::to_string(bytes.size() - start) +
                              " bytes; whole again from pass " + std::to_string(c.readableFrom) +
                              ": " + std::to_string(whole) + " whole passes (" +
                              std::to_string(c.readableFrom) + " to 600) not replayed\n"),
              std::string::npos)
        << replay.out;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedTrace,
    ::testing::Values(
        DamageCase{"FlippedBitInAPass",
                   [](std::string& b, size_t start) {
                       // Byte 8 of the payload, after the 4-byte length word, which stays right:
                       // the block keeps its bounds and only the checksum fails.
                       b[start + 12] ^= 0x10;
                       return std::string(
                           "its checksum does not match (bytes of the pass are changed)");
                   },
                   201},
        DamageCase{"FlippedBitInItsLength",
                   [](std::string& b, size_t start) {
                       // Kept before the flip, for the message needs both numbers. Bit 4 of the
                       // second byte moves the length by 4096.
                       uint32_t length = LengthAt(b, start);
                       b[start + 1] ^= 0x10;
                       return "its length word is damaged (it gives " +
                              std::to_string(LengthAt(b, start)) + " bytes; the block holds " +
                              std::to_string(length) + ")";
                   },
                   201},
        DamageCase{"LengthBeyondAnyPass",
                   [](std::string& b, size_t start) {
                       // The top byte lifts the length to 1 GB and more. The message's true length
                       // is the word without that byte, which assumes a block under 16 MB.
                       b[start + 3] = 0x40;
                       return "its length word is damaged (it gives " +
                              std::to_string(LengthAt(b, start)) + " bytes; the block holds " +
                              std::to_string(LengthAt(b, start) & 0xFFFFFFu) + ")";
                   },
                   201},
        DamageCase{"ZeroBytesAtItsStart",
                   [](std::string& b, size_t start) {
                       // Wipes the length word and the first four payload bytes; the file keeps
                       // its size, so pass 201 stays where it was.
                       b.replace(start, 8, std::string(8, '\0'));
                       return std::string("zero bytes where its block begins");
                   },
                   201},
        DamageCase{"PassLeftOut",
                   [](std::string& b, size_t start) {
                       // Takes the whole block, length word and checksum included, so the blocks
                       // left still follow one another and only the pass numbers show the gap.
                       b.erase(start, 4 + LengthAt(b, start) + 4);
                       return std::string(
                           "the pass is not in the trace (the block after pass 199 is pass 201)");
                   },
                   201}),
    TestSupport::CaseName<DamageCase>);

struct LengthCase {
    const char* name;
    int change;  // added to the length word
};
void PrintTo(const LengthCase& row, std::ostream* out) { *out << row.name; }

class DamagedLastLength : public ::testing::TestWithParam<LengthCase> {};

// The last pass's block is whole on disk at its true length: a length word
// that does not fit it is damage, named as the length word, never a cut.
TEST_P(DamagedLastLength, IsDamageNotACut) {
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {FixtureScenario("brawl.brawl")});
    std::string bytes = Bytes(folder + "brawlrune-trace.log");
    // BlockStarts leaves out the end block, so the last start is pass 16, and the end block still
    // follows the damaged one.
    size_t start = BlockStarts(bytes).back();
    uint32_t length = LengthAt(bytes, start), given = length + uint32_t(GetParam().change);
    std::memcpy(bytes.data() + start, &given, 4);
    HostResult replay = RunHost(work, {"--replay", work.Write("damaged.log", bytes)});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 6u);
    EXPECT_NE(replay.out.find("the trace is damaged at pass 16: its length word is damaged (it "
                              "gives " +
                              std::to_string(given) + " bytes; the block holds " +
                              std::to_string(length) + ")\nreplayed 15 passes"),
              std::string::npos)
        << replay.out;
}

INSTANTIATE_TEST_SUITE_P(LengthWords, DamagedLastLength,
                         ::testing::Values(LengthCase{"OneMore", 1}, LengthCase{"ByteOneUp", 256},
                                           LengthCase{"OneLess", -1}),
                         TestSupport::CaseName<LengthCase>);

// One way to spoil a file's beginning and the exact message it must bring. Rows whose message is
// about a field's value set refit, or the checksum would no longer match.
struct HeaderCase {
    const char* name;
    // Changes the file's bytes; `refit` recomputes the header's checksum after.
    void (*change)(std::string& bytes);
    bool refit;
    const char* message;
};

void PrintTo(const HeaderCase& row, std::ostream* out) { *out << row.name; }

constexpr size_t headerStart = sizeof TraceFormat::magic + 4;

void Refit(std::string& bytes) {
    uint32_t length;
    std::memcpy(&length, bytes.data() + sizeof TraceFormat::magic, 4);
    uint32_t crc =
        TraceFormat::Crc32(reinterpret_cast<const uint8_t*>(bytes.data()) + headerStart, length);
    std::memcpy(bytes.data() + headerStart + length, &crc, 4);
}

class RefusedTrace : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(RefusedTrace, IsNotReplayedAndSaysWhy) {
    const HeaderCase& c = GetParam();
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {FixtureScenario("brawl.brawl")});
    std::string bytes = Bytes(folder + "brawlrune-trace.log");
    uint32_t held = LengthAt(bytes, sizeof TraceFormat::magic);
    c.change(bytes);
    if (c.refit) Refit(bytes);
    // A message may name the header's length word as it is now, and as it was.
    std::string message = c.message;
    // A file cut below the length word has none to read, as with EmptyFile and MagicAlone, and 0
    // is used; their messages have no mark to fill.
    uint32_t given = bytes.size() >= headerStart ? LengthAt(bytes, sizeof TraceFormat::magic) : 0;
    for (auto [mark, value] : {std::pair<std::string, uint32_t>{"{given}", given},
                               std::pair<std::string, uint32_t>{"{held}", held}})
        if (size_t at = message.find(mark); at != std::string::npos)
            message.replace(at, mark.size(), std::to_string(value));
    std::string trace = work.Write("changed.log", bytes);
    HostResult replay = RunHost(work, {"--replay", trace});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 2u);
    EXPECT_EQ(replay.err, trace + ": " + message + "\n");
    EXPECT_EQ(replay.out.find("replayed"), std::string::npos) << replay.out;
}

// The rows count offsets by hand from headerStart. The version's text begins at + 3, after two
// format bytes and one length byte; that length byte is left alone, so swapping in the five
// characters of 0.9.1 needs a plugin version of five characters.
INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedTrace,
    ::testing::Values(
        HeaderCase{"AnotherFormat", [](std::string& b) { b[headerStart] = 4; }, true,
                   "a trace of format 4; this sandbox reads formats 1 to 3"},
        HeaderCase{
            "AnotherPluginVersion", [](std::string& b) { b.replace(headerStart + 3, 5, "0.9.1"); },
            true,
            "recorded by Brawlrune 0.9.1; this sandbox's plugin is Brawlrune " BRAWLRUNE_VERSION
            ": give the build of Brawlrune 0.9.1 with --plugin PATH"},
        HeaderCase{"FirstPassZero",
                   [](std::string& b) {
                       // After the format, the two texts, the two times and the file index.
                       size_t at = headerStart + 2;
                       // A text is a length byte and its characters: a length of 5 moves at by 6.
                       // One byte is enough for lengths up to 127.
                       for (int text = 0; text < 2; ++text) at += 1 + size_t(uint8_t(b[at]));
                       // Past the two 8-byte times and the one-byte file index. The first pass is
                       // one byte too, 1 in a file from the load, so the header keeps its length.
                       b[at + 16 + 1] = 0;
                   },
                   true,
                   "the trace's header is damaged (it gives 0 as its first pass; passes count "
                   "from 1)"},
        HeaderCase{"DamagedHeader", [](std::string& b) { b[headerStart + 40] ^= 0x10; }, false,
                   "the trace's header is damaged (its checksum does not match)"},
        HeaderCase{"DamagedHeaderLength",
                   [](std::string& b) { b[sizeof TraceFormat::magic + 1] ^= 0x40; }, false,
                   "the trace's header has a damaged length word (it gives {given} bytes; the "
                   "header holds {held})"},
        HeaderCase{"CutInItsHeader", [](std::string& b) { b.resize(headerStart + 30); }, false,
                   "the trace ends inside its header: the game stopped before its first pass was "
                   "written"},
        HeaderCase{"HeaderAlone", [](std::string& b) { b.resize(BlockEnds(b)[0]); }, false,
                   "the trace holds its header and no whole pass: the game stopped before its "
                   "first pass was written"},
        HeaderCase{"MagicAlone", [](std::string& b) { b.resize(sizeof TraceFormat::magic); }, false,
                   "the trace ends after its first 8 bytes, before its header: the game stopped "
                   "before its first pass was written"},
        HeaderCase{"EmptyFile", [](std::string& b) { b.clear(); }, false,
                   "an empty file: the game stopped before its first pass was written"},
        HeaderCase{"NoTrace", [](std::string& b) { b = "[main]\r\ncalibrateKey=118\r\n"; }, false,
                   "not a Brawlrune trace (it does not begin as brawlrune-trace.log does)"}),
    TestSupport::CaseName<HeaderCase>);

// With files of 64 KB the soak fills several: two are kept, the newest
// passes in brawlrune-trace.log, those just before in brawlrune-trace.1.log.
TEST(FullTraceFile, TurnsOverKeepingTheNewestPassesEachReplayingFromItsLoopState) {
    TempFolder work;
    constexpr int passes = 6000;
    std::string folder =
        Record(work, SmallFilesTracePlugin(), {"--soak", std::to_string(passes), "--seed", "3"});
    std::string current = folder + "brawlrune-trace.log",
                previous = folder + "brawlrune-trace.1.log";
    EXPECT_LE(Bytes(current).size(), 65536u);
    EXPECT_LE(Bytes(previous).size(), 65536u);

    HostResult newest = RunHost(work, {"--replay", current});
    ASSERT_PRED_FORMAT2(EndedWith, newest, 0u);
    // Above 1 only when the file does not begin with the session's first pass, so this shows that
    // the trace turned over.
    int first = Number(newest.out, "from pass (\\d+)\n");
    EXPECT_GT(first, 1) << newest.out;
    // The newest file must reach the soak's last pass: from pass 5001 with 1000 passes, 5001 +
    // 1000 - 1 = 6000.
    EXPECT_EQ(first + Replayed(newest.out) - 1, passes) << newest.out;
    EXPECT_NE(newest.out.find("brought to it by "), std::string::npos) << newest.out;

    HostResult before = RunHost(work, {"--replay", previous});
    ASSERT_PRED_FORMAT2(EndedWith, before, 0u);
    // The older file ends just before the newer begins, with no gap or overlap: 4001 + 1000 =
    // 5001.
    EXPECT_EQ(Number(before.out, "from pass (\\d+)\n") + Replayed(before.out), first) << before.out;
    EXPECT_GT(Number(before.out, "from pass (\\d+)\n"), 1) << "an older file was dropped";
    // Each file of the session carries its place in it.
    int index = Number(newest.out, "file (\\d+) of it");
    // Number's -1 for a missing text fails here, and a place above 2 means the soak filled more
    // files than the two that are kept.
    EXPECT_GT(index, 2) << newest.out;
    EXPECT_EQ(Number(before.out, "file (\\d+) of it"), index - 1) << before.out;
}

}  // namespace
