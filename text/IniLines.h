// A settings file line by line, as Windows' profile functions take it apart:
// how its bytes become text, where its lines end, and what each line is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Text {

enum class LineKind {
    Blank,     // nothing but spaces
    Comment,   // starts with ';'
    Section,   // "[name]": a section line
    Key,       // "name=value"
    Nameless,  // "=value": no name before the '='
    NoEquals,  // text without '=' (an unclosed "[name" too)
};

struct IniLine {
    size_t number = 0;  // from 1, as an editor counts lines
    LineKind kind = LineKind::Blank;
    std::wstring name;   // the section's or the key's name, without the spaces around it
    std::wstring value;  // the text after the first '=', without the spaces around it
};

// The file's bytes as the profile functions read them: UTF-8 after its byte
// order mark, UTF-16 after either of its two marks, the ANSI code page else.
std::wstring ProfileText(const std::string& bytes);

// Every line of the text; a line ends at CR, LF or CR LF.
std::vector<IniLine> ProfileLines(const std::wstring& text);

// A value as the profile functions hand it out: with one pair of the same
// quotes around it (' or ") taken off.
std::wstring ProfileValue(const std::wstring& value);

// Names of sections and keys are the same in capital or small letters.
bool SameName(const std::wstring& a, const std::wstring& b);

}  // namespace Text
