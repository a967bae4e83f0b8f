/*
 * Turns file operations into the tab-separated lines of the undo record and reads the last fix
 * back from such a text. Writer and reader share the heading, the separator and the field order,
 * so RecordLine and OpOf must change together. LastFixOf cuts each line with Fields, starts over
 * at every "fix" line and adds each operation to the fix begun last. No file is opened here: the
 * functions take and return text only.
 */
#include "tools/check/fix/UndoRecord.h"

#include <cstdio>

#include "text/Utf.h"

namespace Check {

namespace {

constexpr const char* heading =
    "Brawlrune undo record: \"brawlrune-check.exe --undo\" takes back the last fix below.";
constexpr char field = '\t';  // no Windows file name holds a tab
constexpr const char* fixWord = "fix";

// An empty line still gives one empty field, so callers may read fields[0] without a check.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t at = line.find(field); at != std::string::npos; at = line.find(field, begin)) {
        fields.push_back(line.substr(begin, at - begin));
        begin = at + 1;
    }
    fields.push_back(line.substr(begin));
    return fields;
}

bool Number(const std::string& text, int base, uint64_t& value) {
    // 20 characters hold the largest 64-bit value in decimal, 18446744073709551615.
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        // A character that is no digit becomes `base` itself, which the next line refuses. Capital
        // hex letters fail too; Hex writes small ones.
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : base;
        if (digit >= base) return false;
        value = value * uint64_t(base) + uint64_t(digit);
    }
    return true;
}

std::string Hex(uint64_t value) {
    // 16 hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Size and hash are the last two fields of a move and a write alike, so they are read from the
// end; the exact field counts keep those indexes valid.
bool OpOf(const std::vector<std::string>& fields, FileOp& op) {
    const std::string& kind = fields[0];
    if (kind == "folder" && fields.size() == 2) {
        op.kind = OpKind::Folder;
    } else if (kind == "move" && fields.size() == 5) {
        op.kind = OpKind::Move;
        op.to = Text::Utf16(fields[2]);
    } else if (kind == "write" && fields.size() == 4) {
        op.kind = OpKind::Write;
    } else {
        return false;
    }
    op.path = Text::Utf16(fields[1]);
    if (op.kind == OpKind::Folder) return !op.path.empty();
    return !op.path.empty() && Number(fields[fields.size() - 2], 10, op.size) &&
           Number(fields.back(), 16, op.hash);
}

}  // namespace

std::string RecordHeading() { return std::string(heading) + "\r\n"; }

std::string FixLine(uint64_t recordWritten) {
    return fixWord + std::string(1, field) + Hex(recordWritten) + "\r\n";
}

std::string RecordLine(const FileOp& op) {
    std::string line;
    switch (op.kind) {
    case OpKind::Folder: line = "folder" + std::string(1, field) + Text::Utf8(op.path); break;
    case OpKind::Move:
        line = "move" + std::string(1, field) + Text::Utf8(op.path) + field + Text::Utf8(op.to);
        break;
    case OpKind::Write: line = "write" + std::string(1, field) + Text::Utf8(op.path); break;
    }
    // A folder has no bytes to compare, so its line ends after the path, the two fields OpOf
    // expects.
    if (op.kind != OpKind::Folder) line += field + std::to_string(op.size) + field + Hex(op.hash);
    return line + "\r\n";
}

// One damaged line fails the whole record, even in a fix before the last.
bool LastFixOf(const std::string& text, RecordedFix& fix, std::wstring& why) {
    if (text.rfind(heading, 0) != 0) {
        why = L"it is no undo record of this check";
        return false;
    }
    bool found = false;
    size_t fixes = 0;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields = Fields(line);
        // The heading was compared above, and blank lines carry nothing.
        if (begin == 0 || line.empty()) {
        } else if (fields[0] == fixWord) {
            // Drops the operations of the fix before, so that only the last one is left at the
            // end.
            fix = RecordedFix{};
            fix.start = begin;
            if (fields.size() != 2 || !Number(fields[1], 16, fix.recordWritten)) {
                why = L"a line of it is damaged: " + Text::Utf16(line.substr(0, 60));
                return false;
            }
            fix.onlyFix = ++fixes == 1;
            found = true;
        } else {
            FileOp op;
            // An operation ahead of the first "fix" line belongs to no fix and counts as damage.
            if (!found || !OpOf(fields, op)) {
                why = L"a line of it is damaged: " + Text::Utf16(line.substr(0, 60));
                return false;
            }
            fix.ops.push_back(op);
        }
        begin = end + 1;
    }
    if (!found) why = L"it holds no fix";
    return found;
}

uint64_t HashOf(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    // Without the cast, a signed char of 0x80 or more would flip the upper bits of the hash too.
    for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace Check
