// The heap allocations a plugin makes: its imports of the C runtime's and of
// Windows' allocation functions, routed through counters.
#pragma once

#include <windows.h>

#include <cstdint>

namespace Replay {

// Routes the allocation functions the module imports (malloc, calloc,
// realloc, _strdup; HeapAlloc, HeapReAlloc, VirtualAlloc, LocalAlloc,
// GlobalAlloc) through the counter.
void CountAllocations(HMODULE module);

// The allocations made through them since CountAllocations.
uint64_t Allocations();

}  // namespace Replay
