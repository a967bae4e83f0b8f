/*
 * Collects the report as lines of wide text in the caller's Report, with a count of findings that
 * only Attention raises, and offers the text conversion and padding used to build those lines.
 */
#include "tools/check/Report.h"

#include <windows.h>

namespace Check {

void Say(Report& report, const std::wstring& line) { report.lines.push_back(line); }

void Attention(Report& report, const std::wstring& text, int indent) {
    report.lines.push_back(std::wstring(size_t(indent), L' ') + L"! " + text);
    ++report.findings;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return L"";
    // The first call only measures and the second fills. Empty text returned earlier because a
    // length of 0 makes this call fail; any other failure gives an empty string.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::wstring Number(int64_t value) { return std::to_wstring(value); }

std::wstring PadRight(const std::wstring& text, size_t width) {
    return text.size() >= width ? text : text + std::wstring(width - text.size(), L' ');
}

std::wstring PadLeft(const std::wstring& text, size_t width) {
    return text.size() >= width ? text : std::wstring(width - text.size(), L' ') + text;
}

}  // namespace Check
