// A trace file of the trace build read back, pass by pass, without holding
// more than one pass in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "recorder/TraceFormat.h"

namespace Replay {

struct TraceHeader {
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
    std::vector<Event> events;
};

class TraceReader {
public:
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
    // "" for a file that ends after a whole pass, else what cut it short.
    const std::string& Ending() const { return ending; }
    ~TraceReader();

private:
    bool ReadBlock(std::vector<uint8_t>& payload, bool& cut);
    std::FILE* file = nullptr;
    std::string path;
    TraceHeader header;
    std::string problem, ending;
    bool unreadable = false;
    std::map<uint32_t, std::string> texts;
    uint32_t expectedPass = 1;
};

}  // namespace Replay
