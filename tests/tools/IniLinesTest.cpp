// The reader of settings files, the check's and the sandbox's, against
// Windows' own profile functions on the same files: the sections Windows
// lists, the lines of [main] it lists, and the text it gives for every name, on a table of
// awkward files and on many generated ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>

#include "tests/support/CaseName.h"
#include "tests/tools/ProfileFiles.h"
#include "text/IniLines.h"

namespace {

using namespace Text;
using namespace ToolsTest;

const std::wstring mainSection = L"main";

// What the reader's lines make of the three questions.
std::vector<std::wstring> ReaderSectionNames(const std::vector<IniLine>& lines) {
    // File order and repeats are kept, so a file with [main] and [MAIN] gives two entries. A
    // section line with an empty name is dropped here, yet in the two functions below it still
    // ends the section before it.
    std::vector<std::wstring> names;
    for (const IniLine& line : lines)
        if (line.kind == LineKind::Section && !line.name.empty()) names.push_back(line.name);
    return names;
}

// The lines of the first section of that name: "name=value" as written,
// "name" for a line without '=', no comments; a nameless line right after
// another one (blank lines between) is not listed.
std::vector<std::wstring> ReaderSection(const std::vector<IniLine>& lines,
                                        const std::wstring& section) {
    std::vector<std::wstring> listed;
    bool inside = false, found = false, lastNameless = false;
    for (const IniLine& line : lines) {
        if (line.kind == LineKind::Section) {
            // The next section line ends the listing whatever its name, even one that matches
            // again. In SecondMainAndOtherSections only k=1 is listed, and the lines under [MAIN]
            // are not reached.
            if (inside) break;
            inside = !found && SameName(line.name, section);
            found = found || inside;
            lastNameless = false;
            continue;
        }
        // Blank lines leave before lastNameless is updated, so they do not separate two nameless
        // lines; a comment line does reach the update and clears the flag. In
        // NamelessLinesAmongKeys =2 and =4 are listed, =5 and =6 are dropped, and =7 is listed
        // again because ;c stands before it.
        if (!inside || line.kind == LineKind::Blank) continue;
        bool nameless = line.kind == LineKind::Nameless;
        if (line.kind == LineKind::NoEquals) listed.push_back(line.name);
        if (line.kind == LineKind::Key || (nameless && !lastNameless))
            listed.push_back(line.name + L"=" + line.value);
        lastNameless = nameless;
    }
    return listed;
}

// The first line of that name in the first matching section decides, and later ones are not looked
// at. A line without '=' counts as a match too: for "k" followed by "k=5" the answer is absent,
// not 5. The value goes through ProfileValue here, while ReaderSection lists it unprocessed.
std::wstring ReaderString(const std::vector<IniLine>& lines, const std::wstring& section,
                          const std::wstring& key) {
    bool inside = false, found = false;
    for (const IniLine& line : lines) {
        if (line.kind == LineKind::Section) {
            if (inside) break;
            inside = !found && SameName(line.name, section);
            found = found || inside;
        } else if (inside && (line.kind == LineKind::Key || line.kind == LineKind::NoEquals) &&
                   SameName(line.name, key)) {
            return line.kind == LineKind::Key ? ProfileValue(line.value) : absent;
        }
    }
    return absent;
}

// The brackets keep empty items and spaces at the edges visible in a failure message; an empty
// list gives empty text.
std::string Listed(const std::vector<std::wstring>& items) {
    std::string text;
    for (const std::wstring& item : items) text += " [" + Escaped(item) + "]";
    return text;
}

// These are asked for in every file, so names that do not stand in it, for which both sides must
// answer absent, are compared as well.
const wchar_t* const settingKeys[] = {L"calibrateKey", L"skillGainRate", L"KhajitBonus",
                                      L"unarmedDamageAt0Skill", L"powerAttackKnockback"};

// The reader and Windows on one file: the same sections, the same lines of
// [main], the same text for each name that stands in the file and for some
// of the plugin's keys.
::testing::AssertionResult AgreesWithWindows(const std::wstring& path, const std::string& bytes) {
    // The reader works from the bytes and Windows from the path, so the caller must pass exactly
    // the bytes it wrote to that file. The checks stop at the first difference.
    std::vector<IniLine> lines = ProfileLines(ProfileText(bytes));
    auto failure = [&](const std::string& what, const std::string& windows,
                       const std::string& reader) {
        return ::testing::AssertionFailure()
               << what << "\n  Windows:" << windows << "\n  reader: " << reader << "\nin the file\n"
               << Escaped(ProfileText(bytes));
    };
    auto windowsNames = WindowsSectionNames(path);
    if (windowsNames != ReaderSectionNames(lines))
        return failure("sections", Listed(windowsNames), Listed(ReaderSectionNames(lines)));
    auto windowsMain = WindowsSection(path, mainSection);
    if (windowsMain != ReaderSection(lines, mainSection))
        return failure("lines of [main]", Listed(windowsMain),
                       Listed(ReaderSection(lines, mainSection)));
    std::vector<std::wstring> names(std::begin(settingKeys), std::end(settingKeys));
    // Names are gathered from all sections and from lines before the first one, but each is looked
    // up in [main] only. A key that stands only in [other] thus tests that neither side finds it
    // outside its section.
    for (const IniLine& line : lines)
        if ((line.kind == LineKind::Key || line.kind == LineKind::NoEquals) && !line.name.empty())
            names.push_back(line.name);
    for (const std::wstring& name : names) {
        std::wstring windows = WindowsString(path, mainSection, name);
        std::wstring reader = ReaderString(lines, mainSection, name);
        if (windows != reader)
            return failure("the text of " + Escaped(name), " [" + Escaped(windows) + "]",
                           "[" + Escaped(reader) + "]");
    }
    return ::testing::AssertionSuccess();
}

struct FileCase {
    const char* name;
    std::wstring text;
    Encoding encoding;
};

// GoogleTest calls this to show a parameter; without it the row would be printed as raw bytes.
void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class ReaderAgreesWithWindows : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReaderAgreesWithWindows, OnTheSameFile) {
    IniFolder folder;
    std::string bytes = Encoded(GetParam().text, GetParam().encoding);
    EXPECT_TRUE(AgreesWithWindows(folder.Write(bytes), bytes));
}

// A hex escape takes in every hex digit after it, so the literal is split between \x1a and 2;
// joined, they would be the single character 0x1A2. MarkTwice puts U+FEFF in the text itself,
// besides the mark its encoding stands for.
INSTANTIATE_TEST_SUITE_P(
    Files, ReaderAgreesWithWindows,
    ::testing::Values(
        FileCase{"NamelessLinesAmongKeys", L"[main]\na=1\n=2\nb=3\n=4\n=5\n\n=6\n;c\n=7\nc=8\n",
                 Encoding::Ansi},
        FileCase{"RepeatedKeyAndLineWithoutEquals", L"[main]\nk\nk=5\na=1\na=2\nskillGainRate 5\n",
                 Encoding::Ansi},
        FileCase{"SecondMainAndOtherSections",
                 L"k=0\n[main]\nk=1\n[other]\nj=2\n[MAIN]\nj=3\nk=4\n", Encoding::Ansi},
        FileCase{"SpacesAroundNamesAndValues",
                 L" [ main ] ; note\n\t k \t=\t 1 \t\n\x0bj\x0c=\x1a"
                 L"2\x1a\nm n = 3\n"
                 L"p\xA0=4\n",
                 Encoding::Ansi},
        FileCase{"CommentsAndQuotes",
                 L"[main]\n;a=1\na=\"2\"\nb='3'\nc=\"4'\nd=\"\ne=5 ; five\nf=\"\"\ng= ' 6 ' \n",
                 Encoding::Ansi},
        FileCase{"SectionLinesOfOddShape",
                 L"[ma]in]\na=1\n[main\nb=2\n[]\nc=3\nx[main]\nd=4\n[main]x\ne=5\n[main\nf=6\n",
                 Encoding::Ansi},
        FileCase{"LineEndsOfEveryKind", L"[main]\ra=1\r\nb=2\nc=3\r\rd=4", Encoding::Ansi},
        FileCase{"Utf8WithMark", L"[main]\n\x00E9t\x00E9=1\nk=\x0416\n", Encoding::Utf8WithMark},
        FileCase{"Utf16LittleEndianWithMark", L"[main]\nk=1\n\x0416=2\n",
                 Encoding::Utf16LeWithMark},
        FileCase{"Utf16BigEndianWithMark", L"[main]\nk=1\n", Encoding::Utf16BeWithMark},
        FileCase{"MarkTwice", L"\xFEFF[main]\nk=1\n", Encoding::Utf8WithMark},
        FileCase{"AnsiLettersAbove127", L"[main]\n\x00E9=1\nk=\x00FC\n", Encoding::Ansi}),
    TestSupport::CaseName<FileCase>);

TEST(ReaderAgreesWithWindowsOnGeneratedFiles, ThreeThousandFilesInEveryEncoding) {
    IniFolder folder;
    // The fixed seed starts the engine alike on every run, so the file number in a failure can be
    // met again as long as RandomFile draws on nothing else.
    std::mt19937 random(20261223);
    const Encoding encodings[] = {Encoding::Ansi, Encoding::Utf8WithMark, Encoding::Utf16LeWithMark,
                                  Encoding::Utf16BeWithMark};
    for (int i = 0; i < 3000; ++i) {
        // The encodings take turns, 750 files each.
        std::string bytes = Encoded(RandomFile(random), encodings[i % 4]);
        std::wstring path = folder.Write(bytes);
        // A disagreement leaves the test here, before the file is deleted.
        ASSERT_TRUE(AgreesWithWindows(path, bytes)) << "generated file " << i;
        DeleteFileW(path.c_str());
    }
}

// Line numbers as an editor shows them, whatever ends the lines.
TEST(ProfileLines, NumbersLinesAsAnEditorDoes) {
    std::vector<IniLine> lines =
        ProfileLines(ProfileText("\xEF\xBB\xBF[main]\r\na=1\rb\n\n=2\r\n;c"));
    // The loop below indexes kinds by line and the last check reads lines[4], so a wrong count has
    // to stop the test here.
    ASSERT_EQ(lines.size(), 6u);
    const LineKind kinds[] = {LineKind::Section, LineKind::Key,      LineKind::NoEquals,
                              LineKind::Blank,   LineKind::Nameless, LineKind::Comment};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, i + 1);
        EXPECT_EQ(lines[i].kind, kinds[i]) << "line " << i + 1;
    }
    // The byte order mark before the bracket must not keep the first line from being read as a
    // section, nor enter its name.
    EXPECT_EQ(lines[0].name, L"main");
    EXPECT_EQ(lines[4].value, L"2");
}

}  // namespace
