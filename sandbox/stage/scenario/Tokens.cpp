/*
 * Cuts a scenario line into words, turns single words into values, and builds the quoted text for
 * messages about words that do not fit. The parsers answer a bad word with an empty optional and
 * no message, so the caller decides what to report. Both real-number parsers share one path: the
 * special words first, then a check of the form, then from_chars. Nothing is kept between calls.
 */
#include "sandbox/stage/scenario/Tokens.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/EditDistance.h"

namespace Stage {

// A "#" counts only where a word would start: "skill 5 # low" gives two words, while "a#b" stays
// one word. A blank or comment-only line gives an empty list, so check for that before taking
// words[0].
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size() || line[at] == '#') break;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

namespace {

// The special words nan, inf and -inf (also with a + sign); empty if none.
template <typename T>
std::optional<T> SpecialNumber(const std::string& word) {
    if (word == "nan" || word == "+nan") return std::numeric_limits<T>::quiet_NaN();
    if (word == "-nan") return -std::numeric_limits<T>::quiet_NaN();
    if (word == "inf" || word == "+inf") return std::numeric_limits<T>::infinity();
    if (word == "-inf") return -std::numeric_limits<T>::infinity();
    return std::nullopt;
}

// Only plain decimal forms: digits, one point, an exponent. from_chars alone would
// also take "infinity", "nan(...)" and hex digits after 0x in some forms.
bool LooksDecimal(const std::string& word) {
    // The digits flag is shared by both sides of the point, so "5." and ".5" pass while "." fails.
    // An exponent needs digits of its own: "1e5" passes, "1e" does not.
    size_t at = 0;
    if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
    bool digits = false;
    while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
        ++at, digits = true;
    if (at < word.size() && word[at] == '.') {
        ++at;
        while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
            ++at, digits = true;
    }
    if (!digits) return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
        bool exponent = false;
        while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
            ++at, exponent = true;
        if (!exponent) return false;
    }
    return at == word.size();
}

template <typename T>
std::optional<T> ParseReal(const std::string& word) {
    if (auto special = SpecialNumber<T>(word)) return special;
    if (!LooksDecimal(word)) return std::nullopt;
    const char* begin = word.data();
    // from_chars takes no leading plus, so it is stepped over. There is a character to read here
    // because LooksDecimal has refused the empty word.
    if (*begin == '+') ++begin;
    T value{};
    auto [end, error] = std::from_chars(begin, word.data() + word.size(), value);
    // A number out of the type's range is refused, not clamped: "1e99" fails as a float but reads
    // as a double.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> ParseFloat(const std::string& word) { return ParseReal<float>(word); }
std::optional<double> ParseDouble(const std::string& word) { return ParseReal<double>(word); }

std::optional<int32_t> ParseInt32(const std::string& word) {
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return std::nullopt;
    int32_t value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    // Both tests matter: "2147483648" gives a range error, and "1.5" reads as 1 but leaves ".5"
    // over.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<int32_t> ParseFormId(const std::string& word) {
    std::string digits = word;
    // The prefix goes before the length is checked, so "0x123456" is refused: six digits are left.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.size() != 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c))
                                          ? c - '0'
                                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    // Eight digits fill the 32 bits exactly, so the sum cannot overflow; ids from 80000000 up come
    // out negative, "FFFFFFFF" as -1.
    return int32_t(value);
}

std::optional<bool> ParseYesNo(const std::string& word) {
    if (word == "yes") return true;
    if (word == "no") return false;
    return std::nullopt;
}

bool IsName(const std::string& word) {
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0]))) return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string Quote(const std::string& word) {
    constexpr size_t longest = 40;
    std::string text = "\"";
    for (char c : word.substr(0, longest)) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes outside printable ASCII are shown as two hex digits, a tab as \x09, so a message
        // stays on one line. The cut at 40 counts bytes of the word before this widening.
        if (u < 0x20 || u >= 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            text += "\\x";
            text += digits[u >> 4];
            text += digits[u & 15];
        } else {
            text += c;
        }
    }
    return text + (word.size() > longest ? "...\"" : "\"");
}

std::string Nearest(const std::string& word, const std::vector<std::string>& known) {
    // A third of the word may be wrong, and at most three letters: "skil" is
    // "skill", but "hit" is not "fit".
    size_t allowed = std::min<size_t>(3, std::max<size_t>(1, word.size() / 3));
    std::string nearest;
    size_t nearestEdits = allowed + 1;
    for (const std::string& candidate : known) {
        // The lengths alone tell a word far off, however long it is.
        size_t longer = std::max(word.size(), candidate.size());
        if (longer - std::min(word.size(), candidate.size()) > allowed) continue;
        size_t edits = Text::EditDistance(word, candidate, Text::LetterCase::Ignored);
        // Strictly fewer edits are asked for, so the first of equally near words wins and the
        // order of known matters. The second test refuses a candidate that would have to be
        // replaced whole: "b" is not offered for "a".
        if (edits < nearestEdits && edits < candidate.size()) {
            nearest = candidate;
            nearestEdits = edits;
        }
    }
    return nearest;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& known) {
    std::string nearest = Nearest(word, known);
    return nearest.empty() ? std::string() : ": did you mean " + Quote(nearest) + "?";
}

}  // namespace Stage
