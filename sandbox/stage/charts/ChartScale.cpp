/*
 * Fits an axis around a set of values and names its ticks. ScaleFor picks a round step and moves
 * both bounds outward to multiples of it; TickLabel then reads those bounds for the unit and the
 * step for the decimals, so a label makes sense only with the scale its tick came from.
 */
#include "sandbox/stage/charts/ChartScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Stage {

namespace {

// The smallest of 1, 2, 5 times a power of ten that is at least `least`.
double NiceStep(double least) {
    double power = std::pow(10.0, std::floor(std::log10(least)));
    // The tolerance keeps a value that rounding left a hair above a round step from going up to
    // the next; 12.5 gives 20.
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= least * (1 - 1e-12)) return factor * power;
    return 10 * power;
}

struct Unit {
    double size;
    std::string suffix;
};

Unit UnitFor(const ChartScale& scale) {
    double largest = std::max(std::fabs(scale.low), std::fabs(scale.high));
    static const Unit named[] = {{1, ""}, {1e3, "k"}, {1e6, "M"}, {1e9, "G"}, {1e12, "T"}};
    if (largest >= 1e-2 && largest < 1e4) return named[0];
    for (int i = 1; i < 5 && largest >= 1e4; ++i)
        if (largest < named[i].size * 1e3) return named[i];
    double power = std::floor(std::log10(largest));
    return {std::pow(10.0, power), "e" + std::to_string(int(power))};
}

}  // namespace

ChartScale ScaleFor(const std::vector<double>& values, int ticksWanted) {
    ChartScale scale;
    // Starting from zero keeps zero on the axis whatever the values are.
    double low = 0, high = 0;
    for (double value : values)
        if (std::isfinite(value)) low = std::min(low, value), high = std::max(high, value);
    if (high - low <= 0 || !std::isfinite(high - low)) {
        // All zero; or a span beyond doubles, which no float value reaches.
        high = low + 1;
    }
    scale.step = NiceStep((high - low) / std::max(ticksWanted, 1));
    scale.low = std::floor(low / scale.step) * scale.step;
    scale.high = std::ceil(high / scale.step) * scale.step;
    long steps = std::lround((scale.high - scale.low) / scale.step);
    for (long i = 0; i <= steps; ++i) scale.ticks.push_back(scale.low + double(i) * scale.step);
    return scale;
}

std::string TickLabel(double value, const ChartScale& scale) {
    Unit unit = UnitFor(scale);
    double inUnits = value / unit.size;
    double stepInUnits = scale.step / unit.size;
    // A step of 0.5k needs ceil(0.301) = 1 decimal; the small subtraction keeps rounding from
    // turning an exact 1 into 2.
    int decimals = stepInUnits >= 1 ? 0 : int(std::ceil(-std::log10(stepInUnits) - 1e-9));
    // Rounding can leave the zero tick slightly off; this prints it as a bare 0.
    if (std::fabs(inUnits) < stepInUnits / 2) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, inUnits);
    std::string label = text;
    if (label.find('.') != std::string::npos) {
        while (label.back() == '0') label.pop_back();
        if (label.back() == '.') label.pop_back();
    }
    return label + unit.suffix;
}

}  // namespace Stage
