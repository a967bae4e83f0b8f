/*
 * Reads one expectation, already split into words, into an Effect, and writes an Effect back in
 * the same words. ParseExpectedEffect takes off a leading "no" and picks NoActor or OfActor by the
 * first words; both walk a shared Reader forward and set the effect's kind before its open parts.
 * Parts that the statement leaves out stay empty. The parsing steps return a problem text, or
 * nothing on success, so that a caller can hand a problem straight up.
 */
#include "sandbox/stage/scenario/ExpectStatements.h"

#include <cstring>

#include "sandbox/stage/scenario/Tokens.h"
#include "text/Numbers.h"

namespace Stage {

namespace {

using Words = std::vector<std::string>;
using Problem = std::optional<std::string>;

// Unknown prints this list when it has no hint to offer. NoActor and OfActor spell out the same
// forms one by one, so a new form has to be added there too.
const char* const forms =
    "blow lands [on ACTOR], skill advances [by NUMBER], unarmedDamage [NUMBER], "
    "sneak multiplier [NUMBER], area knock, ACTOR loses [NUMBER] VALUE, "
    "ACTOR pushed away [with force NUMBER], ACTOR knocked back, ACTOR unequips [ITEM], "
    "ACTOR drops [ITEM]";

// The first words of the effects that name no actor, and the verbs after an actor.
const std::vector<std::string> heads = {"blow", "skill", "unarmedDamage", "sneak", "area"};
// OfActor is entered for these words only, and its last branch takes whatever verb is left as
// "drops": a verb added here needs a branch of its own there.
const std::vector<std::string> verbs = {"loses", "pushed", "knocked", "unequips", "drops"};

// A number as the trace shows it (27.880003), or a single's bits (0x41DF0A3F).
std::optional<float> Number(const std::string& word) {
    if (word.size() == 10 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        if (auto bits = ParseFormId(word)) return Text::FloatOfBits(uint32_t(*bits));
    return ParseFloat(word);
}

// `at` is the next word to read. It must not pass words.size(), as Left() is an unsigned
// difference and would wrap to a huge count.
struct Reader {
    const Words& words;
    size_t at;

    size_t Left() const { return words.size() - at; }
    bool Is(const char* word) const { return at < words.size() && words[at] == word; }
};

Problem Usage(const char* form) {
    return std::string("an expectation of this kind is written ") + form;
}

// [WORD NUMBER]: an optional number after a word such as "by".
Problem OptionalNumber(Reader& r, const char* word, Effect& effect, const char* form) {
    if (r.Left() == 0) return std::nullopt;
    if (word && !r.Is(word)) return Usage(form);
    if (word) ++r.at;
    // Once `word` has been read, exactly one more must follow: "skill advances" is complete,
    // "skill advances by" is refused.
    if (r.Left() != 1) return Usage(form);
    auto number = Number(r.words[r.at]);
    if (!number) return Quote(r.words[r.at]) + " is not a number";
    effect.number = number;
    return std::nullopt;
}

// A fixed word that must follow: "lands" after "blow".
Problem Then(Reader& r, const char* word, const char* form) {
    if (!r.Is(word)) return Usage(form);
    ++r.at;
    return std::nullopt;
}

// Refuses trailing words, so "area knock bandit" is an error and not an area knock with the rest
// ignored.
Problem Nothing(const Reader& r, const char* form) {
    return r.Left() == 0 ? std::nullopt : Usage(form);
}

Problem OptionalName(Reader& r, std::string& name, const char* form) {
    if (r.Left() == 0) return std::nullopt;
    if (r.Left() != 1 || !IsName(r.words[r.at])) return Usage(form);
    name = r.words[r.at];
    return std::nullopt;
}

Problem NoActor(Reader& r, Effect& e) {
    const std::string& head = r.words[r.at++];
    if (head == "blow") {
        e.kind = EffectKind::BlowLands;
        const char* form = "blow lands [on ACTOR]";
        if (auto p = Then(r, "lands", form)) return p;
        if (r.Left() == 0) return std::nullopt;
        if (auto p = Then(r, "on", form)) return p;
        // OptionalName accepts an end here, so the missing actor of "blow lands on" has to be
        // caught first.
        if (r.Left() != 1) return Usage(form);
        return OptionalName(r, e.actor, form);
    }
    if (head == "skill") {
        e.kind = EffectKind::SkillAdvance;
        const char* form = "skill advances [by NUMBER]";
        if (auto p = Then(r, "advances", form)) return p;
        return OptionalNumber(r, "by", e, form);
    }
    if (head == "unarmedDamage") {
        e.kind = EffectKind::UnarmedDamage;
        return OptionalNumber(r, nullptr, e, "unarmedDamage [NUMBER]");
    }
    if (head == "sneak") {
        e.kind = EffectKind::SneakMultiplier;
        const char* form = "sneak multiplier [NUMBER]";
        if (auto p = Then(r, "multiplier", form)) return p;
        return OptionalNumber(r, nullptr, e, form);
    }
    e.kind = EffectKind::AreaKnock;
    const char* form = "area knock";
    if (auto p = Then(r, "knock", form)) return p;
    return Nothing(r, form);
}

// Needs two words at the reader, the second of them one of `verbs`; ParseExpectedEffect checks
// both.
Problem OfActor(Reader& r, Effect& e) {
    e.actor = r.words[r.at++];
    const std::string& verb = r.words[r.at++];
    if (verb == "loses") {
        e.kind = EffectKind::Loses;
        const char* form = "ACTOR loses [NUMBER] VALUE";
        // Two words left mean a number and a value, one means the value alone: "bandit loses 10
        // health" sets number 10 and name health, "bandit loses health" leaves the number open.
        // Any other count fails the check below.
        if (r.Left() == 2) {
            auto number = Number(r.words[r.at]);
            if (!number) return Quote(r.words[r.at]) + " is not a number";
            e.number = number;
            ++r.at;
        }
        if (r.Left() != 1 || !IsName(r.words[r.at])) return Usage(form);
        e.name = r.words[r.at];
        return std::nullopt;
    }
    if (verb == "pushed") {
        e.kind = EffectKind::PushedAway;
        const char* form = "ACTOR pushed away [with force NUMBER]";
        if (auto p = Then(r, "away", form)) return p;
        if (r.Left() == 0) return std::nullopt;
        if (auto p = Then(r, "with", form)) return p;
        return OptionalNumber(r, "force", e, form);
    }
    if (verb == "knocked") {
        e.kind = EffectKind::KnockedBack;
        const char* form = "ACTOR knocked back";
        if (auto p = Then(r, "back", form)) return p;
        return Nothing(r, form);
    }
    e.kind = verb == "unequips" ? EffectKind::Unequips : EffectKind::Drops;
    return OptionalName(r, e.name,
                        verb == "unequips" ? "ACTOR unequips [ITEM]" : "ACTOR drops [ITEM]");
}

bool Among(const std::string& word, const std::vector<std::string>& known) {
    for (const std::string& candidate : known)
        if (word == candidate) return true;
    return false;
}

std::string Unknown(const Reader& r) {
    const std::string& head = r.words[r.at];
    std::string hint;
    // The second word is tried first: in "bandit lose 10 health" the slip is in the verb, and
    // comparing the actor's name with `heads` would not find it.
    if (IsName(head) && r.Left() >= 2) hint = DidYouMean(r.words[r.at + 1], verbs);
    if (hint.empty()) hint = DidYouMean(head, heads);
    std::string text;
    for (size_t i = r.at; i < r.words.size(); ++i) text += (i == r.at ? "" : " ") + r.words[i];
    if (!hint.empty()) return "unknown expectation " + Quote(text) + hint;
    return "unknown expectation " + Quote(text) + "; an expectation is one of: " + forms;
}

}  // namespace

std::optional<std::string> ParseExpectedEffect(const Words& words, size_t first,
                                               Expectation& expectation) {
    expectation.negated = first < words.size() && words[first] == "no";
    Reader reader{words, expectation.negated ? first + 1 : first};
    if (reader.Left() == 0) return std::string("say what is expected, like: blow lands on bandit");
    // The words are appended, so `expectation` must come in with an empty text.
    for (size_t i = reader.at; i < words.size(); ++i)
        expectation.text += (i == reader.at ? "" : " ") + words[i];
    Effect& effect = expectation.effect;
    // Heads go first, so "skill" or "area" at the start is never read as an actor's name.
    if (Among(words[reader.at], heads)) return NoActor(reader, effect);
    if (IsName(words[reader.at]) && reader.Left() >= 2 && Among(words[reader.at + 1], verbs))
        return OfActor(reader, effect);
    return Unknown(reader);
}

std::string EffectText(const Effect& e) {
    std::string number = e.number ? Text::ShortestText(*e.number) : "";
    // Adds a part with its leading space, or nothing if the part is empty. "on" with "bandit"
    // gives " on bandit"; an empty word with "10" gives " 10", without a second space.
    auto then = [](const char* word, const std::string& part) {
        return part.empty() ? std::string() : std::string(" ") + word + (*word ? " " : "") + part;
    };
    switch (e.kind) {
    case EffectKind::BlowLands: return "blow lands" + then("on", e.actor);
    case EffectKind::SkillAdvance: return "skill advances" + then("by", number);
    case EffectKind::UnarmedDamage: return "unarmedDamage" + then("", number);
    case EffectKind::SneakMultiplier: return "sneak multiplier" + then("", number);
    case EffectKind::AreaKnock: return "area knock";
    case EffectKind::Loses: return e.actor + " loses" + then("", number) + then("", e.name);
    case EffectKind::PushedAway: return e.actor + " pushed away" + then("with force", number);
    case EffectKind::KnockedBack: return e.actor + " knocked back";
    case EffectKind::Unequips: return e.actor + " unequips" + then("", e.name);
    case EffectKind::Drops: return e.actor + " drops" + then("", e.name);
    }
    // Reached only by a kind that the switch does not list; it has no default, so that compilers
    // can warn about a kind left out.
    return {};
}

}  // namespace Stage
