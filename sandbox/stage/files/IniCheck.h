// An INI file given for the plugin that it cannot read as settings: binary
// bytes, no [main] section, none of the plugin's keys under it, lines that
// are neither a [section] nor key=value. The plugin reads 0 for whatever it
// does not find, and says nothing; the sandbox says it.
#pragma once

#include <string>
#include <vector>

namespace Stage {

// Each problem as "FILE: what" or "FILE:LINE: what", FILE as the caller
// named it; none for a file the plugin reads as meant. The sections and keys
// are looked up as the plugin looks them up, by the profile functions.
std::vector<std::string> IniFileProblems(const std::string& path);

}  // namespace Stage
