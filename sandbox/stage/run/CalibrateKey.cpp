/*
 * Changes one key in the calling thread's keyboard state and leaves the other keys as they were.
 */
#include "sandbox/stage/run/CalibrateKey.h"

#include <windows.h>

namespace Stage {

void SetKeyHeld(int keyCode, bool held) {
    BYTE keys[256];
    if (!GetKeyboardState(keys)) return;
    // The high bit marks a key as down; the mask keeps the index within the 256 entries.
    keys[keyCode & 0xFF] = held ? 0x80 : 0x00;
    SetKeyboardState(keys);
}

}  // namespace Stage
