// Breaches of the engine contract are reported, and a well-behaved caller reports none.
#include <functional>

#include "engine/GameApi.h"
#include "engine/TextArguments.h"
#include "sandbox/sim/Internal.h"
#include "tests/sim/SimFixture.h"

namespace {

// The engine takes a string argument as the address of the variable that holds the handle, not as
// the handle. The cast keeps the low 32 bits, so the word is a whole address where pointers are 32
// bits wide.
uint32_t Word(const void* address) { return uint32_t(reinterpret_cast<uintptr_t>(address)); }

// Calls Actor.GetActorValue on the player with a string argument word of the caller's.
void GetActorValueWithWord(uint32_t word) {
    // Word 0 is the object, word 1 the string. Going straight to Nativecall skips the
    // Actor::GetActorValue wrapper, which creates and frees a string of its own and so could not
    // pass a bad word.
    uint32_t args[2] = {Sim::defaultPlayerHandle, word};
    uint32_t result = 0;
    EngineExports.Nativecall("Actor", "GetActorValue", 2, args, &result);
}

// ContractBreachesAreReported runs each case in a fresh simulation, so a case may leave strings or
// breaches behind and the order does not matter.
struct Case {
    const char* name;
    std::function<void()> run;
    const char* breach;  // a part of the expected report; nullptr: none expected
};

const std::vector<Case> cases = {
    {"well-formed call", [] { Actor::GetActorValue(Sim::defaultPlayerHandle, "health"); }, nullptr},
    {"two strings of one call freed one after the other",
     [] {
         uint32_t a = EngineExports.BSString_Create("a");
         // b is alive but not yet used when the call begins, which is allowed. Both strings are
         // gone before GetPlayer, the call that would report a leftover.
         uint32_t b = EngineExports.BSString_Create("b");
         GetActorValueWithWord(Word(&a));
         EngineExports.BSString_Free(a);
         EngineExports.BSString_Free(b);
         Game::GetPlayer();
     },
     nullptr},
    {"string word pointing at released memory",
     [] {
         void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
         // The page holds a valid handle until it is released, so the address is the one thing
         // wrong with the word.
         uint32_t handle = EngineExports.BSString_Create("health");
         *static_cast<uint32_t*>(page) = handle;
         VirtualFree(page, 0, MEM_RELEASE);
         GetActorValueWithWord(Word(page));
         EngineExports.BSString_Free(handle);
     },
     "does not point at readable memory"},
    {"string word pointing at a no-access page",
     [] {
         // The page is committed, so finding memory at the address is not enough: its protection
         // has to be looked at too.
         void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
         GetActorValueWithWord(Word(page));
         VirtualFree(page, 0, MEM_RELEASE);
     },
     "does not point at readable memory"},
    {"string word straddling into unreadable memory",
     [] {
         char* pages = static_cast<char*>(
             VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
         // VirtualProtect fails without a place to store the old protection, even when nobody
         // reads it.
         DWORD old;
         VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &old);
         // The four bytes start at 4094: two lie in the readable page and two, at 4096 and 4097,
         // in the no-access one. Checking the first byte alone would miss this.
         GetActorValueWithWord(Word(pages + 4094));
         VirtualFree(pages, 0, MEM_RELEASE);
     },
     "does not point at readable memory"},
    {"null string word", [] { GetActorValueWithWord(0); }, "does not point at readable memory"},
    {"the handle itself instead of its address",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         // The handle's number is taken as an address here. The case relies on simulated handles
         // not being numbers of readable addresses.
         GetActorValueWithWord(handle);
         EngineExports.BSString_Free(handle);
     },
     "does not point at readable memory"},
    {"word holding a released string",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         EngineExports.BSString_Free(handle);
         // The variable is readable, so the check gets as far as the handle and finds a string
         // that was made and then released. That is reported differently from a number that was
         // never a handle.
         GetActorValueWithWord(Word(&handle));
     },
     "already released"},
    {"word holding something never made",
     [] {
         uint32_t handle = 0x1234;
         GetActorValueWithWord(Word(&handle));
     },
     "which is no engine string"},
    {"string from before the last reset",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         // The reset forgets the strings made before it, so the old handle counts as unknown, not
         // as released. It also clears the breaches, so the bad call has to come after it.
         Sim::Reset();
         GetActorValueWithWord(Word(&handle));
     },
     "which is no engine string"},
    {"string released twice",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         EngineExports.BSString_Free(handle);
         EngineExports.BSString_Free(handle);
     },
     "released twice"},
    {"string released but never made", [] { EngineExports.BSString_Free(0x1234); }, "never made"},
    {"string alive at the next call",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         GetActorValueWithWord(Word(&handle));
         // The string may live until the call that used it returns. The next call is where it is
         // found alive, and freeing it afterwards comes too late.
         Game::GetPlayer();
         EngineExports.BSString_Free(handle);
     },
     "still alive when Game.GetPlayer begins"},
    {"string used by two calls",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         GetActorValueWithWord(Word(&handle));
         // The first use is fine. The second call finds the string of the first still alive, so
         // each call needs a string of its own.
         GetActorValueWithWord(Word(&handle));
         EngineExports.BSString_Free(handle);
     },
     "still alive when Actor.GetActorValue begins"},
    {"string alive at the next wait",
     [] {
         uint32_t handle = EngineExports.BSString_Create("health");
         GetActorValueWithWord(Word(&handle));
         // No script is running, so WaitMs comes straight back to the case. A wait checks for
         // leftover strings just as a call does.
         EngineExports.WaitMs(0);
     },
     "still alive when WaitMs begins"},
    {"argCount too small",
     [] {
         uint32_t args[2] = {Sim::defaultPlayerHandle, 0};
         uint32_t result = 0;
         EngineExports.Nativecall("Actor", "GetActorValue", 1, args, &result);
     },
     "Actor.GetActorValue takes 2 words, argCount is 1"},
    {"argCount too large",
     [] {
         uint32_t args[5] = {};
         uint32_t result = 0;
         EngineExports.Nativecall("Game", "GetPlayer", 5, args, &result);
     },
     "Game.GetPlayer takes 1 words, argCount is 5"},
    {"unknown function",
     [] {
         // Both names exist, but GetPlayer belongs to Game: the lookup goes by class and function
         // together.
         uint32_t args[1] = {Sim::defaultPlayerHandle};
         uint32_t result = 0;
         EngineExports.Nativecall("Actor", "GetPlayer", 1, args, &result);
     },
     "unknown function Actor.GetPlayer"},
    {"unknown class",
     [] {
         uint32_t args[1] = {0};
         uint32_t result = 0;
         EngineExports.Nativecall("Weather", "GetPlayer", 1, args, &result);
     },
     "unknown function Weather.GetPlayer"},
    {"unknown condition",
     [] { EngineExports.Obscriptcall("IsSwimming", Sim::defaultPlayerHandle, 0, 0); },
     "unknown condition function IsSwimming"},
    {"condition trailing words",
     [] { EngineExports.Obscriptcall("IsBlocking", Sim::defaultPlayerHandle, 1, 0); }, "not 0, 0"},
    {"bool word other than 0 or 1",
     [] {
         // 0x100 has a zero low byte, so a check of that byte alone would take it for false. The
         // whole word must be 0 or 1.
         uint32_t args[2] = {Sim::defaultPlayerHandle, 0x100};
         uint32_t result = 0;
         EngineExports.Nativecall("Actor", "GetEquippedWeapon", 2, args, &result);
     },
     "(bool) is 0x00000100, not 0 or 1"},
    {"Game function called on an object",
     [] {
         // Functions of Game still take an object word, which counts towards argCount and has to
         // be 0.
         uint32_t args[1] = {Sim::defaultPlayerHandle};
         uint32_t result = 0;
         EngineExports.Nativecall("Game", "GetPlayer", 1, args, &result);
     },
     "is called on no object"},
    {"console reference not 0",
     [] { EngineExports.ExecuteConsoleCommand("setgs fCombatSneakHandMult 6", 0x14); },
     "reference is 0x00000014, not 0"},
    {"an export the plugin never calls", [] { EngineExports.dyn_cast(0, 0, 0, 0, 0); },
     "dyn_cast called"},
};

TEST_F(SimTest, ContractBreachesAreReported) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.run();
        if (!c.breach) {
            EXPECT_EQ(Breaches(), "");
            continue;
        }
        // A part of the text is enough, so a case also passes when its call causes further
        // reports.
        EXPECT_NE(Breaches().find(c.breach), std::string::npos) << Breaches();
    }
}

// With health at 50 a call that ran would write 0x42480000 into result. The untouched marker shows
// that the function was refused, while the log still has the call.
TEST_F(SimTest, BadStringWordIsLoggedAndTheFunctionNotRun) {
    World().Player().values["health"] = 50;
    uint32_t handle = 0x1234;
    uint32_t args[2] = {Sim::defaultPlayerHandle, Word(&handle)};
    uint32_t result = 0xCAFEF00D;
    EngineExports.Nativecall("Actor", "GetActorValue", 2, args, &result);
    EXPECT_EQ(result, 0xCAFEF00Du);
    ASSERT_EQ(Sim::State().log.size(), 1u);
    const Sim::CallRecord& call = Sim::State().log[0];
    // The object word is not among the logged arguments, so two words passed give one entry and
    // the string is args[0].
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_FALSE(call.args[0].live);
    EXPECT_EQ(call.args[0].handle, 0x1234u);
    EXPECT_FALSE(call.hasResult);
}

// The trace build records the first argument of these functions as a text:
// the game takes a string there.
TEST(TextArguments, AreWhereTheGameTakesAString) {
    for (const GameFunction& known : textFirstFunctions) {
        const Sim::Internal::FunctionInfo* function =
            Sim::Internal::FindFunction(known.className, known.functionName);
        // An unknown name gives a null pointer. ASSERT leaves the test before argKinds is read
        // through it.
        ASSERT_NE(function, nullptr) << known.className << "." << known.functionName;
        EXPECT_EQ(function->argKinds[0], Sim::ArgKind::String)
            << known.className << "." << known.functionName;
    }
}

}  // namespace
