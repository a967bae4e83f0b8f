// The words of a scenario line and the values they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Stage {

// Splits a line into words at spaces and tabs; "#" starts a comment that runs to
// the end of the line. A trailing ":" of a word stays part of it.
std::vector<std::string> SplitWords(std::string_view line);

// Numbers: decimal, with an optional sign, fraction and exponent; also nan, inf, -inf.
std::optional<float> ParseFloat(const std::string& word);
std::optional<double> ParseDouble(const std::string& word);
// A whole decimal number within the 32-bit signed range.
std::optional<int32_t> ParseInt32(const std::string& word);
// A form id: exactly 8 hex digits, with or without 0x.
std::optional<int32_t> ParseFormId(const std::string& word);
// yes or no.
std::optional<bool> ParseYesNo(const std::string& word);
// A name of an actor or item: letters, digits, "-" and "_", starting with a letter.
bool IsName(const std::string& word);

// How a word is quoted in an error message: "word".
std::string Quote(const std::string& word);

// The word of `known` a misspelt `word` most likely meant: the nearest by
// edit distance (letter case aside), if it is near enough; else empty.
std::string Nearest(const std::string& word, const std::vector<std::string>& known);
// ": did you mean "word"?" for the nearest known word, or empty.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& known);

}  // namespace Stage
