// Printing and drawing of damage curves: a text table and an SVG line chart.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Stage {

struct CurvePoint {
    float skill;
    float damage;
};

struct DamageCurve {
    std::string name;
    bool dashed = false;
    std::vector<CurvePoint> points;  // the same skills for every curve
};

// One row per curve, one column per skill step.
void PrintDamageTable(const std::vector<DamageCurve>& curves, std::FILE* out);

// One line per curve, both axes labelled, a legend. False when the file
// cannot be written.
bool WriteDamageChart(const std::vector<DamageCurve>& curves, const std::string& path);

}  // namespace Stage
