// The value axis of a chart, for values of any size and sign: bounds on
// whole steps of 1, 2 or 5 times a power of ten, and short tick labels.
#pragma once

#include <string>
#include <vector>

namespace Stage {

struct ChartScale {
    double low = 0;
    double high = 1;
    double step = 1;
    std::vector<double> ticks;  // low, low + step, ..., high
};

// About `ticksWanted` steps that hold every finite value given, and zero.
ChartScale ScaleFor(const std::vector<double>& values, int ticksWanted);

// The label of a tick of `scale`: at most 8 characters, all labels of one
// scale in one unit (k, M, G, T, or a power of ten beyond them and below
// 0.01), with as many decimals as its step needs ("0", "2.5k", "-1.5G",
// "2e38", "-4e-5").
std::string TickLabel(double value, const ChartScale& scale);

}  // namespace Stage
