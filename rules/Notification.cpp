#include "rules/Notification.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "engine/EngineExports.h"
#include "engine/GameApi.h"
#include "platform/Platform.h"

namespace {
constexpr int notificationBufferSize = 1024;
}

void ShowNotification(const char* format, ...) {
    char text[notificationBufferSize];
    va_list values;
    va_start(values, format);
    int written = vsnprintf(text, sizeof text, format, values);
    va_end(values);
    // A runtime that reports an error or leaves a cut-off text unterminated
    // still leaves a terminated text here.
    if (written < 0) text[0] = '\0';
    text[sizeof text - 1] = '\0';

    Platform::DebugOutput(text);
    uint32_t engineText = EngineExports.BSString_Create(text);
    Debug::Notification(engineText);
    EngineExports.BSString_Free(engineText);
}
