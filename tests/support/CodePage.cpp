/*
 * Turns a name that fits 512 bytes into the system code page and back, its terminator included.
 */
#include "tests/support/CodePage.h"

#include <windows.h>

namespace TestSupport {

std::wstring ThroughCodePage(const std::wstring& name) {
    char narrow[512];
    wchar_t back[512];
    WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, back, 512);
    return back;
}

}  // namespace TestSupport
