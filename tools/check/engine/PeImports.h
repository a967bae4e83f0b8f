// The libraries and functions an image imports, as the loader reads them
// from its import table when it loads the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/check/engine/PeImage.h"

namespace Check {

struct PeImportedFunction {
    bool byOrdinal = false;
    uint16_t ordinal = 0;  // byOrdinal
    uint16_t hint = 0;     // else: where the name table should hold `name`
    std::string name;
};

struct PeImport {
    std::string library;
    std::vector<PeImportedFunction> functions;
};

// False when the table runs out of the image: the loader refuses it.
bool ReadPeImports(const PeImage& image, std::vector<PeImport>& imports);

}  // namespace Check
