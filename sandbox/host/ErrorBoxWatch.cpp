/*
 * Looks for a visible dialog of this process from a separate thread, reports its parts on standard
 * error and, unless told to leave it open, ends the process. StartErrorBoxWatch fills the shared
 * settings, icons and stop event before it creates the thread, because Watch reads them without a
 * lock. StopErrorBoxWatch sets the event and waits for the thread to finish.
 */
#include "sandbox/host/ErrorBoxWatch.h"

#include <windows.h>

#include <string>

#include "platform/Handles.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/Utf8Path.h"

namespace Host {

namespace {

constexpr DWORD pollMs = 20;

struct IconName {
    HICON icon;
    const char* name;
};
IconName boxIcons[4];

BoxWatch settings;
Platform::Handle stop;
Platform::Handle watcher;

// The system icons are loaded before the plugin is: the watcher must need
// nothing of the loader while the plugin's DllMain holds the loader's lock.
void LoadBoxIcons() {
    boxIcons[0] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32513)), "error"};        // IDI_HAND
    boxIcons[1] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32515)), "warning"};      // IDI_EXCLAMATION
    boxIcons[2] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32516)), "information"};  // IDI_ASTERISK
    boxIcons[3] = {LoadIconW(nullptr, MAKEINTRESOURCEW(32514)), "question"};     // IDI_QUESTION
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    wchar_t text[4096] = L"";
    GetWindowTextW(window, text, 4096);
    return Stage::Utf8(text);
}

// "#32770" is the system's window class for dialogs, message boxes included. Returning FALSE ends
// the enumeration at the first match; with no match the caller's handle stays null.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != GetCurrentProcessId() || ClassOf(window) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

struct BoxParts {
    std::string text;
    std::string icon = "none";
    std::string buttons;
};

BOOL CALLBACK ReadBoxPart(HWND child, LPARAM parameter) {
    BoxParts& parts = *reinterpret_cast<BoxParts*>(parameter);
    if (!IsWindowVisible(child)) return TRUE;
    std::string type = ClassOf(child);
    if (type == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        HICON icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        parts.icon = "unknown";
        // Icons are matched by handle, not by picture; one that equals none of the four stays
        // "unknown".
        for (const IconName& known : boxIcons)
            if (icon && icon == known.icon) parts.icon = known.name;
    } else if (type == "Static") {
        std::string text = TextOf(child);
        if (!text.empty()) parts.text += (parts.text.empty() ? "" : "\n") + text;
    } else if (type == "Button") {
        parts.buttons += (parts.buttons.empty() ? "" : " ") + TextOf(child);
    }
    return TRUE;
}

// Unbuffered: the process may end right after.
void Say(std::string line) {
    // The search resumes two past the match because the newline has moved one place on; from at +
    // 1 it would be found again forever. "a\nb" becomes "a\r\n  b".
    for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 2))
        line.replace(at, 1, "\r\n  ");
    line = "host: " + line + "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
}

DWORD WINAPI Watch(LPVOID running) {
    SetEvent(static_cast<HANDLE>(running));
    // The wait is both the pause between looks and the stop signal: a timeout means look again, a
    // set event ends the loop.
    while (WaitForSingleObject(stop.get(), pollMs) == WAIT_TIMEOUT) {
        HWND box = nullptr;
        EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&box));
        if (!box) continue;
        BoxParts parts;
        EnumChildWindows(box, ReadBoxPart, reinterpret_cast<LPARAM>(&parts));
        if (settings.iconAndButtons)
            Say("error box icon " + parts.icon + ", buttons " + parts.buttons);
        Say("error box caption: " + TextOf(box));
        Say("error box text: " + parts.text);
        // Ending the thread here reports the box once instead of at every poll.
        if (settings.leaveOpen) return 0;
        Say("the plugin stopped at its error box; the sandbox closes it and ends with status " +
            std::to_string(Stage::exitCannotRun));
        // Unlike ExitProcess, this runs no DLL detach code, so it works while a DllMain showing
        // the box holds the loader's lock.
        TerminateProcess(GetCurrentProcess(), UINT(Stage::exitCannotRun));
    }
    return 0;
}

}  // namespace

bool StartErrorBoxWatch(const BoxWatch& watch) {
    settings = watch;
    LoadBoxIcons();
    stop.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Platform::Handle running(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop || !running) return false;
    watcher.Reset(CreateThread(nullptr, 0, Watch, running.get(), 0, nullptr));
    if (!watcher) return false;
    // A new thread needs the loader's lock to start, so it must be running before the plugin
    // loads. The wait also keeps the local event open until Watch has set it.
    WaitForSingleObject(running.get(), INFINITE);
    return true;
}

void StopErrorBoxWatch() {
    if (!watcher) return;
    SetEvent(stop.get());
    WaitForSingleObject(watcher.get(), INFINITE);
    watcher.Reset();
}

}  // namespace Host
