/*
 * Turns the engine's record of a pass into effects and holds a scenario's expectations against
 * them. Observe runs after each pass and appends to a list that grows through the run, stamping
 * each effect with its pass; UnmetExpectations reads the finished list and words what was expected
 * and what came instead. Both sides share the Effect type: an expectation may leave parts open,
 * and Matches lets those parts fit anything.
 */
#include "sandbox/stage/run/Expectations.h"

#include <cmath>
#include <cstring>

#include "sandbox/stage/scenario/ExpectStatements.h"
#include "sandbox/stage/scenario/Tokens.h"
#include "text/Numbers.h"

namespace Stage {

namespace {

constexpr size_t effectsShown = 5;
const char* const sneakCommand = "setgs fCombatSneakHandMult ";

// The argument's word is taken as the bits of a single, not converted as an integer: 0x41DF0A3F
// reads as about 27.88. An argument that was not passed reads as 0.
float FloatArg(const Sim::CallRecord& call, size_t index) {
    return index < call.args.size() ? Text::FloatOfBits(call.args[index].word) : 0.0f;
}

uint32_t WordArg(const Sim::CallRecord& call, size_t index) {
    return index < call.args.size() ? call.args[index].word : 0;
}

// Text counts only while the argument is marked live; otherwise the result is empty.
std::string TextArg(const Sim::CallRecord& call, size_t index) {
    return index < call.args.size() && call.args[index].live ? call.args[index].text : "";
}

bool Is(const Sim::CallRecord& call, const char* className, const char* functionName) {
    return call.functionName == functionName && call.className == className;
}

// The effect of one script function call, if it has one.
std::optional<Effect> NativeEffect(const Sim::CallRecord& call, const Sim::World& world) {
    std::string self = world.NameOf(call.self);
    // Reading an actor's percentage stands for the landed blow, so the actor asked about is the
    // one struck. A call without a result is not counted.
    if (Is(call, "Actor", "GetActorValuePercentage") && call.hasResult)
        return Effect{EffectKind::BlowLands, self, "", std::nullopt};
    if (Is(call, "Game", "AdvanceSkill"))
        return Effect{EffectKind::SkillAdvance, "", "", FloatArg(call, 1)};
    if (Is(call, "Actor", "SetActorValue") && TextArg(call, 0) == "unarmedDamage")
        return Effect{EffectKind::UnarmedDamage, "", "", FloatArg(call, 1)};
    if (Is(call, "ObjectReference", "KnockAreaEffect"))
        return Effect{EffectKind::AreaKnock, "", "", std::nullopt};
    if (Is(call, "Actor", "DamageActorValue"))
        return Effect{EffectKind::Loses, self, TextArg(call, 0), FloatArg(call, 1)};
    if (Is(call, "ObjectReference", "PushActorAway"))
        return Effect{EffectKind::PushedAway, world.NameOf(WordArg(call, 0)), "",
                      FloatArg(call, 1)};
    if (Is(call, "Actor", "UnequipItem"))
        return Effect{EffectKind::Unequips, self, world.NameOf(WordArg(call, 0)), std::nullopt};
    if (Is(call, "ObjectReference", "DropObject"))
        return Effect{EffectKind::Drops, self, world.NameOf(WordArg(call, 0)), std::nullopt};
    return std::nullopt;
}

// Exact, without tolerance. NaN differs from itself under ==, so an expected nan needs the second
// test to be met.
bool SameNumber(float expected, float seen) {
    return expected == seen || (std::isnan(expected) && std::isnan(seen));
}

// The order of the arguments matters: only open parts of `expected` match anything. An expected
// number is not met by an effect seen without one.
bool Matches(const Effect& expected, const Effect& seen) {
    if (expected.kind != seen.kind) return false;
    if (!expected.actor.empty() && expected.actor != seen.actor) return false;
    if (!expected.name.empty() && expected.name != seen.name) return false;
    if (expected.number && !(seen.number && SameNumber(*expected.number, *seen.number)))
        return false;
    return true;
}

bool InPass(const Expectation& expectation, const SeenEffect& seen) {
    return expectation.pass == 0 || expectation.pass == seen.pass;
}

const char* NoneOfTheKind(EffectKind kind) {
    switch (kind) {
    case EffectKind::BlowLands: return "no blow";
    case EffectKind::SkillAdvance: return "no skill advance";
    case EffectKind::UnarmedDamage: return "no unarmedDamage set";
    case EffectKind::SneakMultiplier: return "no sneak multiplier set";
    case EffectKind::AreaKnock: return "no area knock";
    case EffectKind::Loses: return "no actor value lost";
    case EffectKind::PushedAway: return "no push";
    case EffectKind::KnockedBack: return "nobody knocked back";
    case EffectKind::Unequips: return "nothing unequipped";
    case EffectKind::Drops: return "nothing dropped";
    }
    return "nothing";
}

// What was seen instead: the effects of the kind, with their passes when the
// expectation is for any pass.
std::string Got(const Expectation& expectation, const std::vector<const SeenEffect*>& effects) {
    std::string where = expectation.pass ? " in pass " + std::to_string(expectation.pass) : "";
    if (effects.empty()) return NoneOfTheKind(expectation.effect.kind) + where;
    std::string text;
    // With 7 effects the first 5 are listed, then " and 2 more".
    for (size_t i = 0; i < effects.size() && i < effectsShown; ++i) {
        text += (i ? ", " : "") + EffectText(effects[i]->effect);
        if (!expectation.pass) text += " (pass " + std::to_string(effects[i]->pass) + ")";
    }
    if (effects.size() > effectsShown)
        text += " and " + std::to_string(effects.size() - effectsShown) + " more";
    return text + where;
}

}  // namespace

void Observe(const std::vector<Sim::CallRecord>& calls, const Sim::World& world, size_t firstPush,
             int pass, std::vector<SeenEffect>& seen) {
    for (const Sim::CallRecord& call : calls) {
        std::optional<Effect> effect;
        if (call.type == Sim::CallType::Native) {
            effect = NativeEffect(call, world);
        } else if (call.type == Sim::CallType::Console && call.text.rfind(sneakCommand, 0) == 0) {
            // The number starts right after the prefix, whose trailing space belongs to it. A
            // value that does not parse gives no effect.
            if (auto number = ParseFloat(call.text.substr(std::strlen(sneakCommand))))
                effect = Effect{EffectKind::SneakMultiplier, "", "", number};
        }
        if (effect) seen.push_back({pass, std::move(*effect)});
    }
    // Knockbacks come from the world's pushes, since the effect of KnockAreaEffect names no actor.
    // Pushes not marked as area are left out; PushActorAway calls give their own effect above.
    // Starting at `firstPush` keeps earlier passes' pushes from being counted again.
    for (size_t i = firstPush; i < world.pushes.size(); ++i)
        if (world.pushes[i].area)
            seen.push_back(
                {pass, {EffectKind::KnockedBack, world.NameOf(world.pushes[i].actor), "", {}}});
}

std::vector<UnmetExpectation> UnmetExpectations(const Scenario& scenario,
                                                const std::vector<SeenEffect>& seen) {
    std::vector<UnmetExpectation> unmet;
    for (const Expectation& expectation : scenario.expectations) {
        std::vector<const SeenEffect*> matching, ofTheKind;
        for (const SeenEffect& effect : seen) {
            if (!InPass(expectation, effect)) continue;
            // Near misses, kept for the message: the right kind, perhaps with another actor or
            // number.
            if (effect.effect.kind == expectation.effect.kind) ofTheKind.push_back(&effect);
            if (Matches(expectation.effect, effect.effect)) matching.push_back(&effect);
        }
        // Met when a plain expectation has a match (false == false) or a negated one has none
        // (true == true). The two mixed cases go on to the report.
        if (expectation.negated == matching.empty()) continue;
        std::string expected =
            (expectation.pass ? "pass " + std::to_string(expectation.pass) + ": " : std::string()) +
            (expectation.negated ? "no " : "") + expectation.text;
        // A broken "no ..." shows the effects that broke it; a plain one shows those of its kind,
        // none of which matched.
        unmet.push_back(
            {expectation.pass, scenario.file + ":" + std::to_string(expectation.line) +
                                   ": expected " + expected + "; got " +
                                   Got(expectation, expectation.negated ? matching : ofTheKind)});
    }
    return unmet;
}

}  // namespace Stage
