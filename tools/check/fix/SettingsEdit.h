// Lines added to [main] of a settings file, every other byte kept: its
// encoding (ANSI, UTF-8 with or without its mark, UTF-16 of either order)
// and its line ends (the file's first, else CR LF).
#pragma once

#include <string>
#include <vector>

namespace Check {

// The file's bytes with the ASCII lines added after the last line that is
// not blank in its first [main]; false when it has no [main].
bool WithLinesInMain(const std::string& bytes, const std::vector<std::wstring>& lines,
                     std::string& edited);

}  // namespace Check
