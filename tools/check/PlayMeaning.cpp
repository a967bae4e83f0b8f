/*
 * Turns the settings into what the player will see: a table of unarmed damage by perk rank and
 * skill, then the skill at which each move unlocks. DescribePlay writes both parts to the report.
 * The figures come from the rules' UnarmedDamage, so this code holds no formula of its own.
 * DamageTable also tries the skill levels between its columns and raises a finding if damage drops
 * as the skill grows.
 */
#include "tools/check/PlayMeaning.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rules/UnarmedDamage.h"

namespace Check {

namespace {

constexpr int tableSkills[] = {0, 25, 50, 75, 100};
// The longest row name, "armsman rank 1 (gate perk), claws", has exactly 33 characters; a longer
// one needs a wider column.
constexpr size_t caseColumn = 33;
constexpr size_t figureColumn = 8;
// An exact figure such as 0x3F800000 has ten characters, which leaves two blanks between columns.
constexpr size_t exactFigureColumn = 12;
constexpr size_t moveColumn = 50;
constexpr int valueCapacity = 32;

// The armsman perk's five ranks: the gate perk alone, then the rank perks of
// weight 1 to 4. Rank 0: the perk not taken.
constexpr int armsmanRanks = 5;

// One row of the table: the facts that stay the same along it. DamageAt fills in the skill.
struct DamageCase {
    std::wstring name;
    UnarmedDamageFacts facts;
};

// Gives twelve rows, the six ranks from 0 to 5 without claws and then the same six with them.
std::vector<DamageCase> DamageCases(const Settings& settings) {
    std::vector<DamageCase> cases;
    for (bool claws : {false, true}) {
        for (int rank = 0; rank <= armsmanRanks; ++rank) {
            DamageCase row;
            if (rank == 0)
                row.name = L"no armsman perk";
            else if (rank == 1)
                row.name = L"armsman rank 1 (gate perk)";
            else
                row.name = L"armsman rank " + Number(rank);
            if (claws) row.name += L", claws";
            row.facts.racialEffectOn = claws;
            if (rank == 1) row.facts.armsmanFraction = settings.firstRankFraction;
            // Rank 1 is the gate perk with its own setting, so the rank perks count from one
            // lower: rank 3 asks for weight 2.
            if (rank > 1) row.facts.armsmanFraction = ArmsmanRankFraction(settings, rank - 1);
            cases.push_back(row);
        }
    }
    return cases;
}

float DamageAt(const DamageCase& row, int skill, const Settings& settings) {
    // A copy, so that the same row can be used again for the next skill.
    UnarmedDamageFacts facts = row.facts;
    facts.oneHandedSkill = static_cast<float>(skill);
    return UnarmedDamage(facts, settings);
}

std::wstring Figure(float damage, bool exact) {
    char text[valueCapacity];
    if (exact) {
        uint32_t bits = 0;
        // Copies the bits unchanged, where a cast would convert the value: 1.0 shows as
        // 0x3F800000. Two damages that both round to the same two decimals can still be told apart
        // this way.
        std::memcpy(&bits, &damage, sizeof bits);
        std::snprintf(text, sizeof text, "0x%08X", unsigned(bits));
    } else {
        std::snprintf(text, sizeof text, "%.2f", double(damage));
    }
    return Wide(text);
}

void DamageTable(const Settings& settings, bool exact, Report& report) {
    Say(report, L"");
    size_t column = exact ? exactFigureColumn : figureColumn;
    // The two extra characters match the indent of the rows below, so the skills stand above their
    // figures.
    std::wstring header = PadRight(L"Unarmed damage at One-Handed", caseColumn + 2);
    for (int skill : tableSkills) header += PadLeft(Number(skill), column);
    Say(report, header);
    std::vector<DamageCase> cases = DamageCases(settings);
    for (const DamageCase& row : cases) {
        std::wstring line = L"  " + PadRight(row.name, caseColumn);
        for (int skill : tableSkills)
            line += PadLeft(Figure(DamageAt(row, skill, settings), exact), column);
        Say(report, line);
    }

    // Every skill level, not only those of the table.
    int falling = 0;
    std::wstring first;
    for (const DamageCase& row : cases) {
        // Stops one short of topSkill because each step also looks at skill + 1.
        for (int skill = 0; skill < topSkill; ++skill) {
            float here = DamageAt(row, skill, settings), next = DamageAt(row, skill + 1, settings);
            // Equal damage is no fall, so a flat stretch passes.
            if (!(next < here)) continue;
            // Only the first fall found is quoted. The break then leaves the case, so falling
            // counts cases and not steps: one that drops at 40 and again at 60 adds 1.
            if (falling++ == 0)
                first = row.name + L": " + Figure(here, exact) + L" at " + Number(skill) + L", " +
                        Figure(next, exact) + L" at " + Number(skill + 1);
            break;
        }
    }
    if (falling > 0)
        Attention(report, L"the damage falls as One-Handed rises (" + first + L"; in " +
                              Number(falling) + L" of the " + Number(int64_t(cases.size())) +
                              L" cases)");
}

// Pairs a move's name with the settings field that holds its requirement, so that one loop serves
// the whole list and a new move takes one more entry.
struct Move {
    const wchar_t* name;
    int32_t Settings::*requirement;
};

const Move moves[] = {
    {L"sneaking uppercut", &Settings::uppercutSkillRequirement},
    {L"side attack", &Settings::sideAttackSkillRequirement},
    {L"power-attack knock-back and disarm", &Settings::powerAttackSkillRequirement},
    {L"shield drop (power attack from behind)", &Settings::rearShieldDisarmSkillRequirement},
    {L"weapon drop (power attack from behind)", &Settings::rearWeaponDisarmSkillRequirement},
};

void MoveTable(const Settings& settings, Report& report) {
    Say(report, L"");
    Say(report, L"Moves unlock above One-Handed");
    for (const Move& move : moves) {
        int32_t requirement = settings.*move.requirement;
        std::wstring when;
        // A move needs a skill above its requirement, not equal to it. A requirement of topSkill
        // can thus never be met, and a negative one is met even at skill 0. Zero is printed as a
        // number, since skill 0 does not pass it but skill 1 does.
        if (requirement >= topSkill)
            when = L"never (" + Number(requirement) + L": One-Handed stops at " + Number(topSkill) +
                   L")";
        else if (requirement < 0)
            when = L"always (" + Number(requirement) + L": every skill is above it)";
        else
            when = Number(requirement);
        Say(report, L"  " + PadRight(move.name, moveColumn) + when);
    }
}

}  // namespace

void DescribePlay(const Settings& settings, bool exact, Report& report) {
    DamageTable(settings, exact, report);
    MoveTable(settings, report);
}

}  // namespace Check
