#include "rules/MainLoop.h"

#include <cstdint>

#include "engine/EngineExports.h"
#include "engine/GameApi.h"
#include "rules/HitEffects.h"
#include "rules/Keyboard.h"
#include "rules/LoopState.h"
#include "rules/Notification.h"
#include "rules/Recalibration.h"
#include "rules/Settings.h"
#include "rules/StruckActor.h"

namespace {

constexpr const char* displayName = "Brawlrune";
constexpr int endOfPassWaitMs = 0;

// One pass: skill and key, recalibration when due, then the blow of this
// pass while in combat. Every pass ends with the one WaitMs(0).
void RunPass(const Settings& settings, LoopState& state) {
    uint32_t player = Game::GetPlayer();
    float oneHandedSkill = Actor::GetActorValue(player, "oneHanded");
    bool calibrateKeyHeld = IsKeyDown(settings.calibrateKey);

    // A skill that is not a number never equals the stored one.
    if (calibrateKeyHeld || !(oneHandedSkill == state.lastOneHandedSkill)) {
        RecalibrateUnarmedDamage(player, oneHandedSkill, settings, state.lastOneHandedSkill,
                                 state.armsmanFraction);
    }
    if (Actor::IsInCombat(player)) {
        uint32_t struck = FindStruckActor(player, state.hitLatched);
        if (struck != 0) ApplyHitEffects(player, struck, settings, state.hitLatched);
    }
    EngineExports.WaitMs(endOfPassWaitMs);
}

}  // namespace

const LoopState* runningLoopState = nullptr;

extern "C" void PluginMain() {
    Settings settings = ReadSettings();
    LoopState state;
    runningLoopState = &state;
    ShowNotification("[%s] active", displayName);
    for (;;) RunPass(settings, state);
}
