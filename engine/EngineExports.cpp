/*
 * Defines the engine's function table, all null until binding, and the export names, whose order
 * must match the table's fields.
 */
#include "engine/EngineExports.h"

EngineExportTable EngineExports = {};

const char* const engineExportNames[engineExportCount] = {
    "Nativecall",
    "Obscriptcall",
    "GetPlayerObjectHandle",
    "ExecuteConsoleCommand",
    "GetConsoleSelectedRef",
    "dyn_cast",
    "RegisterPlugin",
    "WaitMs",
    "BSString_Create",
    "BSString_Free",
};
