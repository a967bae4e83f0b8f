/*
 * Shows damage curves in two forms, as a text table and as an SVG string. For the drawing, AxesFor
 * first gathers the damages into one value scale and takes the skills from the first curve; the
 * resulting PlotAxes then maps points to pixels for the grid, the zero line and the curves, which
 * are appended to one growing string. The table does without axes and passes its values through
 * Cell. Both forms rely on NegativeCount for their note about values below zero.
 */
#include "sandbox/stage/charts/DamageChart.h"

#include <algorithm>
#include <cmath>

#include "sandbox/stage/charts/ChartScale.h"

namespace Stage {

namespace {

constexpr double chartWidth = 920, chartHeight = 540;
constexpr double plotLeft = 86, plotRight = 640, plotTop = 56, plotBottom = 476;
constexpr int ticksWanted = 8;
constexpr const char* colours[] = {"#1b9e77", "#d95f02", "#7570b3",
                                   "#e7298a", "#66a61e", "#a6761d"};
constexpr int colourCount = sizeof colours / sizeof colours[0];
constexpr const char* negativeMark = "!";

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

template <typename... Values>
void Append(std::string& svg, const char* format, Values... values) {
    // Text beyond 1023 characters is cut off here, so strings of unknown length, such as curve
    // names, are added to the SVG directly instead.
    char line[1024];
    std::snprintf(line, sizeof line, format, values...);
    svg += line;
}

std::string Cell(float damage) {
    if (std::isnan(damage)) return "none";
    char text[64];
    // The mark follows the value and not its rounded text: -0.001 prints as -0.00 with the mark.
    std::snprintf(text, sizeof text, "%.2f%s", double(damage), damage < 0 ? negativeMark : "");
    return text;
}

// Where the curves' points fall: the value axis, and the skills from first to last.
struct PlotAxes {
    ChartScale scale;
    std::vector<CurvePoint> skills;  // the first curve's points
    // The defaults give X a range to divide by when the first curve has fewer than two points.
    double firstSkill = 0, lastSkill = 100;

    double X(double skill) const {
        return plotLeft + (skill - firstSkill) / (lastSkill - firstSkill) * (plotRight - plotLeft);
    }
    // SVG counts y downward, so larger values are subtracted from the bottom edge: on a scale of 0
    // to 100, damage 50 falls at 476 - 0.5 * 420 = 266.
    double Y(double damage) const {
        return plotBottom -
               (damage - scale.low) / (scale.high - scale.low) * (plotBottom - plotTop);
    }
};

PlotAxes AxesFor(const std::vector<DamageCurve>& curves) {
    std::vector<double> values;
    // Missing values go in as they are, since ScaleFor skips whatever is not finite.
    for (const DamageCurve& curve : curves)
        for (const CurvePoint& point : curve.points) values.push_back(point.damage);
    PlotAxes axes;
    axes.scale = ScaleFor(values, ticksWanted);
    axes.skills = curves.empty() ? std::vector<CurvePoint>{} : curves.front().points;
    if (axes.skills.size() > 1)
        axes.firstSkill = axes.skills.front().skill, axes.lastSkill = axes.skills.back().skill;
    return axes;
}

void AppendTitle(std::string& svg, const std::string& settings) {
    Append(svg,
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
           "font-family=\"sans-serif\" font-size=\"12\">\n"
           "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
           "<text x=\"%.0f\" y=\"22\" font-size=\"15\">Brawlrune: unarmed damage by "
           "One-Handed skill</text>\n",
           chartWidth, chartHeight, plotLeft);
    // The settings name comes from the caller, so it is escaped to keep the markup well formed.
    svg += "<text x=\"" + std::to_string(int(plotLeft)) +
           "\" y=\"40\">settings: " + Escaped(settings) + "</text>\n";
}

// A grid line across the plot at each tick of the values, labelled on the left.
void AppendValueLines(std::string& svg, const PlotAxes& axes) {
    for (double tick : axes.scale.ticks) {
        double y = axes.Y(tick);
        // The 4 pixels added to y lower the text's baseline so that the label sits level with its
        // line.
        Append(svg,
               "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n"
               "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n",
               plotLeft, y, plotRight, y, plotLeft - 6, y + 4, TickLabel(tick, axes.scale).c_str());
    }
}

// A grid line up the plot at each skill step, labelled underneath.
void AppendSkillLines(std::string& svg, const PlotAxes& axes) {
    for (const CurvePoint& point : axes.skills) {
        double x = axes.X(point.skill);
        Append(svg,
               "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#eee\"/>\n"
               "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n",
               x, plotTop, x, plotBottom, x, plotBottom + 16, double(point.skill));
    }
}

// The plot's frame and the names of its axes.
void AppendFrame(std::string& svg) {
    Append(svg,
           "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
           "stroke=\"black\"/>\n"
           "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">One-Handed skill</text>\n"
           "<text transform=\"translate(16 %.1f) rotate(-90)\" text-anchor=\"middle\">"
           "unarmedDamage</text>\n",
           plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop,
           (plotLeft + plotRight) / 2, plotBottom + 38, (plotTop + plotBottom) / 2);
}

// The red zero line and its note, when a value lies below zero.
void AppendZeroLine(std::string& svg, const std::vector<DamageCurve>& curves,
                    const PlotAxes& axes) {
    int negative = NegativeCount(curves);
    if (!negative) return;
    // ScaleFor keeps zero within its bounds, so this line falls inside the plot.
    double y = axes.Y(0);
    Append(svg,
           "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#c00\" "
           "stroke-width=\"1.5\"/>\n"
           "<text x=\"%.0f\" y=\"%.0f\" fill=\"#c00\">Below the red zero line: negative "
           "damage, %d values</text>\n",
           plotLeft, y, plotRight, y, plotLeft, chartHeight - 8, negative);
}

// The curve's line through its points that have a value, and its row `row` of the legend.
// Plain and claws variants of a case share a colour.
void AppendCurve(std::string& svg, const DamageCurve& curve, size_t row, const PlotAxes& axes) {
    // Rows 0 and 1 get the first colour, rows 2 and 3 the second, and row 12 starts over, so the
    // two variants of a case must be neighbours in the list.
    const char* colour = colours[(row / 2) % colourCount];
    const char* dash = curve.dashed ? " stroke-dasharray=\"6 4\"" : "";
    Append(svg, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\"%s points=\"", colour,
           dash);
    // A point without a value is left out, and the line runs straight from the point before it to
    // the one after.
    for (const CurvePoint& point : curve.points)
        if (std::isfinite(point.damage))
            Append(svg, "%.1f,%.1f ", axes.X(point.skill), axes.Y(point.damage));
    svg += "\"/>\n";
    // Legend rows are 20 pixels apart, from y 66 for row 0 on.
    double legendY = plotTop + 10 + 20 * double(row);
    Append(svg,
           "<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"%s\" "
           "stroke-width=\"2\"%s/>\n",
           plotRight + 20, legendY, plotRight + 50, legendY, colour, dash);
    Append(svg, "<text x=\"%.0f\" y=\"%.1f\">", plotRight + 58, legendY + 4);
    svg += Escaped(curve.name) + "</text>\n";
}

}  // namespace

int NegativeCount(const std::vector<DamageCurve>& curves) {
    int count = 0;
    // A missing value compares false with zero and is not counted.
    for (const DamageCurve& curve : curves)
        for (const CurvePoint& point : curve.points) count += point.damage < 0;
    return count;
}

void PrintDamageTable(const std::vector<DamageCurve>& curves, std::FILE* out) {
    if (curves.empty()) return;
    // Columns are as wide as the longest cell, its mark included, plus one for a gap, and at least
    // 8.
    int width = 8;
    for (const DamageCurve& curve : curves)
        for (const CurvePoint& point : curve.points)
            width = std::max(width, int(Cell(point.damage).size()) + 1);
    std::fprintf(out, "\"unarmedDamage\" set by the plugin, by One-Handed skill\n\n");
    std::fprintf(out, "%-34s", "case \\ skill");
    // The header comes from the first curve alone, so the columns are right only while the curves
    // share their skills.
    for (const CurvePoint& point : curves.front().points)
        std::fprintf(out, "%*.0f", width, double(point.skill));
    std::fprintf(out, "\n");
    for (const DamageCurve& curve : curves) {
        std::fprintf(out, "%-34s", curve.name.c_str());
        for (const CurvePoint& point : curve.points)
            std::fprintf(out, "%*s", width, Cell(point.damage).c_str());
        std::fprintf(out, "\n");
    }
    if (int negative = NegativeCount(curves))
        std::fprintf(out,
                     "\n%s below zero: the plugin sets a negative \"unarmedDamage\" (%d values)\n",
                     negativeMark, negative);
}

std::string DamageChartSvg(const std::vector<DamageCurve>& curves, const std::string& settings) {
    // SVG paints in document order: the grid goes down first, and the curves come last so that
    // nothing covers them.
    PlotAxes axes = AxesFor(curves);
    std::string svg;
    AppendTitle(svg, settings);
    AppendValueLines(svg, axes);
    AppendSkillLines(svg, axes);
    AppendFrame(svg);
    AppendZeroLine(svg, curves, axes);
    for (size_t i = 0; i < curves.size(); ++i) AppendCurve(svg, curves[i], i, axes);
    svg += "</svg>\n";
    return svg;
}

}  // namespace Stage
