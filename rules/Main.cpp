/*
 * Keeps the script alive without effect: it yields to the engine forever.
 */
#include "rules/Main.h"

#include "engine/EngineExports.h"

extern "C" void PluginMain() {
    for (;;) EngineExports.WaitMs(0);
}
