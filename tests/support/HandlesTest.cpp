// The owners of platform/Handles.h close what they hold when they go, when
// they are given another handle, and when what they held is moved into
// another owner that then goes: each case asks Windows whether the handle is
// still open afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Handles.h"
#include "tests/support/ScratchFolder.h"

namespace {

static_assert(!std::is_copy_constructible_v<Platform::Handle> &&
                  !std::is_copy_assignable_v<Platform::Handle>,
              "a copy would close the handle twice");
static_assert(std::is_nothrow_move_constructible_v<Platform::CFile>);

// A file and a folder in a scratch folder of the test's own.
class OwnFile {
public:
    OwnFile() : path(scratch.WidePath() + L"file.txt") {
        Platform::Handle made(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    // Whether some handle still holds the file: none may be open for it to
    // be opened without sharing.
    bool Held() const {
        Platform::Handle alone(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        return !alone && GetLastError() == ERROR_SHARING_VIOLATION;
    }
    Platform::Handle Open() const {
        return Platform::Handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    std::FILE* Stream() const { return _wfopen(path.c_str(), L"ab"); }
    std::wstring Subfolder() const { return scratch.WidePath() + L"folder"; }

private:
    TestSupport::ScratchFolder scratch{"handles"};
    const std::wstring path;  // after the folder it lies in
};

// How an owner lets go of what it holds.
enum class LetGo { Destroyed, ResetToAnother, MovedAway };

struct OwnerCase {
    const char* name;
    LetGo letGo;
};

void PrintTo(const OwnerCase& row, std::ostream* out) { *out << row.name; }

// Holds `first` in an owner and lets go of it as the row says.
template <typename Owner>
void HoldAndLetGo(LetGo letGo, typename Owner::Value first) {
    Owner owner(first);
    ASSERT_TRUE(owner);
    switch (letGo) {
    case LetGo::Destroyed: break;
    case LetGo::ResetToAnother: owner.Reset(); break;
    case LetGo::MovedAway: {
        Owner other;
        other = std::move(owner);
        EXPECT_FALSE(owner);  // NOLINT(bugprone-use-after-move): the moved-from owner is empty
        break;
    }
    }
}

class Owners : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(Owners, HandleLetsTheFileGo) {
    OwnFile file;
    ASSERT_FALSE(file.Held());
    HoldAndLetGo<Platform::Handle>(GetParam().letGo, file.Open().Release());
    EXPECT_FALSE(file.Held());
}

TEST_P(Owners, StreamLetsTheFileGo) {
    OwnFile file;
    HoldAndLetGo<Platform::CFile>(GetParam().letGo, file.Stream());
    EXPECT_FALSE(file.Held());
}

TEST_P(Owners, FindHandleEndsTheSearch) {
    OwnFile file;
    // While a search of a folder is open, the folder cannot be removed.
    std::wstring folder = file.Subfolder();
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WIN32_FIND_DATAW found;
    HoldAndLetGo<Platform::FindHandle>(GetParam().letGo,
                                       FindFirstFileW((folder + L"\\*").c_str(), &found));
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "Windows error " << GetLastError();
}

TEST_P(Owners, LoadedModuleUnloadsTheLibrary) {
    // A library of the build's own, which nothing else loads.
    wchar_t program[MAX_PATH + 1];
    DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
    ASSERT_TRUE(length > 0 && length <= MAX_PATH);
    std::wstring library = std::wstring(program, length);
    library = library.substr(0, library.find_last_of(L'\\') + 1) + L"ini_probe_module.dll";
    ASSERT_EQ(GetModuleHandleW(library.c_str()), nullptr);
    HoldAndLetGo<Platform::LoadedModule>(GetParam().letGo, LoadLibraryW(library.c_str()));
    EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, Owners,
                         ::testing::Values(OwnerCase{"Destroyed", LetGo::Destroyed},
                                           OwnerCase{"ResetToNone", LetGo::ResetToAnother},
                                           OwnerCase{"MovedIntoAnotherThatGoes", LetGo::MovedAway}),
                         [](const auto& row) { return std::string(row.param.name); });

// A stream's close reports whether its last bytes reached the file.
TEST(CFile, CloseTellsWhetherTheBytesWereWritten) {
    OwnFile file;
    Platform::CFile stream(file.Stream());
    ASSERT_TRUE(stream);
    ASSERT_GE(std::fputs("kept", stream.get()), 0);
    EXPECT_TRUE(stream.Close());
    EXPECT_FALSE(stream);
    EXPECT_TRUE(stream.Close()) << "an owner holding nothing has nothing to close";
    Platform::Handle read = file.Open();
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(read.get(), &size));
    EXPECT_EQ(size.QuadPart, 4);
}

// Release gives the handle up: the owner no longer closes it.
TEST(Handle, ReleasedIsLeftOpen) {
    OwnFile file;
    HANDLE raw = nullptr;
    {
        Platform::Handle owner = file.Open();
        raw = owner.Release();
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(file.Held());
    Platform::Handle closing(raw);
}

}  // namespace
