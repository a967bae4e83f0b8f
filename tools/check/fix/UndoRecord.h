// The undo record: a small text file in the game's asi folder that holds,
// for each fix, the file operations it made, each written there before it
// is made. A record may hold several fixes; the undo takes back the last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Check {

enum class OpKind {
    Folder,  // made the folder `path`
    Move,    // moved the file `path` to `to`; `size` and `hash` are its bytes'
    Write,   // wrote the new file `path` of `size` bytes and `hash`
};

struct FileOp {
    OpKind kind = OpKind::Move;
    std::wstring path;
    std::wstring to;
    uint64_t size = 0;
    uint64_t hash = 0;
};

// The record's first line, and the line that starts each fix, with the
// time the record was last written before it (0 for a new record), which
// the undo gives back to it.
std::string RecordHeading();
std::string FixLine(uint64_t recordWritten);

std::string RecordLine(const FileOp& op);

struct RecordedFix {
    std::vector<FileOp> ops;
    uint64_t start = 0;  // where its "fix" line starts in the record
    uint64_t recordWritten = 0;
    bool onlyFix = true;
};

// The last fix of a record's text; false when the text is no record or
// holds no fix, with why in `why`.
bool LastFixOf(const std::string& text, RecordedFix& fix, std::wstring& why);

// A file's bytes in short: their number and a 64-bit FNV-1a hash.
uint64_t HashOf(const std::string& bytes);

}  // namespace Check
