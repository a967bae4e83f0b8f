/*
 * Parses one statement about an actor into a Change, which is carried out elsewhere.
 * ParseActorStatement looks the verb up in the `statements` table and hands a Reader, placed on
 * the first argument, to that row's function. Each such function checks the number of arguments
 * before it takes them. Throughout, an empty Problem means success and a filled one is the message
 * for the user, so the first failure is simply passed up. Whether a named actor exists is not
 * checked at this stage.
 */
#include "sandbox/stage/scenario/ActorStatements.h"

#include "sandbox/stage/scenario/FormNames.h"
#include "sandbox/stage/scenario/Tokens.h"

namespace Stage {

namespace {

using Words = std::vector<std::string>;
using Problem = std::optional<std::string>;

// The arguments of one statement, words[first + 1 ..].
struct Reader {
    // Held by reference, so the word list must outlive the reader.
    const Words& words;
    size_t at;         // the next argument
    std::string verb;  // the statement word, for messages

    size_t Left() const { return words.size() - at; }
    // Does not check for the end of the words; callers make sure through Expect or Left that an
    // argument is there.
    const std::string& Next() { return words[at++]; }
};

// How the statement is written: "perk" is written with a form id of 8 hex digits.
std::string Form(const Reader& reader, const char* form) {
    std::string text = form;
    // A form that begins with the verb is a full pattern, any other is a phrase. For move, "move
    // DX DY [DZ]" follows "is written as"; for combat, "with yes or no" follows "is written"
    // directly.
    bool spelledOut = text.compare(0, reader.verb.size(), reader.verb) == 0;
    return Quote(reader.verb) + " is written " + (spelledOut ? "as " : "") + text;
}

// A wrong number of arguments.
Problem Expect(const Reader& reader, size_t least, size_t most, const char* form) {
    size_t left = reader.Left();
    if (left >= least && left <= most) return std::nullopt;
    return Form(reader, form);
}

Problem Float(Reader& reader, float& value) {
    const std::string& word = reader.Next();
    auto number = ParseFloat(word);
    if (!number) return Quote(word) + " is not a number";
    value = *number;
    return std::nullopt;
}

// A condition value: a number, or yes (1) and no (0).
Problem ConditionValue(Reader& reader, double& value, bool yesNo) {
    const std::string& word = reader.Next();
    // The words yes and no are tried before a number, and only where the statement allows them;
    // attack-state passes false, so "yes" is refused there.
    if (yesNo) {
        if (auto flag = ParseYesNo(word)) {
            value = *flag ? 1.0 : 0.0;
            return std::nullopt;
        }
    }
    auto number = ParseDouble(word);
    if (!number) return Quote(word) + (yesNo ? " is not a number, yes or no" : " is not a number");
    value = *number;
    return std::nullopt;
}

Problem Name(Reader& reader, std::string& name, const char* what) {
    const std::string& word = reader.Next();
    // Checked before it is stored, so a bad word leaves `name` as it was.
    if (!IsName(word))
        return Quote(word) + " is no " + what +
               " name (letters, digits, - and _, starting with a letter)";
    name = word;
    return std::nullopt;
}

Problem FormId(Reader& reader, int32_t& id) {
    const std::string& word = reader.Next();
    auto form = ParseForm(word);
    if (!form)
        return "form id " + Quote(word) + " is not " + FormIdForm() + ", nor a form's name" +
               DidYouMean(word, FormNames());
    id = *form;
    return std::nullopt;
}

Problem YesNo(Reader& reader, bool& value) {
    const std::string& word = reader.Next();
    auto flag = ParseYesNo(word);
    if (!flag) return Quote(reader.verb) + " takes yes or no, not " + Quote(word);
    value = *flag;
    return std::nullopt;
}

Problem Item(Reader& reader, std::string& name) {
    // Comes before the name check because "none" is itself made of letters and would otherwise
    // become an item of that name.
    if (reader.words[reader.at] == "none") {
        ++reader.at;
        name.clear();
        return std::nullopt;
    }
    return Name(reader, name, "item");
}

Problem ReadValue(Reader& r, Change& c) {
    const char* form = "value NAME NUMBER [of MAX]";
    size_t left = r.Left();
    // Two or four arguments but not three, which a range in Expect could not say: "value health 50
    // of" lacks its maximum.
    if (left != 2 && left != 4) return Form(r, form);
    if (auto p = Name(r, c.name, "actor value")) return p;
    if (auto p = Float(r, c.number[0])) return p;
    // For this kind `on` tells SetValue whether number[1] holds a maximum to write.
    c.on = left == 4;  // a maximum given
    if (!c.on) return std::nullopt;
    if (r.Next() != "of") return Form(r, form);
    return Float(r, c.number[1]);
}

Problem ReadSkill(Reader& r, Change& c) {
    if (auto p = Expect(r, 1, 1, "skill NUMBER (the oneHanded value)")) return p;
    // Shorthand for "value oneHanded NUMBER". `on` is cleared because both share
    // ChangeKind::Value, where a set flag would make SetValue write a maximum that was never read.
    c.name = "oneHanded";
    c.on = false;
    return Float(r, c.number[0]);
}

// NAME, then a number or "off" (back to what the world works out itself).
Problem NameThenNumberOrOff(Reader& r, Change& c, const char* usage, const char* nameKind) {
    if (auto p = Expect(r, 2, 2, usage)) return p;
    if (auto p = Name(r, c.name, nameKind)) return p;
    // A cleared `on` makes SetPercentage and SetHeadingTo erase the fixed number. "off" counts
    // only in second place, after the name has been read.
    if (r.words[r.at] == "off") {
        c.on = false;
        return std::nullopt;
    }
    return Float(r, c.number[0]);
}

Problem ReadPercentage(Reader& r, Change& c) {
    return NameThenNumberOrOff(r, c, "percentage NAME NUMBER|off", "actor value");
}

Problem ReadForm(Reader& r, Change& c) {
    if (auto p =
            Expect(r, 1, 1, ("with a form id of " + FormIdForm() + ", or a form's name").c_str()))
        return p;
    return FormId(r, c.id);
}

Problem ReadArmsman(Reader& r, Change& c) {
    const std::string ranks = "0 to " + std::to_string(armsmanTopRank);
    if (auto p = Expect(r, 1, 1, ("armsman RANK (" + ranks + ")").c_str())) return p;
    const std::string& word = r.Next();
    auto rank = ParseInt32(word);
    // This is where the range is enforced; SetArmsmanRank takes the rank as it comes. Rank 0 is
    // allowed and means none of the perks.
    if (!rank || *rank < 0 || *rank > armsmanTopRank)
        return "the armsman rank is " + ranks + ", not " + Quote(word);
    c.rank = *rank;
    return std::nullopt;
}

Problem ReadHands(Reader& r, Change& c) {
    if (auto p = Expect(r, 2, 2, "hands CODE CODE (item-type codes of hand 0 and hand 1)"))
        return p;
    // Takes one word for each element of `hands`, so the count asked for above has to equal the
    // array's length.
    for (int32_t& code : c.hands) {
        const std::string& word = r.Next();
        auto value = ParseInt32(word);
        if (!value) return "item-type code " + Quote(word) + " is not a whole number";
        code = *value;
    }
    return std::nullopt;
}

Problem ReadItem(Reader& r, Change& c) {
    if (auto p = Expect(r, 1, 1, "with one item name, or none")) return p;
    return Item(r, c.name);
}

Problem ReadPosition(Reader& r, Change& c) {
    if (auto p = Expect(r, 3, 3, "position X Y Z")) return p;
    // Fills the whole array, so the three arguments required above must match its length.
    for (float& value : c.number)
        if (auto p = Float(r, value)) return p;
    return std::nullopt;
}

Problem ReadMove(Reader& r, Change& c) {
    if (auto p = Expect(r, 2, 3, "move DX DY [DZ]")) return p;
    // Runs for as many numbers as were written, at most three thanks to Expect. With "move 10 0"
    // the third keeps the value that Change{} gave it.
    for (int i = 0; r.Left() > 0; ++i)
        if (auto p = Float(r, c.number[i])) return p;
    return std::nullopt;
}

Problem ReadHeading(Reader& r, Change& c) {
    if (auto p = Expect(r, 1, 1, "heading DEGREES (0 faces +y, 90 faces +x)")) return p;
    return Float(r, c.number[0]);
}

Problem ReadTurn(Reader& r, Change& c) {
    if (auto p = Expect(r, 1, 1, "turn DEGREES (clockwise)")) return p;
    return Float(r, c.number[0]);
}

Problem ReadHeadingTo(Reader& r, Change& c) {
    return NameThenNumberOrOff(r, c, "heading-to ACTOR DEGREES|off", "actor");
}

Problem ReadFlag(Reader& r, Change& c) {
    // The phrase names no verb because several statements share this function; Form puts the verb
    // in front.
    if (auto p = Expect(r, 1, 1, "with yes or no")) return p;
    return YesNo(r, c.on);
}

Problem ReadAttackState(Reader& r, Change& c) {
    if (auto p = Expect(r, 1, 1, "attack-state NUMBER (3 while a blow lands)")) return p;
    return ConditionValue(r, c.condition, false);
}

Problem ReadCondition(Reader& r, Change& c) {
    if (auto p = Expect(r, 1, 1, "with a number, yes (1) or no (0)")) return p;
    return ConditionValue(r, c.condition, true);
}

// One row ties a verb to the kind it yields and the function that reads its arguments. A new kind
// also needs its case in ApplyChange, or parsing it would have no effect on the actor.
struct Statement {
    const char* verb;
    ChangeKind kind;
    Problem (*read)(Reader& reader, Change& change);
};

// Verbs are compared whole, so "heading" and "heading-to" do not clash whatever their order. The
// order does show in the list given for an unknown statement. Two verbs may share a kind, as value
// and skill do.
const Statement statements[] = {
    {"value", ChangeKind::Value, ReadValue},
    {"skill", ChangeKind::Value, ReadSkill},
    {"percentage", ChangeKind::Percentage, ReadPercentage},
    {"perk", ChangeKind::Perk, ReadForm},
    {"effect", ChangeKind::Effect, ReadForm},
    {"keyword", ChangeKind::Keyword, ReadForm},
    {"hands", ChangeKind::Hands, ReadHands},
    {"weapon", ChangeKind::Weapon, ReadItem},
    {"left-weapon", ChangeKind::LeftWeapon, ReadItem},
    {"shield", ChangeKind::Shield, ReadItem},
    {"position", ChangeKind::Position, ReadPosition},
    {"move", ChangeKind::Move, ReadMove},
    {"heading", ChangeKind::Heading, ReadHeading},
    {"turn", ChangeKind::Turn, ReadTurn},
    {"heading-to", ChangeKind::HeadingTo, ReadHeadingTo},
    {"combat", ChangeKind::Combat, ReadFlag},
    {"sneaking", ChangeKind::Sneaking, ReadFlag},
    {"weapon-drawn", ChangeKind::WeaponDrawn, ReadFlag},
    {"attack-state", ChangeKind::AttackState, ReadAttackState},
    {"blocking", ChangeKind::Blocking, ReadCondition},
    {"staggered", ChangeKind::Staggered, ReadCondition},
    {"power-attacking", ChangeKind::PowerAttacking, ReadCondition},
    {"armsman", ChangeKind::Armsman, ReadArmsman},
};

// The kinds that SetForm handles, where a cleared `on` means taking the form out of a set.
bool Removable(ChangeKind kind) {
    return kind == ChangeKind::Perk || kind == ChangeKind::Effect || kind == ChangeKind::Keyword;
}

}  // namespace

std::optional<std::string> ParseActorStatement(const std::vector<std::string>& words, size_t first,
                                               Change& change) {
    // Starts from a blank change, so nothing of an earlier statement remains. After a failure it
    // may be partly filled and should not be used.
    change = Change{};
    if (first >= words.size()) return "a statement is missing here";
    bool negated = words[first] == "no";
    // For the words "no", "perk" and an id with first = 0, the verb is at 1 and the arguments
    // start at 2.
    size_t verbAt = negated ? first + 1 : first;
    if (verbAt >= words.size()) return "\"no\" is written before perk, effect or keyword";
    const std::string& verb = words[verbAt];
    for (const Statement& statement : statements) {
        if (verb != statement.verb) continue;
        if (negated && !Removable(statement.kind))
            return "\"no\" is written only before perk, effect or keyword, not " + Quote(verb);
        change.kind = statement.kind;
        Reader reader{words, verbAt + 1, verb};
        if (auto problem = statement.read(reader, change)) return problem;
        // ReadForm leaves `on` alone, so this is the one place where "no perk" and "perk" come to
        // differ.
        if (negated) change.on = false;
        // Puts the statement together again from `first` on, with a leading "no" but without the
        // words before it, and with single spaces whatever the spacing was.
        for (size_t i = first; i < words.size(); ++i)
            change.text += (i == first ? "" : " ") + words[i];
        return std::nullopt;
    }
    // A near miss gets just the suggestion; the full list follows only when no known verb is
    // close.
    std::string hint = DidYouMean(verb, ActorStatementWords());
    if (!hint.empty()) return "unknown statement " + Quote(verb) + hint;
    return "unknown statement " + Quote(verb) + "; an actor takes " + ActorStatementList();
}

std::vector<std::string> ActorStatementWords() {
    std::vector<std::string> words;
    for (const Statement& statement : statements) words.emplace_back(statement.verb);
    return words;
}

// Built from the same table the parser searches, so a new row shows up in the message by itself.
std::string ActorStatementList() {
    std::string list;
    for (const Statement& statement : statements) {
        if (!list.empty()) list += ", ";
        list += statement.verb;
    }
    return list;
}

}  // namespace Stage
