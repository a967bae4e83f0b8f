/*
 * Formats a message, shows it in an error box and ends the process once the box is closed.
 */
#include "plugin/FatalError.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

const char* const fatalErrorCaption = "ScriptDragon plugin critical error";

namespace {
constexpr int fatalErrorBufferSize = 1024;
}  // namespace

void FatalError(const char* format, ...) {
    char text[fatalErrorBufferSize];
    va_list values;
    va_start(values, format);
    // Longer text is cut to 1023 characters, and the NUL still fits.
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    MessageBoxA(nullptr, text, fatalErrorCaption, MB_ICONERROR);
    ExitProcess(0);
}
