/*
 * Prefixes Z: to slash-led paths and flips their slashes: /tmp/a.ini becomes Z:\tmp\a.ini; others
 * pass unchanged.
 */
#include "sandbox/stage/CallerPath.h"

namespace Stage {

std::string WindowsPath(const std::string& given) {
    if (given.empty() || given[0] != '/') return given;
    std::string windows = "Z:" + given;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

}  // namespace Stage
