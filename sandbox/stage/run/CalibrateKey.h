// The calibrate key, pressed and released in the keyboard state of the calling
// thread: the script runs as a fiber of the host's main thread, so its
// GetKeyState sees the key as the sandbox sets it here.
#pragma once

namespace Stage {

void SetKeyHeld(int keyCode, bool held);

}  // namespace Stage
