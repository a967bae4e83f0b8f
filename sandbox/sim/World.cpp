/*
 * Keeps the actors and items of the simulated world and answers lookups, names and geometry about
 * them. New actors and items draw handles from one shared counter, so a handle given out here
 * belongs to only one of them. Unknown handles yield null, 0 or a printable name instead of
 * failing.
 */
#include "sandbox/sim/World.h"

#include <cmath>

#include "text/Numbers.h"

namespace Sim {

World::World() {
    ActorState& self = actors[defaultPlayerHandle];
    self.handle = defaultPlayerHandle;
    self.name = "player";
}

// Indexing creates a blank actor if `player` names a handle that has none.
ActorState& World::Player() { return actors[player]; }

namespace {

bool HandleInUse(const World& world, uint32_t handle) {
    // The player's handle counts as taken even while no actor is stored under it.
    return handle == world.player || world.actors.count(handle) != 0 ||
           world.itemNames.count(handle) != 0;
}

uint32_t TakeHandle(World& world) {
    while (HandleInUse(world, world.nextHandle)) ++world.nextHandle;
    return world.nextHandle++;
}

double Distance(const ActorState& actor, double x, double y, double z) {
    double dx = double(actor.x) - x;
    double dy = double(actor.y) - y;
    double dz = double(actor.z) - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

ActorState& World::AddActor(const std::string& name) {
    uint32_t handle = TakeHandle(*this);
    ActorState& actor = actors[handle];
    actor.handle = handle;
    actor.name = name;
    return actor;
}

uint32_t World::AddItem(const std::string& name) {
    uint32_t handle = TakeHandle(*this);
    itemNames[handle] = name;
    return handle;
}

ActorState* World::Find(uint32_t handle) {
    auto found = actors.find(handle);
    return found == actors.end() ? nullptr : &found->second;
}

// Tries a named actor, then an item, then the form number, and last the raw handle. An unnamed
// actor at or above `formHandleBase` gets its raw handle, not a form number.
std::string World::NameOf(uint32_t handle) const {
    if (handle == 0) return "none";
    auto actor = actors.find(handle);
    if (actor != actors.end() && !actor->second.name.empty()) return actor->second.name;
    auto item = itemNames.find(handle);
    if (item != itemNames.end()) return item->second;
    if (handle >= formHandleBase && actor == actors.end())
        return "form " + Text::HexWord(handle - formHandleBase);
    return Text::HexWord(handle);
}

uint32_t World::ClosestActor(float x, float y, float z, float radius) const {
    uint32_t best = 0;
    double bestDistance = 0;
    // Handles ascend, so a tie keeps the lower one.
    for (const auto& [handle, actor] : actors) {
        double distance = Distance(actor, x, y, z);
        // Written as a negation so that a NaN distance is skipped too; an actor exactly on the
        // radius counts.
        if (!(distance <= double(radius))) continue;
        if (best == 0 || distance < bestDistance) {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

float World::HeadingAngle(uint32_t self, uint32_t other) const {
    auto from = actors.find(self);
    auto to = actors.find(other);
    if (from == actors.end() || to == actors.end()) return 0;
    double dx = double(to->second.x) - double(from->second.x);
    double dy = double(to->second.y) - double(from->second.y);
    // Bearing: 0 along +y, clockwise, so +x is 90.
    double bearing = std::atan2(dx, dy) * (180.0 / 3.14159265358979323846);
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // bearing -170 with heading 100 gives -270, then 90.
    double angle = std::fmod(bearing - double(from->second.heading), 360.0);
    if (angle <= -180.0) angle += 360.0;
    if (angle > 180.0) angle -= 360.0;
    float result = float(angle);
    // Rounding to single precision may land on -180; the range is (-180, 180].
    if (result <= -180.0f) result = 180.0f;
    return result;
}

}  // namespace Sim
