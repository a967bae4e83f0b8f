// The names a Windows library exports, read from the bytes of its file
// without loading it. Every offset is checked against the file's size, so a
// short, damaged or foreign file gives a problem and never a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Check {

struct PeExports {
    // Empty when the file is a 32-bit Windows library the game's loader can
    // take; else why it is not, in a player's words ("is not a Windows library").
    std::string notLoadable;
    // Empty when the export table was read (or the library has none); else
    // what is wrong with it. Names read before the fault are kept.
    std::string damagedExports;
    // The exported names that lead to a function.
    std::vector<std::string> names;
};

PeExports ReadPeExports(const uint8_t* data, size_t size);

bool Exports(const PeExports& exports, const char* name);

}  // namespace Check
