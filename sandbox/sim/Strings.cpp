// Engine strings. Handles count up for the whole process and are never reused, so a
// handle from an earlier Reset or a released one can always be told from a live one.
#include <unordered_map>

#include "sandbox/sim/Internal.h"

namespace Sim::Internal {

namespace {

constexpr uint32_t firstStringHandle = 0x80000001u;

struct Strings {
    uint32_t next = firstStringHandle;
    uint32_t firstOfReset = firstStringHandle;  // handles below were made before the last Reset
    std::unordered_map<uint32_t, std::string> live;
};

Strings& TheStrings() {
    static Strings strings;
    return strings;
}

}  // namespace

uint32_t CreateString(const char* text) {
    Strings& strings = TheStrings();
    uint32_t handle = strings.next++;
    strings.live.emplace(handle, text ? text : "");
    return handle;
}

FreeOutcome FreeString(uint32_t handle, std::string* text) {
    Strings& strings = TheStrings();
    auto found = strings.live.find(handle);
    if (found != strings.live.end()) {
        if (text) *text = std::move(found->second);
        strings.live.erase(found);
        return FreeOutcome::Freed;
    }
    if (handle >= strings.firstOfReset && handle < strings.next) return FreeOutcome::AlreadyFreed;
    return FreeOutcome::NeverMade;
}

FreeOutcome StringStatus(uint32_t handle) {
    Strings& strings = TheStrings();
    if (strings.live.count(handle)) return FreeOutcome::Freed;
    if (handle >= strings.firstOfReset && handle < strings.next) return FreeOutcome::AlreadyFreed;
    return FreeOutcome::NeverMade;
}

const std::string* LiveStringText(uint32_t handle) {
    Strings& strings = TheStrings();
    auto found = strings.live.find(handle);
    return found == strings.live.end() ? nullptr : &found->second;
}

void ResetStrings() {
    Strings& strings = TheStrings();
    strings.live.clear();
    strings.firstOfReset = strings.next;
}

int LiveStrings() { return int(TheStrings().live.size()); }

}  // namespace Sim::Internal
