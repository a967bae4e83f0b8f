/*
 * Walks the import table of a mapped image: ReadPeImports goes from one library's descriptor to
 * the next, and ReadFunctions follows that library's list of functions. Both loops stop at an end
 * entry or at the first read that PeImage's functions refuse, so a table without its end entry
 * gives false. After false, `imports` still holds the libraries read before the failure.
 */
#include "tools/check/engine/PeImports.h"

namespace Check {

namespace {

constexpr uint64_t descriptorSize = 20;
constexpr uint64_t lookupField = 0, nameField = 12, addressesField = 16;
constexpr uint32_t byOrdinalFlag = 0x80000000;

bool ReadFunctions(const PeImage& image, uint32_t list, PeImport& import) {
    for (uint64_t at = list;; at += 4) {
        uint32_t entry = 0;
        if (!ImageDword(image, at, entry)) return false;
        if (entry == 0) return true;
        PeImportedFunction function;
        if (entry & byOrdinalFlag) {
            function.byOrdinal = true;
            // The low 16 bits are the ordinal: an entry of 0x80000010 gives 16. Without the flag,
            // the entry is the address of the hint word, and the name follows two bytes later.
            function.ordinal = uint16_t(entry);
        } else if (!ImageWord(image, entry, function.hint) ||
                   !ImageText(image, uint64_t(entry) + 2, function.name)) {
            return false;
        }
        import.functions.push_back(function);
    }
}

}  // namespace

bool ReadPeImports(const PeImage& image, std::vector<PeImport>& imports) {
    imports.clear();
    // An image without an import table imports nothing, which is no failure.
    if (image.importAddress == 0) return true;
    for (uint64_t at = image.importAddress;; at += descriptorSize) {
        uint32_t lookup = 0, name = 0, addresses = 0;
        if (!ImageDword(image, at + lookupField, lookup) ||
            !ImageDword(image, at + nameField, name) ||
            !ImageDword(image, at + addressesField, addresses))
            return false;
        // The table ends at the first entry without a name or an address list.
        if (name == 0 || addresses == 0) return true;
        PeImport import;
        // The lookup list comes first because the address list may already hold bound addresses; a
        // lookup of 0 leaves only the address list to read.
        if (!ImageText(image, name, import.library) ||
            !ReadFunctions(image, lookup ? lookup : addresses, import))
            return false;
        imports.push_back(import);
    }
}

}  // namespace Check
