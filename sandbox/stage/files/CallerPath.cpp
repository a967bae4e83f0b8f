/*
 * Swaps prefix and slashes between the two forms, so /a/b.txt becomes Z:\a\b.txt and back; a path
 * without the exact start "/" or "Z:\" passes unchanged.
 */
#include "sandbox/stage/files/CallerPath.h"

namespace Stage {

std::string WindowsPath(const std::string& given) {
    if (given.empty() || given[0] != '/') return given;
    std::string windows = "Z:" + given;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

std::string CallerPath(const std::string& windows) {
    if (windows.rfind("Z:\\", 0) != 0) return windows;
    std::string given = windows.substr(2);
    for (char& c : given)
        if (c == '\\') c = '/';
    return given;
}

}  // namespace Stage
