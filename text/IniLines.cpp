#include "text/IniLines.h"

#include <windows.h>

#include "text/Utf.h"

namespace Text {

namespace {

constexpr wchar_t endOfFileMark = 0x1A;  // Ctrl+Z, taken for a space

bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == endOfFileMark;
}

std::wstring Trimmed(const std::wstring& text, size_t begin, size_t end) {
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

IniLine LineOf(const std::wstring& text, size_t begin, size_t end) {
    IniLine line;
    while (begin < end && IsSpace(text[begin])) ++begin;
    if (begin == end) return line;
    if (text[begin] == L';') {
        line.kind = LineKind::Comment;
        return line;
    }
    if (text[begin] == L'[') {
        size_t close = end - 1;
        while (close > begin && text[close] != L']') --close;
        if (close > begin) {
            line.kind = LineKind::Section;
            line.name = Trimmed(text, begin + 1, close);
            return line;
        }
    }
    size_t equals = begin;
    while (equals < end && text[equals] != L'=') ++equals;
    if (equals == end) {
        line.kind = LineKind::NoEquals;
        line.name = Trimmed(text, begin, end);
        return line;
    }
    line.kind = equals == begin ? LineKind::Nameless : LineKind::Key;
    line.name = Trimmed(text, begin, equals);
    line.value = Trimmed(text, equals + 1, end);
    return line;
}

}  // namespace

std::wstring ProfileText(const std::string& bytes) {
    auto starts = [&](const char* mark, size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) return Text::FromCodePage(CP_UTF8, bytes.substr(3));
    if (starts("\xFF\xFE", 2)) return Text::FromUtf16Bytes(bytes.substr(2), false);
    if (starts("\xFE\xFF", 2)) return Text::FromUtf16Bytes(bytes.substr(2), true);
    return Text::FromCodePage(CP_ACP, bytes);
}

std::vector<IniLine> ProfileLines(const std::wstring& text) {
    std::vector<IniLine> lines;
    size_t number = 1;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos) end = text.size();
        IniLine line = LineOf(text, begin, end);
        line.number = number++;
        lines.push_back(std::move(line));
        bool crlf = end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n';
        begin = end + (crlf ? 2 : 1);
    }
    return lines;
}

std::wstring ProfileValue(const std::wstring& value) {
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace Text
