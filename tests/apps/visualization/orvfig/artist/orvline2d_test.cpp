/*
 * Checks the plain line wrapper from construction to file. A fixture draws a three-point line and
 * counts the redraws its host is asked for, and the tests apply good and bad settings to it, copy
 * it, and save and reload it through the artist registry. Many checks compare addresses, because
 * the wrapper shares its arrays with the drawn line and its settings dictionary with copies of the
 * Value. The last test works on the stored table alone, comparing two ways of writing it byte by
 * byte.
 */
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstring>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The figure comes first because it owns the axes, and the counter comes before the host whose
// callback raises it.
struct LineFixture : ::testing::Test {
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot();
    int draws = 0;
    // Only the first callback is filled in. It counts redraws, so a test can tell whether a
    // settings change asked for one.
    std::shared_ptr<const ArtistHost> host =
        std::make_shared<const ArtistHost>(ArtistHost{[this] { ++draws; }, {}, {}});

    // The host is set before create. The tests note the counter after this returns, so redraws
    // made while drawing do not matter to them.
    std::shared_ptr<OrvLine2d> drawn(std::string name = "line0")
    {
        auto data = std::make_shared<XYData>(XYData{{0, 1, 2}, {1.5, -2, 4}});
        auto w = std::make_shared<OrvLine2d>(name, data, ax, NamePair{"Time", "Current"},
                                             NamePair{"s", ""});
        w->setHost(host);
        w->create();
        return w;
    }
};

} // namespace

TEST_F(LineFixture, bareWrapperAndCreate)
{
    OrvLine2d bare;
    EXPECT_EQ(bare.name, "line0");
    EXPECT_EQ(bare.xlabel(), "X");
    EXPECT_EQ(bare.ylabel(), "Y");
    EXPECT_EQ(bare.longnames(), (NamePair{"X", "Y"}));
    EXPECT_EQ(bare.units(), (NamePair{"", ""}));
    EXPECT_TRUE(bare.fitenabled());
    // There are no settings and no drawn line until create has run.
    EXPECT_TRUE(bare.plotparm().isNone());
    EXPECT_EQ(bare.artist(), nullptr);
    EXPECT_THROW(bare.axobname(), std::logic_error);
    // Settings given to the constructor must be a dictionary, and a number is refused at once.
    EXPECT_THROW(OrvLine2d("l", {}, nullptr, {"X", "Y"}, {"", ""}, Value(3)),
                 std::invalid_argument);

    auto w = drawn("trace");
    EXPECT_EQ(w->units(), (NamePair{"s", ""}));
    // The unit follows a slash when there is one; the y unit is empty, so that label is the bare
    // name.
    EXPECT_EQ(ax->get_xlabel(), "Time/s");
    EXPECT_EQ(ax->get_ylabel(), "Current");
    const ValueDict &p = w->plotparm().dict();
    // The order counts as well as the names, because settings are applied key by key and a refusal
    // leaves the earlier keys applied.
    EXPECT_EQ(p.keys(),
              (std::vector<std::string>{"linelabel", "linewidth", "linestyle", "drawstyle",
                                        "linecolor", "markerstyle", "markersize", "markeredgewidth",
                                        "markeredgecolor", "markerfacecolor", "fillstyle"}));
    // The legend shows the Y column's name, as a plotter passes it for matplotlib's label.
    EXPECT_EQ(p.at("linelabel"), Value("Current"));
    EXPECT_EQ(p.at("linecolor"), Value("#1f77b4ff"));
    EXPECT_EQ(p.at("linewidth"), Value(1.5));
    // Reading what was applied gives the same dictionary back, type for type.
    ValueDict edited = p;
    edited.set("linewidth", 3.0);
    edited.set("linestyle", "--");
    edited.set("markerstyle", "o");
    edited.set("markerfacecolor", "#ff000080");
    w->setPlotparm(Value(edited));
    EXPECT_EQ(w->parmgetter().dict(), edited);
    EXPECT_EQ(w->parmgetter().repr(), Value(edited).repr());
}

TEST_F(LineFixture, drawnLineHoldsTheWrappersArrays)
{
    auto w = drawn();
    // Equal addresses show that the line draws from the wrapper's arrays without copying them.
    EXPECT_EQ(w->artist()->xdata.data(), w->data()->x.data());
    EXPECT_EQ(w->artist()->ydata.data(), w->data()->y.data());
    // the arrays outlive the wrapper's hold on them for as long as the line draws them
    const std::vector<double> y = w->data()->y;
    plot::Line2D *line = w->artist();
    // Drops the only hold on the wrapper. The line stays on the axes, which own it, and must keep
    // the shared arrays alive by itself.
    w.reset();
    EXPECT_EQ(line->ydata.values(), y);
}

TEST_F(LineFixture, badSettingsFallBackToThePreviousLook)
{
    auto w = drawn();
    // This shares the stored dictionary, so the address checks below prove that it was never
    // replaced, not merely that its contents are equal.
    const Value before = w->plotparm();
    const int drawsBefore = draws;
    // The first case removes its key and the other two give it an unusable value; both count as
    // refusals.
    for (const char *broken : {"fillstyle", "linestyle", "linecolor"}) {
        ValueDict bad = before.dict();
        if (std::string(broken) == "fillstyle")
            bad.erase("fillstyle");
        else
            bad.set(broken, "no such thing");
        bad.set("linewidth", 9.0);
        w->parmsetter(Value(bad));
        EXPECT_EQ(&w->plotparm().dict(), &before.dict()) << broken;
        EXPECT_EQ(w->artist()->linewidth, 1.5) << broken; // applied, then taken back
    }
    // Neither the failed attempt nor the return to the old look may ask the host for a redraw.
    EXPECT_EQ(draws, drawsBefore);
    EXPECT_THROW(w->setPlotparm(Value()), std::invalid_argument);
    EXPECT_THROW(w->setPlotparm(Value::list({})), std::invalid_argument);
    EXPECT_EQ(&w->plotparm().dict(), &before.dict());
    // A bare wrapper has nothing to restore: the failure reaches the caller.
    OrvLine2d bare;
    EXPECT_THROW(bare.parmsetter(before), std::logic_error);
}

// The line settings' refusals are the plotting library's and the dict lookup's own words, and
// the keys before a refused one stay applied.
TEST_F(LineFixture, refusalsKeepTheirWordsAndTheKeysBefore)
{
    auto w = drawn();
    const ValueDict kept = w->plotparm().dict();
    // Turns a refusal into the kind of exception and its text. The two kinds caught are unrelated
    // to each other, so the order of the handlers does not matter, and an exception of another
    // kind would fail the test.
    auto refusal = [&](const Value &parm) -> std::pair<std::string, std::string> {
        try {
            w->setline2dparm(parm);
        } catch (const std::out_of_range &e) {
            return {"out_of_range", e.what()};
        } catch (const std::invalid_argument &e) {
            return {"invalid_argument", e.what()};
        }
        return {"accepted", ""};
    };
    using Refusal = std::pair<std::string, std::string>;
    EXPECT_EQ(refusal(Value("o")),
              Refusal("invalid_argument", "TypeError: line settings must be a dict, not str"));
    // One broken key with the exception it must raise. Only the start of the message is compared,
    // so the library may add more, such as a list of accepted values.
    struct Bad {
        const char *key;
        Value value; // none: removed
        const char *type;
        const char *message; // its start
    };
    const Bad bads[] = {
        {"drawstyle", Value(), "out_of_range", "key 'drawstyle' is not in the dictionary"},
        {"linestyle", Value("wavy"), "invalid_argument", "'wavy' is not a valid value for ls"},
        {"drawstyle", Value("zigzag"), "invalid_argument",
         "'zigzag' is not a valid value for drawstyle"},
        {"markerstyle", Value("bogus"), "invalid_argument", "Unrecognized marker style 'bogus'"},
        {"fillstyle", Value(3), "invalid_argument", "fillstyle must be a str, not int"},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.key);
        ValueDict d = kept;
        d.set("linewidth", 7.0); // before every refused key
        if (b.value.isNone())
            d.erase(b.key);
        else
            d.set(b.key, b.value);
        const auto [type, message] = refusal(Value(d));
        EXPECT_EQ(type, b.type);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(message.rfind(b.message, 0), 0u) << message;
        // Called directly, the setter does not undo the keys it has applied; going back to the old
        // look is left to parmsetter.
        EXPECT_EQ(w->artist()->linewidth, 7.0);
        // Puts the width back to 1.5, otherwise the 7.0 of one round would satisfy the check in
        // the next.
        w->setline2dparm(Value(kept));
    }
}

TEST_F(LineFixture, applysetComparesByValue)
{
    auto w = drawn();
    const Value stored = w->plotparm();
    const int drawsBefore = draws;
    // With either flag, settings equal in value but held in another dictionary are dropped: the
    // stored one stays and nothing is redrawn.
    for (bool flag : {true, false}) {
        w->applyset(stored.deepCopy(), flag);
        EXPECT_EQ(&w->plotparm().dict(), &stored.dict());
        EXPECT_EQ(draws, drawsBefore);
    }
    Value changed = stored.deepCopy();
    changed.dict().set("linewidth", 4.0);
    w->applyset(changed, false);
    // The wrapper takes over the given dictionary itself, so a caller who edits it afterwards also
    // edits the stored settings.
    EXPECT_EQ(&w->plotparm().dict(), &changed.dict());
    EXPECT_EQ(w->artist()->linewidth, 4.0);
    EXPECT_EQ(draws, drawsBefore + 1);
}

TEST_F(LineFixture, copySharesDataAndSettings)
{
    auto w = drawn("trace");
    plot::Axes *other = figure.add_subplot(1, 2, 2);
    auto c = std::dynamic_pointer_cast<OrvLine2d>(w->copy({}, other));
    ASSERT_TRUE(c);
    // The name is not taken from the source: a copy made without one gets the default, here
    // "line0" and not "trace".
    EXPECT_EQ(c->name, "line0");
    EXPECT_EQ(c->data(), w->data());
    // The same dictionary, not an equal one, so changing it in place would affect both lines.
    EXPECT_EQ(&c->plotparm().dict(), &w->plotparm().dict());
    EXPECT_EQ(c->xlabel(), "Time/s");
    EXPECT_EQ(c->ax(), other);
    EXPECT_EQ(other->artists().size(), 1u);
    c->remove();
    EXPECT_TRUE(other->artists().empty());

    const Value fit = *w->fitobjdata();
    ASSERT_EQ(fit.items().size(), 2u);
    EXPECT_EQ(fit.items()[0].dict().at("name"), Value("Time"));
    EXPECT_EQ(fit.items()[1].dict().at("name"), Value("Current"));
    EXPECT_EQ(fit.items()[1].dict().at("data").array().shape, std::vector<int64_t>{3});
}

TEST_F(LineFixture, saveAndLoadThroughTheRegistry)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("line.h5").toStdString();
    auto w = drawn("trace");
    // The saved info includes this name, and asking a wrapper for it before it is set is a logic
    // error.
    w->setAxobname("ax0");
    ValueDict p = w->plotparm().dict();
    // A value other than the default, so it has to come from the file after loading.
    p.set("drawstyle", "steps-mid");
    w->setPlotparm(Value(p));
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/trace");
        EXPECT_TRUE(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const h5::Group g = hf.group("/fig/ax0/trace");
    EXPECT_EQ(g.attribute("artisttype"), Value("Line2d"));
    const ValueDict info = g.attribute("artistinfo").dict();
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"objtype", "name", "plotparm", "axobname"}));
    EXPECT_EQ(info.at("axobname"), Value("ax0"));

    plot::Figure fresh;
    plot::Axes *ax2 = fresh.add_subplot();
    // The type stored with the group picks the class, so a reader need not know beforehand what
    // the group holds.
    auto loaded = Artistobj::get(g.attribute("artisttype").text()).create();
    EXPECT_TRUE(loaded->load(ax2, hf, g));
    auto line = std::dynamic_pointer_cast<OrvLine2d>(loaded);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "trace");
    EXPECT_EQ(line->xdata(), w->xdata());
    EXPECT_EQ(line->ydata(), w->ydata());
    EXPECT_EQ(line->plotparm().dict(), p);
    EXPECT_EQ(line->artist()->drawstyle, "steps-mid");
    EXPECT_EQ(line->xlabel(), "X"); // long names are not stored

    // A group without its table or its info fails clearly, naming the group.
    h5::HDFStore empty(dir.filePath("empty.h5").toStdString(), h5::HDFStore::Mode::Write);
    h5::Group eg = empty.ensureGroup("/fig/ax0/bad");
    OrvLine2d bad;
    try {
        bad.load(ax2, empty, eg);
        // Reached only if load accepts the empty group. It records the failure and returns, so the
        // handler below does not take it for the expected exception.
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("bad"), std::string::npos) << e.what();
    }
}

// The line's table is streamed from its vectors: the file is the one a frame of their copies
// gives, over several chunks and a short last one, and the cells read back bit for bit.
TEST(LineTable, streamedFromTheLineAsTheFrameOfItsCopiesIsStored)
{
    QTemporaryDir dir;
    XYData data;
    const size_t n = 70'001;
    for (size_t i = 0; i < n; ++i) {
        data.x.push_back(double(i) * 1e-5);
        // NaN goes in at multiples of 997, zero included, and negative zero at the other multiples
        // of 991. Ordinary comparison misjudges both, as NaN is unequal to itself and -0.0 equals
        // 0.0, hence the byte comparison at the end.
        data.y.push_back(i % 997 == 0 ? std::nan("") : i % 991 == 0 ? -0.0 : std::sin(0.01 * i));
    }
    // The two files are written one after the other and may carry different times. The window from
    // here to the later reading, widened by two seconds on each side, tells the comparison which
    // differences to accept.
    const uint32_t from = test::unixSeconds() - 2;
    // Closes the file before handing back its path, so the bytes read later are complete. Both
    // ways of writing start from the same group, which keeps the layouts alike.
    auto save = [&](const std::string &name, auto &&put) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        put(hf, hf.ensureGroup("/fig/ax0/line0"));
        hf.close();
        return path;
    };
    const std::string streamed = save("streamed.h5", [&](h5::HDFStore &hf, const h5::Group &g) {
        writeXYTable(hf, g, "xydata", data);
    });
    const std::string framed = save("framed.h5", [&](h5::HDFStore &hf, const h5::Group &) {
        std::vector<frame::Column> cols;
        // The columns take copies, leaving the vectors intact for the checks at the end.
        cols.push_back(frame::Column::float64(data.x));
        cols.push_back(frame::Column::float64(data.y));
        hf.put("/fig/ax0/line0/xydata",
               frame::Frame(std::move(cols), frame::Index::range(2), frame::Index::range(n)));
    });
    const uint32_t to = test::unixSeconds() + 2;
    EXPECT_TRUE(test::sameButTimes(test::readFile(streamed), test::readFile(framed), from, to));

    h5::HDFStore back(streamed, h5::HDFStore::Mode::Read);
    const std::shared_ptr<XYData> read = readXYTable(back, back.group("/fig/ax0/line0"), "xydata");
    // Stops the test on a wrong length, as the byte comparisons below would otherwise read past
    // the end of a shorter vector.
    ASSERT_EQ(read->y.size(), n);
    EXPECT_EQ(std::memcmp(read->x.data(), data.x.data(), n * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(read->y.data(), data.y.data(), n * sizeof(double)), 0);
}
