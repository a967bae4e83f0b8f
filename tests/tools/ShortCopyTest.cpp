// Where the profile functions stop reading a settings file by its path, and
// the check reads it from a short copy instead: the check's limit is
// Windows' own, held against GetPrivateProfileIntW at each length around it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/Handles.h"
#include "tests/support/ScratchFolder.h"
#include "tools/check/settings/ShortCopy.h"

namespace {

constexpr int writtenValue = 7;

// The file at a path of exactly `length` characters in `folder`.
std::wstring WriteAtLength(const std::wstring& folder, size_t length) {
    std::wstring name(length - folder.size() - 4, L'x');
    std::wstring path = folder + name + L".ini";
    Platform::Handle file(CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file) << "cannot write at a length of " << length;
    std::string text = "[main]\r\nskillGainRate=" + std::to_string(writtenValue) + "\r\n";
    DWORD written = 0;
    WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr);
    return path;
}

int Read(const std::wstring& path) {
    return int(GetPrivateProfileIntW(L"main", L"skillGainRate", -1, path.c_str()));
}

TEST(SettingsAtALongPath, AreReadFromAShortCopyWhereWindowsReadsThemNotInPlace) {
    TestSupport::ScratchFolder folder;
    for (size_t length : {258u, 259u, 260u, 261u}) {
        std::wstring path = WriteAtLength(folder.WidePath(), length);
        ASSERT_EQ(path.size(), length);
        bool readInPlace = Read(path) == writtenValue;
        EXPECT_EQ(Check::TooLongForProfiles(path), !readInPlace) << "at " << length;
        Check::ShortCopy copy(path);
        EXPECT_EQ(Read(copy.Path()), writtenValue) << "the copy at " << length;
        DeleteFileW((L"\\\\?\\" + path).c_str());
    }
}

}  // namespace
