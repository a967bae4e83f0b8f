// A library's exports looked up as the Windows loader looks them up: a name
// by binary search of the sorted name table (a table out of order hides
// names), optionally after trying one entry first (an import's hint); an
// ordinal by its index into the function table.
#pragma once

#include <cstdint>
#include <string>

#include "tools/check/engine/PeImage.h"

namespace Check {

enum class ExportKind {
    Function,
    Forwarded,  // to another library's export: `forwarder` is "LIBRARY.Name" or "LIBRARY.#7"
    NotExported,
    OutOfOrder,  // in the name table, but the binary search does not reach it
    OutOfRange,  // its ordinal is beyond the function table, or its slot is empty
    Damaged,     // the export table runs out of the image
};

struct ExportFound {
    ExportKind kind = ExportKind::NotExported;
    std::string forwarder;
};

constexpr int noHint = -1;

ExportFound FindExportByName(const PeImage& image, const std::string& name, int hint = noHint);
// `ordinal` as exported, counting from the table's ordinal base.
ExportFound FindExportByOrdinal(const PeImage& image, uint32_t ordinal);

bool Found(const ExportFound& found);

// The module name the export table gives its library ("brawlrune.asi"),
// whatever the file is called; false where it has none or it runs out of
// the image.
bool ExportModuleName(const PeImage& image, std::string& name);

}  // namespace Check
