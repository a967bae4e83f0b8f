// Removing a folder and all it holds: the sandbox's own game folders, and
// every scratch folder of the tests.
#pragma once

#include <string>

namespace Stage {

// Removes `folder` (with its trailing backslash) and all it holds, read-only
// files too; a link to a folder is removed, never what it leads to. True when
// it is gone, or was not there.
bool RemoveTree(const std::wstring& folder);

}  // namespace Stage
