// INI files given for the plugin: what makes it read them as zeros is named,
// and a file it reads as meant (also one in UTF-16) gives no finding.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>

#include "sandbox/stage/files/IniCheck.h"

namespace {

// Writes INI contents to a temporary file, runs Stage::IniFileProblems on it and compares the
// findings as one list, so a missing, extra or reordered finding fails. Each row gives the bytes
// and the expected texts without the path, which is known only at run time; the test body puts the
// path before each text. A row with no texts demands that the file gives no finding at all.
struct IniCase {
    const char* name;
    std::string content;
    std::vector<std::string> findings;  // each a finding's text after "FILE"
};

void PrintTo(const IniCase& row, std::ostream* out) { *out << row.name; }

class IniFile : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniFile, FindingsNameWhatThePluginReadsAsZero) {
    const IniCase& c = GetParam();
    char folder[MAX_PATH + 1];
    GetTempPathA(sizeof folder, folder);
    // The process id and the row's name keep test processes that run at the same time from writing
    // to each other's file.
    std::string path = std::string(folder) + "brawlrune-ini-check-" +
                       std::to_string(GetCurrentProcessId()) + "-" + c.name + ".ini";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the check opens it. Binary mode keeps CR LF, lone LF and zero bytes as the row
    // gives them.
    std::ofstream(path, std::ios::binary) << c.content;
    std::vector<std::string> found = Stage::IniFileProblems(path);
    DeleteFileA(path.c_str());
    std::vector<std::string> expected;
    for (const std::string& finding : c.findings) expected.push_back(path + finding);
    EXPECT_EQ(found, expected);
}

const std::string fine = "; tuned\r\n[main]\r\nunarmedDamageAt0Skill=4\r\n\r\n[notes]\r\nx=1\r\n";

std::string Utf16(const std::string& ascii) {
    // FF FE is the byte order mark of little-endian UTF-16. Each character then gets a zero high
    // byte, so "[" becomes 5B 00; this holds for ASCII input only.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniFile,
    ::testing::Values(
        IniCase{"ReadAsMeant", fine, {}}, IniCase{"Utf16ReadAsMeant", Utf16(fine), {}},
        IniCase{"Empty", "", {": no [main] section: the plugin reads 0 for every setting"}},
        IniCase{"OnlyOtherSections",
                "[Main settings]\nunarmedDamageAt0Skill=4\n[other]\n",
                {": no [main] section (it has [Main settings], [other]): the plugin reads 0 for "
                 "every setting"}},
        IniCase{"NoKnownKeyUnderMain",
                "[MAIN]\nunarmedDamage=4\n",
                {": none of the plugin's settings stands under [main]: it reads 0 for every one"}},
        IniCase{"ProseLines",
                "[main]\nskillGainRate=5\nset the damage to 4\n\nthen 5\nand 6\nand 7\n",
                {":3: neither a [section] nor key=value: \"set the damage to 4\"",
                 ":5: neither a [section] nor key=value: \"then 5\"",
                 ":6: neither a [section] nor key=value: \"and 6\"", ": and 1 more such lines"}},
        // The lines as the profile functions take them apart: a "[name"
        // without its ']' is no section line, a CR alone ends a line too,
        // and text after a UTF-8 mark is UTF-8.
        IniCase{"UnclosedSectionLine",
                "[main]\nskillGainRate=5\n[notes\n",
                {":3: neither a [section] nor key=value: \"[notes\""}},
        IniCase{"LinesEndAtCarriageReturns",
                "[main]\rskillGainRate=5\rstray words\r",
                {":3: neither a [section] nor key=value: \"stray words\""}},
        IniCase{"Utf8AfterItsMark",
                "\xEF\xBB\xBF[main]\r\nskillGainRate=5\r\nSchaden f\xC3\xBCnf\r\n",
                {":3: neither a [section] nor key=value: \"Schaden f\xC3\xBCnf\""}},
        IniCase{"BinaryBytes",
                std::string("MZ\x90\0\x03\0\0\0", 8),
                {": not a text file: it holds binary bytes (0x00 at byte 3)",
                 ": no [main] section: the plugin reads 0 for every setting"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
