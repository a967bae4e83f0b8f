/*
 * Reads a scenario text line by line into a Scenario, or into one error with its line number. A
 * line at the left margin is a statement or opens a block, and an indented one belongs to the
 * block last opened, so lines must be fed in file order. The first problem throws a Failure, which
 * ends the parse and becomes the returned error. Finish comes after the last line: it checks what
 * needs the whole text and sorts the timeline, on which PassesToRun relies.
 */
#include "sandbox/stage/ScenarioParser.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "sandbox/stage/ActorStatements.h"
#include "sandbox/stage/CallerPath.h"
#include "sandbox/stage/SettingsKeys.h"
#include "sandbox/stage/Tokens.h"
#include "sandbox/stage/Utf8Path.h"

namespace Stage {

namespace {

// Limits both the "passes" statement and the N of "at pass N".
constexpr int mostPasses = 10'000'000;
constexpr long largestFile = 16L << 20;
const char* const playerName = "player";

// Thrown inside the parser and caught in ParseScenario, which adds the file name. It carries its
// own line because Finish reports on lines read long before.
struct Failure {
    int line;
    std::string problem;
};

// The kind of block that indented lines currently belong to; with None such a line is an error.
enum class Block { None, Settings, Actor, Timeline };

// The file's folder with its separator, or nothing for a bare name.
std::string FolderOf(const std::string& file) {
    // The separator stays so that a name can be appended directly: "s/a.txt" gives "s/".
    size_t separator = file.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
}

// A colon in second place is enough, so "C:x" counts as absolute and is not joined to the
// scenario's folder.
bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
           (path.size() > 1 && path[1] == ':');
}

std::string Joined(const std::vector<std::string>& words, size_t first) {
    std::string text;
    for (size_t i = first; i < words.size(); ++i) text += (i == first ? "" : " ") + words[i];
    return text;
}

class Parser {
public:
    explicit Parser(const std::string& file) { scenario.file = file; }

    void Line(int number, std::string_view line) {
        // Set before anything else, because Fail reads it for the error's position.
        lineNumber = number;
        // A tab may indent, so it is let through. The cast keeps UTF-8 bytes, which are negative
        // where char is signed, from counting as below 0x20.
        for (char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                Fail("the line holds a control character; a scenario is plain text");
        std::vector<std::string> words = SplitWords(line);
        // A line without words leaves the open block as it is, so blank lines may stand inside
        // one. Past this point the line has at least one character, which line[0] needs.
        if (words.empty()) return;
        bool indented = line[0] == ' ' || line[0] == '\t';
        if (indented)
            Indented(words);
        else
            TopLevel(words);
    }

    // To be called once, after the last line, as it moves the scenario out of the parser.
    Scenario Finish() {
        // Names are checked once the whole file is read: a block may name an
        // actor described further down.
        std::set<std::string> actors = {playerName};
        // The player is known from the start, even when the file has no player block.
        for (const ActorSetup& actor : scenario.actors) actors.insert(actor.name);
        auto known = [&](const std::string& name, int line) {
            if (actors.count(name)) return;
            std::string names;
            for (const std::string& actor : actors) names += (names.empty() ? "" : ", ") + actor;
            throw Failure{line,
                          "no actor named " + Quote(name) + " (the actors are " + names + ")"};
        };
        for (const ActorSetup& actor : scenario.actors)
            for (const Change& change : actor.changes)
                if (change.kind == ChangeKind::HeadingTo) known(change.name, change.line);
        for (const TimedChange& timed : scenario.timeline) {
            // An empty actor marks a calibrate-key entry, which has no name to look up.
            if (!timed.actor.empty()) known(timed.actor, timed.line);
            if (timed.change.kind == ChangeKind::HeadingTo && !timed.actor.empty())
                known(timed.change.name, timed.line);
            // "passes" may stand below the timeline, so this can't be checked while reading. With
            // passes 50, "at pass 50" is accepted and "at pass 51" fails; a count of 0 means none
            // was given and sets no limit.
            if (scenario.passes && timed.pass > scenario.passes)
                throw Failure{timed.line, "pass " + std::to_string(timed.pass) +
                                              " comes after the last pass (passes " +
                                              std::to_string(scenario.passes) + ")"};
        }
        // Blocks may come in any order of passes. A stable sort keeps the file order within a
        // pass, so of two changes to the same thing the later line stays last.
        std::stable_sort(scenario.timeline.begin(), scenario.timeline.end(),
                         [](const TimedChange& a, const TimedChange& b) {
                             return a.pass < b.pass;
                         });
        // The player first: the world is set up in this order.
        std::stable_partition(scenario.actors.begin(), scenario.actors.end(),
                              [](const ActorSetup& a) { return a.name == playerName; });
        return std::move(scenario);
    }

private:
    // Does not return, so code after a check, such as *id or *flag, can rely on the check having
    // passed.
    [[noreturn]] void Fail(std::string problem) { throw Failure{lineNumber, std::move(problem)}; }

    void TopLevel(const std::vector<std::string>& words) {
        const std::string& head = words[0];
        // Every line at the left margin closes the open block, so an indented line after "passes"
        // is an error. The branches that start a block set it again.
        block = Block::None;
        if (head == "passes") return Passes(words);
        if (head == "ini") return Ini(words);
        if (head == "settings") {
            if (words.size() != 1) Fail("\"settings\" stands alone; its keys follow, indented");
            // Ini makes the matching check, so the two exclude each other in either order.
            if (scenario.iniFile)
                Fail("the settings come from the ini file of line " +
                     std::to_string(scenario.iniLine) + "; give settings or ini, not both");
            // The flag also records an empty block, which an empty settings list could not show. A
            // second settings block is allowed and adds to the first.
            scenario.hasSettings = true;
            block = Block::Settings;
            return;
        }
        if (head == playerName) {
            if (words.size() != 1) Fail("\"player\" stands alone; its statements follow, indented");
            return StartActor(playerName);
        }
        if (head == "actor") {
            if (words.size() != 2) Fail("\"actor\" is written as actor NAME");
            if (words[1] == playerName)
                Fail("the player is described in a \"player\" block, not as an actor");
            if (!IsName(words[1]))
                Fail(Quote(words[1]) +
                     " is no actor name (letters, digits, - and _, starting with a letter)");
            return StartActor(words[1]);
        }
        if (head == "missing-form") {
            if (words.size() != 2) Fail("\"missing-form\" is written as missing-form ID");
            auto id = ParseFormId(words[1]);
            if (!id) Fail("form id " + Quote(words[1]) + " is not 8 hex digits, like 00058210");
            scenario.missingForms.insert(*id);
            return;
        }
        if (head == "bool-noise") {
            auto flag = words.size() == 2 ? ParseYesNo(words[1]) : std::nullopt;
            if (!flag) Fail("\"bool-noise\" is written as bool-noise yes|no");
            scenario.boolNoise = *flag;
            return;
        }
        if (head == "at") return At(words);
        // No line is accepted from here on; the tests only choose the most helpful message. The
        // throwaway Change shows whether the line would be a valid statement if it were indented.
        Change ignored;
        if (!ParseActorStatement(words, 0, ignored))
            Fail(Quote(head) + " describes an actor: indent it under a player or actor block");
        if (IsSettingKey(head)) Fail(Quote(head) + " is a setting: indent it under \"settings\"");
        Fail("unknown statement " + Quote(head) +
             "; a line at the left margin is passes, ini, settings, player, actor, "
             "missing-form, bool-noise or at pass N");
    }

    void Passes(const std::vector<std::string>& words) {
        // Zero is refused because it stands for "not given", here in the test for a repeat and
        // later in PassesToRun.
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
        // A relative name is taken from the scenario's folder, not the current one: "ini b.ini" in
        // "s/a.txt" gives "s/b.ini".
        scenario.iniFile = IsAbsolute(words[1]) ? words[1] : FolderOf(scenario.file) + words[1];
        scenario.iniLine = lineNumber;
    }

    // Adds the new actor at the end of the list, where Indented then puts the statements that
    // follow.
    void StartActor(const std::string& name) {
        for (const ActorSetup& actor : scenario.actors)
            if (actor.name == name)
                Fail((name == playerName ? std::string("the player") : "actor " + Quote(name)) +
                     " is described twice (first on line " + std::to_string(actor.line) + ")");
        scenario.actors.push_back({name, lineNumber, {}});
        block = Block::Actor;
    }

    void At(const std::vector<std::string>& words) {
        // at pass N [:] [statement]
        if (words.size() < 3 || words[1] != "pass") Fail("\"at\" is written as at pass N");
        // The colon may be attached, stand alone or be absent. "at pass 5: player ..." gives count
        // 5 and rest 3, while "at pass 5 : player ..." gives rest 4, the index of the first
        // statement word.
        std::string count = words[2];
        size_t rest = 3;
        if (!count.empty() && count.back() == ':')
            count.pop_back();
        else if (words.size() > 3 && words[3] == ":")
            rest = 4;
        auto pass = ParseInt32(count);
        if (!pass || *pass < 1 || *pass > mostPasses)
            Fail("the pass of \"at pass\" is a whole number from 1 to " +
                 std::to_string(mostPasses) + " (passes count from 1)");
        // Pass and block are set before the rest of the line is handled, as Timed reads the pass.
        // They stay in force, so indented lines below add to the same pass.
        timelinePass = *pass;
        block = Block::Timeline;
        if (rest < words.size())
            Timed(std::vector<std::string>(words.begin() + long(rest), words.end()));
    }

    void Indented(const std::vector<std::string>& words) {
        switch (block) {
        case Block::None:
            Fail(
                "this indented line belongs to no block; start one with settings, player, "
                "actor NAME or at pass N at the left margin");
        case Block::Settings: return SettingLine(words);
        case Block::Actor: {
            Change change;
            // The result is a problem text, or nothing when the statement was read into `change`.
            if (auto problem = ParseActorStatement(words, 0, change)) Fail(*problem);
            change.line = lineNumber;
            scenario.actors.back().changes.push_back(std::move(change));
            return;
        }
        case Block::Timeline: return Timed(words);
        }
    }

    void SettingLine(const std::vector<std::string>& words) {
        if (!IsSettingKey(words[0]))
            Fail("unknown setting " + Quote(words[0]) +
                 " (the keys are those of brawlrune.ini, "
                 "like unarmedDamageAt0Skill)");
        if (words.size() != 2) Fail("a setting is written as KEY VALUE");
        auto value = ParseInt32(words[1]);
        if (!value)
            Fail("the setting " + words[0] + " takes a whole number, not " + Quote(words[1]));
        // The search covers all settings so far, so a key repeated in a second settings block is
        // caught too.
        for (const Setting& setting : scenario.settings)
            if (setting.key == words[0])
                Fail("the setting " + words[0] + " is given twice (first on line " +
                     std::to_string(setting.line) + ")");
        scenario.settings.push_back({words[0], *value, lineNumber});
    }

    void Timed(const std::vector<std::string>& words) {
        TimedChange timed;
        timed.pass = timelinePass;
        timed.line = lineNumber;
        timed.text = Joined(words, 0);
        // Tested before the actor case, because calibrate-key has the form of an actor's name. Its
        // entry keeps `actor` empty, which is how Finish tells it apart.
        if (words[0] == "calibrate-key") {
            if (words.size() != 2 || (words[1] != "held" && words[1] != "released"))
                Fail("\"calibrate-key\" is written as calibrate-key held|released");
            timed.keyHeld = words[1] == "held";
        } else {
            // Only the form of the name is checked here; whether such an actor exists is settled
            // in Finish.
            if (!IsName(words[0]))
                Fail("a timeline line starts with an actor's name or calibrate-key, not " +
                     Quote(words[0]));
            if (words.size() < 2)
                Fail("say what changes for " + words[0] + ", like: " + words[0] +
                     " attack-state 3");
            timed.actor = words[0];
            if (auto problem = ParseActorStatement(words, 1, timed.change)) Fail(*problem);
            timed.change.line = lineNumber;
        }
        scenario.timeline.push_back(std::move(timed));
    }

    Scenario scenario;
    Block block = Block::None;
    int lineNumber = 0;
    int timelinePass = 1;
};

}  // namespace

int Scenario::PassesToRun() const {
    // Without a given count, a last change at pass 25 gives 35 passes and an empty timeline gives
    // 10. The last entry is the latest one only because Finish has sorted the timeline.
    if (passes > 0) return passes;
    int last = timeline.empty() ? 0 : timeline.back().pass;
    return std::max(10, last + 10);
}

std::string ScenarioError::Text() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + problem : file + ": " + problem;
}

ScenarioResult ParseScenario(const std::string& file, std::string_view text) {
    Parser parser(file);
    int number = 0;
    try {
        size_t at = 0;
        // With <= the last line is read even without a newline after it: "a\nb" gives two lines,
        // then `at` is 4, past the size of 3. A final newline adds one empty line, which the
        // parser ignores.
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            // The carriage return of a Windows line end has to go first, since Line refuses
            // control characters.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            parser.Line(++number, line);
            at = end + 1;
        }
        return parser.Finish();
    } catch (const Failure& failure) {
        return ScenarioError{file, failure.line, failure.problem};
    }
}

ScenarioResult ReadScenario(const std::string& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> stream(OpenFile(WindowsPath(file), "rb"), std::fclose);
    if (!stream) return ScenarioError{file, 0, "cannot open the scenario file"};
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) {
        text.append(buffer, got);
        // Checked after each chunk, so reading stops at most one buffer past the limit instead of
        // loading a huge file whole.
        if (long(text.size()) > largestFile)
            return ScenarioError{file, 0,
                                 "the file is larger than 16 MB; a scenario is a short text"};
    }
    // fread gives 0 both at the end and on an error; this tells them apart, so a partly read file
    // is not parsed.
    if (std::ferror(stream.get())) return ScenarioError{file, 0, "cannot read the scenario file"};
    return ParseScenario(file, text);
}

}  // namespace Stage
