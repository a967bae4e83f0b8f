// A trace file of the trace build read back, pass by pass, without holding
// more than one pass in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "recorder/TraceFormat.h"

namespace Replay {

struct TraceHeader {
    uint16_t format = TraceFormat::formatVersion;
    std::string pluginVersion;
    std::string build;
    uint64_t sessionStart = 0;  // FILETIME, UTC
    uint64_t fileStart = 0;
    uint32_t fileIndex = 0;
    uint32_t firstPass = 1;
    bool startsAtLoad = false;
    uint32_t lastSkillBits = 0;
    uint32_t fractionBits = 0;
    bool latched = false;
    std::vector<std::pair<std::string, int32_t>> settings;  // as read, in order
};

// One recorded event, its texts resolved.
struct Event {
    TraceFormat::Tag tag = TraceFormat::wait;
    std::string name;       // native: function; condition: name; unused: export name
    std::string className;  // native
    std::string text;       // console command, engine string text, settings key
    int32_t argCount = 0;
    uint8_t stringMask = 0;
    std::vector<uint32_t> words;  // native: args, an engine string as its handle
    uint32_t result = 0;          // native and unused: the answer word
    uint32_t reference = 0;       // condition, console; register: the module
    uint32_t extra[2] = {0, 0};   // condition: the two trailing words
    double value = 0;             // condition: the answer
    int32_t number = 0;           // wait: ms; settings read: value
    uint32_t handle = 0;          // string create and free
    uint8_t key = 0;              // key read: virtual-key code
    uint16_t keyState = 0;        // key read: GetKeyState's answer
    // An engine call (not a settings or key read).
    bool IsCall() const { return tag != TraceFormat::settingsRead && tag != TraceFormat::keyRead; }
};

struct RecordedPass {
    uint32_t number = 0;
    bool timed = false;        // the trace gives the pass's time (format 2 on)
    uint32_t sinceLoadMs = 0;  // from the plugin's loading to the pass's start
    std::vector<Event> events;
};

// How a trace ends after the last pass read.
enum class TraceEnd {
    whole,    // after a whole pass
    cut,      // inside a pass that nothing follows: the game stopped while writing it
    damaged,  // at a pass that does not read, with bytes after it
};

// Where a trace is damaged and what follows the damage.
struct TraceDamage {
    uint32_t pass = 0;        // the pass that does not read
    std::string cause;        // what is wrong there
    uint64_t bytesAfter = 0;  // from the damaged block's start to the file's end
    // The first whole pass after the damage (0: none), and the whole passes
    // that follow one another from it.
    uint32_t readableFrom = 0;
    uint64_t wholePassesAfter = 0;
    uint32_t lastWholePass = 0;
    bool moreDamageAfter = false;  // something after those passes does not read either
};

// Holds its file open from Open on: not copyable.
class TraceReader {
public:
    TraceReader() = default;
    TraceReader(const TraceReader&) = delete;
    TraceReader& operator=(const TraceReader&) = delete;

    // Reads the magic and the header; false with Problem() set when the file
    // cannot be replayed at all.
    bool Open(const std::string& name);
    const TraceHeader& Header() const { return header; }
    // The next whole pass; false at the end of the file, where Ending() says
    // how it ends.
    bool Next(RecordedPass& pass);
    const std::string& Problem() const { return problem; }
    // Whether Open failed on the file itself rather than on what it holds.
    bool Unreadable() const { return unreadable; }
    TraceEnd End() const { return end; }
    // At a cut: the pass it is in; damaged: where and what follows.
    uint32_t CutPass() const { return expectedPass; }
    const TraceDamage& Damage() const { return damage; }
    // How the trace ends, in words: "" when whole, "cut inside pass 12",
    // "damaged at pass 200: its checksum does not match ...".
    std::string Ending() const;

private:
    bool ReadAt(uint64_t offset, void* bytes, size_t count);
    bool BlockAt(uint64_t offset, std::vector<uint8_t>& payload);
    bool WholePassAt(uint64_t offset, uint32_t& number);
    bool WholeWithLength(uint64_t offset, uint32_t length);
    uint64_t NextWholePass(uint64_t from, uint32_t& number);
    void EndAt(uint32_t length, const std::string& cause, uint64_t resume, uint32_t resumePass);
    std::string DamageCause(uint32_t length, uint64_t resume);
    void FollowWholePasses(uint64_t resume, uint32_t resumePass);
    std::string HeaderBlock(std::vector<uint8_t>& payload);
    std::string HeaderProblem(uint32_t length);
    Platform::CFile file;
    uint64_t size = 0;
    uint64_t position = 0;    // the file's own
    uint32_t lengthRead = 0;  // the length word BlockAt read last
    std::vector<uint8_t> block, scan;
    uint64_t at = 0;  // where the next block begins
    std::string path;
    TraceHeader header;
    std::string problem;
    TraceEnd end = TraceEnd::whole;
    bool ended = false;
    TraceDamage damage;
    bool unreadable = false;
    std::map<uint32_t, std::string> texts;
    uint32_t expectedPass = 1;
};

}  // namespace Replay
