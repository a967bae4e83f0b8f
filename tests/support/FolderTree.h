// A folder tree as Windows lists it, to hold a tree against itself before
// and after something was done to it: every file and folder by its path
// below the root, with its short name, attributes, size, last write time
// and bytes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace TestSupport {

// Each entry's path below `root` (given with its trailing backslash) and a
// text of what Windows lists of it; the names in `skipped` (in the root
// only) are left out.
using FolderTree = std::map<std::wstring, std::string>;
FolderTree TreeOf(const std::wstring& root, const std::vector<std::wstring>& skipped = {});

// The entries that differ between two trees, one line each; empty when
// they are the same.
std::string TreeDifferences(const FolderTree& before, const FolderTree& after);

}  // namespace TestSupport
