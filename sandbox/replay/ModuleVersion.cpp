/*
 * Finds the version resource of a loaded module, searches it for the fixed part and gives the
 * first three numbers of the file version.
 */
#include "sandbox/replay/ModuleVersion.h"

#include <cstring>

namespace Replay {

std::string ModuleVersion(HMODULE module) {
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO),
                                         MAKEINTRESOURCEW(16))  // RT_VERSION
                         : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    DWORD size = found ? SizeofResource(module, found) : 0;
    // Each step above hands null on to the next, so this one test covers no module, no resource
    // and a failed load.
    if (!bytes) return {};
    // The fixed part begins with its signature, on a four-byte boundary.
    for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, bytes + at, sizeof fixed);
        if (fixed.dwSignature != 0xFEEF04BDu) continue;
        // Halves 0x0001 and 0x0002, then 0x0003 from the second word, give "1.2.3"; the fourth
        // number is left out.
        return std::to_string(HIWORD(fixed.dwFileVersionMS)) + "." +
               std::to_string(LOWORD(fixed.dwFileVersionMS)) + "." +
               std::to_string(HIWORD(fixed.dwFileVersionLS));
    }
    return {};
}

}  // namespace Replay
