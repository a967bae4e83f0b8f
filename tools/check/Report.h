// The report the check prints: plain lines, and the findings that need the
// player's attention, each marked with "!" and counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Check {

struct Report {
    std::vector<std::wstring> lines;
    int findings = 0;
};

void Say(Report& report, const std::wstring& line);
// A finding, indented by `indent` spaces, marked "! ".
void Attention(Report& report, const std::wstring& text, int indent = 2);

// ASCII or UTF-8 text as wide text.
std::wstring Wide(const std::string& text);
std::wstring Number(int64_t value);
// `text` padded with spaces to `width` characters, on the right or the left.
std::wstring PadRight(const std::wstring& text, size_t width);
std::wstring PadLeft(const std::wstring& text, size_t width);

}  // namespace Check
