// The stem artist against matplotlib's stem (tools/oracles/figure_linefamily.py): geometry
// and first-draw settings; settings applied whole or refused whole; copies, fitting data and
// the figure-file round trip.
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/artist.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <fstream>

using namespace orvane;
using namespace orvane::visualization;
using nlohmann::json;

namespace {

// Returns the whole parsed document, so a caller has to keep it in a variable while it refers to
// parts of it.
json fixture()
{
    std::ifstream in(test::dataPath("figure/linefamily.json"));
    return json::parse(in);
}

// The figure is declared before the axes pointer, since that initializer calls
// figure.add_subplot() and members are built in declaration order.
struct StemFixture : ::testing::Test {
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot();

    // A three-point stem set with one value below the baseline. The name pairs are column names
    // and units, and the test may choose the line format that sets the stem colour.
    std::shared_ptr<OrvStem> drawn(std::string linefmt = "C1-")
    {
        auto data = std::make_shared<XYData>(XYData{{0, 1, 2}, {1.5, -2, 4}});
        auto w = std::make_shared<OrvStem>("stem0", data, ax, NamePair{"Time", "Current"},
                                           NamePair{"s", "pA"}, Value(), linefmt);
        w->create();
        return w;
    }
};

} // namespace

TEST_F(StemFixture, geometryAndSettingsEqualMatplotlibs)
{
    // Held in a named variable because fx["stem"] is a reference into it; looping straight over
    // fixture()["stem"] would leave that reference pointing into a destroyed temporary.
    const json fx = fixture();
    for (const json &c : fx["stem"]) {
        SCOPED_TRACE(c["linefmt"].get<std::string>());
        plot::Figure fig;
        plot::Axes *a = fig.add_subplot();
        auto data = std::make_shared<XYData>(
            XYData{c["x"].get<std::vector<double>>(), c["y"].get<std::vector<double>>()});
        OrvStem s("stem0", data, a, {"X", "Y"}, {"", ""}, Value(), c["linefmt"]);
        s.create();
        EXPECT_EQ(s.markerline()->xdata, c["marker_xy"][0].get<std::vector<double>>());
        EXPECT_EQ(s.markerline()->ydata, c["marker_xy"][1].get<std::vector<double>>());
        const auto &segs = s.stemlines()->segments;
        // Stops the test on a count mismatch, as the loop reads one fixture segment for each drawn
        // one.
        ASSERT_EQ(segs.size(), c["segments"].size());
        for (size_t i = 0; i < segs.size(); ++i) {
            // The first index picks the end of the stem and the second the coordinate, so g[0] is
            // (x0, y0) and g[1] is (x1, y1). EXPECT_DOUBLE_EQ allows a few units in the last
            // place, while the marker positions above must match exactly.
            const json &g = c["segments"][i];
            EXPECT_DOUBLE_EQ(segs[i].x0, g[0][0].get<double>());
            EXPECT_DOUBLE_EQ(segs[i].y0, g[0][1].get<double>());
            EXPECT_DOUBLE_EQ(segs[i].x1, g[1][0].get<double>());
            EXPECT_DOUBLE_EQ(segs[i].y1, g[1][1].get<double>());
        }
        // The line format colours markers and stems together; the baseline has a colour setting of
        // its own.
        EXPECT_EQ(s.markerline()->color, s.stemlines()->color);
        EXPECT_EQ(s.baseline()->xdata, c["baseline_xy"][0].get<std::vector<double>>());
        EXPECT_EQ(s.baseline()->ydata, c["baseline_xy"][1].get<std::vector<double>>());
        const ValueDict p = s.plotparm().dict();
        EXPECT_EQ(p.keys(),
                  (std::vector<std::string>{"label", "markerparm", "stemlineparm", "hlineparm"}));
        EXPECT_EQ(p.at("label"), Value("Y")); // the Y column's name
        for (const char *part : {"markerparm", "stemlineparm", "hlineparm"})
            for (auto it = c["settings"][part].begin(); it != c["settings"][part].end(); ++it) {
                // The fixture decides which settings are compared: each key it lists must exist
                // here, but a key it leaves out goes unchecked.
                const std::string k = it.key();
                const json &v = it.value();
                const Value &ours = p.at(part).dict().at(k);
                if (v.is_string())
                    EXPECT_EQ(ours, Value(v.get<std::string>())) << part << "." << k;
                else
                    EXPECT_DOUBLE_EQ(ours.toDouble(), v.get<double>()) << part << "." << k;
            }
        // The stem lines report the style they are drawn with.
        EXPECT_EQ(p.at("stemlineparm").dict().at("linestyle"), Value("-"));
    }
}

TEST_F(StemFixture, colourCycleWrapsPastItsEnd)
{
    // matplotlib 3.6 refuses "C10-"; the eleventh stem set takes the cycle's first colour.
    auto w = drawn("C10-");
    EXPECT_EQ(w->stemlines()->color, plot::toRgba("C0"));
}

TEST_F(StemFixture, settingsApplyWholeOrNotAtAll)
{
    auto w = drawn();
    // Name and unit are joined by a slash: "Time" and "s" give "Time/s".
    EXPECT_EQ(w->xlabel(), "Time/s");
    EXPECT_EQ(ax->get_ylabel(), "Current/pA");
    const Value before = w->plotparm();
    // A deep copy taken before any change; "before" itself would still refer to the wrapper's
    // dict.
    const ValueDict kept = before.deepCopy().dict();

    ValueDict good = kept;
    // The group is copied out, edited and set back. Editing it in place through good.at() would
    // also reach "kept", because a plain ValueDict copy still shares its nested dicts.
    ValueDict stems = good.at("stemlineparm").dict();
    stems.set("linestyle", "--");
    stems.set("linecolor", "red");
    good.set("stemlineparm", stems);
    good.set("label", "changed");
    w->setPlotparm(Value(good));
    EXPECT_EQ(w->stemlines()->linestyle, "--");
    // Read back through parmgetter() as well, so the new style has to be reported and not just
    // drawn.
    EXPECT_EQ(w->parmgetter().dict().at("stemlineparm").dict().at("linestyle"), Value("--"));
    // The legend label sits on the marker line, so that is where a label change can be seen.
    EXPECT_EQ(w->markerline()->get_label(), "changed");
    const Value applied = w->plotparm();
    const Value look = w->parmgetter();

    // "part" picks the nested group to edit; null edits the top-level dict, which allows a whole
    // group to be removed or replaced.
    struct Bad {
        const char *part; // null: top level
        const char *key;
        Value value; // none: removed
    };
    // The faults lie in different groups, so a setter that checked one group and applied it before
    // looking at the next would be caught.
    const Bad bads[] = {
        {nullptr, "hlineparm", Value()},
        {nullptr, "markerparm", Value("o")},
        {"markerparm", "markersize", Value("big")},
        {"markerparm", "markerfacecolor", Value("nocolour")},
        {"hlineparm", "linestyle", Value("wavy")},
        {"stemlineparm", "linewidth", Value()},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(std::string(b.part ? b.part : "") + "." + b.key);
        ValueDict t = applied.deepCopy().dict();
        // A valid change beside the fault: if it reached the marker line, part of a refused dict
        // would have been applied.
        t.set("label", "should not show");
        if (b.part) {
            ValueDict inner = t.at(b.part).dict();
            if (b.value.isNone())
                inner.erase(b.key);
            else
                inner.set(b.key, b.value);
            // "inner" is a separate copy, so the edit has no effect on the tested dict until it is
            // set back.
            t.set(b.part, inner);
        } else if (b.value.isNone()) {
            t.erase(b.key);
        } else {
            t.set(b.key, b.value);
        }
        w->setPlotparm(Value(t));
        // The same dict object must still be stored; an equal replacement would fail.
        EXPECT_EQ(&w->plotparm().dict(), &applied.dict());
        EXPECT_EQ(w->markerline()->get_label(), "changed");
        EXPECT_EQ(w->parmgetter(), look);
    }
}

TEST_F(StemFixture, refusalsNameTheSettingAndItsPlace)
{
    auto w = drawn();
    const ValueDict kept = w->plotparm().deepCopy().dict();
    // EXPECT_THROW checks only the type, so the inner try compares the text first and then
    // rethrows for the outer check to see.
    EXPECT_THROW(
        {
            try {
                w->setstemparm(Value("o"));
            } catch (const std::invalid_argument &e) {
                EXPECT_STREQ(e.what(), "stem settings must be a dictionary, not str");
                throw;
            }
        },
        std::invalid_argument);
    struct Bad {
        const char *part; // null: top level
        const char *key;
        Value value;         // none: removed
        const char *message; // its start, for the colour parser's own words
    };
    // Expected texts are beginnings. The place is written as "group.key", and the number checks
    // start with that place directly, without the "stem settings: " in front.
    const Bad bads[] = {
        {nullptr, "label", Value(), "stem settings: KeyError: 'label'"},
        {nullptr, "stemlineparm", Value(), "stem settings: KeyError: 'stemlineparm'"},
        {nullptr, "markerparm", Value("o"), "stem settings: \"markerparm\" must be a dictionary"},
        {"markerparm", "markeredgewidth", Value(),
         "stem settings: KeyError: 'markerparm.markeredgewidth'"},
        {"markerparm", "markersize", Value("big"),
         "markerparm.markersize must be a number, not str"},
        {"markerparm", "markerstyle", Value("bogus"), "Unrecognized marker style 'bogus'"},
        {"markerparm", "markerfacecolor", Value("nocolour"),
         "stem settings: \"markerparm.markerfacecolor\": "},
        {"stemlineparm", "linewidth", Value(-1.0),
         "stemlineparm.linewidth must be a finite number >= 0, not -1.0"},
        {"hlineparm", "linecolor", Value(3.0), "stem settings: \"hlineparm.linecolor\": "},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(std::string(b.part ? b.part : "") + "." + b.key);
        // A fresh deep copy for each row keeps one fault from carrying over into the next and
        // leaves "kept" intact for the final comparison.
        Value whole = Value(kept).deepCopy();
        ValueDict &t = whole.dict();
        // Both names are references into "whole", so the edit lands in the dict that is passed on.
        // A copy of the group here would send unchanged settings.
        ValueDict &d = b.part ? t.at(b.part).dict() : t;
        if (b.value.isNone())
            d.erase(b.key);
        else
            d.set(b.key, b.value);
        try {
            w->setstemparm(whole);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            EXPECT_EQ(std::string(e.what()).rfind(b.message, 0), 0u) << e.what();
        }
        // The refusal has to come before anything is drawn: what parmgetter() reports must still
        // equal the settings taken at the start.
        EXPECT_EQ(w->parmgetter(), Value(kept));
    }
}

TEST_F(StemFixture, copiesShareNoSettingsAndOfferFitData)
{
    auto w = drawn();
    ASSERT_TRUE(w->fitenabled());
    const std::optional<Value> fit = w->fitobjdata();
    ASSERT_TRUE(fit);
    // One entry per column, x first, each a dict that carries the column's name.
    EXPECT_EQ(fit->items().size(), 2u);
    EXPECT_EQ(fit->items()[0].dict().at("name"), Value("Time"));
    // The points are interleaved as x0, y0, x1, y1 and so on: (0, 1.5), (1, -2), (2, 4) become six
    // numbers in a row.
    EXPECT_EQ(w->xydata(), (std::vector<double>{0, 1.5, 1, -2, 2, 4}));
    EXPECT_EQ(w->ydata(), w->data()->y);
    // A default-made wrapper has no data yet, and asking it for points is an error instead of an
    // empty list.
    EXPECT_THROW(OrvStem().xydata(), std::logic_error);

    plot::Figure other;
    auto copy = std::dynamic_pointer_cast<OrvStem>(w->copy(std::nullopt, other.add_subplot()));
    ASSERT_TRUE(copy);
    // The data object is shared by pointer, while the settings compared below are equal in value
    // but must be separate.
    EXPECT_EQ(copy->data(), w->data());
    EXPECT_EQ(copy->linefmt(), "C1-");
    EXPECT_EQ(copy->plotparm(), w->plotparm());
    ValueDict edited = copy->plotparm().dict();
    // "edited" is a shallow copy, so this changes the nested dict that belongs to the copied
    // wrapper. The original must still report its marker size of 6.
    edited.at("markerparm").dict().set("markersize", 20.0);
    EXPECT_EQ(w->plotparm().dict().at("markerparm").dict().at("markersize"), Value(6.0));
}

TEST_F(StemFixture, figureFileRoundTrip)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("stem.h5").toStdString();
    auto w = drawn();
    w->setAxobname("ax0");
    ValueDict p = w->plotparm().deepCopy().dict();
    ValueDict base = p.at("hlineparm").dict();
    // Dotted instead of the first-draw style, so the loaded baseline shows whether the saved
    // settings were used.
    base.set("linestyle", ":");
    p.set("hlineparm", base);
    w->setPlotparm(Value(p));
    {
        // Closed and out of scope before the file is opened again for reading.
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/stem0");
        EXPECT_TRUE(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/stem0");
    EXPECT_EQ(g.attribute("artisttype"), Value("stem"));
    plot::Figure fresh;
    // The wrapper is found by the same text that was saved as "artisttype", and stays empty until
    // load() is given axes and the group.
    auto loaded = std::dynamic_pointer_cast<OrvStem>(Artistobj::get("stem").create());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->load(fresh.add_subplot(), hf, g));
    EXPECT_EQ(loaded->data()->x, w->data()->x);
    EXPECT_EQ(loaded->data()->y, w->data()->y);
    EXPECT_EQ(loaded->plotparm().dict(), p);
    // Looks at the drawn line, since the settings could be restored without having been applied to
    // it.
    EXPECT_EQ(loaded->baseline()->linestyle, ":");
}
