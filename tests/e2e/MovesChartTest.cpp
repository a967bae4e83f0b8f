// The picture of where a blow counts carries the rules' own numbers: its
// labels and its probe circles follow the blow geometry the search and the
// hit effects use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "rules/BlowGeometry.h"
#include "sandbox/stage/charts/MovesChart.h"

namespace {

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Label(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct Circle {
    double x, y, r;
};

// The circles of the clip path that bounds the reach: the four probes, in order.
std::vector<Circle> ReachCircles(const std::string& svg) {
    std::vector<Circle> circles;
    size_t from = svg.find("<clipPath id=\"reach\">");
    size_t to = svg.find("</clipPath>", from);
    if (from == std::string::npos || to == std::string::npos) return circles;
    for (size_t at = svg.find("<circle", from); at < to; at = svg.find("<circle", at + 1)) {
        Circle c{};
        if (std::sscanf(svg.c_str() + at, "<circle cx=\"%lf\" cy=\"%lf\" r=\"%lf\"", &c.x, &c.y,
                        &c.r) == 3)
            circles.push_back(c);
    }
    return circles;
}

constexpr double pi = 3.14159265358979323846;

// The bearings, in whole degrees either way from straight up, of the straight
// edges of every wedge drawn ("M centre L first A ... last Z").
std::set<long> WedgeEdges(const std::string& svg) {
    std::set<long> edges;
    for (size_t at = svg.find("d=\"M"); at != std::string::npos; at = svg.find("d=\"M", at + 1)) {
        double cx, cy, ax, ay, rx, ry, bx, by;
        int large, sweep;
        if (std::sscanf(svg.c_str() + at, "d=\"M%lf,%lf L%lf,%lf A%lf,%lf 0 %d %d %lf,%lf Z", &cx,
                        &cy, &ax, &ay, &rx, &ry, &large, &sweep, &bx, &by) != 10)
            continue;
        for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            double bearing = std::atan2(x - cx, cy - y) * 180 / pi;
            edges.insert(std::lround(std::fabs(bearing)));
        }
    }
    return edges;
}

TEST(MovesChart, DrawsTheWindowsAtTheRulesAngles) {
    std::set<long> expected = {std::lround(headingWindow), std::lround(sideWindow),
                               std::lround(rearWindow)};
    EXPECT_EQ(WedgeEdges(Stage::MovesChart()), expected);
}

TEST(MovesChart, LabelsEveryWindowAndProbeWithTheRulesNumbers) {
    std::string svg = Stage::MovesChart();
    struct Expected {
        std::string label;
        int least;  // times it must appear at least
    } expected[] = {
        {Label(">%g\u00b0<", double(headingWindow)), 2},  // both edges of the window ahead
        {Label(">%g\u00b0<", double(sideWindow)), 2},     // both flanks
        {Label(">%g\u00b0<", double(rearWindow)), 2},
        {Label(">radius %g<", double(probeRadiusAlongX)), 1},
        {Label(">radius %g<", double(probeRadiusAlongY)), 1},
        {Label(">%g<", probeOffset), 2},  // east to probe 1, south to probe 4
        {Label("lie %g units east, west, north and south", probeOffset), 1},
    };
    for (const Expected& e : expected) EXPECT_GE(CountOf(svg, e.label), e.least) << e.label;
}

TEST(MovesChart, DrawsTheProbesAtTheRulesOffsetsAndRadii) {
    std::vector<Circle> c = ReachCircles(Stage::MovesChart());
    ASSERT_EQ(c.size(), 4u);
    // Whatever the scale: probes 1 and 2 lie 2 offsets apart along x, 3 and 4 along y,
    // and the player lies midway.
    double scale = (c[0].x - c[1].x) / (2 * probeOffset);
    ASSERT_GT(scale, 0.0);
    const double tolerance = 0.1;  // the picture's coordinates have one decimal
    EXPECT_NEAR(c[2].y - c[3].y, -2 * probeOffset * scale, tolerance) << "north is up";
    EXPECT_NEAR(c[0].y, c[1].y, tolerance);
    EXPECT_NEAR(c[2].x, c[3].x, tolerance);
    EXPECT_NEAR((c[0].x + c[1].x) / 2, c[2].x, tolerance);
    EXPECT_NEAR((c[2].y + c[3].y) / 2, c[0].y, tolerance);
    const double radii[] = {probeRadiusAlongX, probeRadiusAlongX, probeRadiusAlongY,
                            probeRadiusAlongY};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(c[i].r, radii[i] * scale, tolerance) << "probe " << i + 1;
}

}  // namespace
