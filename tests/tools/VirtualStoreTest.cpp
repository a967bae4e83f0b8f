// Windows' file virtualization as the check applies it: which programs
// Windows redirects into the VirtualStore, for which folders, and where the
// copy stands. Wine virtualizes nothing, so the rule is pinned by tables;
// the programs' own files are read as the loader reads them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/CaseName.h"
#include "tools/check/install/VirtualStore.h"

namespace {

using Check::AsksExecutionLevel;

struct ManifestCase {
    const char* name;
    std::string manifest;
    bool asksLevel;
};

void PrintTo(const ManifestCase& row, std::ostream* out) { *out << row.name; }

class Manifest : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(Manifest, AsksForAnExecutionLevelOrNot) {
    EXPECT_EQ(AsksExecutionLevel(GetParam().manifest), GetParam().asksLevel);
}

const std::string trustInfo(const std::string& level) {
    return "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
           "<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\"><security>"
           "<requestedPrivileges><requestedExecutionLevel level=\"" +
           level +
           "\" uiAccess=\"false\"/></requestedPrivileges></security></trustInfo></assembly>";
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, Manifest,
    ::testing::Values(
        ManifestCase{"None", "", false},
        ManifestCase{"OfCommonControlsOnly",
                     "<assembly><dependency><dependentAssembly><assemblyIdentity "
                     "name=\"Microsoft.Windows.Common-Controls\"/></dependentAssembly></dependency>"
                     "</assembly>",
                     false},
        ManifestCase{"AsInvoker", trustInfo("asInvoker"), true},
        ManifestCase{"HighestAvailable", trustInfo("highestAvailable"), true},
        ManifestCase{"RequireAdministrator", trustInfo("requireAdministrator"), true},
        ManifestCase{"WithANamespacePrefix",
                     "<asmv1:assembly><ms_asmv2:trustInfo><ms_asmv2:security><ms_asmv2:"
                     "requestedPrivileges><ms_asmv2:requestedExecutionLevel level=\"asInvoker\"/>"
                     "</ms_asmv2:requestedPrivileges></ms_asmv2:security></ms_asmv2:trustInfo>"
                     "</asmv1:assembly>",
                     true},
        ManifestCase{"OnlyInAComment",
                     "<assembly><!-- <requestedExecutionLevel level=\"asInvoker\"/> --></assembly>",
                     false},
        ManifestCase{"AnotherElementOfASimilarName",
                     "<assembly><requestedExecutionLevels/><myrequestedExecutionLevel/></assembly>",
                     false}),
    TestSupport::CaseName<ManifestCase>);

struct ProgramCase {
    const char* name;
    Check::ProgramView program;
    bool virtualized;
};

void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

class Virtualization : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Virtualization, IsWindowsRuleForAProgramStartedWithoutAdministratorRights) {
    EXPECT_EQ(Check::Virtualized(GetParam().program), GetParam().virtualized);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Virtualization,
    ::testing::Values(ProgramCase{"ThirtyTwoBitsWithoutALevel", {true, true, false}, true},
                      ProgramCase{"ThirtyTwoBitsAskingALevel", {true, true, true}, false},
                      ProgramCase{"SixtyFourBits", {true, false, false}, false},
                      ProgramCase{"NoProgram", {false, false, false}, false}),
    TestSupport::CaseName<ProgramCase>);

struct FolderCase {
    const char* name;
    std::wstring path;
    bool inProtected;
};

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class ProtectedFolder : public ::testing::TestWithParam<FolderCase> {};

const std::vector<std::wstring> protectedFolders = {L"C:\\Program Files\\",
                                                    L"C:\\Program Files (x86)\\", L"C:\\Windows\\"};

TEST_P(ProtectedFolder, HoldsTheFileOrNot) {
    EXPECT_EQ(Check::InProtectedFolder(GetParam().path, protectedFolders), GetParam().inProtected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProtectedFolder,
    ::testing::Values(
        FolderCase{"ProgramFiles", L"C:\\Program Files\\RPG\\asi\\brawlrune.ini", true},
        FolderCase{"ProgramFilesX86", L"C:\\Program Files (x86)\\RPG\\asi\\brawlrune.ini", true},
        FolderCase{"InSmallLetters", L"c:\\program files (x86)\\RPG\\asi\\brawlrune.ini", true},
        FolderCase{"Windows", L"C:\\Windows\\RPG\\asi\\brawlrune.ini", true},
        FolderCase{"AFolderOfItsOwn", L"C:\\Games\\RPG\\asi\\brawlrune.ini", false},
        FolderCase{"ANameThatStartsTheSame", L"C:\\Program Files Extra\\RPG\\brawlrune.ini", false},
        FolderCase{"AnotherDrive", L"D:\\Program Files\\RPG\\asi\\brawlrune.ini", false}),
    TestSupport::CaseName<FolderCase>);

TEST(VirtualStorePath, IsThePathBelowTheDriveUnderTheStore) {
    const std::wstring local = L"C:\\Users\\player\\AppData\\Local";
    EXPECT_EQ(Check::VirtualStorePathOf(L"C:\\Program Files (x86)\\RPG\\asi\\brawlrune.ini", local),
              L"C:\\Users\\player\\AppData\\Local\\VirtualStore\\Program Files (x86)\\RPG\\asi\\"
              L"brawlrune.ini");
    EXPECT_EQ(Check::VirtualStorePathOf(L"\\\\server\\share\\brawlrune.ini", local), L"");
}

// The programs' own files, read as Windows starts them.
TEST(ProgramView, IsWhatTheProgramsFileHolds) {
    Check::ProgramView probe = Check::ViewOfProgram(L"" BRAWLRUNE_BIN_DIR "\\load-probe.exe");
    EXPECT_TRUE(probe.read);
    EXPECT_TRUE(probe.is32Bit);
    EXPECT_FALSE(probe.asksLevel) << "load-probe.exe has no manifest";
    Check::ProgramView check = Check::ViewOfProgram(L"" BRAWLRUNE_BIN_DIR "\\brawlrune-check.exe");
    EXPECT_TRUE(check.is32Bit);
    EXPECT_TRUE(check.asksLevel) << "the check's manifest asks for asInvoker";
    EXPECT_FALSE(Check::ViewOfProgram(L"" BRAWLRUNE_BIN_DIR "\\..\\dist\\brawlrune.ini").read);
}

}  // namespace
