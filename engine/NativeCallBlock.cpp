/*
 * Owns the shared block and hands its words, count and result slot to the engine; EngineExports
 * must be bound first.
 */
#include "engine/NativeCallBlock.h"

#include "engine/EngineExports.h"

NativeCallBlockRecord NativeCallBlock = {};

void DispatchNativeCall(const char* className, const char* functionName) {
    EngineExports.Nativecall(className, functionName, NativeCallBlock.argCount,
                             NativeCallBlock.args, &NativeCallBlock.result);
}
