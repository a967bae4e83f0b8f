// The order in which the binding asks the engine library for its ten exports,
// seen at this program's own GetProcAddress import on its way to the real one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/EngineExports.h"
#include "plugin/BindEngine.h"
#include "tests/support/ImportPatch.h"

namespace {

struct Lookup {
    HMODULE module;
    std::string name;
};

std::vector<Lookup> lookups;
using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
GetProcAddressFunction realGetProcAddress = nullptr;

FARPROC WINAPI RecordLookup(HMODULE module, LPCSTR name) {
    bool byName = reinterpret_cast<uintptr_t>(name) > 0xFFFF;
    lookups.push_back({module, byName ? name : "#ordinal"});
    return realGetProcAddress(module, name);
}

TEST(EngineBinding, LooksTheTenExportsUpInTheirOrder) {
    TestSupport::ImportPatch patch("KERNEL32.dll", "GetProcAddress",
                                   reinterpret_cast<void*>(RecordLookup));
    ASSERT_NE(patch.original(), nullptr) << "the program imports no GetProcAddress";
    realGetProcAddress = reinterpret_cast<GetProcAddressFunction>(patch.original());

    BindEngine(GetModuleHandleW(nullptr));

    HMODULE engine = GetModuleHandleW(L"ScriptDragon.dll");
    ASSERT_NE(engine, nullptr) << "the binding loaded no ScriptDragon.dll";
    std::vector<std::string> names;
    for (const Lookup& lookup : lookups) {
        EXPECT_EQ(lookup.module, engine) << lookup.name << " was looked up in another module";
        names.push_back(lookup.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Nativecall", "Obscriptcall", "GetPlayerObjectHandle",
                                        "ExecuteConsoleCommand", "GetConsoleSelectedRef",
                                        "dyn_cast", "RegisterPlugin", "WaitMs", "BSString_Create",
                                        "BSString_Free"}));
    EXPECT_EQ(reinterpret_cast<void*>(EngineExports.RegisterPlugin),
              reinterpret_cast<void*>(realGetProcAddress(engine, "RegisterPlugin")));
}

}  // namespace
