// How the check cuts a report line that is too long for its window, shown
// on a window 30 characters wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/check/report/Report.h"

namespace {

// The expected pieces below are counted out for this width; another width needs other pieces.
constexpr size_t width = 30;

// The name also becomes part of the test's name, so it may hold only letters and digits. The
// pieces are compared whole, with their indentation.
struct WrapCase {
    const char* name;
    std::wstring line;
    std::vector<std::wstring> pieces;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name rather than its raw
// bytes.
void PrintTo(const WrapCase& row, std::ostream* out) { *out << row.name; }

class ReportWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ReportWrapping, CutsWhereAReaderExpectsIt) {
    EXPECT_EQ(Check::Wrapped(GetParam().line, width), GetParam().pieces);
}

// Widths are counted in UTF-16 units. "  ! the plugin reads every key" is exactly 30, so the cut
// comes at the space after it. "  ok C:\" is 8 units: with 21 x's the next character starts at the
// last free place and its second unit, or its combining mark, would land on the next line, so the
// whole character moves down. With 20 x's the first emoji would still fit, but the joiner after it
// would not.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReportWrapping,
    ::testing::Values(
        WrapCase{"FitsAsItIs",
                 L"  exactly thirty characters ..",
                 {L"  exactly thirty characters .."}},
        WrapCase{"FindingGoesOnUnderItsText",
                 L"  ! the plugin reads every key of the file once",
                 {L"  ! the plugin reads every key", L"    of the file once"}},
        WrapCase{"ProseGoesOnUnderItsStart",
                 L"    and the game closes. Install it from there.",
                 {L"    and the game closes.", L"    Install it from there."}},
        WrapCase{"TableLineAtTheGapBeforeItsNote",
                 L"  someKey          12  not used by this",
                 {L"  someKey          12", L"    not used by this"}},
        WrapCase{"GapNearTheStartIsNoColumn",
                 L"Settings  C:\\Games\\My Game\\asi\\brawlrune.ini",
                 {L"Settings  C:\\Games\\My", L"Game\\asi\\brawlrune.ini"}},
        WrapCase{"PathLongerThanALineIsCutWhereTheLineEnds",
                 L"  ok C:\\a-folder-name-far-too-long\\ScriptDragon.dll",
                 {L"  ok C:\\a-folder-name-far-too-", L"     long\\ScriptDragon.dll"}},
        // A character beyond the Basic Multilingual Plane is two
        // UTF-16 units; the cut would fall between them.
        WrapCase{"ACharacterOfTwoUnitsStaysWhole",
                 L"  ok C:\\" + std::wstring(21, L'x') + L"\U0001F3AE\\f",
                 {L"  ok C:\\" + std::wstring(21, L'x'), L"     \U0001F3AE\\f"}},
        WrapCase{"ALetterStaysWithItsCombiningMark",
                 L"  ok C:\\" + std::wstring(21, L'x') + L"e\u0301\\f",
                 {L"  ok C:\\" + std::wstring(21, L'x'), L"     e\u0301\\f"}},
        WrapCase{"AJoinedEmojiStaysWhole",
                 L"  ok C:\\" + std::wstring(20, L'x') + L"\U0001F469\u200D\U0001F467\\f",
                 {L"  ok C:\\" + std::wstring(20, L'x'), L"     \U0001F469\u200D\U0001F467\\f"}},
        WrapCase{"NumberedItemGoesOnUnderItsText",
                 L"  12. unknown key loudness in main",
                 {L"  12. unknown key loudness in", L"      main"}}),
    [](const ::testing::TestParamInfo<WrapCase>& param) { return std::string(param.param.name); });

}  // namespace
