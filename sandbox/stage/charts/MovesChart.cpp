/*
 * Draws a fixed explanatory picture as SVG: on the left, which foe a blow can reach from the
 * player, and on the right, the zones around the struck foe, with notes beneath. Probe offsets,
 * radii and angle windows come from the rules' constants, so the shapes and numbers follow them,
 * while the wording and many label positions are fixed here. MovesChart builds the string through
 * drawing functions that append to it, later shapes covering earlier ones. RunMovesChart writes
 * the result to a file and turns the outcome into an exit status.
 */
#include "sandbox/stage/charts/MovesChart.h"

#include <cmath>
#include <cstdarg>
#include <vector>

#include "rules/BlowGeometry.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/FileAccess.h"

namespace Stage {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double chartWidth = 1000, chartHeight = 760;
constexpr double unitScale = 1.3;  // pixels per game unit in the left panel

constexpr const char* probeColour = "#3b7dd8";
constexpr const char* reachColour = "#1e9e57";
constexpr const char* frontColour = "#e4e4e4";
constexpr const char* sideColour = "#f2a33a";
constexpr const char* rearColour = "#d8463c";
constexpr const char* inkColour = "#222222";
constexpr const char* noteStyle = " fill=\"#444444\"";

struct Point {
    double x, y;
};

// The two panel centres in pixels; shapes of the left panel are placed around `player`, those of
// the right one around `foe`.
const Point player = {245, 345};
const Point foe = {745, 345};
constexpr double headingY = 64;
constexpr double zoneRadius = 175;  // pixels, the struck foe's windows
constexpr double coneLength = 168;  // game units, past the farthest probe rim

// Formats in two passes, first to learn the length and then to write, so the text may be of any
// length. The first pass uses up `args`, hence the copy for the second. The extra byte holds the
// terminator, which is not appended; a formatting error gives a negative length and adds nothing.
void Add(std::string& svg, const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        svg.append(text.data(), size_t(length));
    }
    va_end(again);
}

// From `from`, `length` pixels toward the bearing `degrees`: 0 is up, the
// bearing grows clockwise, as headings do seen from above.
Point Toward(Point from, double degrees, double length) {
    // A bearing of 90 has sine 1 and cosine 0 and so leads straight right; the cosine part is
    // subtracted because SVG's y grows downward.
    double radians = degrees * pi / 180.0;
    return {from.x + length * std::sin(radians), from.y - length * std::cos(radians)};
}

// A place in the left panel, in game units from the player: +x east, +y north.
Point Ground(double x, double y) { return {player.x + x * unitScale, player.y - y * unitScale}; }

// A wedge from bearing `first` clockwise to bearing `last`.
std::string Wedge(Point centre, double first, double last, double radius) {
    // The arc's flags are the large-arc choice, needed once the wedge spans more than 180 degrees,
    // and 1 for clockwise. `last` must exceed `first` by less than 360: at a full turn both ends
    // meet and the arc disappears.
    Point a = Toward(centre, first, radius), b = Toward(centre, last, radius);
    std::string d;
    Add(d, "M%.1f,%.1f L%.1f,%.1f A%.1f,%.1f 0 %d 1 %.1f,%.1f Z", centre.x, centre.y, a.x, a.y,
        radius, radius, last - first > 180 ? 1 : 0, b.x, b.y);
    return d;
}

// `style` follows the anchor attribute directly, so it is either empty or starts with a space.
// `text` is not escaped and must already be valid SVG content.
void Text(std::string& svg, Point at, const char* anchor, const char* style, const char* text) {
    Add(svg, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\"%s>%s</text>\n", at.x, at.y, anchor,
        style, text);
}

// Here the format supplies the space before `style`, unlike in Text.
void Line(std::string& svg, Point a, Point b, const char* style) {
    Add(svg, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" %s/>\n", a.x, a.y, b.x, b.y,
        style);
}

// The %g format drops trailing zeros, so 45.0 is written as 45.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Degrees(float value) { return Number(double(value)) + "\u00b0"; }

struct Probe {
    const char* name;
    double x, y;  // offset from the player, game units
    float radius;
};

// The array order gives the numbers 1 to 4: east, west, north, south. DrawNotes names the same
// order in words, so the two must change together.
const Probe probes[] = {
    {"1", probeOffset, 0, probeRadiusAlongX},
    {"2", -probeOffset, 0, probeRadiusAlongX},
    {"3", 0, probeOffset, probeRadiusAlongY},
    {"4", 0, -probeOffset, probeRadiusAlongY},
};

// Compass axes through the player.
void DrawCompass(std::string& svg) {
    const char* axis = "stroke=\"#bbbbbb\" stroke-dasharray=\"2 4\"";
    Line(svg, Ground(0, -165), Ground(0, 190), axis);
    Line(svg, Ground(-170, 0), Ground(170, 0), axis);
    Text(svg, Ground(0, 193), "middle", " fill=\"#888888\"", "north (+y)");
    Text(svg, Ground(172, -4), "start", " fill=\"#888888\"", "east");
    Text(svg, Ground(172, -16), "start", " fill=\"#888888\"", "(+x)");
}

// The probe circles, and the clip path of all of them that the reach uses.
void DrawProbeCircles(std::string& svg) {
    // Circles in a clip path combine to their union, so the clipped shape shows wherever at least
    // one probe reaches. DrawReach refers to it by the id `reach`.
    svg += "<clipPath id=\"reach\">\n";
    for (const Probe& probe : probes) {
        Point c = Ground(probe.x, probe.y);
        Add(svg, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"/>\n", c.x, c.y,
            double(probe.radius) * unitScale);
    }
    svg += "</clipPath>\n";
    // Shapes inside a clip path are not painted themselves, so the circles are drawn a second time
    // to be seen.
    for (const Probe& probe : probes) {
        Point c = Ground(probe.x, probe.y);
        Add(svg,
            "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\" fill-opacity=\"0.07\" "
            "stroke=\"%s\" stroke-width=\"1.5\"/>\n",
            c.x, c.y, double(probe.radius) * unitScale, probeColour, probeColour);
    }
}

// The window ahead: faint where no probe reaches, solid where one does.
void DrawReach(std::string& svg) {
    // The player faces up, bearing 0, so the window opens equally to both sides of it. The same
    // path is painted twice, first faint and whole, then nearly solid and cut to the probes.
    std::string cone =
        Wedge(player, -double(headingWindow), double(headingWindow), coneLength * unitScale);
    Add(svg,
        "<path d=\"%s\" fill=\"%s\" fill-opacity=\"0.12\" stroke=\"%s\" "
        "stroke-dasharray=\"5 3\"/>\n",
        cone.c_str(), reachColour, reachColour);
    Add(svg, "<path d=\"%s\" fill=\"%s\" fill-opacity=\"0.75\" clip-path=\"url(#reach)\"/>\n",
        cone.c_str(), reachColour);
}

// Probe centres and their numbers, in the order they are tried.
void DrawProbeNumbers(std::string& svg) {
    for (const Probe& probe : probes) {
        Point c = Ground(probe.x, probe.y);
        Add(svg, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"/>\n", c.x, c.y, probeColour);
        // Beside the centre, clear of the window and of the distance marks.
        Point label = probe.y > 0   ? Point{c.x + 62, c.y - 26}
                      : probe.y < 0 ? Point{c.x + 26, c.y + 4}
                                    : Point{c.x, c.y - 18};
        // The disc's centre lies 4.5 pixels above the text's baseline, which centres the digit in
        // it.
        Add(svg,
            "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"10\" fill=\"white\" stroke=\"%s\"/>\n"
            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-weight=\"bold\" "
            "fill=\"%s\">%s</text>\n",
            label.x, label.y - 4, probeColour, label.x, label.y + 0.5, probeColour, probe.name);
    }
}

// Distances: east to probe 1 and on to its rim; south to probe 4 and on to its rim.
void DrawProbeDistances(std::string& svg) {
    // The dimension lines run 6 game units beside the axes, south of the east one and west of the
    // south one, with cross strokes at the player, the probe's centre and its rim.
    const char* dimension = "stroke=\"#222222\" stroke-width=\"1\"";
    double east = probeOffset, eastRim = probeOffset + double(probeRadiusAlongX);
    Line(svg, Ground(0, -6), Ground(east, -6), dimension);
    Line(svg, Ground(east, -6), Ground(eastRim, -6), dimension);
    for (double x : {0.0, east, eastRim}) Line(svg, Ground(x, -2), Ground(x, -10), dimension);
    Text(svg, Ground(east / 2, -19), "middle", "", Number(probeOffset).c_str());
    Text(svg, Ground((east + eastRim) / 2, -19), "middle", "",
         ("radius " + Number(double(probeRadiusAlongX))).c_str());
    double south = -probeOffset, southRim = -probeOffset - double(probeRadiusAlongY);
    Line(svg, Ground(-6, 0), Ground(-6, south), dimension);
    Line(svg, Ground(-6, south), Ground(-6, southRim), dimension);
    for (double y : {0.0, south, southRim}) Line(svg, Ground(-2, y), Ground(-10, y), dimension);
    Text(svg, Ground(-12, south / 2 - 3), "end", "", Number(probeOffset).c_str());
    Text(svg, Ground(-12, (south + southRim) / 2 - 3), "end", "",
         ("radius " + Number(double(probeRadiusAlongY))).c_str());
}

// The window's angle on either side of the facing.
void DrawWindowAngles(std::string& svg) {
    // The sign mirrors the label to the left and right edge, 14 pixels beyond the end of the
    // wedge.
    for (double side : {-1.0, 1.0}) {
        Point edge = Toward(player, side * double(headingWindow), coneLength * unitScale + 14);
        Text(svg, {edge.x, edge.y + 4}, "middle", " font-weight=\"bold\"",
             Degrees(headingWindow).c_str());
    }
}

// The player, facing north.
void DrawPlayer(std::string& svg) {
    // The arrowhead is the marker `arrow` that MovesChart defines at the top of the SVG.
    Point tip = Toward(player, 0, 40);
    Add(svg,
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"2.5\" "
        "marker-end=\"url(#arrow)\"/>\n"
        "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"9\" fill=\"%s\"/>\n",
        player.x, player.y, tip.x, tip.y, inkColour, player.x, player.y, inkColour);
    Text(svg, {player.x - 14, player.y - 8}, "end", " font-weight=\"bold\"", "you");
}

void DrawScale(std::string& svg) {
    // The bar uses the panel's own scale: 50 units make 50 * 1.3 = 65 pixels.
    double scaleY = 582, scaleLeft = player.x - 200;
    Line(svg, {scaleLeft, scaleY}, {scaleLeft + 50 * unitScale, scaleY},
         "stroke=\"#222222\" stroke-width=\"2\"");
    Text(svg, {scaleLeft + 50 * unitScale + 6, scaleY + 4}, "start", "", "50 game units");
}

// The left panel: the player, its probes and the window ahead, to scale.
void DrawSearch(std::string& svg) {
    Text(svg, {player.x, headingY}, "middle", " font-size=\"16\" font-weight=\"bold\"",
         "Which foe your blow strikes");
    // The order is the layering: the wedge goes over the circles, and numbers, distances and the
    // player go on top to stay readable.
    DrawCompass(svg);
    DrawProbeCircles(svg);
    DrawReach(svg);
    DrawProbeNumbers(svg);
    DrawProbeDistances(svg);
    DrawWindowAngles(svg);
    DrawPlayer(svg);
    DrawScale(svg);
}

struct Zone {
    double first, last;  // bearings from the foe's facing, clockwise
    const char* colour;
};

// The four zones around the foe, with their bounds numbered on both sides.
void DrawZones(std::string& svg) {
    double side = double(sideWindow), rear = double(rearWindow);
    // The zones meet at their bounds and close the circle as long as side lies between 0 and rear,
    // and rear below 180. The rear zone crosses bearing 180, so its end is written as 360 - rear
    // to stay above its start; a rear bound of 120 would give 120 to 240.
    const Zone zones[] = {
        {-side, side, frontColour},
        {side, rear, sideColour},
        {-rear, -side, sideColour},
        {rear, 360 - rear, rearColour},
    };
    for (const Zone& zone : zones)
        Add(svg, "<path d=\"%s\" fill=\"%s\" stroke=\"white\" stroke-width=\"2\"/>\n",
            Wedge(foe, zone.first, zone.last, zoneRadius).c_str(), zone.colour);

    for (double bound : {side, rear}) {
        for (double sign : {-1.0, 1.0}) {
            Point out = Toward(foe, sign * bound, zoneRadius + 20);
            Text(svg, {out.x, out.y + 5}, "middle", " font-weight=\"bold\"",
                 Degrees(float(bound)).c_str());
        }
    }
    Point ahead = Toward(foe, 0, zoneRadius + 20);
    Text(svg, {ahead.x, ahead.y + 5}, "middle", " fill=\"#888888\"", "0\u00b0");
}

// What each zone means, written inside it.
void DrawZoneNames(std::string& svg) {
    double side = double(sideWindow), rear = double(rearWindow);
    Point front = Toward(foe, 0, zoneRadius * 0.62);
    Text(svg, {front.x, front.y}, "middle", " font-weight=\"bold\"", "in front");
    Text(svg, {front.x, front.y + 16}, "middle", "", "no bonus");
    for (double sign : {-1.0, 1.0}) {
        // The name stands a third of the way from the side bound to the rear one: bounds of 60 and
        // 120 would put it at 80.
        Point flank = Toward(foe, sign * (side + side + rear) / 3, zoneRadius * 0.68);
        Text(svg, {flank.x, flank.y - 6}, "middle", " font-weight=\"bold\"", "side");
        Text(svg, {flank.x, flank.y + 10}, "middle", "", "extra damage");
    }
    Point back = Toward(foe, 180, zoneRadius * 0.7);
    Text(svg, {back.x, back.y - 8}, "middle", " font-weight=\"bold\" fill=\"white\"", "behind");
    Text(svg, {back.x, back.y + 8}, "middle", " fill=\"white\"", "rear disarm");
    Text(svg, {back.x, back.y + 22}, "middle", " fill=\"white\"", "+ side attack");
}

// An example: you on its left flank, and the angle it sees you at.
void DrawExampleAngle(std::string& svg) {
    // Negative bearings run counterclockwise, so -135 lies to the left of the foe's facing and at
    // the lower left of the drawing.
    constexpr double example = -135, exampleArc = 52;
    Point you = Toward(foe, example, zoneRadius * 0.9);
    Line(svg, foe, you, "stroke=\"#222222\" stroke-dasharray=\"4 3\"");
    Point arcFrom = Toward(foe, 0, exampleArc), arcTo = Toward(foe, example, exampleArc);
    // The last two arc flags, both 0, choose the short way round, counterclockwise. They fit an
    // example between 0 and -180; a positive one would need a sweep flag of 1.
    Add(svg,
        "<path d=\"M%.1f,%.1f A%.0f,%.0f 0 0 0 %.1f,%.1f\" fill=\"none\" stroke=\"%s\" "
        "stroke-width=\"1.5\" marker-end=\"url(#arrow)\"/>\n",
        arcFrom.x, arcFrom.y, exampleArc, exampleArc, arcTo.x, arcTo.y, inkColour);
    Point angleLabel = Toward(foe, example / 2, exampleArc + 12);
    Text(svg, {angleLabel.x, angleLabel.y}, "end", " font-style=\"italic\"", "angle");
    Add(svg, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"7\" fill=\"%s\"/>\n", you.x, you.y, inkColour);
    Text(svg, {you.x, you.y + 22}, "middle", " font-weight=\"bold\"", "you");
}

// The foe, facing north; the angle runs from its facing to you.
void DrawFoe(std::string& svg) {
    Point tip = Toward(foe, 0, 40);
    // The white disc comes after the facing line and hides its start at the centre, and that of
    // the dashed line from DrawExampleAngle, which therefore has to run before this.
    Add(svg,
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"2.5\" "
        "marker-end=\"url(#arrow)\"/>\n"
        "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"9\" fill=\"white\" stroke=\"%s\" "
        "stroke-width=\"2.5\"/>\n",
        foe.x, foe.y, tip.x, tip.y, inkColour, foe.x, foe.y, inkColour);
    Text(svg, {foe.x + 14, foe.y + 22}, "start", " font-weight=\"bold\"", "foe");
    Text(svg, {tip.x + 6, tip.y + 4}, "start", "", "its facing");
}

// The right panel: the struck foe's front, side and rear, and where you stand.
void DrawWindows(std::string& svg) {
    Text(svg, {foe.x, headingY}, "middle", " font-size=\"16\" font-weight=\"bold\"",
         "Where you stand around the struck foe");
    DrawZones(svg);
    DrawZoneNames(svg);
    DrawExampleAngle(svg);
    DrawFoe(svg);
}

struct Note {
    const char* swatch;  // the colour it explains, or none
    std::string text;
};

void DrawNoteColumn(std::string& svg, double x, const std::vector<Note>& notes) {
    // Baselines start at 628 and go down by 17; the longer column has 8 lines and ends at 628 + 7
    // * 17 = 747, within the height of 760.
    double y = 628;
    for (const Note& note : notes) {
        if (note.swatch)
            Add(svg, "<rect x=\"%.0f\" y=\"%.0f\" width=\"12\" height=\"12\" fill=\"%s\"/>\n", x,
                y - 10, note.swatch);
        // The text keeps its indent without a swatch, so that continued lines align.
        Text(svg, {x + 18, y}, "start", noteStyle, note.text.c_str());
        y += 17;
    }
}

void DrawNotes(std::string& svg) {
    // The numbers come from the rules, but SVG text does not wrap, so the notes are broken into
    // lines by hand and a longer wording has to be fitted to the column's width.
    const std::string ahead = Degrees(headingWindow), beside = Degrees(sideWindow),
                      behind = Degrees(rearWindow);
    DrawNoteColumn(svg, 40,
                   {{reachColour, "You strike a foe who stands in the green: inside a probe"},
                    {nullptr,
                     "circle and less than " + ahead + " to either side of where you face."},
                    {probeColour, "Probe circles 1 to 4 lie " + Number(probeOffset) +
                                      " units east, west, north and south"},
                    {nullptr, "of you and are tried in that order. Each offers only the foe"},
                    {nullptr, "nearest its centre; if that foe is outside the green window,"},
                    {nullptr, "the next circle is tried. The circles keep to the compass"},
                    {nullptr, "whichever way you face (drawn here facing north)."}});
    DrawNoteColumn(
        svg, 540,
        {{nullptr, "The angle is the foe's: from where it faces to where you stand."},
         {sideColour, "Beyond " + beside + ": side attack. The foe loses sideAttackBonusDamage"},
         {nullptr, "health (with One-Handed above sideAttackSkillRequirement)."},
         {rearColour, "Beyond " + behind + ": from behind. A power attack makes a foe with a"},
         {nullptr, "drawn weapon drop its shield and its weapon, each once your"},
         {nullptr, "skill passes its requirement. From behind is from the side too."},
         {nullptr, "A foe exactly on a " + ahead + " edge is not struck; you exactly on " + beside},
         {nullptr, "or " + behind + " count as the zone nearer its front."}});
}

}  // namespace

std::string MovesChart() {
    std::string svg;
    // The marker in defs serves the three arrows that the panels draw later, and the white
    // rectangle comes first so that it lies behind everything.
    Add(svg,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\" fill=\"%s\">\n"
        "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"5\" refY=\"5\" markerWidth=\"4\" "
        "markerHeight=\"4\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 Z\" fill=\"%s\"/></marker>"
        "</defs>\n"
        "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
        "<text x=\"40\" y=\"34\" font-size=\"19\" font-weight=\"bold\">Brawlrune: where a blow "
        "counts, seen from above</text>\n",
        chartWidth, chartHeight, chartWidth, chartHeight, inkColour, inkColour);
    DrawSearch(svg);
    DrawWindows(svg);
    DrawNotes(svg);
    Add(svg, "<line x1=\"510\" y1=\"50\" x2=\"510\" y2=\"600\" stroke=\"#dddddd\"/>\n");
    svg += "</svg>\n";
    return svg;
}

int RunMovesChart(const std::string& path, std::FILE* out) {
    // WriteTextFile reports a failure as text, and an empty string is taken as success. The reason
    // for a failure goes to stderr and not to `out`.
    std::string problem = WriteTextFile(path, MovesChart());
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: cannot write the moves chart: %s\n", path.c_str(),
                     problem.c_str());
        return exitFileError;
    }
    std::fprintf(out, "moves chart written to %s\n", path.c_str());
    return exitClean;
}

}  // namespace Stage
