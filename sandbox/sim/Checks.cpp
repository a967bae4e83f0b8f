// The engine contract, checked on every call; each breach becomes one readable line.
#include <cstring>

#include "sandbox/sim/Internal.h"
#include "text/Numbers.h"

namespace Sim::Internal {

namespace {

// Records breaches of the calling rules as text and lets the call go on. BeginCall looks through a
// shared list of engine strings for ones still live from an earlier call, then empties it. A
// call's own strings must therefore be noted after its BeginCall. NoteStringFreed takes a released
// handle off the list, so a string freed in time is not reported.
struct UsedString {
    uint32_t handle;
    // Both names are kept as bare pointers, so their text must stay valid until the next BeginCall
    // has read it.
    const char* className;
    const char* functionName;
};

// Strings used by the last calls and not yet released. Small: one call's strings.
std::vector<UsedString>& UsedStrings() {
    static std::vector<UsedString> used;
    return used;
}

bool Readable(uint32_t address, size_t size) {
    if (address == 0) return false;
    const char* at = reinterpret_cast<const char*>(uintptr_t(address));
    const char* end = at + size;
    if (end < at) return false;
    constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // A range can span regions with different protection: 4 bytes at 0x00402FFE also need the page
    // at 0x00403000.
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(at, &info, sizeof info) != sizeof info) return false;
        if (info.State != MEM_COMMIT) return false;
        // PAGE_GUARD is a modifier beside a readable protection, so testing the readable bits
        // alone would let a guard page through.
        if ((info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || !(info.Protect & readable))
            return false;
        at = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

}  // namespace

// The number is of passes already ended, so a breach during the first pass reads "pass 0".
void Breach(std::string text) {
    State().breaches.push_back("pass " + std::to_string(State().passesEnded) + ": " +
                               std::move(text));
}

void CheckFiber(const char* name) {
    if (ScriptStarted() && !OnScriptFiber())
        Breach(std::string(name) + " called outside the script's fiber");
}

void BeginCall(const char* name, const char* function) {
    PauseAtFirstCallIfAsked();
    if (ScriptStarted() && !OnScriptFiber())
        Breach(CallName(name, function) + " called outside the script's fiber");
    auto& used = UsedStrings();
    if (used.empty()) return;
    for (const UsedString& string : used) {
        const std::string* text = LiveStringText(string.handle);
        if (!text) continue;
        Breach("engine string " + Text::HexWord(string.handle) + " \"" + *text + "\" used by " +
               string.className + "." + string.functionName + " is still alive when " +
               CallName(name, function) + " begins");
    }
    // Emptied so that a leftover string is reported once, not again at each later call.
    used.clear();
}

// Null has two meanings, told apart by *readable: the word is no readable address, or the handle
// found there is not a live string. In the second case *handle still holds what was found.
const std::string* ReadStringArgument(uint32_t word, uint32_t* handle, bool* readable) {
    *handle = 0;
    *readable = Readable(word, sizeof(uint32_t));
    if (!*readable) return nullptr;
    std::memcpy(handle, reinterpret_cast<const void*>(uintptr_t(word)), sizeof *handle);
    return LiveStringText(*handle);
}

void NoteStringUsed(uint32_t handle, const char* className, const char* functionName) {
    UsedStrings().push_back({handle, className, functionName});
}

void NoteStringFreed(uint32_t handle) {
    auto& used = UsedStrings();
    for (size_t i = 0; i < used.size(); ++i) {
        if (used[i].handle == handle) {
            used.erase(used.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

void ResetChecks() { UsedStrings().clear(); }

}  // namespace Sim::Internal
