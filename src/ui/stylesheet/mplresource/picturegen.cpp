// Draws the pictures the figure dialogs show beside colour-map and marker names:
// <out>/cmap/<name>.svg for every registered colour map, <out>/marker/<name>.svg for every
// name of the marker table, and <out>/pictures.qrc listing them as ":/cmap/..." and
// ":/marker/...". Run by the build; the pictures follow the plot layer's tables.
#include "apps/visualization/orvfig/base/markerpaths.h"
#include "lib/plot/colormap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// Colour as "#rrggbb"; alpha is dropped. Clamping first keeps each channel within two hex digits,
// so the text and its terminator exactly fill the 8 bytes. A channel of 0.5 gives 127.5, rounded
// to 128, written "80".
std::string hex(const plot::Rgba &c)
{
    auto b = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
    return buf;
}

// Coordinate text with two decimals. Values that would round to zero are replaced by 0.0, so
// rounding noise such as -0.003 from a rotation gives "0.00" and not "-0.00".
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    return buf;
}

// A strip as the colour map shows over 0..1: each entry of a short listed map as its own
// block, any longer map sampled at 64 evenly spaced points from its start to its end.
std::string cmapSvg(const plot::Colormap &cm)
{
    const bool blocks = cm.isListed() && cm.N() <= 64;
    // Also the width of the viewBox, so each block is one unit wide and the strip stretches to the
    // picture whatever n is.
    const int n = blocks ? cm.N() : 64;
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"150\" height=\"40\" viewBox=\"0 0 " << n
      << " 1\" preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\">\n";
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the last sample, 63 / 63, hit the map's end exactly. The
        // division is reached only with n = 64, so a listed map of one entry never divides by
        // zero.
        const plot::Rgba c = blocks ? cm.atIndex(i) : cm(double(i) / (n - 1));
        // A hair wider than the step so that no seam shows between blocks.
        s << "<rect x=\"" << i << "\" width=\"" << (i + 1 < n ? "1.05" : "1")
          << "\" height=\"1\" fill=\"" << hex(c) << "\"/>\n";
    }
    s << "</svg>\n";
    return s.str();
}

struct Pt {
    double x, y;
};

// matplotlib's marker outlines (y up), in marker units: the circle of diameter 1 is "o".
struct Shape {
    std::vector<std::vector<Pt>> polys; // closed outlines
    std::vector<std::vector<Pt>> lines; // open strokes
    double circle = 0;                  // radius of a circle, if it is one
    bool filled = true;
};

// Corners of a regular polygon, counter-clockwise with y up, the first at startDeg. The first
// corner is not repeated at the end because the SVG polygon closes itself.
std::vector<Pt> regular(int n, double radius, double startDeg)
{
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        const double a = (startDeg + 360.0 * i / n) * M_PI / 180;
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// Scales first, then turns counter-clockwise about the origin, so sx and sy act along the unturned
// axes. Turning (0, 0.5) by 90 degrees gives (-0.5, 0): a shape pointing up then points left.
std::vector<Pt> transformed(std::vector<Pt> p, double deg, double sx = 1, double sy = 1)
{
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    for (Pt &q : p) {
        const double x = q.x * sx, y = q.y * sy;
        q = {c * x - s * y, s * x + c * y};
    }
    return p;
}

// Turns a marker code into geometry: integer codes give open strokes (ticks and carets), text
// codes are matched by their exact spelling. A text that matches no branch returns an empty Shape,
// which markerSvg draws as a blank picture.
Shape shapeFor(const Value &code)
{
    Shape sh;
    if (code.isInt()) {
        const int64_t k = code.toInt();
        sh.filled = false;
        if (k <= 3) { // tickleft, tickright, tickup, tickdown
            // Codes 0 and 1 run along x, 2 and 3 along y, each from the centre to a full unit
            // away. That is the longest reach of any shape here and the one that shrinks the scale
            // most in markerSvg.
            const std::vector<Pt> tick = k < 2 ? std::vector<Pt>{{0, 0}, {k == 0 ? -1.0 : 1.0, 0}}
                                               : std::vector<Pt>{{0, 0}, {0, k == 2 ? 1.0 : -1.0}};
            sh.lines.push_back(tick);
        } else { // carets: the chevron with its tip (4-7) or its base (8-11) at the centre
            // The unturned chevron has its tip at the origin and its arms ending at y = 0.75.
            // Lowering it by 0.75 puts the arm ends on the centre line and the tip at -0.75.
            const bool base = k >= 8;
            std::vector<Pt> caret = {{-0.5, 0.75}, {0, 0}, {0.5, 0.75}};
            if (base)
                for (Pt &q : caret)
                    q.y -= 0.75;
            const int dir = int((k - 4) % 4); // left, right, up, down
            // The unturned chevron points down, hence 0 for down and 180 for up. Code 5 gives dir
            // 1 and a turn of 90, which points it right; code 9 gives the same direction with the
            // base at the centre.
            const double rot[] = {270, 90, 180, 0};
            sh.lines.push_back(transformed(caret, rot[dir]));
        }
        return sh;
    }
    const std::string m = code.text();
    const std::vector<Pt> tri = {{0, 0.5}, {-0.5, -0.5}, {0.5, -0.5}};
    if (m == "o") {
        sh.circle = 0.5;
    } else if (m == ".") {
        sh.circle = 0.25;
    } else if (m == ",") {
        sh.polys.push_back({{-0.08, -0.08}, {0.08, -0.08}, {0.08, 0.08}, {-0.08, 0.08}});
    } else if (m == "^" || m == "v" || m == "<" || m == ">") {
        // The triangle points up before turning, and turns are counter-clockwise, so 90 is left
        // and 270 is right.
        const double rot = m == "^" ? 0 : m == "v" ? 180 : m == "<" ? 90 : 270;
        sh.polys.push_back(transformed(tri, rot));
    } else if (m == "1" || m == "2" || m == "3" || m == "4") {
        sh.filled = false;
        // The first stroke points straight down before turning; the turn decides where it goes, so
        // 270 sends it left and 90 right.
        const double rot = m == "1" ? 0 : m == "2" ? 180 : m == "3" ? 270 : 90;
        for (Pt tip : {Pt{0, -0.5}, Pt{0.4, 0.25}, Pt{-0.4, 0.25}})
            sh.lines.push_back(transformed({{0, 0}, tip}, rot));
    } else if (m == "8") {
        // Starting at 22.5 degrees puts corners at 67.5 and 112.5, which gives the octagon a flat
        // top.
        sh.polys.push_back(regular(8, 0.5, 22.5));
    } else if (m == "s") {
        sh.polys.push_back({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    } else if (m == "p") {
        sh.polys.push_back(regular(5, 0.5, 90));
    } else if (m == "*") {
        std::vector<Pt> star;
        for (int i = 0; i < 10; ++i) {
            // Even steps lie on the outer radius and odd ones on the inner, 36 degrees apart from
            // the top, so ten points make five tips.
            const double r = i % 2 ? 0.5 * 0.381966 : 0.5;
            const double a = (90 + 36.0 * i) * M_PI / 180;
            star.push_back({r * std::cos(a), r * std::sin(a)});
        }
        sh.polys.push_back(star);
    } else if (m == "h") {
        // Starting at 90 degrees puts a corner on top; "H" starts at 0 and so has a flat top.
        sh.polys.push_back(regular(6, 0.5, 90));
    } else if (m == "H") {
        sh.polys.push_back(regular(6, 0.5, 0));
    } else if (m == "+" || m == "x") {
        sh.filled = false;
        // The arms of "x" are longer so that, once turned by 45 degrees, they end at the corners
        // (±0.5, ±0.5): 0.7071 * 0.7071 = 0.5.
        const double rot = m == "x" ? 45 : 0, h = m == "x" ? std::sqrt(0.5) : 0.5;
        sh.lines.push_back(transformed({{-h, 0}, {h, 0}}, rot));
        sh.lines.push_back(transformed({{0, -h}, {0, h}}, rot));
    } else if (m == "D" || m == "d") {
        const std::vector<Pt> sq = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
        std::vector<Pt> dia = transformed(sq, 45);
        // Narrowed after the turn: squeezing the square before it would give a tilted rectangle
        // instead of a slim diamond.
        if (m == "d")
            for (Pt &q : dia)
                q.x *= 0.6;
        sh.polys.push_back(dia);
    } else if (m == "|") {
        sh.filled = false;
        sh.lines.push_back({{0, -0.5}, {0, 0.5}});
    } else if (m == "_") {
        sh.filled = false;
        sh.lines.push_back({{-0.5, 0}, {0.5, 0}});
    } else if (m == "P" || m == "X") {
        // Arms reach 0.5 from the centre and are 2a, a third of a unit, thick. The twelve corners
        // must stay in order around the outline, or its edges would cross.
        const double a = 1.0 / 6, b = 0.5;
        std::vector<Pt> plus = {{-a, -b}, {a, -b}, {a, -a}, {b, -a}, {b, a},   {a, a},
                                {a, b},   {-a, b}, {-a, a}, {-b, a}, {-b, -a}, {-a, -a}};
        sh.polys.push_back(m == "X" ? transformed(plus, 45) : plus);
    }
    // Anything else ("None", "", ...) draws nothing.
    return sh;
}

std::string markerSvg(const Value &code)
{
    const Shape sh = shapeFor(code);
    // 32 pixels to the marker unit, shrunk for the long ticks so every picture fits.
    double extent = sh.circle;
    // Finds the largest distance from the centre along either axis, over outlines and strokes
    // alike.
    for (const auto *set : {&sh.polys, &sh.lines})
        for (const auto &p : *set)
            for (const Pt &q : p)
                extent = std::max({extent, std::abs(q.x), std::abs(q.y)});
    // Keeps points within 21 pixels of the centre at 25, leaving a margin for the stroke. A tick
    // of extent 1 gets scale 21 and a caret of 0.75 gets 28, while a square of 0.5 keeps 32. An
    // empty shape skips the division by zero.
    const double scale = extent > 0 ? std::min(32.0, 21.0 / extent) : 32.0;
    // Subtracting y flips the y-up marker units to SVG's downward axis: at scale 32 the tip (0,
    // 0.5) lands on "25.00,9.00".
    auto pt = [&](const Pt &q) { return num(25 + q.x * scale) + "," + num(25 - q.y * scale); };
    const char *face = "#1f77b4", *edge = "#0b3c5d";
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"50\" "
         "viewBox=\"0 0 50 50\">\n";
    if (sh.circle > 0)
        s << "<circle cx=\"25\" cy=\"25\" r=\"" << num(sh.circle * scale) << "\" fill=\"" << face
          << "\" stroke=\"" << edge << "\" stroke-width=\"1.5\"/>\n";
    for (const auto &p : sh.polys) {
        s << "<polygon points=\"";
        for (size_t i = 0; i < p.size(); ++i)
            s << (i ? " " : "") << pt(p[i]);
        s << "\" fill=\"" << face << "\" stroke=\"" << edge
          << "\" stroke-width=\"1.5\" stroke-linejoin=\"miter\"/>\n";
    }
    for (const auto &p : sh.lines) {
        s << "<polyline points=\"";
        for (size_t i = 0; i < p.size(); ++i)
            s << (i ? " " : "") << pt(p[i]);
        s << "\" fill=\"none\" stroke=\"" << face
          << "\" stroke-width=\"3\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\"/>\n";
    }
    s << "</svg>\n";
    return s.str();
}

// Written only when different, so that an unchanged table rebuilds nothing downstream.
void writeIfChanged(const std::filesystem::path &path, const std::string &text)
{
    {
        // Read as binary, like the write below, so the comparison is byte for byte. A file that
        // cannot be opened counts as different. The block closes the reader before the rename,
        // since Windows may refuse to replace an open file.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text)
                return;
        }
    }
    // Written beside the target and then renamed over it, so an interrupted write does not leave a
    // half-written picture under the final name.
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, path);
}

// Works character by character, so the ampersands it inserts are not escaped again: "a<b" becomes
// "a&lt;b". Only the text in the list is escaped; file names on disk use the raw name.
std::string xmlEscape(const std::string &s)
{
    std::string out;
    for (char c : s)
        out += c == '&'   ? "&amp;"
               : c == '<' ? "&lt;"
               : c == '>' ? "&gt;"
               : c == '"' ? "&quot;"
                          : std::string(1, c);
    return out;
}

} // namespace

// Exit codes are 2 for wrong usage, 1 for any standard exception while generating, and 0 for
// success.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out / "cmap");
        std::filesystem::create_directories(out / "marker");
        std::ostringstream qrc;
        qrc << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
        for (const std::string &name : plot::colormapNames()) {
            writeIfChanged(out / "cmap" / (name + ".svg"), cmapSvg(plot::colormap(name)));
            qrc << "    <file>cmap/" << xmlEscape(name) << ".svg</file>\n";
        }
        for (const auto &[name, code] : visualization::mplpaths()) {
            writeIfChanged(out / "marker" / (name + ".svg"), markerSvg(code));
            qrc << "    <file>marker/" << xmlEscape(name) << ".svg</file>\n";
        }
        qrc << "</qresource>\n</RCC>\n";
        // Written last, so the list is replaced only after every picture it names has been
        // produced.
        writeIfChanged(out / "pictures.qrc", qrc.str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "picturegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
