// The plugin's fatal error box as another process sees it: found among the
// host's windows, read back and closed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace E2e {

struct ErrorBox {
    HWND window = nullptr;
    std::string caption;
    std::vector<std::string> texts;  // of its child windows: the message, the button
};

// Waits for a dialog of process `processId` captioned `caption`; gives up when
// the process ends or after `timeoutMs`.
ErrorBox WaitForErrorBox(DWORD processId, HANDLE process, const char* caption, DWORD timeoutMs);
// Presses OK.
void CloseErrorBox(const ErrorBox& box);

}  // namespace E2e
