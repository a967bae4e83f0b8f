/*
 * Turns the command line into an Options value and returns an empty string, or else a sentence
 * saying what is wrong. One pass over the arguments fills the fields and catches problems of a
 * single argument, such as a repeat or a missing value. Checks on combinations follow and settle
 * the mode: replay first, then the moves drawing, the damage table, and last a soak or a scenario.
 * The first three return from their own branch, so the checks after a branch can take its mode as
 * off.
 */
#include "sandbox/stage/Options.h"

#include <charconv>

namespace Stage {

// Kept by hand: an option added to ParseOptions needs its line here too, and the default chart
// name is spelt in both places.
const char* const usageText =
    "usage: brawlrune-sandbox SCENARIO [--calls] [--ini FILE] [game folder options]\n"
    "       brawlrune-sandbox --soak PASSES [--seed S] [--calls] [--ini FILE] [game folder options]\n"
    "       brawlrune-sandbox --damage-table --ini FILE [--svg FILE] [game folder options]\n"
    "       brawlrune-sandbox --moves-svg FILE\n"
    "       brawlrune-sandbox --replay FILE [--calls | --answers] [--plugin PATH]\n"
    "  SCENARIO          the scenario file to play (see sandbox/scenarios/README.md)\n"
    "  --calls           show every engine call of every pass (also of a soak or a replay)\n"
    "  --ini FILE        use FILE as the plugin's brawlrune.ini instead of the scenario's "
    "settings\n"
    "  --soak PASSES     run a seeded random world for PASSES passes, checking every call\n"
    "  --seed S          the seed of the soak's world and timeline (default 1)\n"
    "  --damage-table    print the plugin's unarmedDamage over One-Handed 0..100 for each\n"
    "                    armsman perk case, with and without the racial claws, and chart it\n"
    "  --svg FILE        where --damage-table writes its chart (default damage-table.svg)\n"
    "  --moves-svg FILE  draw where a blow counts (the probes, the window ahead, the side\n"
    "                    and rear of the struck foe) to FILE, and run nothing\n"
    "  --replay FILE     run the plugin over a trace of the trace build\n"
    "                    (brawlrune-trace.log), answering each call as recorded\n"
    "  --answers         with --replay: what the game answered, per function and argument\n"
    "game folder options:\n"
    "  --game DIR        make the game folder in DIR (default: a fresh temporary folder)\n"
    "  --engine PATH     the ScriptDragon.dll to put in the game folder\n"
    "  --no-engine       put no ScriptDragon.dll in the game folder\n"
    "  --plugin PATH     the brawlrune.asi to put in the game folder's asi folder\n"
    "  --thread-attach   start and join a thread after loading the plugin\n"
    "  --watch-error-box report the icon and buttons of a message box the plugin shows\n";

namespace {

// Accepts the text only if all of it is one decimal number of at least `least`. With T as int,
// "12x" fails because parsing stops early, and 2147483648 fails as out of range instead of
// wrapping. `value` may already be overwritten when the result is false, so use it only after
// success.
template <typename T>
bool Whole(const std::string& text, T& value, T least) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() && value >= least;
}

}  // namespace

// The options are reset first, so nothing carries over from an earlier call. After an error they
// hold whatever was read up to that point.
std::string ParseOptions(int argc, char** argv, Options& options) {
    options = Options{};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. A leading dash is no obstacle: "--svg --calls" names a chart file "--calls".
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= argc || !argv[i + 1]) return false;
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--calls") {
            options.calls = true;
        } else if (arg == "--no-engine") {
            options.noEngine = true;
        } else if (arg == "--thread-attach") {
            options.threadAttach = true;
        } else if (arg == "--watch-error-box") {
            options.watchErrorBox = true;
        } else if (arg == "--damage-table") {
            options.damageTable = true;
        } else if (arg == "--answers") {
            options.answers = true;
        } else if (arg == "--ini" || arg == "--game" || arg == "--engine" || arg == "--plugin" ||
                   arg == "--svg" || arg == "--moves-svg" || arg == "--replay") {
            // The chosen field doubles as the mark for a repeat, which works because an empty
            // value is refused and so a given option cannot leave it empty. The last arm takes
            // whatever name is left over, so a new path option must be added both to the condition
            // and to this chain.
            std::string& into = arg == "--ini"         ? options.ini
                                : arg == "--replay"    ? options.replay
                                : arg == "--game"      ? options.game
                                : arg == "--engine"    ? options.engine
                                : arg == "--svg"       ? options.svg
                                : arg == "--moves-svg" ? options.movesSvg
                                                       : options.plugin;
            if (!into.empty()) return arg + " is given twice";
            if (!value(into) || into.empty()) return arg + " needs a path";
        } else if (arg == "--soak") {
            if (options.soak) return "--soak is given twice";
            if (!value(text) || !Whole(text, options.soakPasses, 1))
                return "--soak needs a number of passes from 1 to 2147483647";
            options.soak = true;
        } else if (arg == "--seed") {
            // Zero is a valid seed, so a separate flag has to record that one was given.
            if (options.seedGiven) return "--seed is given twice";
            if (!value(text) || !Whole(text, options.seed, uint64_t(0)))
                return "--seed needs a whole number from 0 to 18446744073709551615";
            options.seedGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Only arguments longer than one character count as options; a lone dash is taken as a
            // scenario name.
            return "unknown option " + arg;
        } else {
            // An empty argument lands here as well and leaves the scenario empty, so on its own it
            // ends in "no scenario given".
            if (!options.scenario.empty())
                return "one scenario at a time (" + arg + " is a second)";
            options.scenario = arg;
        }
    }
    // These general checks come before the mode branches, which return early and would skip them.
    if (options.engine.size() && options.noEngine)
        return "--engine and --no-engine exclude each other";
    if (options.soak && !options.scenario.empty())
        return "--soak makes its own world; give no scenario with it";
    if (options.seedGiven && !options.soak) return "--seed goes with --soak";
    if (!options.replay.empty()) {
        if (options.soak || !options.scenario.empty() || options.damageTable ||
            !options.movesSvg.empty() || !options.ini.empty() || !options.svg.empty())
            return "--replay runs the plugin over the trace alone: no scenario, --soak, --ini, "
                   "--damage-table, --moves-svg or --svg with it";
        if (options.calls && options.answers) return "--calls and --answers exclude each other";
        return {};
    }
    if (options.answers) return "--answers goes with --replay";
    if (!options.movesSvg.empty()) {
        if (options.soak || !options.scenario.empty() || options.calls || options.damageTable ||
            !options.ini.empty() || !options.svg.empty())
            return "--moves-svg runs on its own: no scenario, --soak, --calls, --damage-table, "
                   "--ini or --svg with it";
        return {};
    }
    if (options.damageTable) {
        if (options.soak || !options.scenario.empty() || options.calls)
            return "--damage-table runs on its own: no scenario, --soak or --calls with it";
        if (options.ini.empty()) return "--damage-table needs the settings: --ini FILE";
        // The default is filled in this late on purpose: set any earlier, it would look like a
        // given path to the test for a repeated --svg and to the one below for --svg without
        // --damage-table.
        if (options.svg.empty()) options.svg = "damage-table.svg";
        return {};
    }
    if (!options.svg.empty()) return "--svg goes with --damage-table";
    // What remains is a soak or a scenario, and --calls and --ini may go with either.
    if (!options.soak && options.scenario.empty()) return "no scenario given";
    return {};
}

}  // namespace Stage
