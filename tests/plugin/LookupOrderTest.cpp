// The order in which the binding asks the engine library for its ten exports,
// seen at this program's own GetProcAddress import on its way to the real one;
// and the lookups against an engine that lacks one of them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineExports.h"
#include "platform/Handles.h"
#include "plugin/BindEngine.h"
#include "tests/support/ImportPatch.h"

namespace {

// One call as RecordLookup saw it. The name is a copy, so it can still be compared after the
// caller's pointer is gone.
struct Lookup {
    HMODULE module;
    std::string name;
};

// The ten in the binding's order, from the engine's own table.
const std::vector<std::string> allTen(std::begin(engineExportNames), std::end(engineExportNames));
constexpr DWORD bindReturned = 7;
constexpr DWORD bindTimeoutMs = 10000;

// Shared by both tests, so each clears it first. In the second test the binding thread fills it,
// and it is read after that thread has ended.
std::vector<Lookup> lookups;
using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
// RecordLookup calls through this without a check, so it must be set before the binding runs.
GetProcAddressFunction realGetProcAddress = nullptr;

FARPROC WINAPI RecordLookup(HMODULE module, LPCSTR name) {
    // GetProcAddress also takes an ordinal in place of the name pointer, with the upper bits zero.
    // Reading such a value, say 5, as text would crash, so it is recorded as "#ordinal".
    bool byName = reinterpret_cast<uintptr_t>(name) > 0xFFFF;
    lookups.push_back({module, byName ? name : "#ordinal"});
    return realGetProcAddress(module, name);
}

TEST(EngineBinding, LooksTheTenExportsUpInTheirOrder) {
    lookups.clear();
    TestSupport::ImportPatch patch("KERNEL32.dll", "GetProcAddress",
                                   reinterpret_cast<void*>(RecordLookup));
    ASSERT_NE(patch.original(), nullptr) << "the program imports no GetProcAddress";
    realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(patch.original());

    BindEngine(GetModuleHandleW(nullptr));

    // GetModuleHandleW loads nothing, so a handle here means that the library is already in the
    // process.
    HMODULE engine = GetModuleHandleW(L"ScriptDragon.dll");
    ASSERT_NE(engine, nullptr) << "the binding loaded no ScriptDragon.dll";
    std::vector<std::string> names;
    for (const Lookup& lookup : lookups) {
        EXPECT_EQ(lookup.module, engine) << lookup.name << " was looked up in another module";
        names.push_back(lookup.name);
    }
    EXPECT_EQ(names, allTen);
    // This lookup goes straight to the real function and so adds nothing to the record.
    EXPECT_EQ(reinterpret_cast<void*>(EngineExports.RegisterPlugin),
              reinterpret_cast<void*>(realGetProcAddress(engine, "RegisterPlugin")));
}

// The engine that lacks its first export, loaded in place of the one beside
// this program. The fatal path's box is answered at once, and its process exit
// ends only the thread that binds.
const std::string engineLackingNativecall =
    std::string(BRAWLRUNE_ENGINES_DIR) + "/without-Nativecall/ScriptDragon.dll";
using LoadLibraryFunction = HMODULE(WINAPI*)(LPCSTR);
LoadLibraryFunction realLoadLibraryA = nullptr;
std::vector<std::string> librariesAskedFor;
Platform::LoadedModule incompleteEngine;
std::vector<std::string> boxTexts;

HMODULE WINAPI LoadTheIncompleteEngine(LPCSTR name) {
    librariesAskedFor.push_back(name);
    std::string path = engineLackingNativecall;
    std::replace(path.begin(), path.end(), '/', '\\');
    incompleteEngine.Reset(realLoadLibraryA(path.c_str()));
    return incompleteEngine.get();
}

// Returns without showing a box, which would otherwise hold the binding thread until somebody
// clicked it.
int WINAPI AnswerTheBox(HWND, LPCSTR text, LPCSTR, UINT) {
    boxTexts.push_back(text);
    return IDOK;
}

// Like ExitProcess this does not return, so the code after the fatal exit stays unreached, while
// the test program lives on to check the result.
void WINAPI EndOnlyThisThread(UINT exitCode) { ExitThread(exitCode); }

DWORD WINAPI Bind(LPVOID) {
    BindEngine(GetModuleHandleW(nullptr));
    return bindReturned;
}

TEST(EngineBinding, LooksAllTenUpBeforeTestingAnyOfThem) {
    lookups.clear();
    TestSupport::ImportPatch lookupPatch("KERNEL32.dll", "GetProcAddress",
                                         reinterpret_cast<void*>(RecordLookup));
    TestSupport::ImportPatch loadPatch("KERNEL32.dll", "LoadLibraryA",
                                       reinterpret_cast<void*>(LoadTheIncompleteEngine));
    TestSupport::ImportPatch boxPatch("USER32.dll", "MessageBoxA",
                                      reinterpret_cast<void*>(AnswerTheBox));
    TestSupport::ImportPatch exitPatch("KERNEL32.dll", "ExitProcess",
                                       reinterpret_cast<void*>(EndOnlyThisThread));
    ASSERT_NE(lookupPatch.original(), nullptr);
    ASSERT_NE(loadPatch.original(), nullptr);
    ASSERT_NE(boxPatch.original(), nullptr);
    ASSERT_NE(exitPatch.original(), nullptr);
    realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(lookupPatch.original());
    realLoadLibraryA = reinterpret_cast<LoadLibraryFunction>(loadPatch.original());

    Platform::Handle thread(CreateThread(nullptr, 0, Bind, nullptr, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.get(), bindTimeoutMs), WAIT_OBJECT_0)
        << "the binding hangs";
    DWORD exitCode = 1;
    GetExitCodeThread(thread.get(), &exitCode);
    // Unloaded, so that no later binding in this process finds it by its name.
    incompleteEngine.Reset();

    EXPECT_EQ(librariesAskedFor, std::vector<std::string>{"ScriptDragon.dll"});
    ASSERT_EQ(boxTexts, std::vector<std::string>{"ScriptDragon engine dll `ScriptDragon.dll` has "
                                                 "not all needed functions inside, exiting"});
    EXPECT_EQ(exitCode, 0u);
    std::vector<std::string> names;
    for (const Lookup& lookup : lookups) names.push_back(lookup.name);
    EXPECT_EQ(names, allTen);
}

}  // namespace
