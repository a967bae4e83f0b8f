/*
 * Takes a command line from parsing to an exit status: bad options are refused first, then the
 * plugin must turn out to be registered, and only then does one of the four runs start. The
 * plugin's INI path is derived from the registered module, so it cannot be known earlier. A soak
 * or a scenario is handed that path; for a damage table without --ini the shipped settings are
 * written there beforehand.
 */
#include "sandbox/stage/command/Run.h"

#include <cstdio>

#include "rules/SettingsTable.h"
#include "sandbox/sim/Engine.h"
#include "sandbox/stage/charts/DamageTable.h"
#include "sandbox/stage/charts/MovesChart.h"
#include "sandbox/stage/files/PluginIni.h"
#include "sandbox/stage/run/ScenarioRun.h"
#include "sandbox/stage/soak/Soak.h"

namespace Stage {

namespace {

constexpr const char* shippedSettingsName = "the shipped settings";

// Without --ini the damage table is drawn from the settings the archive
// ships, written beside the plugin. Empty, or the problem.
std::string WriteShippedSettings(const std::string& ini) {
    std::vector<Setting> shipped;
    for (const SettingKey& key : settingKeys) shipped.push_back({key.name, key.shipped, 0});
    return WriteSettings(ini, shipped, shippedSettingsName);
}

}  // namespace

int RunSandbox(int argc, char** argv) {
    Options options;
    std::string problem = ParseOptions(argc, argv, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "brawlrune-sandbox: %s\n", problem.c_str());
        return exitBadInput;
    }
    if (options.help) return exitClean;
    // Replaying is the work of a different engine library, so a trace that arrives here means that
    // the wrong one is loaded.
    if (!options.replay.empty()) {
        std::fprintf(stderr,
                     "engine: this ScriptDragon.dll plays scenarios; --replay needs the "
                     "sandbox's replay engine (give no --engine)\n");
        return exitCannotRun;
    }
    Sim::EngineState& state = Sim::State();
    if (!Sim::ScriptStarted() || !state.registeredModule) {
        std::fprintf(stderr, "engine: the plugin has not registered; there is no script to run\n");
        return exitCannotRun;
    }
    std::string ini = IniBeside(state.registeredModule);
    if (ini.empty()) {
        std::fprintf(stderr, "engine: the registered module has no file name\n");
        return exitCannotRun;
    }
    if (options.damageTable && options.ini.empty()) {
        if (std::string written = WriteShippedSettings(ini); !written.empty()) {
            std::fprintf(stderr, "%s\n", written.c_str());
            return exitFileError;
        }
    }
    std::string tableSettings = options.ini.empty() ? shippedSettingsName : options.ini;
    // Combinations lets at most one of these modes through, so the order of the tests decides
    // nothing, and a scenario is what remains.
    int code = options.soak                ? RunSoak(options, ini)
               : options.damageTable       ? RunDamageTable(options.svg, tableSettings, stdout)
               : !options.movesSvg.empty() ? RunMovesChart(options.movesSvg, stdout)
                                           : RunScenario(options, ini);
    // Pushes out what stdio still buffers before control returns to the caller.
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}

}  // namespace Stage
