// The report the check prints: plain lines, and the findings that need the
// player's attention, each marked with "!" and counted. Printed, every line
// fits a console window 80 characters wide, and the findings come once more,
// numbered, at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/Utf.h"

namespace Check {

// The longest line printed: a console window is 80 characters wide, and a
// line of 80 would leave an empty line after it.
constexpr size_t lineWidth = 79;

struct Report {
    std::vector<std::wstring> lines;
    int findings = 0;
    // Each finding as the closing list names it: its text, after the subject
    // it is about when it stands under one (a setting's line).
    std::vector<std::wstring> titles;
};

void Say(Report& report, const std::wstring& line);
// A finding, indented by `indent` spaces, marked "! ". A finding indented
// deeper than the line above it is about that line's first word.
void Attention(Report& report, const std::wstring& text, int indent = 2);

// Ends the report: how many findings there are, and when there are any,
// the list of them, numbered, in as many lines as stay on screen with it
// and the `linesAfter` lines that follow it.
void Conclude(Report& report, size_t linesAfter = 0);

// A line cut into lines of at most `width` characters: at a gap between two
// columns where one is near, else at the last space, else within a word.
// Follow-up lines go on under the line's text (after the "! " of a finding,
// the "ok " of a line that found things right, the "1. " of a numbered line);
// a column cut off stands two places deeper. No cut splits a character (a
// surrogate pair) or parts a letter from its combining marks.
std::vector<std::wstring> Wrapped(const std::wstring& line, size_t width = lineWidth);
// The lines as printed, each wrapped, each ending in CR LF.
std::wstring Printed(const std::vector<std::wstring>& lines);

// ASCII or UTF-8 text as wide text.
using Text::Utf16;
std::wstring Number(int64_t value);
// `text` padded with spaces to `width` characters, on the right or the left.
std::wstring PadRight(const std::wstring& text, size_t width);
std::wstring PadLeft(const std::wstring& text, size_t width);

}  // namespace Check
