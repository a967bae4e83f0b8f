/*
 * Reads a trace back one pass at a time and, when a pass does not read, works out whether the file
 * was cut off or damaged. The file is the magic, a header block, then pass blocks, each block a
 * length word, a payload and a checksum. Open has to succeed before Next is called; Next fetches a
 * block, compares its pass number with the expected one and decodes its events through Cursor.
 * Text definitions carry over between passes, so passes are decoded in file order. A block that
 * fails goes to EndAt, which stops the reading and looks for whole passes further on.
 */
#include "sandbox/replay/TraceReader.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineExports.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Replay {

namespace {

using namespace TraceFormat;

// Reads a payload field by field; any read past its end marks it bad.
struct Cursor {
    // A reference, not a copy: the vector must outlive the cursor and keep its contents while the
    // cursor reads.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool bad = false;

    // False after a failed read too, so a loop on it stops at the first bad field.
    bool More() const { return at < bytes.size() && !bad; }
    // Little-endian, for a count of up to 8: the bytes 34 12 give 0x1234. A read that does not fit
    // consumes nothing and gives 0.
    uint64_t Fixed(int count) {
        if (at + size_t(count) > bytes.size()) {
            bad = true;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= uint64_t(bytes[at++]) << (8 * i);
        return value;
    }
    // Seven bits per byte, lowest first, with the high bit set on every byte but the last: AC 02
    // gives 0x2C + (2 << 7) = 300. Ten bytes cover 64 bits; a tenth byte that still asks for more
    // marks the payload bad.
    uint64_t Varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (at >= bytes.size()) break;
            uint8_t byte = bytes[at++];
            value |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        bad = true;
        return 0;
    }
    // Undoes the mapping that keeps small negative numbers short: 0, 1, 2, 3 stand for 0, -1, 1,
    // -2.
    int64_t Zigzag() {
        uint64_t value = Varint();
        return int64_t(value >> 1) ^ -int64_t(value & 1);
    }
    std::string Text() {
        uint64_t length = Varint();
        // Compared with the bytes left rather than by adding to the position, so a huge length
        // cannot wrap round and pass.
        if (bad || length > bytes.size() - at) {
            bad = true;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(bytes.data() + at), size_t(length));
        at += size_t(length);
        return text;
    }
};

constexpr uint32_t lengthBytes = 4, checksumBytes = 4;
// Where the header's payload begins: after the magic and the header block's own length word.
constexpr uint64_t headerStart = sizeof magic + lengthBytes;

// Put together byte by byte, so neither the host's byte order nor the alignment of the bytes
// matters.
uint32_t Le32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

using Texts = std::map<uint32_t, std::string>;

// A text by the number it was defined under; an undefined number marks the
// payload bad.
std::string DefinedText(Cursor& in, const Texts& texts) {
    auto found = texts.find(uint32_t(in.Varint()));
    if (found == texts.end()) {
        in.bad = true;
        return {};
    }
    return found->second;
}

void ReadNativeCall(Cursor& in, const Texts& texts, Event& event) {
    event.className = DefinedText(in, texts);
    event.name = DefinedText(in, texts);
    event.argCount = int32_t(in.Zigzag());
    event.stringMask = uint8_t(in.Fixed(1));
    // At most eight argument words follow, whatever the count says: a count of 11 is kept in
    // argCount but reads 8 words, and a negative count reads none. Code that walks the arguments
    // must go by words.size().
    int kept = event.argCount < 0 ? 0 : event.argCount > 8 ? 8 : event.argCount;
    for (int i = 0; i < kept; ++i) event.words.push_back(uint32_t(in.Varint()));
    event.result = uint32_t(in.Varint());
}

void ReadConditionCall(Cursor& in, const Texts& texts, Event& event) {
    event.name = DefinedText(in, texts);
    event.reference = uint32_t(in.Varint());
    event.extra[0] = uint32_t(in.Varint());
    event.extra[1] = uint32_t(in.Varint());
    // The answer is stored as the bit pattern of a double, so it is copied over bit for bit and
    // not converted as a number.
    uint64_t bits = in.Fixed(8);
    std::memcpy(&event.value, &bits, sizeof bits);
}

// The fields of an event after its tag; an unknown tag marks the payload bad.
void ReadFields(Cursor& in, const Texts& texts, Event& event) {
    // An event carries no length of its own, so an unknown tag cannot be skipped: where the next
    // event starts is not known, and the rest of the payload is given up.
    switch (event.tag) {
    case nativeCall: ReadNativeCall(in, texts, event); break;
    case conditionCall: ReadConditionCall(in, texts, event); break;
    case consoleCommand:
        event.text = DefinedText(in, texts);
        event.reference = uint32_t(in.Varint());
        break;
    case wait: event.number = int32_t(in.Zigzag()); break;
    case stringCreate:
        event.text = DefinedText(in, texts);
        event.handle = uint32_t(in.Varint());
        break;
    case stringFree: event.handle = uint32_t(in.Varint()); break;
    case registerPlugin: event.reference = uint32_t(in.Varint()); break;
    case unusedExport: {
        uint8_t index = uint8_t(in.Fixed(1));
        // An index beyond the export table still reads as an event, under the name "?".
        event.name = index < engineExportCount ? engineExportNames[index] : "?";
        event.result = uint32_t(in.Varint());
        break;
    }
    case settingsRead:
        event.text = DefinedText(in, texts);
        event.number = int32_t(in.Zigzag());
        break;
    case keyRead:
        event.key = uint8_t(in.Fixed(1));
        event.keyState = uint16_t(in.Fixed(2));
        break;
    default: in.bad = true; break;
    }
}

// The events of a pass up to the payload's end; the texts it defines are
// kept in `texts` for the passes after it.
void ReadEvents(Cursor& in, Texts& texts, std::vector<Event>& events) {
    while (in.More()) {
        uint8_t tag = uint8_t(in.Fixed(1));
        // A definition yields no event. It has to come before the events that use its number, and
        // a later definition of the same number replaces the text.
        if (tag == textDefinition) {
            uint32_t number = uint32_t(in.Varint());
            texts[number] = in.Text();
            continue;
        }
        Event event;
        event.tag = Tag(tag);
        ReadFields(in, texts, event);
        // An event whose fields ran out is dropped; the bad mark then ends the loop and lets Next
        // refuse the pass.
        if (!in.bad) events.push_back(std::move(event));
    }
}

// Why the block after pass `expected - 1` holds pass `number`, a later one.
std::string MissingPasses(uint32_t number, uint32_t expected) {
    // With pass 12 expected, a block of pass 13 means one pass is missing; a block of pass 15
    // gives "it and the passes up to 14".
    std::string missing =
        number == expected + 1
            ? "the pass is not in the trace"
            : "it and the passes up to " + std::to_string(number - 1) + " are not in the trace";
    return missing + " (the block after pass " + std::to_string(expected - 1) + " is pass " +
           std::to_string(number) + ")";
}

// The header's fields after its format; "" when they read as that format
// says, else why not.
std::string ReadHeaderFields(Cursor& in, TraceHeader& header) {
    // The reads follow the order of the fields in the file. They are not checked one by one, since
    // the bad mark stays set until the test at the end.
    header.pluginVersion = in.Text();
    header.build = in.Text();
    header.sessionStart = in.Fixed(8);
    header.fileStart = in.Fixed(8);
    header.fileIndex = uint32_t(in.Varint());
    header.firstPass = uint32_t(in.Varint());
    header.startsAtLoad = in.Fixed(1) != 0;
    header.lastSkillBits = uint32_t(in.Fixed(4));
    header.fractionBits = uint32_t(in.Fixed(4));
    header.latched = in.Fixed(1) != 0;
    uint64_t count = in.Varint();
    // Stopping at a bad read keeps a damaged count from running the loop on long after the payload
    // has ended.
    for (uint64_t i = 0; i < count && !in.bad; ++i) {
        // Read in a statement of its own, as the order in which call arguments are evaluated is
        // not fixed and the key comes before its value.
        std::string key = in.Text();
        header.settings.emplace_back(key, int32_t(in.Zigzag()));
    }
    // Bytes left over are refused as well: the fields must use up the payload exactly.
    if (in.bad || in.More())
        return "the trace's header does not read as format " + std::to_string(header.format) +
               " says";
    return {};
}

// The header of a payload that reads: its format, then its fields.
std::string ReadHeader(const std::vector<uint8_t>& payload, TraceHeader& header) {
    Cursor in{payload};
    uint16_t version = uint16_t(in.Fixed(2));
    // Checked before any other field is read, because the layout of the rest depends on the
    // format.
    if (version < oldestFormatVersion || version > formatVersion)
        return "a trace of format " + std::to_string(version) + "; this sandbox reads formats " +
               std::to_string(oldestFormatVersion) + " to " + std::to_string(formatVersion);
    header.format = version;
    return ReadHeaderFields(in, header);
}

}  // namespace

bool TraceReader::ReadAt(uint64_t offset, void* bytes, size_t count) {
    // Two comparisons instead of one sum, so a large offset or count cannot overflow past the
    // check.
    if (offset > size || count > size - offset) return false;
    // Reading on from where the last read ended needs no seek; position follows the file's own
    // place, even after a short read.
    if (offset != position && std::fseek(file.get(), long(offset), SEEK_SET) != 0) return false;
    position = offset + std::fread(bytes, 1, count, file.get());
    return position == offset + count;
}

// A block whose length lies within the file and whose checksum matches.
bool TraceReader::BlockAt(uint64_t offset, std::vector<uint8_t>& payload) {
    uint8_t word[lengthBytes];
    // Cleared first, so a length word that cannot be read is reported as 0 and not as the one
    // before it.
    lengthRead = 0;
    if (!ReadAt(offset, word, lengthBytes)) return false;
    uint32_t length = lengthRead = Le32(word);
    // Tested before the resize, so a damaged length word cannot ask for a huge buffer.
    if (length > largestPass || offset + lengthBytes + length + checksumBytes > size) return false;
    // Payload and checksum come in with one read; the checksum is cut off again below, leaving the
    // payload alone.
    payload.resize(length + checksumBytes);
    if (!ReadAt(offset + lengthBytes, payload.data(), payload.size())) return false;
    uint32_t crc = Le32(payload.data() + length);
    payload.resize(length);
    return Crc32(payload.data(), length) == crc;
}

// Reads into scan, so the block Next is working on stays intact, but it does overwrite lengthRead.
// Only the checksum and the pass number are tested; the events are not decoded.
bool TraceReader::WholePassAt(uint64_t offset, uint32_t& number) {
    if (!BlockAt(offset, scan) || scan.empty()) return false;
    Cursor in{scan};
    number = uint32_t(in.Varint());
    return !in.bad;
}

// Whether the block at `offset` is whole when it holds `length` bytes.
bool TraceReader::WholeWithLength(uint64_t offset, uint32_t length) {
    // Takes the length from the caller and ignores the length word in the file, to find out
    // whether that word alone is wrong.
    scan.resize(length + checksumBytes);
    if (!ReadAt(offset + lengthBytes, scan.data(), scan.size())) return false;
    return Crc32(scan.data(), length) == Le32(scan.data() + length);
}

// The first whole block at or after `from` that can be a pass after the one
// expected; size when there is none. Only offsets whose length and pass
// number fit are checksummed.
uint64_t TraceReader::NextWholePass(uint64_t from, uint32_t& number) {
    // The overlap is a length word plus the longest varint, 14 bytes. A full window tests its
    // first 65522 offsets and leaves the last 14 to the next window, so each offset tested has its
    // length and pass number in view.
    constexpr size_t window = 1u << 16, overlap = lengthBytes + 10;
    std::vector<uint8_t> bytes(window);
    for (uint64_t base = from; base + lengthBytes + 1 + checksumBytes <= size;) {
        size_t count = size_t(std::min<uint64_t>(window, size - base));
        if (!ReadAt(base, bytes.data(), count)) return size;
        bool last = base + count == size;
        size_t through = last ? count : count - overlap;
        for (size_t i = 0; i + lengthBytes < count && i < through; ++i) {
            uint32_t length = Le32(bytes.data() + i);
            uint64_t offset = base + i;
            if (length == 0 || length > largestPass ||
                offset + lengthBytes + length + checksumBytes > size)
                continue;
            std::vector<uint8_t> head(bytes.begin() + std::ptrdiff_t(i + lengthBytes),
                                      bytes.begin() + std::ptrdiff_t(std::min(count, i + overlap)));
            Cursor in{head};
            uint64_t candidate = in.Varint();
            // The upper bound grows with the distance skipped, as each lost pass took up bytes.
            // With pass 200 expected and an offset 1000 bytes past the failed block, numbers from
            // 200 to 1264 are let through.
            if (in.bad || candidate < expectedPass || candidate > expectedPass + (offset - at) + 64)
                continue;
            uint32_t found = 0;
            // The costly test comes last, since it reads and checksums a whole block for each
            // offset that got this far.
            if (WholePassAt(offset, found)) {
                number = found;
                return offset;
            }
        }
        if (last) break;
        base += through;
    }
    return size;
}

// The trace ends at the block at `at`: a cut when nothing after it reads,
// else damage, with the whole passes from `resume` on.
void TraceReader::EndAt(uint32_t length, const std::string& cause, uint64_t resume,
                        uint32_t resumePass) {
    ended = true;
    // A resume of 0 means the caller knows of no later pass; the magic stands at offset 0, so no
    // block can begin there.
    if (resume == 0) resume = NextWholePass(at + 1, resumePass);
    // True when the file ends inside the length word or before the block's end: with 100 bytes
    // left, a length of 300 needs 308. A length above largestPass is not taken as a sign of a cut.
    bool lengthRunsOut =
        size - at < lengthBytes ||
        (length <= largestPass && at + lengthBytes + length + checksumBytes > size);
    if (resume == size && cause.empty() && lengthRunsOut) {
        end = TraceEnd::cut;
        return;
    }
    end = TraceEnd::damaged;
    damage.pass = expectedPass;
    damage.bytesAfter = size - at;
    damage.cause = cause.empty() ? DamageCause(length, resume) : cause;
    // With no later whole pass, readableFrom keeps its 0.
    if (resume < size) FollowWholePasses(resume, resumePass);
}

// What is wrong with the block at `at`, whose length word gives `length`,
// when the next whole pass begins at `resume`.
std::string TraceReader::DamageCause(uint32_t length, uint64_t resume) {
    uint8_t start[lengthBytes + checksumBytes] = {};
    bool zeros = ReadAt(at, start, sizeof start);
    for (uint8_t byte : start) zeros = zeros && byte == 0;
    // Comes before the length tests, which would otherwise blame the length word for a stretch of
    // zeros.
    if (zeros) return "zero bytes where its block begins";
    uint64_t held = resume - at;
    // If the next whole pass begins 120 bytes on, this block should hold 120 - 8 = 112. When the
    // checksum fits that length, only the length word is wrong.
    if (resume < size && held > lengthBytes + checksumBytes &&
        held - lengthBytes - checksumBytes != length &&
        WholeWithLength(at, uint32_t(held - lengthBytes - checksumBytes)))
        return "its length word is damaged (it gives " + std::to_string(length) +
               " bytes; the block holds " + std::to_string(held - lengthBytes - checksumBytes) +
               ")";
    if (length == 0 || length > largestPass || at + lengthBytes + length + checksumBytes > size)
        return "its length word is damaged (it gives " + std::to_string(length) + " bytes, " +
               (length > largestPass ? std::string("more than a pass holds")
                                     : std::string("more than the file holds")) +
               ")";
    return "its checksum does not match (bytes of the pass are changed)";
}

// The whole passes that follow one another from `resume`, where pass
// `resumePass` is, and whether anything after them is damaged too.
void TraceReader::FollowWholePasses(uint64_t resume, uint32_t resumePass) {
    damage.readableFrom = resumePass;
    uint32_t number = resumePass, last = resumePass;
    uint64_t offset = resume;
    // The first pass may have any number; each one after it must follow on by one. Blocks of
    // passes 205, 206 and 208 count two whole passes, with 206 the last and more damage after.
    while (offset < size && WholePassAt(offset, number) &&
           (offset == resume || number == last + 1)) {
        ++damage.wholePassesAfter;
        last = number;
        // scan still holds the payload WholePassAt has just read, so its size leads to the next
        // block.
        offset += lengthBytes + scan.size() + checksumBytes;
    }
    damage.lastWholePass = last;
    damage.moreDamageAfter = offset != size;
}

std::string TraceReader::Ending() const {
    if (end == TraceEnd::cut) return "cut inside pass " + std::to_string(expectedPass);
    if (end == TraceEnd::damaged)
        return "damaged at pass " + std::to_string(damage.pass) + ": " + damage.cause;
    return {};
}

// Why the header block does not read: its length word, its end or its bytes.
std::string TraceReader::HeaderProblem(uint32_t length) {
    // Relies on the file reaching headerStart, which HeaderBlock has checked; otherwise the
    // subtraction would wrap.
    uint64_t most = std::min<uint64_t>(largestHeader, size - headerStart);
    std::vector<uint8_t> bytes(static_cast<size_t>(most));
    if (!ReadAt(headerStart, bytes.data(), bytes.size())) bytes.clear();
    // The length whose checksum follows, worked out byte by byte.
    uint32_t crc = 0xFFFFFFFFu;
    // Adds one byte to a running CRC-32 per step, so every possible length is tried in a single
    // walk. If the word says 5000 but the checksum of the first 90 bytes stands right after them,
    // the header holds 90.
    for (size_t held = 0; held + checksumBytes <= bytes.size(); ++held) {
        if (held > 0) {
            uint8_t byte = bytes[held - 1];
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        if (held != length && held > 0 && (crc ^ 0xFFFFFFFFu) == Le32(bytes.data() + held))
            return "the trace's header has a damaged length word (it gives " +
                   std::to_string(length) + " bytes; the header holds " + std::to_string(held) +
                   ")";
    }
    if (length > largestHeader)
        return "the trace's header has a damaged length word (it gives " + std::to_string(length) +
               " bytes, more than a header holds)";
    if (headerStart + length + checksumBytes > size)
        return "the trace ends inside its header: the game stopped before its first pass was "
               "written";
    return "the trace's header is damaged (its checksum does not match)";
}

// The header block after the magic, in `payload`; "" when it reads, else
// why the file cannot be replayed.
std::string TraceReader::HeaderBlock(std::vector<uint8_t>& payload) {
    if (size == 0) return "an empty file: the game stopped before its first pass was written";
    char start[sizeof magic];
    // A file shorter than the magic is compared as far as it goes, so one cut inside the magic is
    // told apart from a file of another kind.
    size_t got = size < sizeof start ? size_t(size) : sizeof start;
    if (!ReadAt(0, start, got) || std::memcmp(start, magic, got) != 0)
        return "not a Brawlrune trace (it does not begin as brawlrune-trace.log does)";
    uint8_t word[lengthBytes];
    if (size < headerStart || !ReadAt(sizeof magic, word, lengthBytes))
        return "the trace ends after its first " + std::to_string(size) +
               " bytes, before its header: the game stopped before its first pass was written";
    // BlockAt limits a length only to largestPass, so the header's own limit is tested here.
    if (Le32(word) > largestHeader || !BlockAt(sizeof magic, payload))
        return HeaderProblem(Le32(word));
    return {};
}

bool TraceReader::Open(const std::string& name) {
    path = name;
    file.Reset(Stage::OpenFile(path, "rb"));
    if (!file) {
        problem = path + ": cannot open the trace";
        unreadable = true;
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) == 0) size = uint64_t(std::ftell(file.get()));
    // The seek to the end moved the file's own place, and ReadAt relies on position matching it.
    position = size;
    std::vector<uint8_t> payload;
    std::string why = HeaderBlock(payload);
    if (why.empty()) why = ReadHeader(payload, header);
    if (why.empty()) {
        at = headerStart + payload.size() + checksumBytes;
        // A header with nothing after it counts as a failure to open, as there is no pass to
        // replay.
        if (at == size)
            why =
                "the trace holds its header and no whole pass: the game stopped before its "
                "first pass was written";
    }
    if (!why.empty()) {
        problem = path + ": " + why;
        return false;
    }
    // Numbering starts where the header says, so a trace need not begin at pass 1.
    expectedPass = header.firstPass;
    return true;
}

bool TraceReader::Next(RecordedPass& pass) {
    if (!file || ended) return false;
    if (at == size) {
        ended = true;
        return false;
    }
    bool whole = BlockAt(at, block);
    // Kept aside because the search in EndAt calls BlockAt again and overwrites lengthRead.
    uint32_t length = lengthRead;
    if (!whole || block.empty()) {
        EndAt(length, {}, 0, 0);
        return false;
    }
    Cursor in{block};
    pass.number = uint32_t(in.Varint());
    // Without this test, the first bytes of an older trace's events would be taken for a time.
    pass.timed = header.format >= firstFormatWithPassTimes;
    pass.sinceLoadMs = pass.timed ? uint32_t(in.Varint()) : 0;
    pass.events.clear();
    // The block itself is whole and only passes before it are missing, so it is handed to EndAt as
    // the place to resume, with no search.
    if (pass.number > expectedPass) {
        EndAt(length, MissingPasses(pass.number, expectedPass), at, pass.number);
        return false;
    }
    // A lower number than expected: the block is no use as a later pass, so the search starts
    // behind its first byte.
    if (pass.number != expectedPass) {
        EndAt(length, "its block holds pass " + std::to_string(pass.number) + " instead", 0, 0);
        return false;
    }
    ReadEvents(in, texts, pass.events);
    // The checksum matched but the contents do not decode. The pass may hold some events by now,
    // so callers should use it only when Next gives true.
    if (in.bad) {
        EndAt(length, "it does not read as a pass (an unknown event, or a text not defined)", 0, 0);
        return false;
    }
    // Moved on only after the whole pass has decoded, so at a failure both still point to the
    // failing block and its pass, as EndAt and CutPass need.
    at += lengthBytes + block.size() + checksumBytes;
    ++expectedPass;
    return true;
}

}  // namespace Replay
