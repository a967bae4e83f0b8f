#include "tools/check/engine/PeExportTable.h"

#include <algorithm>

namespace Check {

namespace {

constexpr uint32_t moduleNameField = 12, baseField = 16, functionCountField = 20,
                   nameCountField = 24;
constexpr uint32_t functionsField = 28, namesField = 32, ordinalsField = 36;

// A name the loader's search misses is looked for entry by entry, only to
// tell the player whether it is there out of order. Ordinals are 16-bit, so
// no real library has more names than this; a damaged count over an image
// mapped across gigabytes of zeros would keep the check busy for minutes.
constexpr uint32_t namesScannedAtMost = 65536;

struct ExportTable {
    uint32_t base = 0, functionCount = 0, nameCount = 0;
    uint32_t functions = 0, names = 0, ordinals = 0;
};

bool ReadTable(const PeImage& image, ExportTable& table) {
    uint64_t at = image.exportAddress;
    return ImageDword(image, at + baseField, table.base) &&
           ImageDword(image, at + functionCountField, table.functionCount) &&
           ImageDword(image, at + nameCountField, table.nameCount) &&
           ImageDword(image, at + functionsField, table.functions) &&
           ImageDword(image, at + namesField, table.names) &&
           ImageDword(image, at + ordinalsField, table.ordinals);
}

ExportFound Kind(ExportKind kind) { return ExportFound{kind, ""}; }

// The export at `index` of the function table.
ExportFound AtIndex(const PeImage& image, const ExportTable& table, uint64_t index) {
    if (index >= table.functionCount) return Kind(ExportKind::OutOfRange);
    uint32_t address = 0;
    if (!ImageDword(image, table.functions + index * 4, address)) return Kind(ExportKind::Damaged);
    if (address == 0) return Kind(ExportKind::OutOfRange);
    // An address inside the export table itself holds a forwarder's text.
    if (address >= image.exportAddress &&
        uint64_t(address) < uint64_t(image.exportAddress) + image.exportSize) {
        ExportFound found{ExportKind::Forwarded, ""};
        if (!ImageText(image, address, found.forwarder)) return Kind(ExportKind::Damaged);
        return found;
    }
    return Kind(ExportKind::Function);
}

// The export of the name table's entry `position`, when it holds `name`.
bool Matches(const PeImage& image, const ExportTable& table, uint32_t position,
             const std::string& name, int& order, bool& damaged) {
    uint32_t text = 0;
    if (!ImageDword(image, table.names + uint64_t(position) * 4, text) ||
        !CompareImageText(image, text, name, order)) {
        damaged = true;
        return false;
    }
    return order == 0;
}

ExportFound ByPosition(const PeImage& image, const ExportTable& table, uint32_t position) {
    uint16_t index = 0;
    if (!ImageWord(image, table.ordinals + uint64_t(position) * 2, index))
        return Kind(ExportKind::Damaged);
    return AtIndex(image, table, index);
}

}  // namespace

ExportFound FindExportByName(const PeImage& image, const std::string& name, int hint) {
    ExportTable table;
    if (image.exportAddress == 0) return Kind(ExportKind::NotExported);
    if (!ReadTable(image, table)) return Kind(ExportKind::Damaged);
    int order = 0;
    bool damaged = false;
    if (hint >= 0 && uint32_t(hint) < table.nameCount &&
        Matches(image, table, uint32_t(hint), name, order, damaged))
        return ByPosition(image, table, uint32_t(hint));
    // The loader's binary search, in its signed arithmetic: the last
    // position is the count less one as a signed number (a count of 2^31 or
    // more is negative then, or huge), and no sum of two positions overflows.
    int low = 0, high = static_cast<int>(table.nameCount - 1u);
    while (low <= high && !damaged) {
        int middle = static_cast<int>((int64_t(low) + high) / 2);
        if (Matches(image, table, uint32_t(middle), name, order, damaged))
            return ByPosition(image, table, uint32_t(middle));
        if (order > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    if (damaged) return Kind(ExportKind::Damaged);
    // Tell a name the search missed from one that is not there at all.
    uint32_t scanned = std::min(table.nameCount, namesScannedAtMost);
    for (uint32_t position = 0; position < scanned; ++position) {
        if (Matches(image, table, position, name, order, damaged))
            return Kind(ExportKind::OutOfOrder);
        if (damaged) break;
    }
    return Kind(ExportKind::NotExported);
}

ExportFound FindExportByOrdinal(const PeImage& image, uint32_t ordinal) {
    ExportTable table;
    if (image.exportAddress == 0) return Kind(ExportKind::NotExported);
    if (!ReadTable(image, table)) return Kind(ExportKind::Damaged);
    return AtIndex(image, table, uint64_t(ordinal) - table.base);
}

bool ExportModuleName(const PeImage& image, std::string& name) {
    uint32_t text = 0;
    name.clear();
    return image.exportAddress != 0 &&
           ImageDword(image, uint64_t(image.exportAddress) + moduleNameField, text) && text != 0 &&
           ImageText(image, text, name);
}

bool Found(const ExportFound& found) {
    return found.kind == ExportKind::Function || found.kind == ExportKind::Forwarded;
}

}  // namespace Check
