// A plugin changed on purpose, for the replay's tests: the calibrate key
// counts as down when its toggle bit (bit 0) is set, not its down bit.
#include "platform/Platform.h"
#include "rules/Keyboard.h"

bool IsKeyDown(int keyCode) { return (Platform::KeyState(keyCode & 0xFF) & 1u) != 0; }
