// The game's forms the rules test, by identifier, and the Armsman perk's
// ranks. Each form is fetched with Game.GetForm right before its test. The
// sandbox's names, charts and tables and the install check take them from
// here.
#pragma once

#include <cstdint>
#include <iterator>

// With it, and unarmedBackstab 1, sneak attacks with fists deal six times the damage.
constexpr int32_t sneakAttackPerk = 0x00058210;
// The Armsman perk's first rank: the other rank perks count only with it.
constexpr int32_t armsmanGatePerk = 0x00079343;
// The Armsman rank perks, each named by its weight: how many times the
// per-rank bonus it adds to the first rank's.
constexpr int32_t armsmanWeight4Perk = 0x000BABE4;
constexpr int32_t armsmanWeight3Perk = 0x00079345;
constexpr int32_t armsmanWeight2Perk = 0x00079344;
constexpr int32_t armsmanWeight1Perk = 0x00079342;
// The Khajit claws: the damage start is 12 lower and KhajitBonus higher.
constexpr int32_t racialClawsEffect = 0x0010C4E7;
// Worn, it turns the special moves off.
constexpr int32_t exemptionKeyword = 0x0006BBD2;

struct ArmsmanRankPerk {
    int32_t form;
    int weight;
};

// In the order the recalibration tests them: the first held counts.
inline constexpr ArmsmanRankPerk armsmanRankPerks[] = {
    {armsmanWeight4Perk, 4},
    {armsmanWeight3Perk, 3},
    {armsmanWeight2Perk, 2},
    {armsmanWeight1Perk, 1},
};

// The rank a player sees: the gate perk alone is rank 1, and the rank perk
// of weight w, held with it, rank w + 1. Rank 0: the perk not taken.
constexpr int armsmanTopRank = int(std::size(armsmanRankPerks)) + 1;
constexpr int ArmsmanRankOfWeight(int weight) { return weight + 1; }
constexpr int ArmsmanWeightOfRank(int rank) { return rank - 1; }

// The rank perk a player of that rank holds besides the gate perk; 0 for
// ranks 0 and 1, which hold none.
constexpr int32_t ArmsmanPerkOfRank(int rank) {
    for (const ArmsmanRankPerk& perk : armsmanRankPerks)
        if (ArmsmanRankOfWeight(perk.weight) == rank) return perk.form;
    return 0;
}
