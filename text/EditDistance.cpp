/*
 * Counts the fewest single-letter changes, additions and removals between two strings, keeping one
 * row of the usual cost table; both overloads run the same template, and the character type picks
 * which Letter folds case.
 */
#include "text/EditDistance.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace Text {

namespace {

// A narrow text's letters are the bytes they are, so only ASCII letters
// have a case there; a wide text's letters have theirs.
unsigned Letter(char c, LetterCase letterCase) {
    auto byte = static_cast<unsigned char>(c);
    if (letterCase == LetterCase::Ignored && byte >= 'A' && byte <= 'Z') return byte - 'A' + 'a';
    return byte;
}

unsigned Letter(wchar_t c, LetterCase letterCase) {
    return letterCase == LetterCase::Ignored ? unsigned(std::towlower(wint_t(c))) : unsigned(c);
}

template <typename String>
size_t Distance(const String& a, const String& b, LetterCase letterCase) {
    // Before pass i, row[j] is the cost of turning the first i - 1 letters of a into the first j
    // of b; with none of a, that is j additions.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite, because the next column needs it as its diagonal. For
            // "cat" and "cut" the diagonal costs run 0, 1, 1.
            size_t above = row[j];
            bool same = Letter(a[i - 1], letterCase) == Letter(b[j - 1], letterCase);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

}  // namespace

size_t EditDistance(const std::string& a, const std::string& b, LetterCase letterCase) {
    return Distance(a, b, letterCase);
}

size_t EditDistance(const std::wstring& a, const std::wstring& b, LetterCase letterCase) {
    return Distance(a, b, letterCase);
}

}  // namespace Text
