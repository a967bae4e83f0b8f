// The damage chart and table for settings of any size and sign, up to what a
// 32-bit setting holds: the chart's size stays bounded, its value labels are
// short and apart, its steps are 1, 2 or 5 times a power of ten, the settings
// file is named, and negative damage is pointed out in chart and table.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <regex>

#include "platform/Handles.h"
#include "rules/UnarmedDamage.h"
#include "sandbox/stage/charts/ChartScale.h"
#include "sandbox/stage/charts/DamageChart.h"

namespace {

using namespace Stage;

struct Extreme {
    const char* name;
    int32_t at0, at100, khajit, perRank, firstRank;
};

void PrintTo(const Extreme& row, std::ostream* out) { *out << row.name; }

// The twelve curves the damage table draws, from the plugin's own arithmetic.
std::vector<DamageCurve> CurvesFor(const Extreme& extreme) {
    Settings settings;
    settings.unarmedDamageAt0Skill = extreme.at0;
    settings.unarmedDamageAt100Skill = extreme.at100;
    settings.KhajitBonus = extreme.khajit;
    settings.bonusPercentPerArmsmanRank = extreme.perRank;
    settings.extraBonusPercentForFirstArmsmanRank = extreme.firstRank;
    DeriveSettingValues(settings);
    std::vector<DamageCurve> curves;
    for (int rank = 0; rank <= 5; ++rank)
        for (bool claws : {false, true}) {
            DamageCurve curve;
            curve.name = "rank " + std::to_string(rank) + (claws ? ", claws" : "");
            curve.dashed = claws;
            for (int skill = 0; skill <= 100; skill += 10) {
                UnarmedDamageFacts facts;
                facts.oneHandedSkill = float(skill);
                facts.racialEffectOn = claws;
                facts.armsmanFraction = rank == 0   ? 0.0f
                                        : rank == 1 ? settings.firstRankFraction
                                                    : ArmsmanRankFraction(settings, rank - 1);
                curve.points.push_back({float(skill), UnarmedDamage(facts, settings)});
            }
            curves.push_back(curve);
        }
    return curves;
}

struct Label {
    double y;
    std::string text;
};

// The value axis' labels: the texts anchored at their end.
std::vector<Label> ValueLabels(const std::string& svg) {
    static const std::regex label(
        "<text x=\"[-0-9.]+\" y=\"([-0-9.]+)\" text-anchor=\"end\">"
        "([^<]*)</text>");
    std::vector<Label> labels;
    for (std::sregex_iterator at(svg.begin(), svg.end(), label), end; at != end; ++at)
        labels.push_back({std::stod((*at)[1]), (*at)[2]});
    return labels;
}

std::string TableText(const std::vector<DamageCurve>& curves) {
    Platform::CFile file(std::tmpfile());
    PrintDamageTable(curves, file.get());
    std::rewind(file.get());
    std::string text;
    for (int c; (c = std::fgetc(file.get())) != EOF;) text += char(c);
    return text;
}

class DamageChartFor : public ::testing::TestWithParam<Extreme> {};

TEST_P(DamageChartFor, StaysSmallAndReadable) {
    std::vector<DamageCurve> curves = CurvesFor(GetParam());
    std::vector<double> values;
    for (const DamageCurve& curve : curves)
        for (const CurvePoint& point : curve.points) values.push_back(point.damage);
    ChartScale scale = ScaleFor(values, 8);
    double mantissa = scale.step / std::pow(10.0, std::floor(std::log10(scale.step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << "step " << scale.step;
    for (double value : values) {
        EXPECT_GE(value, scale.low);
        EXPECT_LE(value, scale.high);
    }

    std::string svg = DamageChartSvg(curves, "my tuning.ini");
    EXPECT_LT(svg.size(), 20000u);
    EXPECT_NE(svg.find(">settings: my tuning.ini</text>"), std::string::npos);

    std::vector<Label> labels = ValueLabels(svg);
    ASSERT_GE(labels.size(), 3u) << svg;
    EXPECT_LE(labels.size(), 12u);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_LE(labels[i].text.size(), 8u) << labels[i].text;
        if (i == 0) continue;
        EXPECT_GE(labels[i - 1].y - labels[i].y, 16.0)
            << labels[i - 1].text << " and " << labels[i].text << " overlap";
        EXPECT_NE(labels[i - 1].text, labels[i].text);
    }

    int negative = NegativeCount(curves);
    EXPECT_EQ(svg.find("Below the red zero line") != std::string::npos, negative > 0);
    std::string table = TableText(curves);
    size_t marks = 0;
    for (size_t at = table.find("!"); at != std::string::npos; at = table.find("!", at + 1))
        ++marks;
    // One mark per negative value, one in the note under the table.
    EXPECT_EQ(marks, negative ? size_t(negative) + 1 : 0u) << table;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DamageChartFor,
    ::testing::Values(Extreme{"Shipped", 4, 24, 14, 10, 10},
                      // The claws take 12 off a start of 0.
                      Extreme{"NoSettings", 0, 0, 0, 0, 0},
                      // 99999999999 as the profile functions read it.
                      Extreme{"HugeDamageAt100", 0, 1215752191, 0, 0, 0},
                      Extreme{"LargestDamageAndBonus", INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                      Extreme{"MostNegativeEverywhere", INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                              INT_MIN},
                      Extreme{"FromMostNegativeToLargest", INT_MIN, INT_MAX, 0, 0, 0},
                      Extreme{"FiveThousand", 0, 5000, 0, 10, 10},
                      // A bonus of -99 percent leaves a hundredth of a damage of a tenth.
                      Extreme{"TinyDamage", 0, 1, 12, -99, -99}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
