#include "tools/check/report/Report.h"

#include <windows.h>

#include <algorithm>

namespace Check {

namespace {

constexpr const wchar_t* findingMark = L"! ";
constexpr const wchar_t* okMark = L"ok ";
// The closing list's share of a 25-line console window: the rest holds the
// count above it, "Press Enter" below it and the line the cursor waits on.
constexpr size_t listLines = 18;
// A gap of two spaces or more between columns is a place to cut a line at
// when it lies no nearer the line's start than this share of its width.
constexpr size_t columnGapShare = 2;

size_t IndentOf(const std::wstring& line) {
    size_t indent = line.find_first_not_of(L' ');
    return indent == std::wstring::npos ? line.size() : indent;
}

bool IsFinding(const std::wstring& line) {
    return line.compare(IndentOf(line), 2, findingMark) == 0;
}

// Where the text of a line starts after its indent and its mark: "! " of a
// finding, "ok " of a line that found things right, "12. " of a numbered line.
size_t TextStart(const std::wstring& line) {
    size_t at = IndentOf(line);
    if (IsFinding(line)) return at + 2;
    if (line.compare(at, 3, okMark) == 0) return at + 3;
    size_t digits = at;
    while (digits < line.size() && line[digits] >= L'0' && line[digits] <= L'9') ++digits;
    if (digits > at && line.compare(digits, 2, L". ") == 0) return digits + 2;
    return at;
}

// The first word of the nearest line above that is no finding and stands
// less deep than `indent`: the setting a finding under its line is about.
std::wstring SubjectAbove(const Report& report, size_t indent) {
    for (auto line = report.lines.rbegin(); line != report.lines.rend(); ++line) {
        if (IsFinding(*line)) continue;
        size_t at = IndentOf(*line);
        if (at >= indent) continue;
        return line->substr(at, line->find(L' ', at) - at);
    }
    return L"";
}

constexpr wchar_t zeroWidthJoiner = 0x200D;

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether a line may be cut before text[at]: not inside a surrogate pair,
// nor before a combining mark (Windows' own list of them), nor on either
// side of a joiner; else a character would be split or its parts parted.
bool MayCutBefore(const std::wstring& text, size_t at) {
    if (at == 0 || at >= text.size()) return true;
    wchar_t c = text[at];
    if (IsLowSurrogate(c) || c == zeroWidthJoiner || text[at - 1] == zeroWidthJoiner) return false;
    WORD type = 0;
    return !(GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING));
}

}  // namespace

void Say(Report& report, const std::wstring& line) { report.lines.push_back(line); }

void Attention(Report& report, const std::wstring& text, int indent) {
    size_t depth = size_t(indent > 0 ? indent : 0);
    std::wstring subject = depth > 2 ? SubjectAbove(report, depth) : L"";
    report.titles.push_back(subject.empty() ? text : subject + L": " + text);
    report.lines.push_back(std::wstring(depth, L' ') + findingMark + text);
    ++report.findings;
}

void Conclude(Report& report, size_t linesAfter) {
    Say(report, L"");
    if (report.findings == 0) {
        Say(report, L"Nothing needs your attention.");
        return;
    }
    Say(report, Number(report.findings) +
                    (report.findings == 1 ? L" finding needs" : L" findings need") +
                    L" your attention (marked !).");
    // The numbers stand right-aligned, so that the items' texts line up.
    size_t numberWidth = Number(int64_t(report.titles.size())).size();
    size_t used = std::min(linesAfter, listLines - 1);
    for (size_t i = 0; i < report.titles.size(); ++i) {
        std::wstring item =
            L"  " + PadLeft(Number(int64_t(i) + 1), numberWidth) + L". " + report.titles[i];
        size_t itemLines = Wrapped(item).size();
        size_t after = report.titles.size() - i - 1;
        if (used + itemLines + (after > 0 ? 1 : 0) > listLines) {
            Say(report, L"  ... and " + Number(int64_t(after) + 1) +
                            L" more in the report above, each marked !");
            return;
        }
        used += itemLines;
        Say(report, item);
    }
}

std::vector<std::wstring> Wrapped(const std::wstring& line, size_t width) {
    std::vector<std::wstring> pieces;
    size_t start = TextStart(line);
    // Text goes on under its start; a column moved down stands deeper.
    size_t follow = std::min(start, width / 2);
    std::wstring rest = line;
    while (rest.size() > width) {
        size_t cut = std::wstring::npos;
        // A gap between columns, else the last space, else within a word.
        size_t gap = rest.rfind(L"  ", width);
        if (gap != std::wstring::npos && gap > start && gap >= width / columnGapShare) {
            cut = gap;
            follow = std::min(TextStart(line) + 2, width / 2);
        }
        if (cut == std::wstring::npos) {
            size_t space = rest.rfind(L' ', width);
            // A word no line can hold (a long path) is cut where the line ends.
            size_t wordEnd = space == std::wstring::npos ? space : rest.find(L' ', space + 1);
            size_t word = (wordEnd == std::wstring::npos ? rest.size() : wordEnd) - space - 1;
            if (space != std::wstring::npos && space > start && word <= width - follow) cut = space;
        }
        size_t resume = cut;
        if (cut == std::wstring::npos) {
            cut = width;
            while (cut > start + 1 && !MayCutBefore(rest, cut)) --cut;
            resume = cut;
        }
        std::wstring head = rest.substr(0, cut);
        head.erase(head.find_last_not_of(L' ') + 1);
        pieces.push_back(head);
        size_t next = rest.find_first_not_of(L' ', resume);
        if (next == std::wstring::npos) return pieces;
        rest = std::wstring(follow, L' ') + rest.substr(next);
        start = follow;
    }
    pieces.push_back(rest);
    return pieces;
}

std::wstring Printed(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        for (const std::wstring& piece : Wrapped(line)) text += piece + L"\r\n";
    return text;
}

std::wstring Number(int64_t value) { return std::to_wstring(value); }

std::wstring PadRight(const std::wstring& text, size_t width) {
    return text.size() >= width ? text : text + std::wstring(width - text.size(), L' ');
}

std::wstring PadLeft(const std::wstring& text, size_t width) {
    return text.size() >= width ? text : std::wstring(width - text.size(), L' ') + text;
}

}  // namespace Check
