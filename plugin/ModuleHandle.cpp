/*
 * Defines the module handle, which starts null until process attach.
 */
#include "plugin/ModuleHandle.h"

HMODULE moduleHandle = nullptr;
