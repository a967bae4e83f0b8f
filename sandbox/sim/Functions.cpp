// The game's script functions and condition functions: what each takes and
// yields, and how each answers from the world or acts on it.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sandbox/sim/Internal.h"

namespace Sim::Internal {

namespace {

// Answers the game's script functions and conditions from a World and applies their effects to it.
// Two tables tie names to handlers; FindFunction and FindCondition search them, and the caller
// runs what they return. Handlers index args and dereference text without checking, so the
// arguments must first be decoded by the kinds in the function's row. Every function answer is one
// 32-bit word, with floats passed as their bit pattern through Bits. An actor the World does not
// know generally gives 0 or no change.
uint32_t Bits(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The form id behind a form handle; -1 (no such form) for anything else.
int64_t FormIdOf(uint32_t handle) {
    // Without this test the unsigned subtraction would wrap, and a small handle would look like a
    // huge form id.
    if (handle < formHandleBase) return -1;
    return int64_t(handle - formHandleBase);
}

bool HasForm(const std::set<int32_t>& forms, uint32_t handle) {
    int64_t id = FormIdOf(handle);
    // The set is keyed by int32_t, so a larger id is refused before the cast could turn it into a
    // negative key. Handle formHandleBase + 0x58210 is looked up as id 360976.
    return id >= 0 && id <= INT32_MAX && forms.count(int32_t(id)) != 0;
}

float ValueOf(const ActorState& actor, const std::string& name) {
    auto found = actor.values.find(name);
    // A value never set reads as 0, and reading it adds no entry to the map.
    return found == actor.values.end() ? 0.0f : found->second;
}

// Moves `actor` `distance` units away from `from` in the horizontal plane; an
// actor standing on `from`'s spot goes the way `from` faces.
void MoveAway(World& world, const ActorState& from, ActorState& actor, float distance, bool area) {
    double dx = double(actor.x) - double(from.x);
    double dy = double(actor.y) - double(from.y);
    double length = std::sqrt(dx * dx + dy * dy);
    // On the same spot there is no direction to normalise, and dividing by the length would divide
    // by zero.
    if (length == 0) {
        double heading = double(from.heading) * (3.14159265358979323846 / 180.0);
        // Sine goes to x and cosine to y because heading 0 points along +y and 90 along +x.
        dx = std::sin(heading);
        dy = std::cos(heading);
        length = 1;
    }
    // The offset is scaled to length 1, then to distance. From (0, 0), an actor at (3, 4) pushed
    // by 10 has length 5, moves by (6, 8) and ends at (9, 12). Its z stays as it was.
    actor.x = float(double(actor.x) + dx / length * double(distance));
    actor.y = float(double(actor.y) + dy / length * double(distance));
    world.pushes.push_back({from.handle, actor.handle, distance, area});
}

// An item held in several slots is cleared from each of them; slots holding something else are
// left alone.
void ClearSlots(ActorState& actor, uint32_t item) {
    if (item == 0) return;
    if (actor.weapon == item) actor.weapon = 0;
    if (actor.leftWeapon == item) actor.leftWeapon = 0;
    if (actor.shield == item) actor.shield = 0;
}

// Game

uint32_t GetPlayer(World& world, uint32_t, const Arg*) { return world.player; }

uint32_t GetForm(World& world, uint32_t, const Arg* args) {
    int32_t id = int32_t(args[0].word);
    // Every id counts as an existing form unless it is listed as missing, so a scenario has to
    // name only the forms that should not be found.
    if (world.missingForms.count(id)) return 0;
    return formHandleBase + args[0].word;
}

uint32_t FindClosestActor(World& world, uint32_t, const Arg* args) {
    float x = args[0].number, y = args[1].number, z = args[2].number, r = args[3].number;
    // When set, this function replaces the search altogether, and its answer is passed on
    // unchecked.
    if (world.fixedClosestActor) return world.fixedClosestActor(x, y, z, r);
    return world.ClosestActor(x, y, z, r);
}

uint32_t AdvanceSkill(World& world, uint32_t, const Arg* args) {
    if (ActorState* player = world.Find(world.player)) {
        // The amount is added straight to the player's value, starting from 0 if the skill has no
        // entry: 20 advanced by 5 becomes 25.
        float& value = player->values[*args[0].text];
        value = value + args[1].number;
    }
    return 0;
}

// Debug

uint32_t Notification(World&, uint32_t, const Arg*) { return 0; }

// Actor

uint32_t GetActorValue(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    // The plain 0 for an unknown actor is also the bit pattern of 0.0f, so the caller reads it as
    // the float 0.
    return actor ? Bits(ValueOf(*actor, *args[0].text)) : 0;
}

uint32_t GetActorValuePercentage(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    if (!actor) return 0;
    const std::string& name = *args[0].text;
    auto fixed = actor->fixedPercentage.find(name);
    // A fixed percentage wins over the computed one, whatever the actor's value and maximum are.
    if (fixed != actor->fixedPercentage.end()) return Bits(fixed->second);
    auto max = actor->maxValues.find(name);
    float maximum = max == actor->maxValues.end() ? 100.0f : max->second;
    // The answer is a fraction, not a number out of 100: a value of 50 with no maximum set is
    // divided by the default 100 and gives 0.5.
    return Bits(ValueOf(*actor, name) / maximum);
}

uint32_t SetActorValue(World& world, uint32_t self, const Arg* args) {
    if (ActorState* actor = world.Find(self)) actor->values[*args[0].text] = args[1].number;
    return 0;
}

uint32_t DamageActorValue(World& world, uint32_t self, const Arg* args) {
    if (ActorState* actor = world.Find(self)) {
        float& value = actor->values[*args[0].text];
        // There is no floor at 0: a value of 10 damaged by 25 becomes -15.
        value = value - args[1].number;
    }
    return 0;
}

uint32_t HasPerk(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    // An unknown actor is tested first, so it has no perk and its set is never touched. The bool
    // becomes a word of exactly 0 or 1.
    return actor && HasForm(actor->perks, args[0].word);
}

uint32_t HasMagicEffect(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    return actor && HasForm(actor->effects, args[0].word);
}

uint32_t WornHasKeyword(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    return actor && HasForm(actor->wornKeywords, args[0].word);
}

uint32_t IsInCombat(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor && actor->inCombat;
}

uint32_t IsSneaking(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor && actor->sneaking;
}

uint32_t IsWeaponDrawn(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor && actor->weaponDrawn;
}

uint32_t GetEquippedItemType(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    int32_t hand = int32_t(args[0].word);
    // The hand is used as an index into itemType, so it is read as signed and anything but 0 or 1
    // is turned away with 0.
    if (!actor || hand < 0 || hand > 1) return 0;
    return uint32_t(actor->itemType[hand]);
}

uint32_t GetEquippedWeapon(World& world, uint32_t self, const Arg* args) {
    const ActorState* actor = world.Find(self);
    if (!actor) return 0;
    // Any nonzero word selects the left hand, not only 1.
    return args[0].word ? actor->leftWeapon : actor->weapon;
}

uint32_t GetEquippedShield(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor ? actor->shield : 0;
}

uint32_t UnequipItem(World& world, uint32_t self, const Arg* args) {
    // Only the item matters here; the two bool arguments have no effect on the answer or the
    // World.
    if (ActorState* actor = world.Find(self)) ClearSlots(*actor, args[0].word);
    return 0;
}

// ObjectReference

uint32_t GetPositionX(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor ? Bits(actor->x) : 0;
}

uint32_t GetPositionY(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor ? Bits(actor->y) : 0;
}

uint32_t GetPositionZ(World& world, uint32_t self, const Arg*) {
    const ActorState* actor = world.Find(self);
    return actor ? Bits(actor->z) : 0;
}

uint32_t GetHeadingAngle(World& world, uint32_t self, const Arg* args) {
    uint32_t other = args[0].word;
    if (const ActorState* actor = world.Find(self)) {
        // The angle is looked for from the most specific source to the least: one fixed on this
        // actor for this target, then the World's own function, then the World's HeadingAngle. An
        // unknown self skips only the first step.
        auto fixed = actor->fixedHeadingAngle.find(other);
        if (fixed != actor->fixedHeadingAngle.end()) return Bits(fixed->second);
    }
    if (world.fixedHeadingAngle) return Bits(world.fixedHeadingAngle(self, other));
    return Bits(world.HeadingAngle(self, other));
}

uint32_t PushActorAway(World& world, uint32_t self, const Arg* args) {
    const ActorState* from = world.Find(self);
    ActorState* actor = world.Find(args[0].word);
    // Both actors must be known; otherwise nobody moves and no push is recorded.
    if (from && actor) MoveAway(world, *from, *actor, args[1].number, false);
    return 0;
}

uint32_t KnockAreaEffect(World& world, uint32_t self, const Arg* args) {
    const ActorState* from = world.Find(self);
    if (!from) return 0;
    float magnitude = args[0].number, radius = args[1].number;
    for (auto& [handle, actor] : world.actors) {
        // The actor at the centre is at distance 0 and so always within a radius of 0 or more.
        // Pushing it would also move the point from which the remaining actors are measured and
        // pushed.
        if (handle == self) continue;
        double dx = double(actor.x) - double(from->x);
        double dy = double(actor.y) - double(from->y);
        double dz = double(actor.z) - double(from->z);
        // Height counts towards the radius, though MoveAway then pushes only horizontally. An
        // actor exactly on the edge is included, and each one hit moves by the full magnitude
        // however far away it stands.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= double(radius))
            MoveAway(world, *from, actor, magnitude, true);
    }
    return 0;
}

uint32_t DropObject(World& world, uint32_t self, const Arg* args) {
    ActorState* actor = world.Find(self);
    uint32_t item = args[0].word;
    // Nothing is recorded for an unknown actor or for item 0, so droppedItems never receives a 0
    // here.
    if (!actor || item == 0) return 0;
    ClearSlots(*actor, item);
    // The item is listed even if it was in none of the actor's slots, and once per call, since the
    // count argument is not used.
    world.droppedItems.push_back(item);
    return 0;
}

using K = ArgKind;
using R = ResultKind;

// Each row gives class, function, argument count, argument kinds, result kind and handler. The
// count leaves out self and must match the kinds listed, as FunctionKinds copies exactly that
// many. A new function needs its kinds in the order in which its handler indexes args.
const FunctionInfo functions[] = {
    {"Game", "GetPlayer", 0, {}, R::Handle, GetPlayer},
    {"Game", "GetForm", 1, {K::Int}, R::Handle, GetForm},
    {"Game",
     "FindClosestActor",
     4,
     {K::Float, K::Float, K::Float, K::Float},
     R::Handle,
     FindClosestActor},
    {"Game", "AdvanceSkill", 2, {K::String, K::Float}, R::None, AdvanceSkill},
    {"Debug", "Notification", 1, {K::String}, R::None, Notification},
    {"Actor", "GetActorValue", 1, {K::String}, R::Float, GetActorValue},
    {"Actor", "GetActorValuePercentage", 1, {K::String}, R::Float, GetActorValuePercentage},
    {"Actor", "SetActorValue", 2, {K::String, K::Float}, R::None, SetActorValue},
    {"Actor", "DamageActorValue", 2, {K::String, K::Float}, R::None, DamageActorValue},
    {"Actor", "HasPerk", 1, {K::Handle}, R::Bool, HasPerk},
    {"Actor", "HasMagicEffect", 1, {K::Handle}, R::Bool, HasMagicEffect},
    {"Actor", "WornHasKeyword", 1, {K::Handle}, R::Bool, WornHasKeyword},
    {"Actor", "IsInCombat", 0, {}, R::Bool, IsInCombat},
    {"Actor", "IsSneaking", 0, {}, R::Bool, IsSneaking},
    {"Actor", "IsWeaponDrawn", 0, {}, R::Bool, IsWeaponDrawn},
    {"Actor", "GetEquippedItemType", 1, {K::Int}, R::Int, GetEquippedItemType},
    {"Actor", "GetEquippedWeapon", 1, {K::Bool}, R::Handle, GetEquippedWeapon},
    {"Actor", "GetEquippedShield", 0, {}, R::Handle, GetEquippedShield},
    {"Actor", "UnequipItem", 3, {K::Handle, K::Bool, K::Bool}, R::None, UnequipItem},
    {"ObjectReference", "GetPositionX", 0, {}, R::Float, GetPositionX},
    {"ObjectReference", "GetPositionY", 0, {}, R::Float, GetPositionY},
    {"ObjectReference", "GetPositionZ", 0, {}, R::Float, GetPositionZ},
    {"ObjectReference", "GetHeadingAngle", 1, {K::Handle}, R::Float, GetHeadingAngle},
    {"ObjectReference", "PushActorAway", 2, {K::Handle, K::Float}, R::None, PushActorAway},
    {"ObjectReference", "KnockAreaEffect", 2, {K::Float, K::Float}, R::None, KnockAreaEffect},
    {"ObjectReference", "DropObject", 2, {K::Handle, K::Int}, R::None, DropObject},
};

struct Condition {
    const char* name;
    ConditionHandler handler;
};

// These handlers take the actor itself, not a handle, so the caller has to find the actor before
// it can ask one.
const Condition conditions[] = {
    {"GetAttackState", [](const ActorState& a) { return a.attackState; }},
    {"IsBlocking", [](const ActorState& a) { return a.blocking; }},
    {"IsStaggered", [](const ActorState& a) { return a.staggered; }},
    {"IsPowerAttacking", [](const ActorState& a) { return a.powerAttacking; }},
};

}  // namespace

// Names match exactly, including case, and a null name finds nothing. The result points into the
// static table, so it stays valid and is not the caller's to free.
const FunctionInfo* FindFunction(const char* className, const char* functionName) {
    if (!className || !functionName) return nullptr;
    for (const FunctionInfo& function : functions)
        if (std::strcmp(function.functionName, functionName) == 0 &&
            std::strcmp(function.className, className) == 0)
            return &function;
    return nullptr;
}

ConditionHandler FindCondition(const char* conditionName) {
    if (!conditionName) return nullptr;
    for (const Condition& condition : conditions)
        if (std::strcmp(condition.name, conditionName) == 0) return condition.handler;
    return nullptr;
}

// False means the command was not in the accepted form and the World is unchanged. "setgs fSpeed
// 1.5" gives the name "fSpeed" and the value "1.5".
bool RunConsoleCommand(World& world, const std::string& command) {
    // "setgs NAME VALUE", single spaces, nothing more.
    const std::string prefix = "setgs ";
    if (command.compare(0, prefix.size(), prefix) != 0) return false;
    std::string rest = command.substr(prefix.size());
    size_t space = rest.find(' ');
    // A space at position 0 means two spaces after "setgs", which would leave an empty name.
    if (space == std::string::npos || space == 0) return false;
    std::string name = rest.substr(0, space);
    std::string value = rest.substr(space + 1);
    // The value is everything after the first space, so a further space in it means a double
    // space, a trailing one or an extra word.
    if (value.empty() || value.find(' ') != std::string::npos) return false;
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end at the x. Text that
    // is no number leaves end at its start, which is not the terminator because empty values were
    // turned away above.
    if (*end != '\0') return false;
    // The text is stored as typed, not as the parsed number, so "1.50" stays "1.50". Setting the
    // same name again replaces the earlier value.
    world.gameSettings[name] = value;
    return true;
}

}  // namespace Sim::Internal
