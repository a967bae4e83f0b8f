// What the game's LoadLibraryA("ScriptDragon.dll") and its GetProcAddress
// for the plugin's ten engine functions will do, worked out from the files
// without running any of the engine's code.
#pragma once

#include <string>
#include <vector>

namespace Check {

enum class EngineOutcome {
    Complete,    // loads, and all ten functions are found
    Incomplete,  // loads, but GetProcAddress does not find `missing`
    CannotLoad,  // LoadLibraryA fails: the plugin's load-failure box
    Unchecked,   // the file could not be read
};

struct EngineVerdict {
    EngineOutcome outcome = EngineOutcome::Unchecked;
    std::vector<std::string> missing;  // Incomplete: in the plugin's lookup order
    // After the engine's name: why it cannot load ("needs X.dll, which is not
    // installed"), or for an incomplete engine why the names are not found
    // where that is not simply their absence (empty then).
    std::wstring why;
    std::wstring toDo;  // the one thing to do; empty when complete
};

// enginePath: the engine's file; gameFolder: the game's folder, with its
// backslash, where the loader looks first for the libraries the engine needs.
EngineVerdict JudgeEngine(const std::wstring& enginePath, const std::wstring& gameFolder);

}  // namespace Check
