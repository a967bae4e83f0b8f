// A scratch folder goes with all it holds: read-only files and folders of
// files too, which a plain DeleteFileW would leave behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "sandbox/stage/files/Utf8Path.h"
#include "tests/support/ScratchFolder.h"

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesW(Stage::Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeReadOnly(const std::string& path) {
    ASSERT_TRUE(SetFileAttributesW(Stage::Utf16(path).c_str(), FILE_ATTRIBUTE_READONLY)) << path;
}

TEST(ScratchFolder, GoesWithReadOnlyFilesAndFoldersInIt) {
    std::string path;
    {
        TestSupport::ScratchFolder folder("scratch-test");
        path = folder.Path();
        ASSERT_TRUE(Exists(path));
        MakeReadOnly(folder.Write("plain.txt", "kept"));
        std::string inner = folder.MakeFolder("inner");
        MakeReadOnly(folder.Write("inner\\deeper.txt", "kept"));
        std::string empty = folder.MakeFolder("inner\\empty");
        ASSERT_TRUE(Exists(empty));
        // A read-only file refuses a plain delete, as Windows documents.
        EXPECT_FALSE(DeleteFileW(Stage::Utf16(inner + "deeper.txt").c_str()));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    EXPECT_FALSE(Exists(path)) << path;
}

TEST(ScratchFolder, EachIsNew) {
    TestSupport::ScratchFolder first, second;
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(first.Path().back(), '\\');
    EXPECT_EQ(first.Bare() + "\\", first.Path());
}

}  // namespace
