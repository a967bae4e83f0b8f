#pragma once

// Shows the plugin's critical-error box with the formatted text, then ends
// the process with exit code 0. Never returns.
[[noreturn]] void FatalError(const char* format, ...);

// The caption of the box.
extern const char* const fatalErrorCaption;
