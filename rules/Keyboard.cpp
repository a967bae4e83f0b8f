#include "rules/Keyboard.h"

#include <windows.h>

namespace {
constexpr int virtualKeyMask = 0xFF;
constexpr unsigned keyDownBit = 0x8000u;  // bit 15; bit 0 is the toggle state
}  // namespace

bool IsKeyDown(int keyCode) {
    SHORT state = GetKeyState(keyCode & virtualKeyMask);
    return (static_cast<unsigned short>(state) & keyDownBit) != 0;
}
