// A scenario as read from its file: the settings, the world at the start and
// the timeline of changes. Plain data; nothing here touches the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Stage {

// One statement about an actor, in a player/actor block or on the timeline.
enum class ChangeKind {
    Value,           // value NAME NUMBER [of MAX]; skill NUMBER
    Percentage,      // percentage NAME NUMBER|off
    Perk,            // [no] perk ID
    Effect,          // [no] effect ID
    Keyword,         // [no] keyword ID
    Hands,           // hands CODE CODE
    Weapon,          // weapon ITEM|none
    LeftWeapon,      // left-weapon ITEM|none
    Shield,          // shield ITEM|none
    Position,        // position X Y Z
    Move,            // move DX DY [DZ]
    Heading,         // heading DEGREES
    Turn,            // turn DEGREES
    HeadingTo,       // heading-to ACTOR DEGREES|off
    Combat,          // combat yes|no
    Sneaking,        // sneaking yes|no
    WeaponDrawn,     // weapon-drawn yes|no
    AttackState,     // attack-state NUMBER
    Blocking,        // blocking NUMBER|yes|no
    Staggered,       // staggered NUMBER|yes|no
    PowerAttacking,  // power-attacking NUMBER|yes|no
    Armsman,         // armsman RANK: the perks of ranks 1 to RANK, and none above
};

struct Change {
    ChangeKind kind = ChangeKind::Value;
    std::string name;  // actor value, item ("" for none) or other actor
    float number[3] = {0, 0, 0};
    double condition = 0;  // the value of a condition function
    bool on = true;        // add or remove, yes or no; Value: a maximum given; off for "off"
    int32_t id = 0;        // form id
    int32_t hands[2] = {0, 0};
    int32_t rank = 0;  // Armsman
    std::string text;  // the statement as written, for the trace
    int line = 0;
};

struct ActorSetup {
    std::string name;  // "player" for the player
    int line = 0;
    std::vector<Change> changes;
};

// A change that the timeline makes before pass `pass` runs.
struct TimedChange {
    int pass = 1;
    int line = 0;
    std::string actor;     // empty: the calibrate key
    bool keyHeld = false;  // the calibrate key: held or released
    Change change;
    std::string text;  // "player attack-state 3", "calibrate-key held"
};

// What a scenario expects the plugin to do, and what the sandbox sees it do.
enum class EffectKind {
    BlowLands,        // blow lands [on ACTOR]
    SkillAdvance,     // skill advances [by NUMBER]
    UnarmedDamage,    // unarmedDamage [NUMBER]
    SneakMultiplier,  // sneak multiplier [NUMBER]
    AreaKnock,        // area knock
    Loses,            // ACTOR loses [NUMBER] VALUE
    PushedAway,       // ACTOR pushed away [with force NUMBER]
    KnockedBack,      // ACTOR knocked back: reached by an area knock
    Unequips,         // ACTOR unequips [ITEM]
    Drops,            // ACTOR drops [ITEM]
};

// One effect: as expected (empty parts match anything) or as seen in a pass.
struct Effect {
    EffectKind kind = EffectKind::BlowLands;
    std::string actor;  // "" for any actor, and for the effects that name none
    std::string name;   // the actor value lost, or the item; "" for any
    std::optional<float> number;
};

struct Expectation {
    int line = 0;
    int pass = 0;          // 0: in any pass of the run
    bool negated = false;  // "no ...": in no pass (of those meant)
    Effect effect;
    std::string text;  // as written, without "no"
};

struct Setting {
    std::string key;
    int32_t value = 0;
    int line = 0;
};

struct Scenario {
    std::string file;
    int passes = 0;                 // 0: not given
    std::vector<Setting> settings;  // in file order
    bool hasSettings = false;
    std::optional<std::string> iniFile;  // as resolved against the scenario's folder
    int iniLine = 0;
    std::vector<ActorSetup> actors;  // the player first
    std::set<int32_t> missingForms;
    bool boolNoise = false;
    std::vector<TimedChange> timeline;      // by pass, in file order within a pass
    std::vector<Expectation> expectations;  // in file order

    // The passes to run: as given, or ten past the last pass that the
    // timeline or an expectation names.
    int PassesToRun() const;
};

struct ScenarioProblem {
    int line = 0;
    std::string problem;
};

// The problems with a scenario, the first of them in `line` and `problem`,
// each one "FILE:LINE: problem" in the text.
struct ScenarioError {
    ScenarioError() = default;
    ScenarioError(std::string inFile, int atLine, std::string what)
        : file(std::move(inFile)), line(atLine), problem(std::move(what)) {}

    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string problem;
    std::vector<ScenarioProblem> more;  // the problems after the first, in line order
    int untold = 0;                     // problems beyond those kept
    // One line for each problem, without a final line end.
    std::string Text() const;
};

}  // namespace Stage
