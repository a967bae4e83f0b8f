#include "rules/Keyboard.h"

#include <cstdint>

#include "platform/Platform.h"

namespace {
constexpr int virtualKeyMask = 0xFF;
constexpr unsigned keyDownBit = 0x8000u;  // bit 15; bit 0 is the toggle state
}  // namespace

bool IsKeyDown(int keyCode) {
    uint16_t state = Platform::KeyState(keyCode & virtualKeyMask);
    return (state & keyDownBit) != 0;
}
