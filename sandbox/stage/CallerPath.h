// The sandbox is started from Linux and runs under Wine. It names every file
// as its caller named it, and hands Windows' file functions the Wine form:
// an absolute Linux path lies on Wine's drive Z:, which maps the Linux root.
// Any other path (relative, or already a Windows one) is used as it is.
#pragma once

#include <string>

namespace Stage {

std::string WindowsPath(const std::string& given);

}  // namespace Stage
