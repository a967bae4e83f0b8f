/*
 * Puts the settings into terms of play: a table of unarmed damage by perk rank, claws and
 * One-Handed skill, and a list of the skill each move needs. The damage comes from UnarmedDamage
 * itself, called with the settings under check. Beyond the table, each pair of neighbouring skill
 * levels is compared, and damage that falls as the skill rises becomes a finding. All output goes
 * into the Report in the order in which it is to be read.
 */
#include "tools/check/settings/PlayMeaning.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "rules/GameForms.h"
#include "rules/UnarmedDamage.h"
#include "text/Numbers.h"

namespace Check {

namespace {

constexpr int tableSkills[] = {0, 25, 50, 75, 100};
constexpr size_t tableColumns = std::size(tableSkills);
constexpr size_t rowIndent = 2;
constexpr size_t caseColumn = 22;  // the longest case name
// Each figure column is as wide as its widest figure and two spaces, within
// these bounds: the narrowest keeps small tables as they always were, the
// widest fills the line.
constexpr size_t narrowestFigureColumn = 8;
constexpr size_t figureGap = 2;
// With a line of 79 characters this is (79 - 2 - 22) / 5 = 11, so five of the widest columns fill
// the line exactly.
constexpr size_t widestFigureColumn = (lineWidth - rowIndent - caseColumn) / tableColumns;
// A figure longer than this ("%.2f" of ten million or more) is written in
// the compact form, d.ddde+NN, which stays shorter.
constexpr size_t longestFigure = widestFigureColumn - 1;
constexpr size_t moveColumn = 40;
constexpr int valueCapacity = 32;

struct DamageCase {
    std::wstring name;
    UnarmedDamageFacts facts;
};

// Every rank from 0 to the top, first without claws and then with them. The skill is left open,
// because DamageAt fills it in for each column.
std::vector<DamageCase> DamageCases(const Settings& settings) {
    std::vector<DamageCase> cases;
    for (bool claws : {false, true}) {
        for (int rank = 0; rank <= armsmanTopRank; ++rank) {
            DamageCase row;
            if (rank == 0)
                row.name = L"no armsman perk";
            else
                row.name = L"armsman rank " + Number(rank);
            if (claws) row.name += L", claws";
            row.facts.racialEffectOn = claws;
            row.facts.armsmanFraction = ArmsmanFractionAtRank(settings, rank);
            cases.push_back(row);
        }
    }
    return cases;
}

// Works on a copy of the facts, so one row can serve any number of skill levels.
float DamageAt(const DamageCase& row, int skill, const Settings& settings) {
    UnarmedDamageFacts facts = row.facts;
    facts.oneHandedSkill = static_cast<float>(skill);
    return UnarmedDamage(facts, settings);
}

std::wstring Figure(float damage, bool exact) {
    if (exact) return Utf16(Text::HexWord(Text::FloatBits(damage)));
    char text[valueCapacity];
    // snprintf returns the length the full text would have, even when the buffer cuts it short, so
    // the test holds for huge values too. 10000000.00 has 11 characters, over the limit of 10, and
    // is written as 1.000e+07.
    if (std::snprintf(text, sizeof text, "%.2f", double(damage)) > int(longestFigure)) {
        std::snprintf(text, sizeof text, "%.3e", double(damage));
    }
    return Utf16(text);
}

// The figures are all worked out before the first line is printed, because the column width
// depends on the widest of them.
void DamageTable(const Settings& settings, bool exact, Report& report) {
    std::vector<DamageCase> cases = DamageCases(settings);
    std::vector<std::vector<std::wstring>> figures;
    size_t widest = 0;
    for (const DamageCase& row : cases) {
        figures.emplace_back();
        for (int skill : tableSkills) {
            figures.back().push_back(Figure(DamageAt(row, skill, settings), exact));
            widest = std::max(widest, figures.back().back().size());
        }
    }
    // A widest figure of 5 characters gives 7, raised to 8; one of 8 gives 10; one of 10 gives 12,
    // lowered to 11, which still leaves a space between figures.
    size_t column = std::clamp(widest + figureGap, narrowestFigureColumn, widestFigureColumn);
    const std::wstring indent(rowIndent, L' ');
    Say(report, L"");
    Say(report, L"Unarmed damage");
    std::wstring header = indent + PadRight(L"at One-Handed", caseColumn);
    for (int skill : tableSkills) header += PadLeft(Number(skill), column);
    Say(report, header);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::wstring line = indent + PadRight(cases[i].name, caseColumn);
        for (const std::wstring& figure : figures[i]) line += PadLeft(figure, column);
        Say(report, line);
    }

    // Every skill level, not only those of the table.
    int falling = 0;
    std::wstring first;
    for (const DamageCase& row : cases) {
        // Stops one short of topSkill because each step also looks at skill + 1.
        for (int skill = 0; skill < topSkill; ++skill) {
            float here = DamageAt(row, skill, settings), next = DamageAt(row, skill + 1, settings);
            // Equal damage is no fall. Written this way, a comparison with a NaN is passed over as
            // well.
            if (!(next < here)) continue;
            if (falling++ == 0)
                first = row.name + L": " + Figure(here, exact) + L" at " + Number(skill) + L", " +
                        Figure(next, exact) + L" at " + Number(skill + 1);
            // One fall settles the case, so `falling` counts cases and not steps, as the finding's
            // "in N of the M cases" needs. The example in the finding is the first fall of the
            // first such case.
            break;
        }
    }
    if (falling > 0)
        Attention(report, L"the damage falls as One-Handed rises (" + first + L"; in " +
                              Number(falling) + L" of the " + Number(int64_t(cases.size())) +
                              L" cases)");
}

// The member pointer lets one loop read a different setting for each move; a new move needs only a
// new row in the table below.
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
        // The skill has to be above the requirement, so a requirement equal to topSkill is already
        // out of reach. At the other end, 0 is printed as a plain number, since a skill of 0 is
        // not above it, while -1 is met by every skill.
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

// `exact` affects only the damage figures; requirements are whole numbers and print the same
// either way.
void DescribePlay(const Settings& settings, bool exact, Report& report) {
    DamageTable(settings, exact, report);
    MoveTable(settings, report);
}

}  // namespace Check
