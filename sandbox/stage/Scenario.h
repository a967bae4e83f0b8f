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
};

struct Change {
    ChangeKind kind = ChangeKind::Value;
    std::string name;  // actor value, item ("" for none) or other actor
    float number[3] = {0, 0, 0};
    double condition = 0;  // the value of a condition function
    bool on = true;        // add or remove, yes or no; Value: a maximum given; off for "off"
    int32_t id = 0;        // form id
    int32_t hands[2] = {0, 0};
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
    std::vector<TimedChange> timeline;  // by pass, in file order within a pass

    // The passes to run: as given, or ten past the last change of the timeline.
    int PassesToRun() const;
};

// A problem with a scenario: "FILE:LINE: problem".
struct ScenarioError {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string problem;
    std::string Text() const;
};

}  // namespace Stage
