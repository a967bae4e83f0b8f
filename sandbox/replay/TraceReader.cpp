#include "sandbox/replay/TraceReader.h"

#include <cstring>

#include "engine/EngineExports.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Replay {

namespace {

using namespace TraceFormat;

// Reads a payload field by field; any read past its end marks it bad.
struct Cursor {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool bad = false;

    bool More() const { return at < bytes.size() && !bad; }
    uint64_t Fixed(int count) {
        if (at + size_t(count) > bytes.size()) {
            bad = true;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= uint64_t(bytes[at++]) << (8 * i);
        return value;
    }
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
    int64_t Zigzag() {
        uint64_t value = Varint();
        return int64_t(value >> 1) ^ -int64_t(value & 1);
    }
    std::string Text() {
        uint64_t length = Varint();
        if (bad || length > bytes.size() - at) {
            bad = true;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(bytes.data() + at), size_t(length));
        at += size_t(length);
        return text;
    }
};

}  // namespace

TraceReader::~TraceReader() {
    if (file) std::fclose(file);
}

bool TraceReader::ReadBlock(std::vector<uint8_t>& payload, bool& cut) {
    cut = false;
    uint8_t lengthBytes[4];
    size_t got = std::fread(lengthBytes, 1, 4, file);
    if (got == 0) return false;
    if (got < 4) {
        cut = true;
        return false;
    }
    uint32_t length;
    std::memcpy(&length, lengthBytes, 4);
    if (length > largestBlock) return false;
    payload.resize(length + 4);
    if (std::fread(payload.data(), 1, payload.size(), file) != payload.size()) {
        cut = true;
        return false;
    }
    uint32_t crc;
    std::memcpy(&crc, payload.data() + length, 4);
    payload.resize(length);
    return Crc32(payload.data(), length) == crc;
}

bool TraceReader::Open(const std::string& name) {
    path = name;
    file = Stage::OpenFile(path, "rb");
    if (!file) {
        problem = path + ": cannot open the trace";
        unreadable = true;
        return false;
    }
    char start[sizeof magic];
    if (std::fread(start, 1, sizeof start, file) != sizeof start ||
        std::memcmp(start, magic, sizeof magic) != 0) {
        problem = path + ": not a Brawlrune trace (it does not begin as brawlrune-trace.log does)";
        return false;
    }
    std::vector<uint8_t> payload;
    bool cut = false;
    if (!ReadBlock(payload, cut)) {
        problem = path + (cut ? ": the trace ends inside its header"
                              : ": the trace's header is damaged (its checksum does not match)");
        return false;
    }
    Cursor in{payload};
    uint16_t version = uint16_t(in.Fixed(2));
    if (version != formatVersion) {
        problem = path + ": a trace of format " + std::to_string(version) +
                  "; this sandbox reads format " + std::to_string(formatVersion);
        return false;
    }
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
    for (uint64_t i = 0; i < count && !in.bad; ++i) {
        std::string key = in.Text();
        header.settings.emplace_back(key, int32_t(in.Zigzag()));
    }
    if (in.bad || in.More()) {
        problem = path + ": the trace's header does not read as format " +
                  std::to_string(formatVersion) + " says";
        return false;
    }
    if (header.pluginVersion != BRAWLRUNE_VERSION) {
        problem = path + ": recorded by Brawlrune " + header.pluginVersion +
                  "; this sandbox replays traces of Brawlrune " BRAWLRUNE_VERSION;
        return false;
    }
    expectedPass = header.firstPass;
    return true;
}

bool TraceReader::Next(RecordedPass& pass) {
    if (!file || !ending.empty()) return false;
    std::vector<uint8_t> payload;
    bool cut = false;
    long before = std::ftell(file);
    if (!ReadBlock(payload, cut)) {
        std::fseek(file, 0, SEEK_END);
        if (cut)
            ending = "cut inside pass " + std::to_string(expectedPass);
        else if (std::ftell(file) != before)
            ending = "damaged in pass " + std::to_string(expectedPass);
        return false;
    }
    Cursor in{payload};
    pass.number = uint32_t(in.Varint());
    pass.events.clear();
    if (pass.number != expectedPass) {
        ending = "pass " + std::to_string(expectedPass) + " is missing";
        return false;
    }
    auto textOf = [&](uint64_t number) -> std::string {
        auto found = texts.find(uint32_t(number));
        if (found == texts.end()) {
            in.bad = true;
            return {};
        }
        return found->second;
    };
    while (in.More()) {
        uint8_t tag = uint8_t(in.Fixed(1));
        if (tag == textDefinition) {
            uint32_t number = uint32_t(in.Varint());
            texts[number] = in.Text();
            continue;
        }
        Event event;
        event.tag = Tag(tag);
        switch (tag) {
        case nativeCall: {
            event.className = textOf(in.Varint());
            event.name = textOf(in.Varint());
            event.argCount = int32_t(in.Zigzag());
            event.stringMask = uint8_t(in.Fixed(1));
            int kept = event.argCount < 0 ? 0 : event.argCount > 8 ? 8 : event.argCount;
            for (int i = 0; i < kept; ++i) event.words.push_back(uint32_t(in.Varint()));
            event.result = uint32_t(in.Varint());
            break;
        }
        case conditionCall: {
            event.name = textOf(in.Varint());
            event.reference = uint32_t(in.Varint());
            event.extra[0] = uint32_t(in.Varint());
            event.extra[1] = uint32_t(in.Varint());
            uint64_t bits = in.Fixed(8);
            std::memcpy(&event.value, &bits, sizeof bits);
            break;
        }
        case consoleCommand:
            event.text = textOf(in.Varint());
            event.reference = uint32_t(in.Varint());
            break;
        case wait: event.number = int32_t(in.Zigzag()); break;
        case stringCreate:
            event.text = textOf(in.Varint());
            event.handle = uint32_t(in.Varint());
            break;
        case stringFree: event.handle = uint32_t(in.Varint()); break;
        case registerPlugin: event.reference = uint32_t(in.Varint()); break;
        case unusedExport: {
            uint8_t index = uint8_t(in.Fixed(1));
            event.name = index < engineExportCount ? engineExportNames[index] : "?";
            event.result = uint32_t(in.Varint());
            break;
        }
        case settingsRead:
            event.text = textOf(in.Varint());
            event.number = int32_t(in.Zigzag());
            break;
        case keyRead:
            event.key = uint8_t(in.Fixed(1));
            event.keyState = uint16_t(in.Fixed(2));
            break;
        default: in.bad = true; break;
        }
        if (!in.bad) pass.events.push_back(std::move(event));
    }
    if (in.bad) {
        ending = "pass " + std::to_string(expectedPass) + " does not read";
        return false;
    }
    ++expectedPass;
    return true;
}

}  // namespace Replay
