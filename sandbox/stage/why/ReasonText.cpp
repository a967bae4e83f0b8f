/*
 * Turns a reason's pattern and values into text a player reads, maps moves to and from their
 * words, and breaks text into lines by visible columns. ReasonWords fills the placeholders through
 * ValueText, which asks the caller's namer about handles. One table, itemNames, serves the lookups
 * in both directions, and Hanging is Wrapped with a head set before the first line. Nothing is
 * kept between calls.
 */
#include "sandbox/stage/why/ReasonText.h"

#include <cmath>

#include "text/Numbers.h"

namespace Stage {

namespace {

struct MoveName {
    Why::Item item;
    const char* shown;
    const char* word;  // for --why MOVE; none for what is not a move
};

const MoveName itemNames[] = {
    {Why::blow, "blow", nullptr},
    {Why::skillGain, "skill gain", nullptr},
    {Why::exemption, "exemption", nullptr},
    {Why::uppercut, "uppercut", "uppercut"},
    {Why::powerAttack, "power attack", "power-attack"},
    {Why::rearDisarm, "rear disarm", "rear-disarm"},
    {Why::sideAttack, "side attack", "side-attack"},
    {Why::recalibration, "recalibration", nullptr},
};

std::string Named(uint32_t handle, const HandleNamer& name) {
    if (handle == 0) return "none";
    std::string hex = Text::HexWord(handle);
    // An empty std::function throws when called, so without a namer the hex word stands in. A name
    // that is empty or equals the hex word is dropped below, so the hex never shows twice.
    std::string known = name ? name(handle) : hex;
    return known.empty() || known == hex ? hex : known + " (" + hex + ")";
}

std::string ValueText(const Why::Value& value, const HandleNamer& name) {
    switch (value.kind) {
    // Narrowed to float first, so the shortest text is a single's: 0.1f would otherwise read
    // 0.10000000149011612.
    case Why::single: return Text::ShortestText(static_cast<float>(value.number));
    case Why::whole: return std::to_string(static_cast<long long>(value.number));
    case Why::flag: return value.number != 0.0 ? "true" : "false";
    case Why::handle: return Named(static_cast<uint32_t>(value.number), name);
    case Why::degrees: {
        std::string angle = Text::ShortestText(static_cast<float>(value.number));
        return std::isnan(value.number) ? angle : angle + "°";
    }
    case Why::number:
    default: return Text::ShortestText(value.number);
    }
}

// Columns of UTF-8 text: its characters, not its bytes.
size_t Columns(const std::string& text) {
    // UTF-8 continuation bytes have the top bits 10 and are not counted: "23°" is four bytes but
    // three columns.
    size_t columns = 0;
    for (char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++columns;
    return columns;
}

}  // namespace

const char* const moveWords = "uppercut, power-attack, rear-disarm or side-attack";

std::string ReasonWords(const Reason& reason, const HandleNamer& name) {
    std::string text;
    size_t next = 0;
    for (size_t i = 0; i < reason.words.size(); ++i) {
        // At the last character compare sees one character only, so a lone "{" there is copied as
        // it is.
        if (reason.words.compare(i, 2, "{}") == 0) {
            // A placeholder with no value left shows "?", and values beyond the last placeholder
            // are ignored.
            text += next < reason.values.size() ? ValueText(reason.values[next], name) : "?";
            ++next;
            ++i;
        } else {
            text += reason.words[i];
        }
    }
    return text;
}

const char* ItemName(Why::Item item) {
    for (const MoveName& row : itemNames)
        if (row.item == item) return row.shown;
    return "?";
}

std::string MoveWord(Why::Item move) {
    for (const MoveName& row : itemNames)
        if (row.item == move && row.word) return row.word;
    return {};
}

// Rows without a word never match, so "blow" gives no move, just as an unknown word does.
std::optional<Why::Item> MoveOfWord(const std::string& word) {
    for (const MoveName& row : itemNames)
        if (row.word && word == row.word) return row.item;
    return std::nullopt;
}

std::vector<std::string> Wrapped(const std::string& text, size_t indent, size_t columns) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return {text};
    std::vector<std::string> lines;
    std::string line = text.substr(0, start);
    bool hasWord = false;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        if (!word.empty()) {
            // hasWord keeps a word wider than the line from pushing out an empty line first. With
            // 10 columns, "aaaa bbbb" takes 9, so a further "c" would need 11 and starts a new
            // line.
            if (hasWord && Columns(line) + 1 + Columns(word) > columns) {
                lines.push_back(line);
                line = std::string(indent, ' ');
                hasWord = false;
            }
            line += (hasWord ? " " : "") + word;
            hasWord = true;
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

std::vector<std::string> Hanging(const std::string& head, const std::string& text, size_t columns) {
    size_t width = Columns(head);
    // The sizes are unsigned, so a head as wide as the line must not be subtracted. The width of 1
    // then puts each word on its own line.
    std::vector<std::string> lines = Wrapped(text, 0, columns > width ? columns - width : 1);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = (i == 0 ? head : std::string(width, ' ')) + lines[i];
    return lines;
}

}  // namespace Stage
