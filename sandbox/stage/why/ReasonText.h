// The reasons in words: each value in the form a player reads it, the names
// of the moves, and lines that fit 100 columns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/stage/why/Reasons.h"

namespace Stage {

// A handle's name in the world shown ("guard"), or its hex word when the
// world does not know it.
using HandleNamer = std::function<std::string(uint32_t)>;

// The reason's words with each {} replaced by its value.
std::string ReasonWords(const Reason& reason, const HandleNamer& name);

// "skill gain", "uppercut", "power attack", ...
const char* ItemName(Why::Item item);

// The word that asks about a move ("uppercut", "power-attack", "rear-disarm",
// "side-attack"), and the move of such a word.
std::string MoveWord(Why::Item move);
std::optional<Why::Item> MoveOfWord(const std::string& word);
extern const char* const moveWords;  // the four, for usage and problems

// The columns --why's lines fit in.
constexpr size_t whyColumns = 100;

// `text` broken at spaces into lines of at most `columns` columns (a longer
// word stands alone); every line after the first indented by `indent` spaces.
std::vector<std::string> Wrapped(const std::string& text, size_t indent,
                                 size_t columns = whyColumns);

// `head` followed by `text`, the text broken into lines that each start
// below its first word.
std::vector<std::string> Hanging(const std::string& head, const std::string& text,
                                 size_t columns = whyColumns);

}  // namespace Stage
