/*
 * Links the names a scenario uses to handles in the simulated world and writes its statements into
 * the actors' state. SetUpWorld first makes the actors, then runs their statements through
 * ApplyChange, the same function the timeline calls between passes. ApplyChange picks the target
 * by the change's kind, and the other fields take their meaning from it: `on` can be a plain flag,
 * "a maximum was given", or the difference between setting and removing.
 */
#include "sandbox/stage/run/WorldSetup.h"

#include <cmath>

#include "sandbox/stage/scenario/FormNames.h"

namespace Stage {

namespace {

constexpr float startValue = 100.0f;

// Sets current value and maximum alike, before any statement is applied, so a scenario overrides
// only what it names.
void GiveStartValues(Sim::ActorState& actor) {
    for (const char* name : {"health", "stamina"}) {
        actor.values[name] = startValue;
        actor.maxValues[name] = startValue;
    }
}

void SetForm(std::set<int32_t>& forms, const Change& change) {
    if (change.on)
        forms.insert(change.id);
    else
        forms.erase(change.id);
}

// fmod keeps the sign of its input, hence the second step: 450 gives 90, while -90 stays -90 and
// becomes 270.
float Wrapped(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

// The value, and with "of MAX" its maximum.
void SetValue(Sim::ActorState& actor, const Change& change) {
    // The value is not held to the maximum, and without "of MAX" the old maximum stays: "value
    // health 50" on a fresh actor means 50 of 100.
    actor.values[change.name] = change.number[0];
    if (change.on) actor.maxValues[change.name] = change.number[1];
}

// A fixed percentage of the value, or "off": the world works it out again.
void SetPercentage(Sim::ActorState& actor, const Change& change) {
    if (change.on)
        actor.fixedPercentage[change.name] = change.number[0];
    else
        actor.fixedPercentage.erase(change.name);
}

void Place(Sim::ActorState& actor, const Change& change) {
    actor.x = change.number[0];
    actor.y = change.number[1];
    actor.z = change.number[2];
}

void Move(Sim::ActorState& actor, const Change& change) {
    actor.x += change.number[0];
    actor.y += change.number[1];
    actor.z += change.number[2];
}

// A fixed heading angle toward another actor, or "off": the world works it out again.
void SetHeadingTo(Cast& cast, Sim::ActorState& actor, const Change& change) {
    // The angle is stored under the other actor's handle, so it holds toward that one alone. An
    // unknown name changes nothing.
    if (Sim::ActorState* other = cast.Actor(change.name)) {
        if (change.on)
            actor.fixedHeadingAngle[other->handle] = change.number[0];
        else
            actor.fixedHeadingAngle.erase(other->handle);
    }
}

// As the game has it: a rank comes with the perks of every rank below.
void SetArmsmanRank(Sim::ActorState& actor, const Change& change) {
    // Goes through every rank, not just up to the new one, so that a lower rank also takes perks
    // away: going from 3 to 1 keeps the perk of rank 1 and erases those of 2 and 3. Rank 0 erases
    // them all.
    for (int rank = 1; rank <= armsmanTopRank; ++rank) {
        if (rank <= change.rank)
            actor.perks.insert(ArmsmanPerkAddedAt(rank));
        else
            actor.perks.erase(ArmsmanPerkAddedAt(rank));
    }
}

}  // namespace

// Takes over the player the world already has instead of adding one. Entering it under "player"
// lets a scenario's player block find it, so SetUpWorld does not make a second.
Cast::Cast(Sim::World& engineWorld) : world(engineWorld) {
    Sim::ActorState& player = world.Player();
    player.handle = world.player;
    if (player.name.empty()) player.name = "player";
    GiveStartValues(player);
    actors["player"] = world.player;
}

Sim::ActorState& Cast::AddActor(const std::string& name) {
    Sim::ActorState& actor = world.AddActor(name);
    GiveStartValues(actor);
    actors[name] = actor.handle;
    return actor;
}

Sim::ActorState* Cast::Actor(const std::string& name) {
    auto found = actors.find(name);
    // The map holds handles, not pointers, so the state is looked up in the world at each call.
    return found == actors.end() ? nullptr : world.Find(found->second);
}

// One name stands for one item: two actors given "sword" share a handle. The empty name, which the
// parser stores for "none", gives 0 and makes no item.
uint32_t Cast::Item(const std::string& name) {
    if (name.empty()) return 0;
    auto found = items.find(name);
    if (found != items.end()) return found->second;
    uint32_t handle = world.AddItem(name);
    items[name] = handle;
    return handle;
}

void ApplyChange(Cast& cast, Sim::ActorState& actor, const Change& change) {
    switch (change.kind) {
    case ChangeKind::Value: SetValue(actor, change); break;
    case ChangeKind::Percentage: SetPercentage(actor, change); break;
    case ChangeKind::Perk: SetForm(actor.perks, change); break;
    case ChangeKind::Effect: SetForm(actor.effects, change); break;
    case ChangeKind::Keyword: SetForm(actor.wornKeywords, change); break;
    case ChangeKind::Hands:
        actor.itemType[0] = change.hands[0];
        actor.itemType[1] = change.hands[1];
        break;
    case ChangeKind::Weapon: actor.weapon = cast.Item(change.name); break;
    case ChangeKind::LeftWeapon: actor.leftWeapon = cast.Item(change.name); break;
    case ChangeKind::Shield: actor.shield = cast.Item(change.name); break;
    case ChangeKind::Position: Place(actor, change); break;
    case ChangeKind::Move: Move(actor, change); break;
    case ChangeKind::Heading: actor.heading = change.number[0]; break;
    // Only a turn is wrapped: 350 turned by 20 becomes 10, whereas a heading is stored just as
    // written.
    case ChangeKind::Turn: actor.heading = Wrapped(actor.heading + change.number[0]); break;
    case ChangeKind::HeadingTo: SetHeadingTo(cast, actor, change); break;
    case ChangeKind::Combat: actor.inCombat = change.on; break;
    case ChangeKind::Sneaking: actor.sneaking = change.on; break;
    case ChangeKind::WeaponDrawn: actor.weaponDrawn = change.on; break;
    case ChangeKind::AttackState: actor.attackState = change.condition; break;
    case ChangeKind::Blocking: actor.blocking = change.condition; break;
    case ChangeKind::Staggered: actor.staggered = change.condition; break;
    case ChangeKind::PowerAttacking: actor.powerAttacking = change.condition; break;
    case ChangeKind::Armsman: SetArmsmanRank(actor, change); break;
    }
}

void SetUpWorld(const Scenario& scenario, Cast& cast, bool& boolNoise) {
    // Every actor first, so that heading-to can name one described further down.
    for (const ActorSetup& setup : scenario.actors)
        if (!cast.Actor(setup.name)) cast.AddActor(setup.name);
    // Statements are applied in the order written, so a later one wins over an earlier one on the
    // same field. The pointer cannot be missing here, as the loop above added every name not yet
    // known.
    for (const ActorSetup& setup : scenario.actors) {
        Sim::ActorState* actor = cast.Actor(setup.name);
        for (const Change& change : setup.changes) ApplyChange(cast, *actor, change);
    }
    cast.World().missingForms.insert(scenario.missingForms.begin(), scenario.missingForms.end());
    boolNoise = scenario.boolNoise;
}

}  // namespace Stage
