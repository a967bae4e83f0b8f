// Printing and drawing of damage curves: a text table and an SVG line chart.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Stage {

struct CurvePoint {
    float skill;
    float damage;  // not a number: the plugin set none
};

struct DamageCurve {
    std::string name;
    bool dashed = false;
    std::vector<CurvePoint> points;  // the same skills for every curve
};

// One row per curve, one column per skill step; a value below zero is marked
// and a note under the table says what the mark means.
void PrintDamageTable(const std::vector<DamageCurve>& curves, std::FILE* out);

// One line per curve, both axes labelled, a legend, the settings file named
// (`settings`, as the caller named it), and a zero line with a note when a
// value is below zero. Its size does not depend on the values.
std::string DamageChartSvg(const std::vector<DamageCurve>& curves, const std::string& settings);

// How many values of the curves lie below zero.
int NegativeCount(const std::vector<DamageCurve>& curves);

}  // namespace Stage
