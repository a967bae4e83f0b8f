#pragma once

// True while the key is down; only the low 8 bits of keyCode count, as a
// Windows virtual-key code.
bool IsKeyDown(int keyCode);
