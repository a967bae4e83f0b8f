// The sandbox is started from Linux and runs under Wine. It names every file
// as its caller named it, and hands Windows' file functions the Wine form:
// an absolute Linux path lies on Wine's drive Z:, which maps the Linux root.
// Any other path (relative, or already a Windows one) is used as it is.
#pragma once

#include <string>

namespace Stage {

std::string WindowsPath(const std::string& given);

// The other way, for what the sandbox reports of a path it was handed in the
// Wine form (the game folder, the engine and the plugin): Z:\a\b is /a/b.
// Any other path is as it is.
std::string CallerPath(const std::string& windows);

}  // namespace Stage
