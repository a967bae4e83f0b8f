// The plugin's fatal error box as another process sees it: found among the
// host's windows, read back and closed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/HostRun.h"

namespace E2e {

struct ErrorBox {
    HWND window = nullptr;
    std::string caption;
    std::vector<std::string> texts;  // of its child windows: the message, the button
    std::string problem;             // why no box was found
};

// Waits for a window of the host captioned `caption`. Gives up at once when
// the host ends, when it has loaded the plugin (no box came while it loaded),
// or when a window of another caption shows; and `loadingTimeoutMs` after the
// host set about loading the plugin, for a host that hangs without a box.
ErrorBox WaitForErrorBox(const HostProcess& host, const char* caption, DWORD loadingTimeoutMs);
// Presses OK.
void CloseErrorBox(const ErrorBox& box);

}  // namespace E2e
