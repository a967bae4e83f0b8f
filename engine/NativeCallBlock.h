// The one argument block shared by every script-function call, and the
// dispatch step, the only place that calls the engine's Nativecall.
#pragma once

#include <cstdint>

constexpr int nativeCallArgCapacity = 8;

struct NativeCallBlockRecord {
    uint32_t args[nativeCallArgCapacity];  // args[0] is the self object, 0 for Game and Debug
    int32_t argCount;                      // words in use, args[0] included
    uint32_t result;                       // written by the engine
};

// Zeroed at start; keeps the words of the last call. Script thread only.
extern NativeCallBlockRecord NativeCallBlock;

void DispatchNativeCall(const char* className, const char* functionName);
