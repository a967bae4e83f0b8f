/*
 * Adds lines at the end of the [main] section by working on the raw bytes, so that the text around
 * them stays byte for byte as it was. Units tells the encoding from the mark at the start, LinesOf
 * cuts the bytes into lines with offsets, and Read decodes one line at a time to see what it is.
 * WithLinesInMain then inserts the new lines, encoded alike, at one offset.
 */
#include "tools/check/fix/SettingsEdit.h"

#include <windows.h>

#include "rules/Settings.h"
#include "text/IniLines.h"
#include "text/Utf.h"
#include "tools/check/report/Report.h"

namespace Check {

namespace {

// The file as code units: bytes after the mark, or UTF-16 units of the
// order the mark gives.
struct Units {
    std::string mark;
    size_t width = 1;
    bool bigEndian = false;

    explicit Units(const std::string& bytes) {
        // compare cuts the range to what is there, so a file shorter than the mark, even an empty
        // one, does not match. With no mark the width stays 1.
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            mark = bytes.substr(0, 3);
        } else if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
            mark = bytes.substr(0, 2);
            width = 2;
        } else if (bytes.compare(0, 2, "\xFE\xFF") == 0) {
            mark = bytes.substr(0, 2);
            width = 2;
            bigEndian = true;
        }
    }
    // `at` is a byte offset, not a count of units, and with width 2 the byte after it has to
    // exist. The bytes 0D 00 give 0x000D in little-endian order.
    unsigned At(const std::string& bytes, size_t at) const {
        auto byte = [&](size_t i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
        if (width == 1) return byte(at);
        return bigEndian ? byte(at) << 8 | byte(at + 1) : byte(at + 1) << 8 | byte(at);
    }
    std::string Encoded(const std::wstring& ascii) const {
        std::string out;
        for (wchar_t c : ascii) {
            // Takes ASCII alone: another character would lose its upper bits here.
            char byte = char(c & 0x7F);
            if (width == 1)
                out += byte;
            else if (bigEndian)
                out += std::string(1, '\0') + byte;
            else
                out += std::string(1, byte) + '\0';
        }
        return out;
    }
};

struct Line {
    size_t begin = 0, end = 0, next = 0;  // byte offsets: its text, and after its line end
};

std::vector<Line> LinesOf(const std::string& bytes, const Units& units) {
    std::vector<Line> lines;
    // An odd byte at the end of UTF-16 text is left out: of 7 bytes with a 2-byte mark, (7 - 2) %
    // 2 = 1 goes and 6 are read.
    size_t size = bytes.size() - (bytes.size() - units.mark.size()) % units.width;
    for (size_t at = units.mark.size(); at < size;) {
        Line line{at, at, at};
        while (line.end < size && units.At(bytes, line.end) != '\r' &&
               units.At(bytes, line.end) != '\n')
            line.end += units.width;
        line.next = line.end;
        // CR, LF and CR LF each end one line: "a\r\nb" gives the offsets {0, 1, 3} and {3, 4, 4}.
        // A last line without a line end has `next` equal to `end`.
        if (line.next < size && units.At(bytes, line.next) == '\r') line.next += units.width;
        if (line.next < size && units.At(bytes, line.next) == '\n') line.next += units.width;
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

// The file's first line end, else CR LF.
std::wstring LineEndOf(const std::string& bytes, const std::vector<Line>& lines,
                       const Units& units) {
    for (const Line& line : lines) {
        if (line.next == line.end) continue;
        std::wstring end;
        for (size_t at = line.end; at < line.next; at += units.width)
            end += wchar_t(units.At(bytes, at));
        return end;
    }
    return L"\r\n";
}

// One line as the profile functions read it: in the encoding of the whole
// file (a mark inside the file is text of that encoding, not a mark).
Text::IniLine Read(const std::string& bytes, const Line& line, const Units& units) {
    std::string lineBytes = bytes.substr(line.begin, line.end - line.begin);
    std::wstring text = units.width == 2     ? Text::FromUtf16Bytes(lineBytes, units.bigEndian)
                        : units.mark.empty() ? Text::FromCodePage(CP_ACP, lineBytes)
                                             : Text::FromCodePage(CP_UTF8, lineBytes);
    std::vector<Text::IniLine> read = Text::ProfileLines(text);
    return read.empty() ? Text::IniLine{} : read.front();
}

}  // namespace

bool WithLinesInMain(const std::string& bytes, const std::vector<std::wstring>& lines,
                     std::string& edited) {
    Units units(bytes);
    std::vector<Line> fileLines = LinesOf(bytes, units);
    const std::wstring main = Utf16(settingsSection);
    // The line count stands for "not found".
    size_t header = fileLines.size();
    size_t last = fileLines.size();
    for (size_t i = 0; i < fileLines.size(); ++i) {
        Text::IniLine line = Read(bytes, fileLines[i], units);
        if (line.kind == Text::LineKind::Section) {
            if (header != fileLines.size()) break;
            if (Text::SameName(line.name, main)) header = last = i;
        } else if (header != fileLines.size() && line.kind != Text::LineKind::Blank) {
            // Stops at the last line that is not blank, so the new lines go above the blank ones
            // before the next section.
            last = i;
        }
    }
    if (header == fileLines.size()) return false;
    std::wstring end = LineEndOf(bytes, fileLines, units);
    const Line& after = fileLines[last];
    // When that line has no line end, one is put first; otherwise "A=1" and "B=2" would join into
    // "A=1B=2".
    std::wstring added = after.next == after.end ? end : L"";
    for (const std::wstring& line : lines) added += line + end;
    edited = bytes.substr(0, after.next) + units.Encoded(added) + bytes.substr(after.next);
    return true;
}

}  // namespace Check
