// What the loader itself does, for the check's and the fix's verdicts to be
// held against: the plugin files it shows in a folder, and what load-probe.exe
// (LoadLibraryA("ScriptDragon.dll") and the ten functions) finds when it is
// started where a game's program stands.
#pragma once

#include <set>
#include <string>

namespace TestSupport {

// The files Windows lists for *.asi there that map, export main and name
// themselves Brawlrune (the release or the trace build) in their export
// table. `folder` with its trailing backslash; the names as Windows lists them.
std::set<std::string> BrawlruneTheLoaderSees(const std::string& folder);

// What a copy of load-probe.exe at `exe` prints, started with `currentFolder`
// as its current folder; the text says so when it did not start or end
// within `timeoutMs`.
std::string RunLoadProbe(const std::string& exe, const std::string& currentFolder,
                         unsigned long timeoutMs);

}  // namespace TestSupport
