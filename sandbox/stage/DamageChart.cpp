/*
 * Renders one list of damage curves either as fixed-width text or as an SVG picture. Both take
 * their skill columns from the first curve alone, so headings and ticks fit the other curves only
 * while all share the same skills. The chart scans the curves for bounds, maps skill and damage to
 * pixels with X and Y, then writes the grid, the frame and last the lines with their legend,
 * because later SVG shapes cover earlier ones.
 */
#include "sandbox/stage/DamageChart.h"

#include <algorithm>
#include <cmath>

#include "sandbox/stage/CallerPath.h"
#include "sandbox/stage/Utf8Path.h"

namespace Stage {

namespace {

constexpr double chartWidth = 900, chartHeight = 520;
// The room between plotRight and the chart's full width holds the legend.
constexpr double plotLeft = 70, plotRight = 620, plotTop = 40, plotBottom = 460;
constexpr const char* colours[] = {"#1b9e77", "#d95f02", "#7570b3",
                                   "#e7298a", "#66a61e", "#a6761d"};
// Derived from the array, so adding a colour lengthens the cycle without another edit.
constexpr int colourCount = sizeof colours / sizeof colours[0];

// Axis bounds that hold every finite value, on whole steps of `step`.
void DamageRange(const std::vector<DamageCurve>& curves, double& low, double& high, double& step) {
    // Starting from 0 and 1 keeps the zero line on the chart and leaves a usable span when there
    // are no curves or no finite points.
    low = 0;
    high = 1;
    for (const DamageCurve& curve : curves)
        for (const CurvePoint& point : curve.points)
            if (std::isfinite(point.damage)) {
                low = std::min(low, double(point.damage));
                high = std::max(high, double(point.damage));
            }
    double span = high - low;
    // Wider spans get coarser steps. Damage from 12 to 87 gives low 0, high 87 and step 10, and
    // high is then rounded up to 90.
    step = span <= 10 ? 1 : span <= 50 ? 5 : span <= 100 ? 10 : span <= 500 ? 50 : 100;
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    if (high <= low) high = low + step;
}

// Linear map onto the plot's width: for skills 0 to 100, skill 50 lands at 345. The two ends must
// differ, as their difference is the divisor.
double X(double skill, double firstSkill, double lastSkill) {
    return plotLeft + (skill - firstSkill) / (lastSkill - firstSkill) * (plotRight - plotLeft);
}

// SVG's y grows downwards, so the height is taken off the bottom edge: with bounds 0 to 90, damage
// 45 gives y 250.
double Y(double damage, double low, double high) {
    return plotBottom - (damage - low) / (high - low) * (plotBottom - plotTop);
}

}  // namespace

void PrintDamageTable(const std::vector<DamageCurve>& curves, std::FILE* out) {
    if (curves.empty()) return;
    std::fprintf(out, "\"unarmedDamage\" set by the plugin, by One-Handed skill\n\n");
    // Header and rows share the widths 34 and 8, which keeps the columns aligned; a longer name
    // shifts its own row.
    std::fprintf(out, "%-34s", "case \\ skill");
    for (const CurvePoint& point : curves.front().points) std::fprintf(out, "%8.0f", point.skill);
    std::fprintf(out, "\n");
    for (const DamageCurve& curve : curves) {
        std::fprintf(out, "%-34s", curve.name.c_str());
        for (const CurvePoint& point : curve.points) std::fprintf(out, "%8.2f", point.damage);
        std::fprintf(out, "\n");
    }
}

bool WriteDamageChart(const std::vector<DamageCurve>& curves, const std::string& path) {
    std::FILE* svg = OpenFile(WindowsPath(path), "w");
    if (!svg) return false;
    double low, high, step;
    DamageRange(curves, low, high, step);
    // These defaults stand when the first curve has fewer than two points, since a single skill
    // would give X an empty range.
    double firstSkill = 0, lastSkill = 100;
    if (!curves.empty() && curves.front().points.size() > 1) {
        firstSkill = curves.front().points.front().skill;
        lastSkill = curves.front().points.back().skill;
    }

    std::fprintf(svg,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
                 "<text x=\"%.0f\" y=\"22\" font-size=\"15\">Brawlrune: unarmed damage by "
                 "One-Handed skill</text>\n",
                 chartWidth, chartHeight, plotLeft);
    // Grid and ticks.
    for (double damage = low; damage <= high + step / 2; damage += step) {
        // The loop's extra half step keeps the top grid line even if repeated addition rounds; 0
        // to 90 by 10 gives ten lines.
        double y = Y(damage, low, high);
        std::fprintf(svg,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%g</text>\n",
                     plotLeft, y, plotRight, y, plotLeft - 6, y + 4, damage);
    }
    for (const CurvePoint& point :
         curves.empty() ? std::vector<CurvePoint>{} : curves.front().points) {
        double x = X(point.skill, firstSkill, lastSkill);
        std::fprintf(svg,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#eee\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n",
                     x, plotTop, x, plotBottom, x, plotBottom + 16, double(point.skill));
    }
    std::fprintf(svg,
                 "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
                 "stroke=\"black\"/>\n"
                 "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">One-Handed skill</text>\n"
                 "<text transform=\"translate(20 %.1f) rotate(-90)\" text-anchor=\"middle\">"
                 "unarmedDamage</text>\n",
                 plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop,
                 (plotLeft + plotRight) / 2, plotBottom + 38, (plotTop + plotBottom) / 2);

    // One line per curve; plain and claws variants of a case share a colour.
    for (size_t i = 0; i < curves.size(); ++i) {
        const DamageCurve& curve = curves[i];
        // Integer division pairs neighbours: curves 0 and 1 take the first colour, 2 and 3 the
        // second, and curve 12 starts again. Variants of a case must therefore be adjacent in the
        // list.
        const char* colour = colours[(i / 2) % colourCount];
        std::fprintf(svg, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\"%s points=\"",
                     colour, curve.dashed ? " stroke-dasharray=\"6 4\"" : "");
        // A skipped point leaves no gap: its neighbours are joined by a straight segment.
        for (const CurvePoint& point : curve.points)
            if (std::isfinite(point.damage))
                std::fprintf(svg, "%.1f,%.1f ", X(point.skill, firstSkill, lastSkill),
                             Y(point.damage, low, high));
        std::fprintf(svg, "\"/>\n");
        double legendY = plotTop + 10 + 20 * double(i);
        std::fprintf(svg,
                     "<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"%s\" "
                     "stroke-width=\"2\"%s/>\n"
                     "<text x=\"%.0f\" y=\"%.1f\">%s</text>\n",
                     plotRight + 20, legendY, plotRight + 50, legendY, colour,
                     curve.dashed ? " stroke-dasharray=\"6 4\"" : "", plotRight + 58, legendY + 4,
                     curve.name.c_str());
    }
    std::fprintf(svg, "</svg>\n");
    // Text may still be buffered until here, so a write error can first show in the result of the
    // close.
    return std::fclose(svg) == 0;
}

}  // namespace Stage
