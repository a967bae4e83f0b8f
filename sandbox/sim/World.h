// The simulated game world that the stand-in engine answers from and acts on.
// Plain data, so tests and scenarios can set it up and look at it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Sim {

// Game.GetForm(id) answers formHandleBase + id for every id not in World::missingForms.
// Perks, magic effects and keywords are kept by form id.
constexpr uint32_t formHandleBase = 0x40000000u;
// The player's handle in a fresh world; other actors and items get handles from the world.
constexpr uint32_t defaultPlayerHandle = 0x00000014u;

struct ActorState {
    uint32_t handle = 0;
    std::string name;
    std::map<std::string, float> values;  // current actor values: "health", "stamina", ...
    std::map<std::string, float>
        maxValues;  // GetActorValuePercentage = value / max (max absent: 100)
    std::map<std::string, float> fixedPercentage;  // a fixed GetActorValuePercentage, NaN allowed
    std::set<int32_t> perks;                       // form ids
    std::set<int32_t> effects;                     // form ids
    std::set<int32_t> wornKeywords;                // form ids
    int32_t itemType[2] = {0, 0};                  // GetEquippedItemType for hand 0 and 1
    uint32_t weapon = 0;                           // GetEquippedWeapon(false)
    uint32_t leftWeapon = 0;                       // GetEquippedWeapon(true)
    uint32_t shield = 0;                           // GetEquippedShield
    float x = 0, y = 0, z = 0;
    float heading = 0;  // degrees; 0 faces +y, 90 faces +x
    std::map<uint32_t, float>
        fixedHeadingAngle;  // GetHeadingAngle(self=this, other) fixed, NaN allowed
    bool inCombat = false;
    bool sneaking = false;
    bool weaponDrawn = false;
    double attackState = 0;  // condition functions, NaN allowed
    double blocking = 0;
    double staggered = 0;
    double powerAttacking = 0;
};

// One knock-back that PushActorAway or KnockAreaEffect applied, in call order.
struct Push {
    uint32_t from = 0;   // the self of the call
    uint32_t actor = 0;  // the actor moved
    float distance = 0;  // units moved
    bool area = false;   // KnockAreaEffect rather than PushActorAway
};

struct World {
    uint32_t player = defaultPlayerHandle;
    std::map<uint32_t, ActorState> actors;            // by handle; the player is one of them
    std::map<uint32_t, std::string> itemNames;        // weapons and shields by handle
    std::set<int32_t> missingForms;                   // GetForm yields 0 for these ids
    std::map<std::string, std::string> gameSettings;  // set by "setgs NAME VALUE"
    std::vector<uint32_t> droppedItems;               // items lying in the world
    uint64_t clockMs = 0;                             // advanced by WaitMs
    std::vector<Push> pushes;                         // every knock-back applied
    uint32_t nextHandle = 0x00000100u;                // AddActor and AddItem take handles from here
    // Test hooks: when set they answer instead of the geometry.
    std::function<uint32_t(float x, float y, float z, float radius)> fixedClosestActor;
    std::function<float(uint32_t self, uint32_t other)> fixedHeadingAngle;

    // A fresh world holds the player alone, at the origin, facing +y.
    World();
    ActorState& Player();
    ActorState& AddActor(const std::string& name);  // a new actor with the next free handle
    uint32_t AddItem(const std::string& name);      // a new weapon or shield handle
    ActorState* Find(uint32_t handle);              // nullptr for an unknown handle
    std::string NameOf(uint32_t handle) const;      // actor, item or form, for traces

    // The geometry the game functions answer with. These are the plain geometry;
    // Game.FindClosestActor and ObjectReference.GetHeadingAngle consult the fixed
    // hooks above (and ActorState::fixedHeadingAngle) first.
    uint32_t ClosestActor(float x, float y, float z, float radius) const;
    float HeadingAngle(uint32_t self, uint32_t other) const;  // (-180, 180]
};

}  // namespace Sim
