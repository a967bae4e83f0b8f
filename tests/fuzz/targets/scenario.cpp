// The scenario file: the sandbox's reader of a .brawl file of these bytes.
#include <algorithm>
#include <string>
#include <variant>

#include "sandbox/stage/scenario/ScenarioParser.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = Fuzz::WriteFile("fuzz.brawl", data, size);
    Stage::ScenarioResult result = Stage::ReadScenario(path);
    int lines = 1 + int(std::count(data, data + size, uint8_t('\n')));
    if (const auto* error = std::get_if<Stage::ScenarioError>(&result)) {
        Fuzz::Require(!error->problem.empty() && !error->Text().empty(), "a problem is told");
        Fuzz::Require(error->line >= 0 && error->line <= lines, "a problem's line is in the file");
        int last = error->line;
        for (const Stage::ScenarioProblem& more : error->more) {
            Fuzz::Require(more.line >= last && more.line <= lines,
                          "further problems follow in line order, within the file");
            last = more.line;
        }
        // The first problem is the error itself and the others stand in more, so fewer than 20
        // there makes twenty in all.
        Fuzz::Require(error->more.size() < 20 && error->untold >= 0,
                      "twenty problems at most are listed");
        return 0;
    }
    const auto& scenario = std::get<Stage::Scenario>(result);
    Fuzz::Require(scenario.passes >= 0 && scenario.PassesToRun() >= 0, "no negative passes");
    Fuzz::Require(!scenario.hasSettings || scenario.iniLine >= 0, "settings come from a line");
    return 0;
}
