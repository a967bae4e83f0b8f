// The check's console: its text written as the console shows it (or as
// UTF-8 into a file or a pipe), and the keys the player presses in a window
// of its own.
#pragma once

#include <windows.h>

#include <string>

namespace Check {

void Write(HANDLE handle, const std::wstring& text);
// To the check's output.
void Print(const std::wstring& text);

// Started by a double-click, the check has a console window of its own that
// closes when it ends: then it waits for a key before it ends.
bool OwnWindow();

// The key of `keys` (small letters) the player presses, or 0 for Enter or
// the end of the input. From a console window, a key counts as it is
// pressed; from other input (a pipe), a byte at a time.
wchar_t ReadKey(const std::wstring& keys);

// In a window of its own: "Press Enter to close this window.", and the wait.
void WaitIfOwnWindow();

}  // namespace Check
