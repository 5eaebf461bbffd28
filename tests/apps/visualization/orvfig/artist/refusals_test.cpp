// Refused settings of the bar, box, violin and pie wrappers, one fault each, worded as each kind
// always worded them: the settings panels and saved logs show these texts, and the kinds word
// the same fault differently.

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// What the plotting library says of a colour it refuses.
std::string colourRefusal(const char *c)
{
    // Takes the text from the plotting library itself, so the tables below pin what the wrappers
    // put around it and not the library's own wording.
    try {
        plot::toRgba(Value(c));
    } catch (const std::exception &e) {
        return e.what();
    }
    return "accepted";
}

using Edit = std::function<void(ValueDict &)>;

// One table row: the trace label, the edit that brings in the fault, and the complete message
// expected for it.
struct Refusal {
    const char *what;
    Edit edit;
    std::string message;
};

// Each edit of the drawn settings is refused with exactly its message.
void expectRefusals(const Value &drawn, const std::function<void(const Value &)> &check,
                    const std::vector<Refusal> &table)
{
    // Without this, a checker that refused everything for some other reason could be mistaken for
    // one that finds the faults.
    check(drawn); // the drawn settings themselves pass
    for (const Refusal &r : table) {
        SCOPED_TRACE(r.what);
        // Each edit gets its own deep copy, so faults do not add up and the wrapper's settings
        // stay as drawn.
        Value p = drawn.deepCopy();
        r.edit(p.dict());
        try {
            check(p);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            // The whole text must match, not just its start. An exception of another type is not
            // caught above and fails the test.
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}

// Makes an edit that walks down the nested dicts along "path" and sets "key" in the last one. An
// empty path stays at the top level.
Edit set(std::initializer_list<const char *> path, const char *key, Value v)
{
    // The path is copied into a vector because the edit runs later, when the array behind the
    // initializer list is gone. The texts themselves are literals and live on.
    std::vector<const char *> keys(path);
    return [keys, key, v](ValueDict &d) {
        ValueDict *p = &d;
        for (const char *k : keys)
            p = &p->at(k).dict();
        p->set(key, v);
    };
}

// The counterpart of set() that removes a key; with an empty path it can remove a whole group, as
// drop({}, "means") does.
Edit drop(std::initializer_list<const char *> path, const char *key)
{
    std::vector<const char *> keys(path);
    return [keys, key](ValueDict &d) {
        ValueDict *p = &d;
        for (const char *k : keys)
            p = &p->at(k).dict();
        p->erase(key);
    };
}

struct Refusals : ::testing::Test {
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot(111);
    // Worked out once per test, and used wherever a table expects the library's words after the
    // wrapper's own place text.
    const std::string bad = colourRefusal("nocolour");

    // Two named columns of six values, which give two boxes or two violins. That count matters for
    // settings that hold one entry for each of them.
    static std::shared_ptr<const frame::Frame> block()
    {
        return std::make_shared<const frame::Frame>(
            frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1, 2, 3, 4, 5, 9})},
                                       {Value("b"), frame::Column::float64({2, 3, 3, 4, 6, 7})}}));
    }
};

} // namespace

TEST_F(Refusals, bars)
{
    auto d = std::make_shared<BarData>();
    d->xcat = {"a", "b", "c"};
    d->y = {{1, 2, 3}, {2, 3, 4}};
    // With error values for one series, "rect0" alone gets error settings, so the error rows below
    // edit "rect0" and have nothing to edit in "rect1".
    d->yerr = std::vector<std::vector<double>>{{0.5, 0.5, 0.5}}; // the first series only
    OrvBarpatch bars("bars", d, ax, false, "vertical", {"A", "B"}, {"X"});
    bars.create();
    const std::string s = "bar settings: ";
    // The place texts follow no single pattern. Error line faults name "errorline", but cap faults
    // leave "errormarker" out: "rect0 errorparm markersize". The padding and cap marker rows come
    // without the common prefix, so using "s" everywhere would break them.
    const std::vector<Refusal> table{
        {"face colour", set({"rect0", "barparm"}, "fccolor", "nocolour"),
         s + "rect0 barparm fccolor: " + bad},
        {"width as text", set({"rect0", "barparm"}, "width", "0.2"),
         s + "rect0 barparm width must be a number, not str"},
        {"negative line width", set({"rect1", "barparm"}, "linewidth", -1.0),
         s + "rect1 barparm linewidth must be a finite number of at least 0"},
        {"edge colour missing", drop({"rect1", "barparm"}, "egcolor"),
         s + "rect1 barparm lacks \"egcolor\""},
        {"hatch number", set({"rect1", "barparm"}, "hatch", 3),
         s + "rect1 barparm hatch must be a text or None"},
        {"fill number", set({"rect1", "barparm"}, "fill", 1),
         s + "rect1 barparm fill must be True or False"},
        {"errors missing", drop({"rect0"}, "errorparm"), s + "rect0 lacks the dict \"errorparm\""},
        {"error line colour missing", drop({"rect0", "errorparm", "errorline"}, "linecolor"),
         s + "rect0 errorparm lacks \"linecolor\""},
        {"error line width as text", set({"rect0", "errorparm", "errorline"}, "linewidth", "x"),
         s + "rect0 errorparm errorline linewidth must be a number, not str"},
        {"error line colour", set({"rect0", "errorparm", "errorline"}, "linecolor", "nocolour"),
         s + "rect0 errorparm errorline linecolor: " + bad},
        {"cap size", set({"rect0", "errorparm", "errormarker"}, "markersize", -1.0),
         s + "rect0 errorparm markersize must be a finite number of at least 0"},
        {"cap marker", set({"rect0", "errorparm", "errormarker"}, "markerstyle", "zz"),
         "Unrecognized marker style 'zz'"},
        {"cap face colour",
         set({"rect0", "errorparm", "errormarker"}, "markerfacecolor", "nocolour"),
         s + "rect0 errorparm markerfacecolor: " + bad},
        {"labels missing", drop({"rect1"}, "barlabelparm"),
         s + "rect1 lacks the dict \"barlabelparm\""},
        {"label switch missing", drop({"rect1", "barlabelparm"}, "exist"),
         s + "rect1 barlabelparm lacks \"exist\""},
        {"font missing", drop({"rect1", "barlabelparm"}, "fontdict"),
         s + "rect1 barlabelparm lacks the dict \"fontdict\""},
        {"font key", set({"rect1", "barlabelparm", "fontdict"}, "fmt", "%d"),
         s + "rect1 barlabelparm fontdict: unknown text property \"fmt\""},
        {"font size as text", set({"rect1", "barlabelparm", "fontdict"}, "size", "x"),
         s + "rect1 barlabelparm fontdict size must be a number, not str"},
        {"font family number", set({"rect1", "barlabelparm", "fontdict"}, "family", 2),
         s + "rect1 barlabelparm fontdict family must be a text"},
        {"label place", set({"rect1", "barlabelparm"}, "label_type", "top"),
         s + "rect1 barlabelparm label_type must be 'edge' or 'center'"},
        {"padding as text", set({"rect1", "barlabelparm"}, "padding", "1"),
         "rect1 barlabelparm padding must be a number, not str"},
        {"label colour", set({"rect1", "barlabelparm"}, "color", "nocolour"),
         s + "rect1 barlabelparm color: " + bad},
        {"format number", set({"rect1", "barlabelparm"}, "fmt", 3),
         s + "rect1 barlabelparm fmt must be a text"},
        {"unknown series", [](ValueDict &p) { p.set("rect5", p.at("rect1")); },
         s + "\"rect5\" is no series of this bar set (rect0 .. rect1)"},
    };
    // The lambda adapts the member function to the one-argument check that expectRefusals calls.
    expectRefusals(
        bars.plotparm(), [&](const Value &p) { bars.checkparm(p); }, table);
}

TEST_F(Refusals, boxes)
{
    // "showmeans" is on so that the settings hold a "means" group; the rows that remove or edit it
    // depend on that.
    OrvBoxPatch box("box1", block(), ax, {"a", "b"}, Value(),
                    Value(ValueDict{{"notch", false}, {"showmeans", true}, {"vert", true}}));
    box.create();
    const std::string s = "box settings: ";
    // Here the place is quoted as group and key in one, as in "box linewidth", while the row with
    // a text for a number has neither quotes nor prefix.
    const std::vector<Refusal> table{
        {"whisker colour", set({"whiskers"}, "lc", "nocolour"), s + "\"whiskers lc\": " + bad},
        {"cap width as text", set({"caps"}, "linewidth", "2"),
         "caps linewidth must be a number, not str"},
        {"negative box width", set({"box"}, "linewidth", -1.0),
         s + "\"box linewidth\" must be a finite number of at least 0"},
        {"means missing", drop({}, "means"), s + "the group \"means\" is missing or is no dict"},
        {"median width missing", drop({"medians"}, "lw"), s + "\"medians\" lacks \"lw\""},
        {"faces no list", set({"box"}, "fc", "#ff0000"),
         s + "\"box fc\" must be a list of colours, not str"},
        {"one face refused", set({"box"}, "fc", Value::list({"#ff0000", "nocolour"})),
         s + "\"box fc\": " + bad},
        {"mean marker", set({"means"}, "marker", "not-a-marker"),
         s + "\"means marker\": Unrecognized marker style 'not-a-marker'"},
        {"mean edge width", set({"means"}, "ew", -2.0),
         s + "\"means ew\" must be a finite number of at least 0"},
    };
    // The check is given the drawn artists together with the settings, so the box has to be
    // created before the table runs.
    expectRefusals(
        box.plotparm(), [&](const Value &p) { box.checkboxparm(box.artist(), p); }, table);
}

TEST_F(Refusals, violins)
{
    OrvViolin v("violin0", block(), ax, Value(), {"a", "b"});
    v.create();
    const std::string s = "violin settings: ";
    // Unlike the pie's colour list, the face list must have one colour per violin. The row with an
    // unknown colour therefore holds two entries, so that its length is right and the colour is
    // what gets refused.
    const std::vector<Refusal> table{
        {"size missing", drop({}, "centersize"), s + "the key \"centersize\" is missing"},
        {"box colour", set({}, "clinecolor", "nocolour"), s + "\"clinecolor\": " + bad},
        {"negative edge", set({}, "edgewidth", -1.0),
         s + "\"edgewidth\" must be a finite number of at least 0"},
        {"width as text", set({}, "qlinewidth", "1"), "qlinewidth must be a number, not str"},
        {"one face refused", set({}, "pygonfc", Value::list({"#ff0000", "nocolour"})),
         s + "\"pygonfc\": " + bad},
        {"short faces", set({}, "pygonfc", Value::list({"#ff0000"})),
         s + "\"pygonfc\" must be a list of one colour per violin (2), not ['#ff0000']"},
    };
    expectRefusals(
        v.plotparm(), [&](const Value &p) { v.checkvolinparm(p); }, table);
}

TEST_F(Refusals, pies)
{
    // A single option is enough for the first draw; the others may be left out of the dict.
    OrvPie pie("pie0", std::make_shared<PieData>(PieData{{"open", "gated"}, {5, 3}}), ax, Value(),
               Value(ValueDict{{"autopct", "%1.1f%%"}}));
    pie.create();
    const std::string s = "pie settings: ";
    // Limits differ from the line widths above: a font size of 0 is refused, as it must be
    // positive, while a width may be 0. A weight of 1.5 is refused although it is a number.
    const std::vector<Refusal> table{
        {"texts missing", drop({}, "texts"), s + "the group \"texts\" is missing"},
        {"size missing", drop({"autotexts"}, "fontsize"), s + "\"autotexts\" lacks \"fontsize\""},
        {"font number", set({"texts"}, "fontname", 3), s + "\"texts fontname\" must be a text"},
        {"weight fraction", set({"texts"}, "fontweight", 1.5),
         s + "\"texts fontweight\" must be a weight name or number"},
        {"size 0", set({"autotexts"}, "fontsize", 0),
         s + "\"autotexts fontsize\" must be a positive number"},
        {"size as text", set({"autotexts"}, "fontsize", "big"),
         "fontsize must be a number, not str"},
        {"text colour", set({"texts"}, "color", "nocolour"), s + "\"texts color\": " + bad},
        {"wedge colour", set({"wedges"}, "color", Value::list({"nocolour"})),
         s + "\"wedges color\": " + bad},
        {"wedges no list", set({"wedges"}, "color", "red"),
         s + "\"wedges\" must hold a \"color\" list"},
    };
    // checkpieparm is called on its own, so the refusal reaches the table as an exception and not
    // as the printed report that parmsetter gives.
    expectRefusals(
        pie.plotparm(), [&](const Value &p) { pie.checkpieparm(p); }, table);
}
