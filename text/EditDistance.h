// How far a misspelt name is from a known one: the letters to change, add or
// remove to make one the other.
#pragma once

#include <cstddef>
#include <string>

namespace Text {

enum class LetterCase { Counts, Ignored };

size_t EditDistance(const std::string& a, const std::string& b, LetterCase letterCase);
size_t EditDistance(const std::wstring& a, const std::wstring& b, LetterCase letterCase);

}  // namespace Text
