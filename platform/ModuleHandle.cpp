/*
 * Defines the module handle, null until the library entry stores it.
 */
#include "platform/ModuleHandle.h"

HMODULE moduleHandle = nullptr;
