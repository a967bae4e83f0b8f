/*
 * Turns the sandbox's command line into an Options value and prints the usage, both from one table
 * of option rows. ParseOptions looks each word up in the table, stores its value through the row's
 * pointer to an Options field, and last has Combinations reject options that do not go together.
 * Problems travel as text: an empty string means success, and the first problem found ends the
 * parse, leaving the Options partly filled. UsageText walks the same rows in table order, so a
 * row's place there is also its place in the help.
 */
#include "sandbox/stage/command/Options.h"

#include <algorithm>
#include <charconv>
#include <variant>
#include <vector>

#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "sandbox/stage/why/ReasonText.h"
#include "text/EditDistance.h"

namespace Stage {

namespace {

// Used by Combinations when --damage-table comes without --svg. The usage row of --svg repeats the
// name as plain text, so a change here has to be made there too.
constexpr const char* defaultChartName = "damage-table.svg";

// What follows an option on the command line.
enum class Takes { nothing, file, folder, passes, seed, range, move };

using Field = std::variant<bool Options::*, std::string Options::*, int Options::*,
                           uint64_t Options::*, PassRange Options::*>;

// A row without a name is a heading of the usage.
struct OptionRow {
    // Compared by exact text in Find, and also the key under which ParseOptions remembers that the
    // option was given.
    const char* name;
    // Must agree with the type held in `field`: nothing goes with bool, file, folder and move with
    // std::string, passes with int, seed with uint64_t, range with PassRange. std::get throws
    // std::bad_variant_access on a mismatch, and not before the option is actually used.
    Takes takes;
    // A heading leaves this as {}, a null pointer to a bool member. That does no harm because Find
    // skips rows without a name, so the pointer is not followed.
    Field field;
    // Null keeps a row out of the usage, as for -h, which the --help row already covers. UsageText
    // puts two spaces before the first line alone, so continuation lines carry their full indent
    // of 20 themselves.
    const char* usage;  // the option with its value's name, a space, what it does
};

// To add an option: a row here (and a field in Options); what it excludes
// goes into the checks at the end of ParseOptions.
const OptionRow optionRows[] = {
    {"--calls", Takes::nothing, &Options::calls,
     "--calls           show every engine call of every pass (also of a soak or a replay)"},
    {"--ini", Takes::file, &Options::ini,
     "--ini FILE        use FILE as the plugin's brawlrune.ini instead of the scenario's\n"
     "                    settings"},
    {"--soak", Takes::passes, &Options::soakPasses,
     "--soak PASSES     run a seeded random world for PASSES passes, checking every call"},
    {"--seed", Takes::seed, &Options::seed,
     "--seed S          the seed of the soak's world and timeline (default 1)"},
    {"--damage-table", Takes::nothing, &Options::damageTable,
     "--damage-table    print the plugin's unarmedDamage over One-Handed 0..100 for each\n"
     "                    armsman perk case, with and without the racial claws, and chart it"},
    {"--svg", Takes::file, &Options::svg,
     "--svg FILE        where --damage-table writes its chart (default damage-table.svg\n"
     "                  in the build folder)"},
    {"--moves-svg", Takes::file, &Options::movesSvg,
     "--moves-svg FILE  draw where a blow counts (the probes, the window ahead, the side\n"
     "                    and rear of the struck foe) to FILE, and run nothing"},
    {"--replay", Takes::file, &Options::replay,
     "--replay FILE     run the plugin over a trace of the trace build\n"
     "                    (brawlrune-trace.log), answering each call as recorded"},
    {"--answers", Takes::nothing, &Options::answers,
     "--answers         with --replay: what the game answered, per function and argument"},
    {"--why", Takes::move, &Options::whyMove,
     "--why [MOVE]      explain each landed blow by the rules that decided it: for the skill\n"
     "                    gain, the exemption and each move, done (and what it did) or not\n"
     "                    done and the first test that held it back, with the game's answer;\n"
     "                    a recalibration in one line; then each move counted by reason.\n"
     "                    With a MOVE (uppercut, power-attack, rear-disarm, side-attack):\n"
     "                    only the blows where it was not done. Runs the explaining build\n"
     "                    brawlrune-why.asi, in a scenario run, a soak or a replay"},
    {"--passes", Takes::range, &Options::passes,
     "--passes FROM-TO  with --replay and --calls or --answers, or with --why: only these\n"
     "                    passes; each end a pass number or the time since the game loaded\n"
     "                    the plugin (20m, 90s); 20m-21m is about 20 minutes in, 500- to\n"
     "                    the end"},
    {"--help", Takes::nothing, &Options::help, "--help, -h        show this text"},
    {"-h", Takes::nothing, &Options::help, nullptr},
    {nullptr, Takes::nothing, {}, "game folder options:"},
    {"--game", Takes::folder, &Options::game,
     "--game DIR        make the game folder in DIR (default: a fresh temporary folder)"},
    {"--engine", Takes::file, &Options::engine,
     "--engine PATH     the ScriptDragon.dll to put in the game folder"},
    {"--no-engine", Takes::nothing, &Options::noEngine,
     "--no-engine       put no ScriptDragon.dll in the game folder"},
    {"--plugin", Takes::file, &Options::plugin,
     "--plugin PATH     the brawlrune.asi to put in the game folder's asi folder (default:\n"
     "                    the release build; with --why the explaining build)"},
    {"--thread-attach", Takes::nothing, &Options::threadAttach,
     "--thread-attach   start and join a thread after loading the plugin"},
    {"--watch-error-box", Takes::nothing, &Options::watchErrorBox,
     "--watch-error-box also report the icon and buttons of an error box the plugin shows"},
    {"--leave-error-box", Takes::nothing, &Options::leaveErrorBox,
     "--leave-error-box leave the plugin's error box to another program to close (the\n"
     "                    plugin then ends the process itself); without it the sandbox\n"
     "                    prints the box, closes it and ends with status 4"},
};

// Written by hand, not built from optionRows: an option added to the table shows up in the list
// below these lines, but in a form only when it is put here as well.
const char* const forms =
    "usage: brawlrune-sandbox SCENARIO [--calls] [--why [MOVE]] [--ini FILE]\n"
    "                         [game folder options]\n"
    "       brawlrune-sandbox --soak PASSES [--seed S] [--calls] [--why [MOVE]] [--ini FILE]\n"
    "                         [game folder options]\n"
    "       brawlrune-sandbox --damage-table [--ini FILE] [--svg FILE] [game folder options]\n"
    "       brawlrune-sandbox --moves-svg FILE\n"
    "       brawlrune-sandbox --replay FILE [--calls | --answers] [--why [MOVE]]\n"
    "                         [--passes FROM-TO] [--plugin PATH]\n"
    "  SCENARIO          the scenario file to play (see sandbox/scenarios/README.md)\n";

// Completes the sentence "OPTION needs ..." that TakeValue builds. The limits named here repeat
// those that Whole, RangeEnd and TakeRange enforce, so the two have to change together.
std::string ValueName(Takes takes) {
    switch (takes) {
    case Takes::file: return "a file";
    case Takes::folder: return "a folder";
    case Takes::passes: return "a number of passes from 1 to 2147483647";
    case Takes::seed: return "a whole number from 0 to 18446744073709551615";
    case Takes::range: return "FROM-TO: pass numbers or times (20m, 90s), FROM at most TO";
    case Takes::move: return std::string("nothing, or one of ") + moveWords;
    case Takes::nothing: break;
    }
    return "nothing";
}

// Accepts the text only if the number takes up all of it: "12x", " 12" and "+12" fail, and so does
// a number too large for T. A number below `least` is refused after it has been written to
// `value`, so callers must not use `value` on false. T is deduced from both `value` and `least`,
// hence the uint64_t casts at the calls.
template <typename T>
bool Whole(const std::string& text, T& value, T least) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() && value >= least;
}

// One end of a pass range: a pass number, or minutes or seconds.
bool RangeEnd(std::string text, uint64_t& value, bool& isTime) {
    // Stays 0 for a pass number, and so doubles as the mark that no unit was given.
    uint64_t unitMs = 0;
    if (!text.empty() && (text.back() == 'm' || text.back() == 's')) {
        unitMs = text.back() == 'm' ? 60000 : 1000;
        text.pop_back();
    }
    uint64_t number = 0;
    // Pass numbers start at 1, while a time may be 0, as in "0m-5m". The bound of UINT32_MAX keeps
    // the product below far inside 64 bits: 4294967295 minutes is about 2.6e14 ms.
    if (!Whole(text, number, uint64_t(unitMs ? 0 : 1)) || number > UINT32_MAX) return false;
    isTime = unitMs != 0;
    value = isTime ? number * unitMs : number;
    return true;
}

// Splits at the first dash, so a second one ends up in the end part and fails there. "500-" leaves
// `to` and `toIsTime` as they were, which stands for an open end. "20m-21m" gives from 1200000 and
// to 1260000 + 59999 = 1319999. The order is tested before that widening, and "20m-20m" therefore
// passes and covers one whole minute. Ends in different units, such as "5-20m", are accepted
// without an order test.
bool TakeRange(const std::string& value, PassRange& range) {
    size_t dash = value.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    range.given = true;
    if (!RangeEnd(value.substr(0, dash), range.from, range.fromIsTime)) return false;
    std::string to = value.substr(dash + 1);
    if (to.empty()) return true;
    if (!RangeEnd(to, range.to, range.toIsTime)) return false;
    // In one unit the end comes after the start; a time against a pass number cannot be told.
    if (range.fromIsTime == range.toIsTime && range.from > range.to) return false;
    // A time's end takes the whole minute or second it names.
    if (range.toIsTime) range.to += (to.back() == 'm' ? 60000 : 1000) - 1;
    return true;
}

// Suggests the closest option name when it is at most two edits away: "--cals" is one edit from
// "--calls". Starting `best` at one past the limit lets a single comparison test both the limit
// and the nearest so far; on a tie the earlier row wins.
std::string Unknown(const std::string& word) {
    constexpr size_t nearEnough = 2;
    const char* nearest = nullptr;
    size_t best = nearEnough + 1;
    for (const OptionRow& row : optionRows) {
        // Headings have a null name, which must not reach EditDistance or the string built below.
        if (!row.name) continue;
        size_t distance = Text::EditDistance(word, row.name, Text::LetterCase::Counts);
        if (distance < best) best = distance, nearest = row.name;
    }
    std::string text = "unknown option " + word;
    if (nearest) text += std::string(" (did you mean ") + nearest + "?)";
    return text;
}

// A word that stands where a value should is an option, not the value.
bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// Stores the value of `row`; the problem, or empty.
std::string TakeValue(const OptionRow& row, const std::string& value, Options& options) {
    std::string problem = std::string(row.name) + " needs " + ValueName(row.takes);
    switch (row.takes) {
    case Takes::file:
    case Takes::folder:
        // Catches a forgotten value: in "--ini --calls" the second word is not taken as the file's
        // name. Refusing empty values also lets Combinations read an empty file field as "not
        // given".
        if (value.empty() || LooksLikeOption(value)) return problem;
        options.*std::get<std::string Options::*>(row.field) = value;
        return {};
    case Takes::passes:
        return Whole(value, options.*std::get<int Options::*>(row.field), 1) ? "" : problem;
    case Takes::seed:
        return Whole(value, options.*std::get<uint64_t Options::*>(row.field), uint64_t(0))
                   ? ""
                   : problem;
    case Takes::range:
        return TakeRange(value, options.*std::get<PassRange Options::*>(row.field)) ? "" : problem;
    case Takes::move:
        // Nothing is refused here, since the move is optional and ParseOptions has already turned
        // away misspelt ones. A bare --why leaves the field untouched.
        if (MoveOfWord(value)) options.*std::get<std::string Options::*>(row.field) = value;
        return {};
    case Takes::nothing: break;
    }
    return {};
}

// A word after --why that is almost a move ("upercut") is a misspelt move,
// not a scenario's name; the problem, or empty.
std::string MoveProblem(const std::string& word) {
    // The limit applies to whole words, so a scenario whose bare name comes this close to a move,
    // such as "uppercuts", is refused after --why too.
    constexpr size_t nearEnough = 2;
    if (word.empty() || MoveOfWord(word)) return {};
    for (Why::Item move : {Why::uppercut, Why::powerAttack, Why::rearDisarm, Why::sideAttack}) {
        std::string known = MoveWord(move);
        if (Text::EditDistance(word, known, Text::LetterCase::Ignored) <= nearEnough)
            return "--why asks about " + std::string(moveWords) + ", not " + word +
                   " (did you mean " + known + "?)";
    }
    return {};
}

// Null means that the word is either a scenario or an unknown option; ParseOptions tells them
// apart by the leading dash.
const OptionRow* Find(const std::string& name) {
    for (const OptionRow& row : optionRows)
        if (row.name && name == row.name) return &row;
    return nullptr;
}

// " (WORD)" for the word given, to name it in a problem.
std::string Named(const std::string& word) { return word.empty() ? "" : " (" + word + ")"; }

// What the options given exclude of each other; empty when they are sound.
std::string Combinations(Options& options) {
    // The order of these tests matters: --replay, --moves-svg and --damage-table each return from
    // their own branch, so later tests may assume that mode is off. The first conflict found is
    // the one reported.
    if (!options.engine.empty() && options.noEngine)
        return "--engine and --no-engine exclude each other";
    if (options.soak && !options.scenario.empty())
        return "--soak makes its own world; give no scenario with it" + Named(options.scenario);
    if (options.seedGiven && !options.soak) return "--seed goes with --soak";
    if (!options.replay.empty()) {
        if (options.soak || !options.scenario.empty() || options.damageTable ||
            !options.movesSvg.empty() || !options.ini.empty() || !options.svg.empty())
            return "--replay runs the plugin over the trace alone: no scenario" +
                   Named(options.scenario) +
                   ", --soak, --ini, --damage-table, --moves-svg or "
                   "--svg with it";
        if (options.calls && options.answers) return "--calls and --answers exclude each other";
        if (options.why && options.answers) return "--why and --answers exclude each other";
        if (options.passes.given && !options.calls && !options.answers && !options.why)
            return "--passes goes with --calls, --answers or --why";
        return {};
    }
    if (options.answers) return "--answers goes with --replay";
    // Reached without --replay, where --passes needs --why. As the next test refuses --why beside
    // a chart, the two chart branches need no test for --passes.
    if (options.passes.given && !options.why) return "--passes goes with --replay or --why";
    if (options.why && (options.damageTable || !options.movesSvg.empty()))
        return "--why explains the blows of a scenario, a soak or a replay: not with " +
               std::string(options.damageTable ? "--damage-table" : "--moves-svg");
    if (!options.movesSvg.empty()) {
        if (options.soak || !options.scenario.empty() || options.calls || options.damageTable ||
            !options.ini.empty() || !options.svg.empty())
            return "--moves-svg runs on its own: no scenario" + Named(options.scenario) +
                   ", --soak, --calls, --damage-table, --ini or --svg with it";
        return {};
    }
    // Besides checking, this branch fills in the default chart path, which is why Combinations
    // takes its options by non-const reference. The file name is appended directly, so the folder
    // has to end in a separator.
    if (options.damageTable) {
        if (options.soak || !options.scenario.empty() || options.calls)
            return "--damage-table runs on its own: no scenario" + Named(options.scenario) +
                   ", --soak or --calls with it";
        // Never into the current folder, which may be the source tree.
        if (options.svg.empty()) options.svg = ProgramFolder() + defaultChartName;
        return {};
    }
    if (!options.svg.empty()) return "--svg goes with --damage-table";
    // By now the modes that run without a scenario have returned, except the soak. An empty word
    // on the command line also ends here, as it leaves the scenario empty.
    if (!options.soak && options.scenario.empty()) return "no scenario given";
    return {};
}

// The statuses of ExitStatus.h, in words.
const char* const exitStatusText =
    "exit status:\n"
    "  0  the run kept the engine contract\n"
    "  1  the plugin broke the engine contract (or set no value in a damage table step,\n"
    "     or departed from the trace it replays)\n"
    "  2  a bad command line or scenario, or a trace that cannot be replayed\n"
    "  3  a file could not be read or written (scenario, INI, chart, trace, game folder)\n"
    "  4  the plugin did not come to run: it showed an error box, it could not be\n"
    "     loaded, or it did not register with the engine\n"
    "  5  the run kept the engine contract, but an expectation of the scenario\n"
    "     was not met\n"
    "  6  a replay kept to the trace up to a damage in it; the passes after the\n"
    "     damage were not replayed\n";

}  // namespace

std::string ParseOptions(int argc, char** argv, Options& options) {
    // Clears whatever the caller's object held, including the set of given options that the test
    // for repeats relies on.
    options = Options{};
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        const OptionRow* row = Find(word);
        // Must come before the scenario branch, or a mistyped option would be taken for a scenario
        // file. A lone "-" does not count as an option and is taken as the scenario.
        if (!row && LooksLikeOption(word)) return Unknown(word);
        if (!row) {
            if (!options.scenario.empty())
                return "one scenario at a time (" + word + " is a second, after " +
                       options.scenario + ")";
            options.scenario = word;
            continue;
        }
        if (options.Given(row->name)) return std::string(row->name) + " is given twice";
        options.given.insert(row->name);
        if (row->takes == Takes::nothing) {
            options.*std::get<bool Options::*>(row->field) = true;
            // Help ends the parse at once: later words go unread, Combinations does not run, and
            // the flags derived after the loop stay unset. A problem in an earlier word is still
            // reported instead.
            if (options.help) return {};
            continue;
        }
        std::string value = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
        if (row->takes == Takes::move) {
            if (std::string problem = MoveProblem(value); !problem.empty()) return problem;
            // The word after --why may be the scenario. In "--why fight.txt" the value is cleared,
            // `i` stays put, and the next turn of the loop reads fight.txt as the scenario.
            if (!MoveOfWord(value)) value.clear();
        }
        // Steps over the next word only when it serves as the value. If it is missing or looks
        // like an option, TakeValue reports a problem, except for --why, which does without one.
        if (i + 1 < argc && !LooksLikeOption(value) && !value.empty()) ++i;
        std::string problem = TakeValue(*row, value, options);
        if (!problem.empty()) return problem;
    }
    // Taken from the set of given options because the value fields cannot tell: a bare --why
    // leaves no move behind, and --seed 1 equals the default. Combinations reads these three
    // flags, so they must be set before it runs.
    options.soak = options.Given("--soak");
    options.seedGiven = options.Given("--seed");
    options.why = options.Given("--why");
    return Combinations(options);
}

// Joins the forms, the option rows and the exit statuses. A heading row gets no indent, which sets
// it apart from the options under it.
std::string UsageText() {
    std::string text = forms;
    for (const OptionRow& row : optionRows)
        if (row.usage) text += std::string(row.name ? "  " : "") + row.usage + "\n";
    return text + exitStatusText;
}

}  // namespace Stage
