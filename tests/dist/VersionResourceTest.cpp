// The version resource of the plugin in the release archive, read back with
// the Windows version API, as a file's properties dialog shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The test loads the version block of the file UNPACKED_PLUGIN and compares its strings, then its
// numeric part, with BRAWLRUNE_VERSION. QueryString gives "<missing>" for a name the block lacks,
// so the comparison fails with a readable value. The results of VerQueryValueA point into the
// block, which must outlive them; QueryString returns a copy.
std::string QueryString(const std::vector<char>& block, const char* name) {
    std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        return "<missing>";
    return std::string(value);
}

}  // namespace

TEST(ReleasePlugin, CarriesItsVersionResource) {
    DWORD ignored = 0;
    // A size of 0 means failure, so the assertion comes before the buffer is made.
    DWORD size = GetFileVersionInfoSizeA(UNPACKED_PLUGIN, &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << UNPACKED_PLUGIN;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(UNPACKED_PLUGIN, 0, size, block.data()));

    struct Expected {
        const char* name;
        std::string value;
    };
    const Expected expected[] = {
        {"ProductName", "Brawlrune"},
        {"FileVersion", BRAWLRUNE_VERSION},
        {"ProductVersion", BRAWLRUNE_VERSION},
        {"OriginalFilename", "brawlrune.asi"},
    };
    for (const Expected& field : expected)
        EXPECT_EQ(QueryString(block, field.name), field.value) << field.name;
    EXPECT_NE(QueryString(block, "FileDescription"), "<missing>");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The version is four 16-bit words in two DWORDs, and the last word is left out: 0x00010002
    // and 0x00030000 give "1.2.3".
    std::string numeric = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numeric, BRAWLRUNE_VERSION);
}
