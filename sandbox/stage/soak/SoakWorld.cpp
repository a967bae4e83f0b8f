#include "sandbox/stage/soak/SoakWorld.h"

#include <cmath>

#include "rules/BlowGeometry.h"
#include "rules/GameForms.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/scenario/FormNames.h"
#include "text/Numbers.h"

namespace Stage {

namespace {

// The forms the plugin asks about: the sneak-attack perk, the armsman perks,
// the racial effect and the exemption keyword.
const std::string perks[] = {FormDigits(sneakAttackPerk),    FormDigits(armsmanGatePerk),
                             FormDigits(armsmanWeight4Perk), FormDigits(armsmanWeight3Perk),
                             FormDigits(armsmanWeight2Perk), FormDigits(armsmanWeight1Perk)};
const std::string effect = FormDigits(racialClawsEffect);
const std::string exemption = FormDigits(exemptionKeyword);

// A number as a scenario writes it, read back as the same single.
std::string Figure(float value) { return Text::ShortestText(value); }

// The angles at which the foe sees the player that the rules tell apart: the
// edges of the heading window and of the side and rear windows, each way.
const std::string headingEdge = Figure(headingWindow), headingEdgeLeft = Figure(-headingWindow);
const std::string sideEdge = Figure(sideWindow), sideEdgeLeft = Figure(-sideWindow);
const std::string rearEdge = Figure(rearWindow), rearEdgeLeft = Figure(-rearWindow);
// Just beyond the rear edge, as a scenario writes it.
const std::string beyondRearEdge = Figure(rearWindow + 0.5f);

// The key code: none, F7, F7 with bits above the low 8, or a letter.
int RandomKeyCode(Random& random) { return random.Pick({0, 118, 368, 65}); }

// A value around the shipped one: from below zero (a move open from the
// start, a damage that falls) to well above it (a move never open, a bonus
// above 100 percent), the same rule for every key.
int RandomSetting(Random& random, const SettingKey& key) {
    if (key.use == SettingUse::KeyCode) return RandomKeyCode(random);
    int32_t size = key.shipped < 0 ? -key.shipped : key.shipped;
    // A key shipped as 20 gets -50 to 70. The added 10 keeps a key shipped as 0 moving too, from
    // -10 to 10.
    return random.Between(-(2 * size + 10), 3 * size + 10);
}

}  // namespace

std::string SoakWorld::NearProbe() {
    // Around one of the four probe centres, probeOffset from the player along x
    // or y, or somewhere out of reach.
    if (random.Chance(20))
        return Figure(random.Real(-500, 500)) + " " + Figure(random.Real(-500, 500)) + " 0";
    constexpr float offset = float(probeOffset);
    static const float centres[4][2] = {{offset, 0}, {-offset, 0}, {0, offset}, {0, -offset}};
    const float* centre = centres[random.Below(4)];
    return Figure(centre[0] + random.Real(-70, 70)) + " " +
           Figure(centre[1] + random.Real(-70, 70)) + " " + Figure(random.Real(-10, 10));
}

// Ahead of the player, within about 20 degrees of its facing, where a blow can land.
std::string SoakWorld::InFront(const Sim::World& world) {
    auto found = world.actors.find(world.player);
    // Without a player, or with a nan heading, there is no direction to work from, and the sums
    // below would put nan in the position.
    if (found == world.actors.end() || std::isnan(found->second.heading)) return NearProbe();
    const Sim::ActorState& player = found->second;
    double bearing =
        double(player.heading + random.Real(-20, 20)) * (3.14159265358979323846 / 180.0);
    double distance = double(random.Real(40, 100));
    // Heading 0 points along +y and grows towards +x, hence sine for x and cosine for y: at
    // heading 90 with no offset, a distance of 40 adds 40 to x and nothing to y.
    float x = float(double(player.x) + distance * std::sin(bearing));
    float y = float(double(player.y) + distance * std::cos(bearing));
    return Figure(x) + " " + Figure(y) + " " + Figure(player.z);
}

std::string SoakWorld::ScenarioText() {
    Random& r = random;
    std::string text = "settings\n";
    auto setting = [&](const char* key, int value) {
        text += std::string("  ") + key + " " + std::to_string(value) + "\n";
    };
    for (const SettingKey& key : settingKeys) setting(key.name, RandomSetting(r, key));

    text += "player\n";
    text += "  skill " + (r.Chance(10) ? std::string("nan") : Figure(r.Real(0, 100))) + "\n";
    text += "  value stamina " + (r.Chance(10) ? std::string("0") : Figure(r.Real(0, 100))) +
            " of 100\n";
    for (const std::string& perk : perks)
        if (r.Chance(50)) text += "  perk " + perk + "\n";
    if (r.Chance(50)) text += std::string("  effect ") + effect + "\n";
    if (r.Chance(10)) text += std::string("  keyword ") + exemption + "\n";
    text += "  hands " + std::to_string(r.Pick({0, 0, 0, 0, 0, 8, 9, 10, 11, 1, 7, 12, -1})) + " " +
            std::to_string(r.Pick({0, 0, 0, 0, 0, 8, 9, 10, 11, 1, 7, 12, -1})) + "\n";
    text += "  heading " + Figure(r.Real(0, 359)) + "\n";
    text += std::string("  combat ") + (r.Chance(80) ? "yes" : "no") + "\n";
    text += std::string("  sneaking ") + (r.Chance(30) ? "yes" : "no") + "\n";
    text += std::string("  power-attacking ") + r.Pick({"0", "0", "1", "nan"}) + "\n";

    foes = r.Between(0, 4);
    for (int i = 1; i <= foes; ++i) {
        std::string name = "foe-" + std::to_string(i);
        text += "actor " + name + "\n";
        text += "  position " + NearProbe() + "\n";
        text += "  heading " + Figure(r.Real(0, 359)) + "\n";
        text += "  value health " + (r.Chance(10) ? std::string("0") : Figure(r.Real(0, 100))) +
                " of 100\n";
        if (r.Chance(10)) text += "  percentage health nan\n";
        if (r.Chance(70)) text += "  weapon sword-" + std::to_string(i) + "\n";
        if (r.Chance(30)) text += "  left-weapon dagger-" + std::to_string(i) + "\n";
        if (r.Chance(50)) text += "  shield shield-" + std::to_string(i) + "\n";
        text += std::string("  weapon-drawn ") + (r.Chance(70) ? "yes" : "no") + "\n";
        text += std::string("  blocking ") + r.Pick({"0", "0", "1", "nan"}) + "\n";
        text += std::string("  staggered ") + r.Pick({"0", "0", "1", "nan"}) + "\n";
        if (r.Chance(20))
            text += std::string("  heading-to player ") +
                    r.Pick({headingEdge, headingEdgeLeft, sideEdge, sideEdgeLeft, rearEdge,
                            rearEdgeLeft, std::string("nan"), std::string("180")}) +
                    "\n";
    }
    if (r.Chance(10))
        text +=
            std::string("missing-form ") + r.Pick({perks[0], perks[1], effect, exemption}) + "\n";
    text += std::string("bool-noise ") + (r.Chance(50) ? "yes" : "no") + "\n";
    return text;
}

std::string SoakWorld::PlayerChange(const Sim::World& world) {
    Random& r = random;
    switch (r.Below(12)) {
    case 0:
    case 1:
    case 2:
        // Three of the 12 cases lead here and a third of the entries are 3, so about 1 player
        // change in 12 sets exactly 3 this way; 2.99 and 3.01 lie just beside it.
        return std::string("player attack-state ") +
               r.Pick({"3", "3", "3", "0", "0", "2.99", "3.01", "4", "nan"});
    case 3: return std::string("player power-attacking ") + r.Pick({"0", "1", "nan"});
    case 4: {
        // A new skill, one that differs in its last bit only, or no number.
        auto found = world.actors.find(world.player);
        float skill = found == world.actors.end() ? 0.0f
                      : found->second.values.count("oneHanded")
                          ? found->second.values.at("oneHanded")
                          : 0.0f;
        int pick = r.Below(8);
        // Picks 0 and 2 need a real number to start from; with a nan skill they fall through to a
        // fresh random one.
        if (pick == 0 && !std::isnan(skill))
            return "player skill " + Figure(std::nextafter(skill, 1000.0f));
        if (pick == 1) return "player skill nan";
        if (pick == 2 && !std::isnan(skill)) return "player skill " + Figure(skill);
        return "player skill " + Figure(r.Real(0, 100));
    }
    case 5: return std::string("player combat ") + (r.Chance(70) ? "yes" : "no");
    case 6: return std::string("player sneaking ") + (r.Chance(40) ? "yes" : "no");
    case 7:
        return "player hands " + std::to_string(r.Pick({0, 0, 0, 0, 8, 9, 10, 11, 1, 7, 12, -1})) +
               " " + std::to_string(r.Pick({0, 0, 0, 0, 8, 9, 10, 11, 1, 7, 12, -1}));
    case 8:
        return "player value stamina " +
               (r.Chance(20) ? std::string("0") : Figure(r.Real(-5, 100)));
    case 9:
        return r.Chance(50) ? "player heading " + Figure(r.Real(0, 359))
                            : "player turn " + Figure(r.Real(-45, 45));
    case 10: {
        // The bound 6 is the length of perks and must change with it. The kind word is worked out
        // from the form drawn, so the two cannot disagree.
        std::string form = r.Chance(30) ? (r.Chance(50) ? exemption : effect) : perks[r.Below(6)];
        std::string kind = form == exemption ? "keyword " : form == effect ? "effect " : "perk ";
        return std::string("player ") + (r.Chance(50) ? "no " : "") + kind + form;
    }
    default:
        if (foes == 0) return "player attack-state 3";
        return "player heading-to " + Foe() + " " +
               r.Pick({"22.99", "23", "-23", "nan", "0", "off"});
    }
}

std::string SoakWorld::FoeChange(const Sim::World& world) {
    Random& r = random;
    std::string foe = Foe();
    switch (r.Below(8)) {
    case 0: return foe + " position " + (r.Chance(25) ? NearProbe() : InFront(world));
    case 1: return foe + " heading " + Figure(r.Real(0, 359));
    case 2: return foe + " position " + InFront(world);
    case 3:
        return foe + " heading-to player " +
               r.Pick({headingEdge, headingEdgeLeft, sideEdge, sideEdgeLeft, rearEdge, rearEdgeLeft,
                       beyondRearEdge, std::string("nan"), std::string("off"), std::string("off")});
    case 4:
        if (r.Chance(30)) return foe + " percentage health " + r.Pick({"nan", "0.5", "0", "off"});
        return foe + " value health " + (r.Chance(20) ? std::string("0") : Figure(r.Real(0, 100)));
    case 5: return foe + (r.Chance(50) ? " blocking " : " staggered ") + r.Pick({"0", "1", "nan"});
    case 6: return foe + " weapon-drawn " + (r.Chance(70) ? "yes" : "no");
    default: {
        std::string slot = r.Pick({"weapon sword-", "left-weapon dagger-", "shield shield-"});
        if (r.Chance(20)) return foe + " " + slot.substr(0, slot.find(' ')) + " none";
        return foe + " " + slot + std::to_string(r.Between(1, 3));
    }
    }
}

std::vector<std::string> SoakWorld::NextChanges(const Sim::World& world, bool keyUsable) {
    std::vector<std::string> changes;
    // Now and then a swing at a foe just stepped in front, so that blows land often.
    if (random.Chance(8)) {
        // The foe's step is listed before the swing because the changes are applied in order.
        if (foes > 0 && random.Chance(70)) changes.push_back(Foe() + " position " + InFront(world));
        changes.push_back("player attack-state 3");
    }
    // About 55 percent of passes get no change at all: 0.92 without a swing times 0.60 without the
    // rest.
    if (!random.Chance(40)) return changes;
    for (int count = random.Between(1, 3); count > 0; --count) {
        // Pick 0 is the key, 1 to 5 the player and 6 to 9 a foe. Without a usable key 0 falls to
        // the player, and without foes everything but the key does.
        int pick = random.Below(10);
        if (pick == 0 && keyUsable)
            changes.push_back(random.Chance(30) ? "calibrate-key held" : "calibrate-key released");
        else if (pick < 6 || foes == 0)
            changes.push_back(PlayerChange(world));
        else
            changes.push_back(FoeChange(world));
    }
    return changes;
}

}  // namespace Stage
