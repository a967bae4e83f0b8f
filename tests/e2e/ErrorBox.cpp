/*
 * Polls the desktop from outside the host process until the box, or a reason to stop looking,
 * turns up. EnumWindows passes top-level windows to callbacks that filter by process id and store
 * their find in a struct handed over through LPARAM. WaitForErrorBox repeats this beside a look at
 * the host's output and process handle; a non-empty problem marks failure, and otherwise the
 * result can go to CloseErrorBox.
 */
#include "tests/e2e/ErrorBox.h"

namespace E2e {

namespace {

struct Search {
    DWORD processId;
    const char* caption;
    HWND found;
};

std::string TextOf(HWND window) {
    char text[2048] = "";
    int length = GetWindowTextA(window, text, sizeof text);
    if (length > 0) return std::string(text, size_t(length));
    // A window of another process whose text lives only with its own window procedure.
    DWORD_PTR copied = 0;
    // The window's own thread has to answer this, so a stuck host could block the caller; the 2000
    // ms limit bounds the wait, and a failure yields an empty text.
    if (SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 2000, &copied) &&
        copied > 0)
        return std::string(text, size_t(copied));
    return {};
}

BOOL CALLBACK LookAt(HWND window, LPARAM parameter) {
    Search& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || TextOf(window) != search.caption) return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK AddChildText(HWND child, LPARAM parameter) {
    std::string text = TextOf(child);
    if (!text.empty()) reinterpret_cast<std::vector<std::string>*>(parameter)->push_back(text);
    return TRUE;
}

}  // namespace

struct AnyWindow {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK LookForVisible(HWND window, LPARAM parameter) {
    AnyWindow& search = *reinterpret_cast<AnyWindow*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
    search.found = window;
    return FALSE;
}

ErrorBox WaitForErrorBox(const HostProcess& host, const char* caption, DWORD loadingTimeoutMs) {
    ErrorBox box;
    DWORD loadingSince = 0;
    bool loading = false;
    for (;;) {
        Search search{host.Id(), caption, nullptr};
        EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            box.window = search.found;
            box.caption = TextOf(search.found);
            EnumChildWindows(search.found, AddChildText, reinterpret_cast<LPARAM>(&box.texts));
            return box;
        }
        // Looked for after the captioned box, so that the box itself does not count as the other
        // window.
        AnyWindow other{host.Id(), nullptr};
        EnumWindows(LookForVisible, reinterpret_cast<LPARAM>(&other));
        if (other.found) {
            box.problem = "a window captioned \"" + TextOf(other.found) + "\" showed instead";
            return box;
        }
        std::string out = host.OutSoFar();
        if (out.find("-> module") != std::string::npos) {
            box.problem = "the plugin loaded without showing a box";
            return box;
        }
        if (!loading && out.find("in the game folder\n") != std::string::npos) {
            loading = true;
            loadingSince = GetTickCount();
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (loading && GetTickCount() - loadingSince > loadingTimeoutMs) {
            box.problem = "no box within " + std::to_string(loadingTimeoutMs) +
                          " ms of the host loading the plugin";
            return box;
        }
        // Also the 50 ms pause between polls. Any result but a time-out ends the loop, a failed
        // wait included.
        if (WaitForSingleObject(host.Handle(), 50) != WAIT_TIMEOUT) {
            box.problem = "the host ended without a box";
            return box;
        }
    }
}

// Returns without waiting for the box to go. The window must be set: a message posted to a null
// handle lands in the calling thread's own queue.
void CloseErrorBox(const ErrorBox& box) {
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace E2e
