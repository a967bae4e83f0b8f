// The check's settings findings on settings files of every shape, held
// against what Windows' own profile functions read from the same files; its
// pinned limits; and its time and report length on 5 MB files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/Handles.h"
#include "tests/support/CaseName.h"
#include "tests/support/ImportPatch.h"
#include "tests/tools/ProfileFiles.h"
#include "text/IniLines.h"
#include "tools/check/settings/SettingsCheck.h"

namespace {

using namespace Check;
using namespace ToolsTest;

// Each UTF-16 unit from 0x80 up becomes one '?', so é, or a U+FEFF left in the text, shows as "?"
// in the expected findings. Different names can become the same text this way; ExpectAgreement
// therefore compares how often each text occurs.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += c < 0x80 ? char(c) : '?';
    return narrow;
}

// Widens char by char with no code page, so only ASCII text comes out right.
std::wstring WideOf(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The findings, each one under a key's line of the table after that key
// ("skillGainRate: brawlrune.ini:46: ...").
std::vector<std::string> Findings(const Report& report) {
    std::vector<std::string> findings;
    std::string key;
    for (const std::wstring& line : report.lines) {
        size_t indent = line.find_first_not_of(L' ');
        // The npos test has to come first: on a blank line compare would start past the end and
        // throw.
        bool finding = indent != std::wstring::npos && line.compare(indent, 2, L"! ") == 0;
        if (!finding) {
            // A line indented by exactly two spaces opens a key, whose name is the first word. Any
            // other line that is no finding clears the key, so that later findings are not put
            // down to it. If no space follows the name, find gives npos and substr takes the rest
            // of the line.
            key = indent == 2 ? Narrow(line.substr(2, line.find(L' ', 2) - 2)) : "";
            continue;
        }
        std::string text = Narrow(line.substr(indent + 2));
        // A finding belongs to the key only when it is indented deeper than the key's line;
        // otherwise it is about the file and gets no prefix. The key stays set, so several
        // findings under one line each carry it.
        findings.push_back(indent > 2 && !key.empty() ? key + ": " + text : text);
    }
    return findings;
}

std::string AllOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

std::string ReportText(const Report& report) {
    std::string text;
    for (const std::wstring& line : report.lines) text += Narrow(line) + "\n";
    return text;
}

size_t CountContaining(const std::vector<std::string>& findings, const std::string& part) {
    // Counts lines, not occurrences: a line that holds the part twice counts once.
    return size_t(std::count_if(findings.begin(), findings.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

// The value the check shows in the key's line of its table.
int64_t ShownValue(const Report& report, const std::string& key) {
    for (const std::wstring& line : report.lines) {
        std::string narrow = Narrow(line);
        // The space after the name keeps a key from matching a longer key that starts with the
        // same letters. strtoll then skips the padding and stops at the first character after the
        // number.
        if (narrow.rfind("  " + key + " ", 0) == 0)
            return std::strtoll(narrow.c_str() + 2 + key.size(), nullptr, 10);
    }
    // The failure does not end the test, so the caller goes on with 0 and the other keys are still
    // compared.
    ADD_FAILURE() << "no line for " << key << " in\n" << ReportText(report);
    return 0;
}

// The check and Windows on one file: each value in the table is Windows'
// integer; a key is called unread exactly when Windows finds no text for it;
// the unknown keys, the keys written again and the second [main] lines are
// those of Windows' own listings (those shown and the number not shown).
void ExpectAgreement(const std::wstring& path, const Report& report) {
    std::vector<std::string> findings = Findings(report);
    std::string context = "\nfindings:\n" + AllOf(findings);
    std::vector<std::wstring> names = WindowsSectionNames(path);
    // Without a [main] the check reports that once for the file and not key by key, so the
    // comparison of unread keys below holds only when there is one.
    bool hasMain = std::any_of(names.begin(), names.end(), [](const std::wstring& name) {
        return Text::SameName(name, L"main");
    });
    // Windows lists the first [main] alone. Keys under a second one therefore count neither as
    // repeated nor as unknown here.
    std::vector<std::wstring> listed = WindowsSection(path, L"main");
    // The number in "brawlrune.ini: 3 more unknown keys, not shown", or 0.
    auto notShown = [&](const std::string& kind) {
        // Looks back from " more " to the nearest ": " and reads the number between them:
        // "brawlrune.ini: 3 more unknown keys, not shown" gives 3. The result is tested for npos
        // before use, since rfind would otherwise have searched the whole line.
        for (const std::string& line : findings) {
            size_t more = line.find(" more " + kind + ", not shown");
            size_t colon = line.rfind(": ", more);
            if (more != std::string::npos && colon != std::string::npos)
                return size_t(std::strtoul(line.c_str() + colon + 2, nullptr, 10));
        }
        return size_t(0);
    };
    const std::string repeatedKind = "keys written again", unknownKind = "unknown keys",
                      mainKind = "[main] lines after the first";
    size_t repeated = 0;
    for (const SettingKey& key : settingKeys) {
        std::wstring name = WideOf(key.name);
        // The function returns an unsigned number; the cast brings back the sign, so 4294967291 is
        // compared as -5.
        int32_t windows = int32_t(GetPrivateProfileIntW(L"main", name.c_str(), 0, path.c_str()));
        // For a key code the table shows the low byte alone: 374 in the file would be shown as
        // 118.
        if (key.use == SettingUse::KeyCode) windows &= 0xFF;
        EXPECT_EQ(ShownValue(report, key.name), windows) << key.name << context;
        // An unused key is held to Windows' value only. Its repeated lines are not added to the
        // total below either, so the check must not report them.
        if (key.use == SettingUse::Unused) continue;
        std::string k = key.name;
        // These five wordings are the check's ways of saying that a key is not read. A finding
        // with a new wording for that has to be added here, or the key counts as read.
        bool unread = std::any_of(findings.begin(), findings.end(), [&](const std::string& line) {
            return line.rfind(k + ": ", 0) == 0 &&
                   (line.find(": not in [main]") != std::string::npos ||
                    line.find(": under [") != std::string::npos ||
                    line.find(": under the second [main]") != std::string::npos ||
                    line.find(": above [main]") != std::string::npos ||
                    line.find(": no \"=\" on its line") != std::string::npos);
        });
        // The default comes back only when Windows finds no text for the key, so a key with an
        // empty value ("k=") is not unread.
        bool windowsUnread = WindowsString(path, L"main", name) == absent;
        if (hasMain) {
            EXPECT_EQ(unread, windowsUnread) << k << context;
        }
        size_t lines =
            size_t(std::count_if(listed.begin(), listed.end(), [&](const std::wstring& e) {
                // An entry without "=" is compared whole, since find gives npos. A bare
                // "skillGainRate" line thus counts as a line of that key, and a "skillGainRate=5"
                // after it counts as written again.
                return Text::SameName(e.substr(0, e.find(L'=')), name);
            }));
        size_t again = CountContaining(findings, k + " again:");
        // Of n lines the first is the one read, so n - 1 are repeats; a key with no line has none,
        // and the test for 0 keeps the subtraction from wrapping. Once the report has left repeats
        // out, it does not say whose they were, so a single key can only be held to an upper
        // bound.
        if (notShown(repeatedKind) == 0)
            EXPECT_EQ(again, lines ? lines - 1 : 0) << k << context;
        else
            EXPECT_LE(again, lines ? lines - 1 : 0) << k << context;
        repeated += lines ? lines - 1 : 0;
    }
    // Shown and not shown together must still make up the exact total, which covers what the upper
    // bounds above let through.
    EXPECT_EQ(CountContaining(findings, " again:") + notShown(repeatedKind), repeated) << context;
    std::vector<std::string> unknown;
    for (const std::wstring& entry : listed) {
        size_t equals = entry.find(L'=');
        // Lines without "=" and lines without a name have findings of their own and are not
        // unknown keys.
        if (equals == std::wstring::npos || equals == 0) continue;
        std::wstring name = entry.substr(0, equals);
        // A key of the plugin by name, as Windows compares names.
        bool pluginKey =
            std::any_of(std::begin(settingKeys), std::end(settingKeys), [&](const SettingKey& key) {
                return Text::SameName(Utf16(key.name), name);
            });
        // The quotes are part of the text searched for, so the unknown key "k" is not found inside
        // a finding about a longer name that ends in k.
        if (!pluginKey) unknown.push_back("\"" + Narrow(entry.substr(0, equals)) + "\" is no key");
    }
    for (const std::string& part : unknown) {
        size_t shown = CountContaining(findings, part);
        // The same text can stand in the list more than once, from a key written twice or from
        // names that Narrow makes alike, so the number of findings is compared and not just their
        // presence.
        size_t listedTimes = size_t(std::count(unknown.begin(), unknown.end(), part));
        if (notShown(unknownKind) == 0)
            EXPECT_EQ(shown, listedTimes) << part << context;
        else
            EXPECT_LE(shown, listedTimes) << part << context;
    }
    EXPECT_EQ(CountContaining(findings, "is no key of the plugin") + notShown(unknownKind),
              unknown.size())
        << context;
    // Windows' listing names a repeated section each time it occurs. Three [main] lines make two
    // findings; none at all makes none.
    size_t mains = size_t(std::count_if(names.begin(), names.end(), [](const std::wstring& n) {
        return Text::SameName(n, L"main");
    }));
    EXPECT_EQ(CountContaining(findings, "a second [main]") + notShown(mainKind),
              mains ? mains - 1 : 0)
        << context;
}

struct FileCase {
    const char* name;
    std::wstring text;
    Encoding encoding;
    std::vector<std::string> expected;  // findings, whole
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class CheckSettingsAgreesWithWindows : public ::testing::TestWithParam<FileCase> {};

TEST_P(CheckSettingsAgreesWithWindows, OnTheSameFile) {
    const FileCase& row = GetParam();
    IniFolder folder;
    std::wstring path = folder.WriteAs(L"brawlrune.ini", Encoded(row.text, row.encoding));
    Report report;
    CheckSettings(path, L"", report);
    ExpectAgreement(path, report);
    std::vector<std::string> findings = Findings(report);
    // Each expected finding has to occur exactly once, and the equal size below rules out further
    // ones. Together they compare the two lists whatever their order, so a row must not expect the
    // same line twice.
    for (const std::string& line : row.expected)
        EXPECT_EQ(std::count(findings.begin(), findings.end(), line), 1)
            << "no finding\n  " << line << "\nin\n"
            << AllOf(findings);
    EXPECT_EQ(findings.size(), row.expected.size()) << AllOf(findings);
}

// Every key in [main] but one, written at line 2 on.
std::wstring AllKeysBut(const std::string& left, const std::wstring& more = L"") {
    // An empty `left` matches no key and keeps them all. Unused keys are written as 0 and the
    // others as 1, values for which the EveryKeyOnce case expects no finding. `more` follows
    // directly after the last key and has to bring its own line ends.
    std::wstring text = L"[main]\n";
    for (const SettingKey& key : settingKeys)
        if (key.name != left)
            text += WideOf(key.name) + (key.use == SettingUse::Unused ? L"=0\n" : L"=1\n");
    return text + more;
}

const std::wstring allKeys = AllKeysBut("");

// "brawlrune.ini:N": lines of the files above. allKeys ends at keysEnd;
// AllKeysBut(one) one line before it.
std::string Line(size_t number) { return "brawlrune.ini:" + std::to_string(number); }
constexpr size_t keysEnd = settingKeyCount + 1;
// The line of the key in allKeys.
size_t LineOf(const std::string& name) {
    for (size_t i = 0; i < settingKeyCount; ++i)
        if (name == settingKeys[i].name) return i + 2;
    return 0;
}

// substr(7) takes "[main]\n" off allKeys so that a case can put its own lines in front of the
// keys; each line added there moves the keys down by one, hence LineOf(...) + 1. In
// KeyOnlyInAnotherSection the added [extra] is line keysEnd and the key under it keysEnd + 1. In
// UnclosedSectionLine the bad line opens no section, so the key after it still belongs to [main]
// and gets no finding.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckSettingsAgreesWithWindows,
    ::testing::Values(
        FileCase{"EveryKeyOnce", allKeys, Encoding::Ansi, {}},
        FileCase{"NamelessLineBeforeKeys",
                 L"[main]\n=1\n" + allKeys.substr(7) + L"skilGainRate=2\n",
                 Encoding::Ansi,
                 {"brawlrune.ini:2: \"=1\" has no key name: no setting reads it",
                  Line(keysEnd + 2) + ": \"skilGainRate\" is no key of the plugin; did you mean "
                                      "skillGainRate?"}},
        FileCase{
            "KeyWrittenTwiceFirstCounts",
            allKeys + L"skillGainRate=9\nSKILLGAINRATE=8\n",
            Encoding::Ansi,
            {Line(keysEnd + 1) + ": skillGainRate again: Windows reads only the first, at line " +
                 std::to_string(LineOf("skillGainRate")),
             Line(keysEnd + 2) + ": skillGainRate again: Windows reads only the first, at line " +
                 std::to_string(LineOf("skillGainRate"))}},
        FileCase{"LineWithoutEqualsBeforeTheKey",
                 L"[main]\nskillGainRate\n" + allKeys.substr(7),
                 Encoding::Ansi,
                 {"skillGainRate: brawlrune.ini:2: no \"=\" on its line: it reads 0; write "
                  "skillGainRate=5",
                  Line(LineOf("skillGainRate") + 1) +
                      ": skillGainRate again: Windows reads only the first, at line 2"}},
        FileCase{"SecondMainIsIgnored",
                 AllKeysBut("KhajitBonus", L"[other]\n[MAIN]\nKhajitBonus=3\nnothing here\n"),
                 Encoding::Ansi,
                 {Line(keysEnd + 1) + ": a second [main]: Windows reads only the first, at line 1",
                  "KhajitBonus: " + Line(keysEnd + 2) +
                      ": under the second [main], which Windows ignores: it reads 0",
                  Line(keysEnd + 3) + ": \"nothing here\" has no \"=\": no setting reads it"}},
        FileCase{"KeyMissingOrElsewhere",
                 L"KhajitBonus=1\n" + AllKeysBut("KhajitBonus") + L"[extra]\nskillGainRate=2\n",
                 Encoding::Ansi,
                 {"KhajitBonus: brawlrune.ini:1: above [main], in no section: it reads 0"}},
        FileCase{"KeyOnlyInAnotherSection",
                 AllKeysBut("skillGainRate", L"[extra]\nskillGainRate=2\n"),
                 Encoding::Ansi,
                 {"skillGainRate: " + Line(keysEnd + 1) +
                  ": under [extra], not [main]: it reads 0"}},
        FileCase{
            "KeyMissing",
            AllKeysBut("calibrateKey"),
            Encoding::Ansi,
            {"calibrateKey: brawlrune.ini:1: not in [main]: it reads 0; add calibrateKey=118"}},
        FileCase{
            "SpacesCommentsAndQuotes",
            L" [ Main ] ; mine\n;skillGainRate=9\n" + allKeys.substr(7) + L"\t KhajitBonus \t= 5\n",
            Encoding::Ansi,
            {Line(keysEnd + 2) + ": KhajitBonus again: Windows reads only the first, at line " +
             std::to_string(LineOf("KhajitBonus") + 1)}},
        FileCase{"UnclosedSectionLine",
                 AllKeysBut("skillGainRate", L"[other\nskillGainRate=3\n"),
                 Encoding::Ansi,
                 {Line(keysEnd) +
                  ": \"[other\" lacks its ]: Windows takes it for no section line"}},
        FileCase{"Utf8WithMark",
                 L"[main]\n\x00E9=1\n" + allKeys.substr(7),
                 Encoding::Utf8WithMark,
                 {"brawlrune.ini:2: \"\?\" is no key of the plugin: it is ignored"}},
        FileCase{"Utf16WithMark",
                 allKeys + L"\x0416=2\n",
                 Encoding::Utf16LeWithMark,
                 {Line(keysEnd + 1) + ": \"\?\" is no key of the plugin: it is ignored"}},
        FileCase{"Utf16BigEndianWithMark", allKeys, Encoding::Utf16BeWithMark, {}},
        FileCase{"MarkTwiceHidesMain",
                 L"\xFEFF" + allKeys,
                 Encoding::Utf8WithMark,
                 {"brawlrune.ini has no [main] section: every setting reads 0.",
                  "brawlrune.ini:1: \"\?[main]\" has no \"=\": no setting reads it"}},
        // Without [main], the sections that hold the keys are named once,
        // not each key.
        FileCase{"KeysUnderAnotherSectionWithoutMain",
                 L"[Brawlrune]\n" + allKeys.substr(7) + L"[extra]\nskillGainRate=1\nx=1\n",
                 Encoding::Ansi,
                 {"brawlrune.ini has no [main] section: every setting reads 0.",
                  "brawlrune.ini:1: [Brawlrune] holds " + std::to_string(settingKeyCount) +
                      " keys of the plugin, which reads only [main]: name it [main]"}},
        // With no [main], a key found nowhere is not flagged again.
        FileCase{"NoMainAndKeysNowhere",
                 L"[other]\nx=1\n",
                 Encoding::Ansi,
                 {"brawlrune.ini has no [main] section: every setting reads 0."}},
        FileCase{"EmptySectionNameEndsMain",
                 AllKeysBut("skillGainRate", L"[]\nskillGainRate=2\n"),
                 Encoding::Ansi,
                 {"skillGainRate: " + Line(keysEnd + 1) + ": under [], not [main]: it reads 0"}}),
    TestSupport::CaseName<FileCase>);

// Random files, each with every key in [main] first (half of them) so that
// what follows can hide, repeat or misplace them.
TEST(CheckSettingsAgreesWithWindowsOnGeneratedFiles, FiveHundredFilesInEveryEncoding) {
    IniFolder folder;
    // The fixed seed makes a failing file number stand for the same text in the next run. All
    // files draw from this one generator, so one more draw in RandomFile changes all that follow.
    std::mt19937 random(20261224);
    const Encoding encodings[] = {Encoding::Ansi, Encoding::Utf8WithMark, Encoding::Utf16LeWithMark,
                                  Encoding::Utf16BeWithMark};
    for (int i = 0; i < 500; ++i) {
        std::wstring text = (i % 2 ? allKeys : L"") + RandomFile(random);
        // Each encoding gets 125 of the 500 files. A character the ANSI code page lacks may be
        // replaced in the bytes, which does no harm: the check and Windows read the same bytes.
        std::wstring path = folder.Write(Encoded(text, encodings[i % 4]));
        Report report;
        CheckSettings(path, L"", report);
        // Must stand before the comparison, so that each failure in it carries the text of the
        // file.
        SCOPED_TRACE("generated file " + std::to_string(i) + ":\n" + Escaped(text));
        ExpectAgreement(path, report);
        DeleteFileW(path.c_str());
        // One bad file is enough to look into; without the break a single fault could fill the
        // output with hundreds of files.
        if (::testing::Test::HasFailure()) break;
    }
}

// Values: what Windows reads for each text, and the finding the check makes.
struct ValueCase {
    const char* name;
    std::wstring text;
    // After "skillGainRate: brawlrune.ini:N: " (the line after the other keys),
    // with {windows} for Windows'
    // integer; empty: none.
    const char* finding;
};

void PrintTo(const ValueCase& row, std::ostream* out) { *out << row.name; }

class CheckSettingsValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CheckSettingsValue, IsWindowsNumberWithTheRightFinding) {
    const ValueCase& row = GetParam();
    IniFolder folder;
    // The key under test is left out of the others and added last, so it is the only one of its
    // name and stands at line keysEnd.
    std::wstring path =
        folder.WriteAs(L"brawlrune.ini",
                       Encoded(AllKeysBut("skillGainRate", L"skillGainRate=" + row.text + L"\n"),
                               Encoding::Ansi));
    Report report;
    CheckSettings(path, L"", report);
    ExpectAgreement(path, report);
    std::vector<std::string> findings = Findings(report);
    std::vector<std::string> expected;
    std::string finding = row.finding;
    // The placeholder is 9 characters long. It serves values whose result is not worth writing out
    // by hand, such as 5000 nines; the number is then asked of Windows.
    if (size_t at = finding.find("{windows}"); at != std::string::npos)
        finding.replace(at, 9,
                        std::to_string(int32_t(
                            GetPrivateProfileIntW(L"main", L"skillGainRate", 0, path.c_str()))));
    if (!finding.empty()) expected.push_back("skillGainRate: " + Line(keysEnd) + ": " + finding);
    // Compares the whole list, so a finding about another key or about the file fails the case
    // too.
    EXPECT_EQ(findings, expected) << AllOf(findings);
}

// The numbers out of range wrap at 2^32: 99999999999 less 23 times 4294967296 is 1215752191, and
// 2147483648 becomes the smallest negative number. A value can read well in Windows and still be
// reported, as 0x10 is, because it is not written as a whole decimal number.
INSTANTIATE_TEST_SUITE_P(
    Values, CheckSettingsValue,
    ::testing::Values(
        ValueCase{"SmallestWholeNumber", L"-2147483648", ""},
        ValueCase{"LargestWholeNumber", L"2147483647", ""},
        ValueCase{"OneAboveTheRange", L"2147483648",
                  "\"2147483648\" is out of range: Windows reads -2147483648"},
        ValueCase{"OneBelowTheRange", L"-2147483649",
                  "\"-2147483649\" is out of range: Windows reads 2147483647"},
        ValueCase{"FarAboveTheRange", L"99999999999",
                  "\"99999999999\" is out of range: Windows reads 1215752191"},
        ValueCase{"PlusSign", L"+5", ""},
        ValueCase{"LoneMinus", L"-", "\"-\" is no whole number: Windows reads 0"},
        ValueCase{"Quoted", L"\"7\"", ""},
        ValueCase{"Fraction", L"5.5", "\"5.5\" is no whole number: Windows reads 5"},
        ValueCase{"Hexadecimal", L"0x10", "\"0x10\" is no whole number: Windows reads 16"},
        ValueCase{"CommentAfterIt", L"4 ; soft",
                  "\"4 ; soft\" is no whole number: Windows reads 4"},
        ValueCase{"Empty", L"", "no value: it reads 0"},
        ValueCase{"LongText", std::wstring(5000, L'9'),
                  "\"999999999999999999999...\" is out of range: Windows reads {windows}"}),
    TestSupport::CaseName<ValueCase>);

TEST(CheckSettingsFile, AFolderNamedLikeTheFileIsNoFile) {
    IniFolder folder;
    std::wstring path = folder.Path() + L"brawlrune.ini";
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    Report report;
    Settings settings = CheckSettings(path, L"", report);
    std::vector<std::string> findings = Findings(report);
    // Ends the test when the count is wrong, since findings[0] is used next.
    ASSERT_EQ(findings.size(), 1u) << AllOf(findings);
    EXPECT_NE(findings[0].find("brawlrune.ini in "), std::string::npos) << findings[0];
    EXPECT_NE(findings[0].find(" is a folder, not a file:"), std::string::npos) << findings[0];
    // Windows gets nothing from a folder and gives the default 0, and the check must return the
    // same setting.
    EXPECT_EQ(GetPrivateProfileIntW(L"main", L"skillGainRate", 0, path.c_str()), 0u);
    EXPECT_EQ(settings.skillGainRate, 0);
    RemoveDirectoryW(path.c_str());
}

// The line put back for a missing key is the one of the archive's file.
TEST(ShippedLines, AreThoseWindowsReadsFromTheShippedFile) {
    std::wstring shipped = WideOf(BRAWLRUNE_SHIPPED_INI_PATH);
    for (const SettingKey& key : settingKeys) {
        // The default 12345 shows up in the comparison if the shipped file lacks a key. With 0 as
        // the default, a missing key could pass for one that is set to 0.
        UINT value =
            GetPrivateProfileIntW(L"main", WideOf(key.name).c_str(), 12345, shipped.c_str());
        EXPECT_EQ(Narrow(ShippedLineOf(key.name)),
                  std::string(key.name) + "=" + std::to_string(int(value)));
    }
}

struct NearCase {
    const char* name;
    const wchar_t* written;
    const wchar_t* suggested;
};

void PrintTo(const NearCase& row, std::ostream* out) { *out << row.name; }

class NearestKeyTest : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearestKeyTest, SuggestsTheNearestKey) {
    EXPECT_EQ(NearestKey(GetParam().written), GetParam().suggested);
}

// An edit is one letter added, removed or changed. "calibrate" needs three (K, e, y) to become
// calibrateKey and gets the suggestion; "calibrat" needs four and gets the empty text, which means
// none. "At10" is one edit from both "At0" and "At100", so the order of the keys decides.
INSTANTIATE_TEST_SUITE_P(
    Names, NearestKeyTest,
    ::testing::Values(NearCase{"OneLetterMissing", L"skilGainRate", L"skillGainRate"},
                      NearCase{"CapitalsAlike", L"SKILGAINRATE", L"skillGainRate"},
                      NearCase{"ThreeEditsAway", L"calibrate", L"calibrateKey"},
                      NearCase{"FourEditsAway", L"calibrat", L""},
                      // As near to unarmedDamageAt0Skill as to unarmedDamageAt100Skill.
                      NearCase{"TieGoesToTheKeyReadFirst", L"unarmedDamageAt10Skill",
                               L"unarmedDamageAt0Skill"}),
    TestSupport::CaseName<NearCase>);

// --- Big files ---------------------------------------------------------------

// Every call of the profile functions the check makes.
int profileCalls = 0;
using IntFunction = UINT(WINAPI*)(LPCWSTR, LPCWSTR, INT, LPCWSTR);
using StringFunction = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, DWORD, LPCWSTR);
using SectionFunction = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD, LPCWSTR);
using NamesFunction = DWORD(WINAPI*)(LPWSTR, DWORD, LPCWSTR);
// The counting functions below call through these pointers. They are null until the big file test
// fills them from its patches, so no profile call may come between patching and filling.
IntFunction realInt = nullptr;
StringFunction realString = nullptr;
SectionFunction realSection = nullptr;
NamesFunction realNames = nullptr;

// Takes the place of the imported function, so its parameters, result and calling convention must
// match the real one exactly. The same holds for the three below.
UINT WINAPI CountedInt(LPCWSTR a, LPCWSTR b, INT c, LPCWSTR d) {
    ++profileCalls;
    return realInt(a, b, c, d);
}
DWORD WINAPI CountedString(LPCWSTR a, LPCWSTR b, LPCWSTR c, LPWSTR d, DWORD e, LPCWSTR f) {
    ++profileCalls;
    return realString(a, b, c, d, e, f);
}
DWORD WINAPI CountedSection(LPCWSTR a, LPWSTR b, DWORD c, LPCWSTR d) {
    ++profileCalls;
    return realSection(a, b, c, d);
}
DWORD WINAPI CountedNames(LPWSTR a, DWORD b, LPCWSTR c) {
    ++profileCalls;
    return realNames(a, b, c);
}

struct BigCase {
    const char* name;
    std::string head;                // once, at the start
    std::string (*piece)(size_t i);  // repeated up to 5 MB
    std::string tail;                // once, at the end
    const char* more;                // the line that counts the findings not shown; empty: none
};

void PrintTo(const BigCase& row, std::ostream* out) { *out << row.name; }

// 5 << 20 is 5242880 bytes. The file is filled up to at least this size and goes past it by less
// than one piece.
constexpr size_t bigFileSize = 5 << 20;
// A few seconds are enough on any machine; minutes would mean a cost per
// section or per line that grows with the file.
constexpr DWORD bigFileCheckWithinMs = 20000;

struct CheckRun {
    std::wstring path;
    Report report;
};

// Only borrows the CheckRun: the test made it and deletes it, and may touch the report only once
// this thread has ended.
DWORD WINAPI RunCheck(void* parameter) {
    auto* run = static_cast<CheckRun*>(parameter);
    CheckSettings(run->path, L"", run->report);
    return 0;
}

class CheckSettingsBigFile : public ::testing::TestWithParam<BigCase> {};

// Profile calls for the 20 keys only, however many sections or lines the
// file has, and a few findings of each kind with how many more there are.
TEST_P(CheckSettingsBigFile, TakesSecondsAndAShortReport) {
    const BigCase& row = GetParam();
    std::string bytes = row.head;
    // Counts the pieces because in the cases with a `more` text each piece makes one finding, and
    // the expected number of hidden findings comes from it.
    size_t pieces = 0;
    while (bytes.size() + row.tail.size() < bigFileSize) bytes += row.piece(pieces++);
    bytes += row.tail;
    IniFolder folder;
    std::wstring path = folder.WriteAs(L"brawlrune.ini", bytes);

    TestSupport::ImportPatch intPatch("KERNEL32.dll", "GetPrivateProfileIntW",
                                      reinterpret_cast<void*>(CountedInt));
    TestSupport::ImportPatch stringPatch("KERNEL32.dll", "GetPrivateProfileStringW",
                                         reinterpret_cast<void*>(CountedString));
    TestSupport::ImportPatch sectionPatch("KERNEL32.dll", "GetPrivateProfileSectionW",
                                          reinterpret_cast<void*>(CountedSection));
    TestSupport::ImportPatch namesPatch("KERNEL32.dll", "GetPrivateProfileSectionNamesW",
                                        reinterpret_cast<void*>(CountedNames));
    // Filled before the thread starts, as the check's first profile call already goes through
    // them.
    realInt = reinterpret_cast<IntFunction>(intPatch.original());
    realString = reinterpret_cast<StringFunction>(stringPatch.original());
    realSection = reinterpret_cast<SectionFunction>(sectionPatch.original());
    realNames = reinterpret_cast<NamesFunction>(namesPatch.original());
    ASSERT_NE(realInt, nullptr);
    profileCalls = 0;

    // On a thread, so that a check too slow fails in seconds; one that does
    // not end keeps what it works on (the test program then ends it).
    auto* run = new CheckRun{path, {}};
    auto start = std::chrono::steady_clock::now();
    Platform::Handle thread(CreateThread(nullptr, 0, RunCheck, run, 0, nullptr));
    ASSERT_TRUE(thread);
    // Only an ended thread gives WAIT_OBJECT_0; running out of time or a failed wait does not. The
    // assertion then leaves the test before it reads or deletes what the thread may still be
    // using.
    bool ended = WaitForSingleObject(thread.get(), bigFileCheckWithinMs) == WAIT_OBJECT_0;
    ASSERT_TRUE(ended) << "the check took more than " << bigFileCheckWithinMs << " ms";
    Report report = std::move(run->report);
    delete run;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu bytes checked in %.2f s\n", row.name, bytes.size(), seconds);
    // The counter adds up all four functions, so one call for each key leaves none for listing
    // sections. It is compared before the loop below, because the test's own calls there may be
    // counted as well.
    EXPECT_EQ(profileCalls, int(settingKeyCount));
    for (const SettingKey& key : settingKeys) {
        int32_t windows =
            int32_t(GetPrivateProfileIntW(L"main", WideOf(key.name).c_str(), 0, path.c_str()));
        if (key.use == SettingUse::KeyCode) windows &= 0xFF;
        EXPECT_EQ(ShownValue(report, key.name), windows) << key.name;
    }
    std::vector<std::string> findings = Findings(report);
    // The limit is made of constants alone and does not grow with the file: room for one finding
    // per key and for the shown lines of three kinds.
    EXPECT_LE(findings.size(), settingKeyCount + 3 * shownPerKind) << AllOf(findings);
    if (*row.more) {
        // For lines of "[main]", 7 bytes each, there are close to 749000 pieces; all but the first
        // shownPerKind of them have to be in this number.
        std::string more =
            std::string("brawlrune.ini: ") + std::to_string(pieces - shownPerKind) + " " + row.more;
        EXPECT_EQ(std::count(findings.begin(), findings.end(), more), 1)
            << "no finding\n  " << more << "\nin\n"
            << AllOf(findings);
    }
}

// The keys as bytes without a mark, ready to be written as they are or joined to the pieces of a
// case.
std::string AllKeysText() { return Narrow(allKeys); }

// The cases differ in what there is a lot of. SmallSections has no [main] at all, and
// SmallSectionsThenMain has it only after all the others, so it must still be found at the end.
// OneHugeLine adds no line ends: its pieces make one value of some 5 MB for a key that was already
// written, so the first value still counts and there is just one repeated line, with nothing left
// to count.
INSTANTIATE_TEST_SUITE_P(
    FiveMegabytes, CheckSettingsBigFile,
    ::testing::Values(
        BigCase{"SmallSections", "", [](size_t i) { return "[s" + std::to_string(i) + "]\nk=1\n"; },
                "", ""},
        BigCase{"SmallSectionsThenMain", "",
                [](size_t i) { return "[s" + std::to_string(i) + "]\n"; }, AllKeysText(), ""},
        BigCase{"UnknownKeys", AllKeysText(),
                [](size_t i) { return "unknownKey" + std::to_string(i) + "=1\n"; }, "",
                "more unknown keys, not shown"},
        BigCase{"NamelessLines", AllKeysText(), [](size_t) { return std::string("=1\n"); }, "",
                "more lines without a key name, not shown"},
        BigCase{"KeyWrittenAgainAndAgain", AllKeysText(),
                [](size_t) { return std::string("skillGainRate=1\n"); }, "",
                "more keys written again, not shown"},
        BigCase{"MainAgainAndAgain", AllKeysText(), [](size_t) { return std::string("[main]\n"); },
                "", "more [main] lines after the first, not shown"},
        BigCase{"OneHugeLine", AllKeysText() + "skillGainRate=",
                [](size_t) { return std::string(4096, '7'); }, "", ""}),
    TestSupport::CaseName<BigCase>);

// Of line findings of one kind, those past the shown ones are counted, and
// no count is given when none is left over.
TEST(CheckSettingsLineFindings, CountWhatIsNotShownAndNothingElse) {
    // Tries the limit itself and the two numbers after it: at the limit everything is shown and no
    // count may appear, then the line has to say "1 more" and "2 more".
    for (size_t unknown : {shownPerKind, shownPerKind + 1, shownPerKind + 2}) {
        std::string text = AllKeysText();
        for (size_t i = 0; i < unknown; ++i) text += "unknownKey" + std::to_string(i) + "=1\n";
        IniFolder folder;
        Report report;
        CheckSettings(folder.WriteAs(L"brawlrune.ini", text), L"", report);
        std::vector<std::string> findings = Findings(report);
        size_t more = 0;
        // Adds 1 for each finding that has " more " in it, so a second count line would be noticed
        // as well.
        for (const std::string& finding : findings)
            more += finding.find(" more ") != std::string::npos;
        size_t left = unknown - shownPerKind;
        EXPECT_EQ(more, left == 0 ? 0u : 1u) << unknown << " unknown keys:\n" << AllOf(findings);
        // The shown findings stop at the limit, and the count line is the only one allowed on top
        // of them.
        EXPECT_EQ(findings.size(), shownPerKind + more) << AllOf(findings);
        if (left > 0) {
            std::string line =
                "brawlrune.ini: " + std::to_string(left) + " more unknown keys, not shown";
            EXPECT_EQ(std::count(findings.begin(), findings.end(), line), 1) << AllOf(findings);
        }
    }
}

}  // namespace
