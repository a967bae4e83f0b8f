#pragma once

#include <cstdio>

#include "platform/Compiler.h"

// Formats the text (at most 1023 characters; longer texts are cut off), sends
// it to the debugger output and shows it on screen.
void ShowNotification(const char* format, ...) BRAWLRUNE_PRINTF_FORMAT(1, 2);
