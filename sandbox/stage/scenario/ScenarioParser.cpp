/*
 * Turns the text of a scenario into a Scenario, or into a sorted list of problems. ParseScenario
 * cuts the text into lines and hands them in order to one Parser, which remembers the open block
 * so that an indented line is read by the statement above it. A handler that cannot read its line
 * throws a Failure; Line catches it, records it and lets reading go on, so one run reports many
 * mistakes. Finish must come after the last line and before Problems, since it checks names and
 * passes across the whole file and can still add problems.
 */
#include "sandbox/stage/scenario/ScenarioParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>

#include "platform/Handles.h"
#include "sandbox/stage/files/CallerPath.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "sandbox/stage/scenario/ActorStatements.h"
#include "sandbox/stage/scenario/ExpectStatements.h"
#include "sandbox/stage/scenario/FormNames.h"
#include "sandbox/stage/scenario/SettingsKeys.h"
#include "sandbox/stage/scenario/Tokens.h"

namespace Stage {

namespace {

// Bounds both the pass count and each pass number, so that adding ten spare passes in PassesToRun
// stays far inside an int.
constexpr int mostPasses = 10'000'000;
// In bytes: 16 shifted left by 20 is 16,777,216. A file of exactly this size is still read.
constexpr long largestFile = 16L << 20;
// Problems beyond this many are counted in untold, not kept.
constexpr size_t mostProblems = 20;
const char* const playerName = "player";
const char* const utf8Mark = "\xEF\xBB\xBF";
// Used only to suggest a spelling for an unknown word; TopLevel has its own chain of comparisons,
// so a new statement has to be added in both places.
const std::vector<std::string> topLevelWords = {"passes",     "ini",   "settings",
                                                "player",     "actor", "missing-form",
                                                "bool-noise", "at",    "expect"};

// Thrown by Fail and caught in Line. Code that runs outside Line, such as the checks of Finish,
// has to call Record instead, because nothing there would catch it.
struct Failure {
    int line;
    std::string problem;
};

// Skipped: the lines under a line at the margin that could not be read.
enum class Block { None, Skipped, Settings, Actor, Timeline, Expect };

// The file's folder with its separator, or nothing for a bare name.
std::string FolderOf(const std::string& file) {
    // Accepts both separators: "runs/a.txt" gives "runs/", and "a.txt" gives nothing, so a name
    // joined to it stays relative to the current folder.
    size_t separator = file.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
}

// True for a leading slash of either kind and for a colon in second place, as in "C:\x.ini". An
// empty path is not absolute.
bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
           (path.size() > 1 && path[1] == ':');
}

// Joins the words from first on with single spaces, so tabs, runs of spaces and a trailing comment
// of the source line are gone from the result. Gives an empty string when first is past the end.
std::string Joined(const std::vector<std::string>& words, size_t first) {
    std::string text;
    for (size_t i = first; i < words.size(); ++i) text += (i == first ? "" : " ") + words[i];
    return text;
}

// Holds the state that lasts from line to line: the open block, the pass of the latest "at" or
// "expect", and the scenario built so far. A handler adds to the scenario only once its line has
// been checked, so a failed line leaves no half-read entry behind.
class Parser {
public:
    explicit Parser(const std::string& name) : file(name) { scenario.file = name; }

    // Reads one line. Indentation alone decides whether it continues the open block or starts a
    // new statement.
    void Line(int number, std::string_view line) {
        lineNumber = number;
        bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        try {
            // Runs before the line is split, so control characters are reported even in comments
            // and in skipped blocks. The cast matters: where char is signed, the bytes of UTF-8
            // letters are negative and would count as below 0x20.
            for (char c : line)
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                    Fail("the line holds a control character; a scenario is plain text");
            std::vector<std::string> words = SplitWords(line);
            // Blank and comment lines return before the block is touched, so they may stand inside
            // a block without ending it. The handlers below can therefore rely on words[0].
            if (words.empty()) return;
            if (indented)
                Indented(words);
            else
                TopLevel(words);
        } catch (const Failure& failure) {
            Record(failure);
            // What stands under a line that could not be read cannot be judged.
            if (!indented) block = Block::Skipped;
        }
    }

    // The problem with the file as a whole, before any line is read.
    void Refuse(std::string problem) { Record({1, std::move(problem)}); }

    // Nothing if the file read well. Otherwise the problem with the lowest line becomes the error
    // itself and the others follow in more. Sorting is needed because Finish records its problems
    // after those of all lines, whatever line they point to.
    std::optional<ScenarioError> Problems() const {
        if (problems.empty()) return std::nullopt;
        std::vector<ScenarioProblem> sorted = problems;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.line < b.line; });
        ScenarioError error{file, sorted[0].line, sorted[0].problem};
        error.untold = untold;
        error.more.assign(sorted.begin() + 1, sorted.end());
        return error;
    }

    // Completes the scenario and gives it away.
    Scenario Finish() {
        CheckNamesAndPasses();
        // Blocks may stand in any order in the file, while PassesToRun takes the last entry as the
        // latest pass. The sort is stable so that changes of the same pass keep the order in which
        // they were written.
        std::stable_sort(scenario.timeline.begin(), scenario.timeline.end(),
                         [](const TimedChange& a, const TimedChange& b) {
                             return a.pass < b.pass;
                         });
        // The player first: the world is set up in this order.
        std::stable_partition(scenario.actors.begin(), scenario.actors.end(),
                              [](const ActorSetup& a) { return a.name == playerName; });
        // The scenario is moved out, so Finish can be called only once; the problems stay behind
        // for Problems to report.
        return std::move(scenario);
    }

private:
    // Names are checked once the whole file is read: a block may name an
    // actor described further down. So are the passes against the count.
    void CheckNamesAndPasses() {
        // The player counts as an actor even without a player block. Being a set, it holds the
        // name once if there is such a block, and lists the names in alphabetical order in the
        // message.
        std::set<std::string> actors = {playerName};
        for (const ActorSetup& actor : scenario.actors) actors.insert(actor.name);
        std::vector<std::string> actorNames(actors.begin(), actors.end());
        // Records a problem, with a likely spelling or else the list of actors, when the name is
        // unknown. The result lets the caller drop follow-up checks.
        auto known = [&](const std::string& name, int line) {
            if (actors.count(name)) return true;
            std::string hint = DidYouMean(name, actorNames);
            std::string names;
            for (const std::string& actor : actors) names += (names.empty() ? "" : ", ") + actor;
            Record({line, "no actor named " + Quote(name) +
                              (hint.empty() ? " (the actors are " + names + ")" : hint)});
            return false;
        };
        // Without a "passes" statement the count is 0 and there is no last pass to exceed. With
        // passes 20, a change at pass 20 is accepted and one at pass 21 is reported.
        auto inTheRun = [&](int pass, int line) {
            if (!scenario.passes || pass <= scenario.passes) return;
            Record({line, "pass " + std::to_string(pass) + " comes after the last pass (passes " +
                              std::to_string(scenario.passes) + ")"});
        };
        for (const ActorSetup& actor : scenario.actors)
            for (const Change& change : actor.changes)
                if (change.kind == ChangeKind::HeadingTo) known(change.name, change.line);
        for (const TimedChange& timed : scenario.timeline) {
            // Calibrate-key lines leave the actor empty and need no name check. When the actor is
            // unknown, the heading target of the same line is not checked as well, so a line gives
            // one name problem at most.
            bool actorKnown = timed.actor.empty() || known(timed.actor, timed.line);
            if (actorKnown && timed.change.kind == ChangeKind::HeadingTo && !timed.actor.empty())
                known(timed.change.name, timed.line);
            inTheRun(timed.pass, timed.line);
        }
        for (const Expectation& expectation : scenario.expectations) {
            if (!expectation.effect.actor.empty())
                known(expectation.effect.actor, expectation.line);
            // An expectation without a pass carries 0 and so passes this check whatever the count.
            inTheRun(expectation.pass, expectation.line);
        }
    }

    [[noreturn]] void Fail(std::string problem) { throw Failure{lineNumber, std::move(problem)}; }

    // Keeps the first mostProblems in the order found, not by line. With 23 problems, 20 are kept
    // and untold ends at 3.
    void Record(const Failure& failure) {
        if (problems.size() < mostProblems)
            problems.push_back({failure.line, failure.problem});
        else
            ++untold;
    }

    void TopLevel(const std::vector<std::string>& words) {
        const std::string& head = words[0];
        // Closes the previous block before the new statement is read. Statements without a block,
        // such as passes, leave it at None, so an indented line after them is an error.
        block = Block::None;
        if (head == "passes") return Passes(words);
        if (head == "ini") return Ini(words);
        if (head == "settings") return Settings(words);
        if (head == playerName) return Player(words);
        if (head == "actor") return Actor(words);
        if (head == "missing-form") return MissingForm(words);
        if (head == "bool-noise") return BoolNoise(words);
        if (head == "at") return At(words);
        if (head == "expect") return Expect(words);
        Unknown(head, words);
    }

    // A line at the margin that is none of the statements: says what it looks like.
    [[noreturn]] void Unknown(const std::string& head, const std::vector<std::string>& words) {
        // Tries the line as an actor statement and throws the result away: one that reads without
        // a problem was most likely meant for an actor block but not indented. Spelling is guessed
        // only after this and the settings keys have been ruled out.
        Change ignored;
        if (!ParseActorStatement(words, 0, ignored))
            Fail(Quote(head) + " describes an actor: indent it under a player or actor block");
        if (IsSettingKey(head)) Fail(Quote(head) + " is a setting: indent it under \"settings\"");
        std::string hint = DidYouMean(head, topLevelWords);
        if (!hint.empty()) Fail("unknown statement " + Quote(head) + hint);
        Fail("unknown statement " + Quote(head) +
             "; a line at the left margin is passes, ini, settings, player, actor, "
             "missing-form, bool-noise, at pass N or expect");
    }

    // Settings and ini exclude each other in either order: this handler looks for an earlier ini,
    // and Ini looks for hasSettings. A second settings block is allowed and adds to the first.
    void Settings(const std::vector<std::string>& words) {
        if (words.size() != 1) Fail("\"settings\" stands alone; its keys follow, indented");
        if (scenario.iniFile)
            Fail("the settings come from the ini file of line " + std::to_string(scenario.iniLine) +
                 "; give settings or ini, not both");
        scenario.hasSettings = true;
        block = Block::Settings;
    }

    // The player goes through StartActor like any actor, under a fixed name that Actor refuses, so
    // the two statements cannot describe the same actor.
    void Player(const std::vector<std::string>& words) {
        if (words.size() != 1) Fail("\"player\" stands alone; its statements follow, indented");
        StartActor(playerName);
    }

    void Actor(const std::vector<std::string>& words) {
        if (words.size() != 2) Fail("\"actor\" is written as actor NAME");
        if (words[1] == playerName)
            Fail("the player is described in a \"player\" block, not as an actor");
        if (!IsName(words[1]))
            Fail(Quote(words[1]) +
                 " is no actor name (letters, digits, - and _, starting with a letter)");
        StartActor(words[1]);
    }

    void MissingForm(const std::vector<std::string>& words) {
        if (words.size() != 2) Fail("\"missing-form\" is written as missing-form ID");
        auto id = ParseForm(words[1]);
        if (!id)
            Fail("form id " + Quote(words[1]) + " is not " + FormIdForm() + ", nor a form's name" +
                 DidYouMean(words[1], FormNames()));
        // Repeating a form has no effect on its own: the line is accepted and inserted again
        // without an error.
        scenario.missingForms.insert(*id);
    }

    void BoolNoise(const std::vector<std::string>& words) {
        auto flag = words.size() == 2 ? ParseYesNo(words[1]) : std::nullopt;
        if (!flag) Fail("\"bool-noise\" is written as bool-noise yes|no");
        scenario.boolNoise = *flag;
    }

    void Passes(const std::vector<std::string>& words) {
        // A wrong number of words and an unreadable number both end as an empty optional, so one
        // message covers them. Zero has to be refused because it stands for "not given" in
        // scenario.passes.
        auto count = words.size() == 2 ? ParseInt32(words[1]) : std::nullopt;
        if (!count || *count < 1 || *count > mostPasses)
            Fail("\"passes\" takes a whole number from 1 to " + std::to_string(mostPasses));
        if (scenario.passes) Fail("\"passes\" is given twice");
        scenario.passes = *count;
    }

    void Ini(const std::vector<std::string>& words) {
        if (words.size() != 2) Fail("\"ini\" is written as ini FILE (a path without spaces)");
        if (scenario.hasSettings)
            Fail("the scenario has a settings block already; give settings or ini, not both");
        if (scenario.iniFile) Fail("\"ini\" is given twice");
        // A relative path is taken from the scenario's folder, not the current one: "b.ini" in
        // "runs/a.txt" becomes "runs/b.ini".
        scenario.iniFile = IsAbsolute(words[1]) ? words[1] : FolderOf(scenario.file) + words[1];
        // Kept for the message that Settings gives when both sources are named.
        scenario.iniLine = lineNumber;
    }

    // Opens the block of a new actor. The block is set last: if the name is a duplicate, Fail
    // leaves through Line, which skips the indented lines, so they are not added to another actor.
    void StartActor(const std::string& name) {
        for (const ActorSetup& actor : scenario.actors)
            if (actor.name == name)
                Fail((name == playerName ? std::string("the player") : "actor " + Quote(name)) +
                     " is described twice (first on line " + std::to_string(actor.line) + ")");
        scenario.actors.push_back({name, lineNumber, {}});
        block = Block::Actor;
    }

    // "pass N [:]" from words[at]: the pass, and where the words after it start.
    std::pair<int, size_t> PassOf(const std::vector<std::string>& words, size_t at,
                                  const char* statement) {
        // The colon may be attached, detached or absent. For "at pass 12: bob ..." the count "12:"
        // becomes "12" and the rest starts at word 3; for "at pass 12 : bob ..." the lone colon is
        // stepped over and the rest starts at word 4.
        std::string count = words[at];
        size_t rest = at + 1;
        if (!count.empty() && count.back() == ':')
            count.pop_back();
        else if (words.size() > rest && words[rest] == ":")
            ++rest;
        auto pass = ParseInt32(count);
        if (!pass || *pass < 1 || *pass > mostPasses)
            Fail(std::string("the pass of \"") + statement +
                 " pass\" is a whole number from 1 to " + std::to_string(mostPasses) +
                 " (passes count from 1)");
        return {*pass, rest};
    }

    void At(const std::vector<std::string>& words) {
        // at pass N [:] [statement]
        if (words.size() < 3 || words[1] != "pass") Fail("\"at\" is written as at pass N");
        // The pass is stored before any statement is read, because Timed takes it from
        // timelinePass, both for the rest of this line and for the indented lines below.
        auto [pass, rest] = PassOf(words, 2, "at");
        timelinePass = pass;
        block = Block::Timeline;
        // Timed expects its statement at words[0], so the words before it are cut off. A bare "at
        // pass N" only opens the block.
        if (rest < words.size())
            Timed(std::vector<std::string>(words.begin() + long(rest), words.end()));
    }

    void Expect(const std::vector<std::string>& words) {
        // expect [pass N [:]] [effect]
        size_t rest = 1;
        // Zero means that no pass was named. The reset keeps the pass of an earlier expect block
        // from leaking into this one.
        expectPass = 0;
        if (words.size() > 1 && words[1] == "pass") {
            if (words.size() < 3) Fail("\"expect pass\" is written as expect pass N: EFFECT");
            std::tie(expectPass, rest) = PassOf(words, 2, "expect");
        }
        block = Block::Expect;
        if (rest < words.size()) Expected(words, rest);
    }

    // Reads one effect, starting at words[first], for both forms: on the expect line itself, or
    // indented below it with first at 0.
    void Expected(const std::vector<std::string>& words, size_t first) {
        Expectation expectation;
        expectation.line = lineNumber;
        expectation.pass = expectPass;
        if (auto problem = ParseExpectedEffect(words, first, expectation)) Fail(*problem);
        scenario.expectations.push_back(std::move(expectation));
    }

    // Hands the line to the reader of the open block. A failure here leaves the block open, so the
    // lines after it are still read and judged.
    void Indented(const std::vector<std::string>& words) {
        switch (block) {
        case Block::Skipped: return;
        case Block::None:
            Fail(
                "this indented line belongs to no block; start one with settings, player, "
                "actor NAME or at pass N at the left margin");
        case Block::Settings: return SettingLine(words);
        case Block::Actor: {
            Change change;
            if (auto problem = ParseActorStatement(words, 0, change)) Fail(*problem);
            change.line = lineNumber;
            // The last actor is the one being described, because only StartActor sets
            // Block::Actor, right after it has appended that actor.
            scenario.actors.back().changes.push_back(std::move(change));
            return;
        }
        case Block::Timeline: return Timed(words);
        case Block::Expect: return Expected(words, 0);
        }
    }

    void SettingLine(const std::vector<std::string>& words) {
        if (!IsSettingKey(words[0])) {
            // The key list is built only for the message, which offers a close spelling or,
            // failing that, the second key as an example; the table must therefore hold at least
            // two.
            std::vector<std::string> keys = SettingKeyNames();
            std::string hint = DidYouMean(words[0], keys);
            Fail("unknown setting " + Quote(words[0]) +
                 (hint.empty() ? " (the keys are those of brawlrune.ini, like " + keys[1] + ")"
                               : hint));
        }
        if (words.size() != 2) Fail("a setting is written as KEY VALUE");
        auto value = ParseInt32(words[1]);
        if (!value)
            Fail("the setting " + words[0] + " takes a whole number, not " + Quote(words[1]));
        // Searches the settings of the whole scenario, so a key repeated in a second settings
        // block is caught too.
        for (const Setting& setting : scenario.settings)
            if (setting.key == words[0])
                Fail("the setting " + words[0] + " is given twice (first on line " +
                     std::to_string(setting.line) + ")");
        scenario.settings.push_back({words[0], *value, lineNumber});
    }

    // Reads one change of the timeline, from the "at" line or from a line below it. The words must
    // not be empty. The text is kept beside the parsed change.
    void Timed(const std::vector<std::string>& words) {
        TimedChange timed;
        timed.pass = timelinePass;
        timed.line = lineNumber;
        timed.text = Joined(words, 0);
        // Compared before the name check, because calibrate-key itself has the form of an actor's
        // name.
        if (words[0] == "calibrate-key") {
            if (words.size() != 2 || (words[1] != "held" && words[1] != "released"))
                Fail("\"calibrate-key\" is written as calibrate-key held|released");
            timed.keyHeld = words[1] == "held";
        } else {
            if (!IsName(words[0]))
                Fail("a timeline line starts with an actor's name or calibrate-key, not " +
                     Quote(words[0]));
            if (words.size() < 2)
                Fail("say what changes for " + words[0] + ", like: " + words[0] +
                     " attack-state 3");
            // Only the form of the name is checked here. Whether such an actor exists is settled
            // in Finish, since its block may come later in the file.
            timed.actor = words[0];
            if (auto problem = ParseActorStatement(words, 1, timed.change)) Fail(*problem);
            timed.change.line = lineNumber;
        }
        scenario.timeline.push_back(std::move(timed));
    }

    std::string file;
    Scenario scenario;
    Block block = Block::None;
    int lineNumber = 0;
    int timelinePass = 1;
    int expectPass = 0;
    std::vector<ScenarioProblem> problems;  // in the order found
    int untold = 0;
};

}  // namespace

// Without a given count, runs ten passes beyond the last one mentioned. Changes up to pass 7 and
// an expectation at pass 12 give 22; with neither, 10 passes run. The timeline has to be sorted by
// pass, as Finish leaves it, because only its last entry is looked at.
int Scenario::PassesToRun() const {
    if (passes > 0) return passes;
    int last = timeline.empty() ? 0 : timeline.back().pass;
    for (const Expectation& expectation : expectations) last = std::max(last, expectation.pass);
    return std::max(10, last + 10);
}

// One problem per line of text. A line number of 0 means the file as a whole and is left out,
// giving "FILE: problem"; the closing count of untold problems uses the same form.
std::string ScenarioError::Text() const {
    auto one = [&](int at, const std::string& text) {
        return at > 0 ? file + ":" + std::to_string(at) + ": " + text : file + ": " + text;
    };
    std::string all = one(line, problem);
    for (const ScenarioProblem& further : more) all += "\n" + one(further.line, further.problem);
    if (untold > 0)
        all += "\n" +
               one(0, "and " + std::to_string(untold) + " more problem" + (untold == 1 ? "" : "s"));
    return all;
}

ScenarioResult ParseScenario(const std::string& file, std::string_view text) {
    Parser parser(file);
    // The mark is removed first, or it would become part of the first word and make that statement
    // unknown.
    if (text.rfind(utf8Mark, 0) == 0) text.remove_prefix(std::strlen(utf8Mark));
    // UTF-16 is recognised by its byte order mark, in either byte order. Reading stops here, since
    // otherwise its zero bytes would be reported as control characters on line after line. Refuse
    // has just recorded a problem, so Problems holds a value.
    if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) {
        parser.Refuse("the file is UTF-16 text; save it as UTF-8 or plain text");
        return *parser.Problems();
    }
    int number = 0;
    size_t at = 0;
    // The comparison includes the end, so an empty text gives one empty line, and a text ending in
    // a newline gives an empty last one. Line ignores both. The loop ends because at moves past
    // the size after the last line.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Files with Windows line ends need this: a carriage return is a control character, and
        // Line would refuse it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parser.Line(++number, line);
        at = end + 1;
    }
    // Finish has to come before Problems, which would otherwise miss unknown actors and passes
    // beyond the last.
    Scenario scenario = parser.Finish();
    if (auto problems = parser.Problems()) return *problems;
    return scenario;
}

ScenarioResult ReadScenario(const std::string& file) {
    // Opened as binary, so the bytes arrive unchanged and a Ctrl-Z does not end the text early on
    // Windows.
    Platform::CFile stream(OpenFile(WindowsPath(file), "rb"));
    if (!stream) return ScenarioError{file, 0, "cannot open the scenario file"};
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) {
        text.append(buffer, got);
        // Checked after each chunk, so an oversized file is given up at most one buffer past the
        // limit, however large it is.
        if (long(text.size()) > largestFile)
            return ScenarioError{file, 0,
                                 "the file is larger than 16 MB; a scenario is a short text"};
    }
    // fread returns 0 both at the end and on an error; without this test a partly read file would
    // be parsed as if it were whole.
    if (std::ferror(stream.get())) return ScenarioError{file, 0, "cannot read the scenario file"};
    return ParseScenario(file, text);
}

}  // namespace Stage
