/*
 * Writes text and reads single keys, with the console calls where GetConsoleMode accepts the
 * handle, and as plain bytes, UTF-8 on output, where it fails because the handle is a file or a
 * pipe.
 */
#include "tools/check/report/Console.h"

#include <cwctype>

#include "text/Utf.h"

namespace Check {

void Write(HANDLE handle, const std::wstring& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), DWORD(text.size()), &written, nullptr);
        return;
    }
    std::string bytes = Text::Utf8(text);
    if (bytes.empty()) return;
    WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void Print(const std::wstring& text) { Write(GetStdHandle(STD_OUTPUT_HANDLE), text); }

bool OwnWindow() {
    DWORD processes[2];
    // The call returns how many processes share the console, even when the list is too small to
    // hold them; 1 means this process alone, while a shell that started it would count too.
    return GetConsoleProcessList(processes, 2) == 1;
}

wchar_t ReadKey(const std::wstring& keys) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    auto chosen = [&](wchar_t key) {
        wchar_t small = wchar_t(std::towlower(key));
        return keys.find(small) != std::wstring::npos ? small : wchar_t(0);
    };
    DWORD mode = 0, got = 0;
    if (GetConsoleMode(input, &mode)) {
        // Without line input a key arrives as it is pressed. The mode belongs to the console and
        // outlasts this call, so it is put back below.
        SetConsoleMode(input, mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
        wchar_t key = 0, pressed = 0;
        while (!pressed && ReadConsoleW(input, &key, 1, &got, nullptr) && got == 1 &&
               key != L'\r' && key != L'\n')
            pressed = chosen(key);
        SetConsoleMode(input, mode);
        return pressed;
    }
    char byte = 0;
    while (ReadFile(input, &byte, 1, &got, nullptr) && got == 1 && byte != '\r' && byte != '\n')
        if (wchar_t key = chosen(wchar_t(static_cast<unsigned char>(byte)))) return key;
    return 0;
}

void WaitIfOwnWindow() {
    if (!OwnWindow()) return;
    Print(L"\r\nPress Enter to close this window.\r\n");
    // No key matches an empty text, so only Enter or the end of the input ends the wait.
    ReadKey(L"");
}

}  // namespace Check
