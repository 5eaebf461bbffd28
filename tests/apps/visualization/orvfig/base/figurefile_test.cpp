/*
 * Builds figures in memory, writes them to HDF5 figure files in a temporary folder, and checks
 * that they reopen with the same axes, artists, texts and settings. A builder struct fills a
 * `Figurestore`, `getsavefigIO` puts the store into a file group, and `loadfig` fills a second,
 * empty store through a `StoreHost`, so the two stores can be compared. Some tests edit the file
 * between saving and loading to see what is refused, skipped or replaced by a fallback. Others
 * pass it through a Python script, so that the layout is also checked from outside this program.
 */
#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A cell position as the file keeps it: `row` and `col` are both pairs of first and last index. A
// one-cell axes repeats its index, so `cell(0, 1)` gives row (0, 0) and col (1, 1).
Value cell(int r, int c)
{
    return Value(ValueDict{{"row", Value::tuple({r, r})}, {"col", Value::tuple({c, c})}});
}

// The free text is built from this dictionary and the reopened text's `plotparm()` is compared
// with it as a whole, so a key added here has to survive saving and loading too.
ValueDict figtextParm()
{
    return ValueDict{
        {"model", "text"},
        {"eventsite", Value::list({0.5, 0.5})},
        {"value", Value(ValueDict{{"text", "note"},
                                  {"xy", Value::tuple({0.2, 0.9})},
                                  {"color", "#000000ff"},
                                  {"fontdict", Value(ValueDict{{"family", "DejaVu Sans"},
                                                               {"style", "normal"},
                                                               {"weight", "normal"},
                                                               {"size", 10}})},
                                  {"rotation", 0},
                                  {"ha", "left"},
                                  {"va", "center"}})}};
}

// A 1x2 figure: "ax0" with a line, "ax/1" (a name holding "/") with a line, a twin-x of ax0
// with a line, a free text, settings read for every axes.
struct Built {
    // `store` is given the address of `figure`, so `figure` must be declared first: members are
    // constructed in this order and destroyed in reverse.
    plot::Figure figure;
    Figurestore store{&figure};

    Built()
    {
        store.gs = figure.add_gridspec(1, 2);
        store.addaxs(figure.add_subplot(store.gs->cell(0, 0)), "ax0", {}, cell(0, 0));
        store.addaxs(figure.add_subplot(store.gs->cell(0, 1)), "ax/1", {}, cell(0, 1));
        // The twin gets the key "ax0_twinx", by which the loop below and the tests look it up.
        store.add_twinax("ax0", "x");
        int k = 0;
        for (const std::string name : {"ax0", "ax/1", "ax0_twinx"}) {
            plot::Axes *ax = store.axs.at(name).ax;
            // `k` makes the three lines differ: y begins 0.5, 0 for "ax0", 1.5, 2 for "ax/1" and
            // 2.5, 4 for the twin. Data restored to the wrong axes would therefore show in the
            // comparisons.
            auto data = std::make_shared<XYData>(XYData{{0, 1, 2, 3}, {k + 0.5, 2.0 * k, -1, 7}});
            auto w = std::make_shared<OrvLine2d>("line0", data, ax);
            w->create();
            store.addartist(name, w->name, w);
            ++k;
        }
        store.axs.at("ax0").ax->set_title("first");
        // The twin is left out on purpose of this loop: its settings stay None, and the round-trip
        // test expects None both in the file and in the reopened store.
        for (const std::string name : {"ax0", "ax/1"})
            store.get_axparm(name);
        // Laid out as the reopened figure is: its stored canvas says "autolayout", which lays
        // it out until it settles.
        store.setFigprops(store.getfigureparm());
        store.getfigureparm();
        auto t = std::make_shared<OrvFigText>("text1", &figure, Value(figtextParm()));
        t->plot();
        store.text.set("text1", t);
    }

    // The default title is also the group name that the tests below open directly as "Figure 1",
    // so changing it here means changing it there. The callback uses this object's store, which
    // has to live until the write is done.
    void save(const std::string &path, const std::string &title = "Figure 1")
    {
        writeOrvfig(path, "1.0", title, [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "Line", Value(ValueDict{{"itemname", "f1"}}));
        });
    }
};

// The named artist must be an `OrvLine2d`: the cast result is used at once, so another kind would
// give a null pointer here.
std::vector<double> lineY(Figurestore &s, const std::string &ax, const std::string &name)
{
    return std::dynamic_pointer_cast<OrvLine2d>(s.getartist(ax, name))->ydata();
}

} // namespace

// Checks the raw attributes in the file first and the reopened store second, so a mistake made
// alike by the writer and the reader cannot cancel itself out. The title "Fig/A" holds a "/",
// which would split an HDF5 path, yet it has to come back as one name.
TEST(FigureFile, writesTheLayoutAndReadsItBack)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.orvfig").toStdString();
    Built src;
    src.save(path, "Fig/A");

    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto figs = figureGroups(hf);
    // A fatal check, because `figs[0]` is read right after it.
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(figs[0].first, "Fig/A");
    const h5::Group &g = figs[0].second;
    EXPECT_EQ(hf.root().attribute("version"), Value("1.0"));
    EXPECT_EQ(g.attribute("figtype"), Value("Line"));
    EXPECT_EQ(g.attribute("figbackend"), Value("mpl"));
    EXPECT_EQ(g.attribute("figobjtype"), Value("2D"));
    EXPECT_EQ(g.attribute("axgs"), Value::tuple({1, 2}));
    // The list holds the plain names in the order the axes were added. The same order is later
    // expected from the reopened store's keys.
    EXPECT_EQ(g.attribute("axeslist"), Value::list({"ax0", "ax/1", "ax0_twinx"}));
    // `childGroup` takes the plain name. "ax/1" works the same way below, although its group is
    // called "ax%2F1" in the file.
    const h5::Group twin = figfile::childGroup(g, "ax0_twinx");
    EXPECT_EQ(twin.attribute("twinax"), Value::tuple({"ax0", "x"}));
    // A twin made with "x" shares the x axis of its base and keeps a y axis of its own, so
    // `xshare` names "ax0" while `yshare` is None.
    EXPECT_EQ(twin.attribute("xshare"), Value("ax0"));
    EXPECT_TRUE(twin.attribute("yshare").isNone());
    EXPECT_TRUE(twin.attribute("axesparm").isNone());
    // The twin lies over its base, so it records the same grid cell as "ax0".
    EXPECT_EQ(twin.attribute("gsindexing"), cell(0, 0));
    EXPECT_TRUE(figfile::childGroup(g, "ax0").attribute("twinax").isNone());
    EXPECT_EQ(figfile::childGroup(g, "ax/1").attribute("artistlist"), Value::list({"line0"}));

    plot::Figure figure;
    Figurestore back(&figure);
    // `loadfig` reaches the store through this host, so what it loads is found in `back` and drawn
    // on `figure`.
    StoreHost host(back);
    loadfig(hf, g, host);
    EXPECT_EQ(back.axs.keys(), src.store.axs.keys());
    EXPECT_EQ(back.axs.at("ax0_twinx").twinedax,
              std::make_pair(std::string("ax0"), std::string("x")));
    // Compares pointers: the reopened twin must hang on the reopened "ax0" itself, not merely
    // carry its name.
    EXPECT_EQ(back.axs.at("ax0_twinx").ax->twinOf(), back.axs.at("ax0").ax);
    EXPECT_EQ(lineY(back, "ax/1", "line0"), lineY(src.store, "ax/1", "line0"));
    EXPECT_EQ(lineY(back, "ax0_twinx", "line0"), lineY(src.store, "ax0_twinx", "line0"));
    EXPECT_EQ(back.getartist("ax0", "line0")->plotparm(),
              src.store.getartist("ax0", "line0")->plotparm());
    EXPECT_EQ(back.axs.at("ax0").ax->get_title(), "first");
    EXPECT_TRUE(back.parm.at("axesparm").dict().at("ax0_twinx").isNone());
    for (const std::string name : {"ax0", "ax/1"}) {
        // Compared as values and again by printed form, so that a difference which equality lets
        // pass but the text shows still fails.
        const ValueDict before = src.store.get_axparm(name);
        EXPECT_EQ(back.get_axparm(name), before) << name;
        EXPECT_EQ(Value(back.get_axparm(name)).repr(), Value(before).repr()) << name;
    }
    // The reopened figure is laid out anew ("autolayout"); its twin keeps no settings in the
    // file, so it comes back with its own labels and the spacing beside it may differ.
    ValueDict backProps = back.getfigureparm(), srcProps = src.store.getfigureparm();
    backProps.erase("wspace");
    srcProps.erase("wspace");
    EXPECT_EQ(backProps, srcProps) << Value(backProps).repr() << "\n" << Value(srcProps).repr();
    ASSERT_TRUE(back.text.contains("text1"));
    EXPECT_EQ(back.text.at("text1")->plotparm(), Value(figtextParm()));

    // Fitting data is keyed by axes name, an underscore and the artist name: "ax/1" and "line0"
    // give "ax/1_line0". The plain axes name is used here, not the escaped one.
    const ValueDict fit = getfittingdata(back);
    EXPECT_EQ(fit.keys(), (std::vector<std::string>{"ax0_line0", "ax/1_line0", "ax0_twinx_line0"}));
}

// A twin whose base was deleted is saved as an axes of its own and reopens with its line.
TEST(FigureFile, twinOfADeletedBaseReopens)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("t.orvfig").toStdString();
    Built src;
    // Deleted before saving, so the file has no "ax0" group that the twin could refer to.
    src.store.deleteaxes("ax0");
    src.save(path);
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto figs = figureGroups(hf);
    plot::Figure figure;
    Figurestore back(&figure);
    StoreHost host(back);
    loadfig(hf, figs.at(0).second, host);
    EXPECT_EQ(back.axs.keys(), (std::vector<std::string>{"ax/1", "ax0_twinx"}));
    // The axes keeps its key "ax0_twinx" but is a twin no longer. The link comes from the stored
    // relation, not from the ending of the name.
    EXPECT_FALSE(back.axs.at("ax0_twinx").twinedax);
    EXPECT_EQ(lineY(back, "ax0_twinx", "line0"), lineY(src.store, "ax0_twinx", "line0"));
}

// The names are chosen against the alphabet: a reader that merely listed the groups by name would
// return "alpha" first and fail here.
TEST(FigureFile, folderFileKeepsFigurelistOrder)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("b.orvfigz").toStdString();
    Built a, b;
    // Returns a callback that refers to the given `Built` instead of copying it, so `a` and `b`
    // have to outlive the `writeOrvfigz` call.
    auto filler = [](Built &f) {
        return [&f](h5::HDFStore &hf, h5::Group &g) { getsavefigIO(hf, g, f.store, "Line", {}); };
    };
    writeOrvfigz(path, "1.0", {{"zeta", filler(a)}, {"alpha", filler(b)}});
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto figs = figureGroups(hf);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_EQ(figs[0].first, "zeta");
    EXPECT_EQ(figs[1].first, "alpha");
}

// Each case saves a good figure, spoils one thing in the file and expects `loadfig` to throw a
// `FormatError` that names the figure's group and says what is wrong.
TEST(FigureFile, damagedGroupsFailNamingTheGroupAndDrawNothing)
{
    QTemporaryDir dir;
    // `damage` gets the figure's group opened for writing, and `expected` is a piece of text that
    // the error message must contain.
    struct Case {
        const char *what;
        std::function<void(h5::Group &)> damage;
        const char *expected;
    };
    // The bad values are set against the 1x2 figure of `Built`. One width ratio is too few for two
    // columns, and `cell(3, 0)` points to row 3 of a grid whose only row is 0.
    const Case cases[] = {
        {"no axgs", [](h5::Group &g) { g.removeAttribute("axgs"); }, "\"axgs\" is missing"},
        {"axgs of three",
         [](h5::Group &g) {
             g.setAttribute("axgs", Value::tuple({1, 2, 3}));
         },
         "exactly two"},
        {"ratios short", [](h5::Group &g) { g.setAttribute("width_ratios", Value::list({1.0})); },
         "ratios"},
        {"figprops text", [](h5::Group &g) { g.setAttribute("figprops", "x"); }, "figprops"},
        {"axes group gone",
         [](h5::Group &g) {
             // "nope" is listed without having a group, while "ax0" stays valid, so the load has
             // to notice a fault that comes after a good entry.
             g.setAttribute("axeslist", Value::list({"ax0", "nope"}));
         },
         "\"nope\" is missing"},
        {"cell outside",
         [](h5::Group &g) { figfile::childGroup(g, "ax0").setAttribute("gsindexing", cell(3, 0)); },
         "outside"},
        {"twin of nobody",
         [](h5::Group &g) {
             // The base "zz" does not exist in the figure. The twin is the third axes, so the two
             // before it are sound when this fault is met.
             figfile::childGroup(g, "ax0_twinx").setAttribute("twinax", Value::tuple({"zz", "x"}));
         },
         "twin of \"zz\""},
        {"artistlist number",
         [](h5::Group &g) { figfile::childGroup(g, "ax0").setAttribute("artistlist", 3); },
         "artistlist"},
        {"unknown kind",
         [](h5::Group &g) {
             // The other cases spoil the figure or an axes, this one an artist's own group. An
             // unknown kind ends the whole load, unlike the missing `artistinfo` in the test
             // further down.
             figfile::artistGroup(figfile::childGroup(g, "ax0"), "line0")
                 .setAttribute("artisttype", "Nope");
         },
         "unknown artist kind"},
    };
    for (const Case &c : cases) {
        // `&c - cases` is the index of the case, which works because `c` is a reference into the
        // array. The files are named d_0.orvfig to d_8.orvfig, one for each case.
        const std::string path = dir.filePath(QString("d_%1.orvfig").arg(&c - cases)).toStdString();
        Built src;
        src.save(path);
        // Opened for writing through the plain `h5::File`, so that the damage goes straight into
        // the stored attributes without passing the figure writer.
        h5::File f = h5::File::open(path, true);
        h5::Group g = f.root().group("Figure 1");
        c.damage(g);
        // Closed before the file is opened again for reading, so the changes are in it and no
        // writable handle is left open.
        f.close();
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure figure;
        Figurestore back(&figure);
        StoreHost host(back);
        try {
            loadfig(hf, figureGroups(hf).at(0).second, host);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and makes the test fail as well.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const figfile::FormatError &e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("/Figure 1"), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
        }
        // For the other cases the figure must have no axes at all after the error, even if the
        // fault lies in the last one: a bad layout leaves nothing half drawn. The string is
        // wrapped because comparing two `const char *` would compare addresses.
        if (std::string(c.what) != "unknown kind") {
            EXPECT_TRUE(figure.get_axes().empty()) << c.what;
        }
    }
}

// An artist that cannot be restored costs only itself: its axes stays, the other artists load, and
// the loss is both printed and returned.
TEST(FigureFile, aFailingArtistIsSkippedAndTheRestLoads)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("c.orvfig").toStdString();
    Built src;
    src.save(path);
    {
        h5::File f = h5::File::open(path, true);
        // Plain `group` calls do no escaping, so the stored name "ax%2F1" is spelled out here.
        // "ax/1" would be taken as a path of two groups.
        h5::Group ax = f.root().group("Figure 1").group("ax%2F1");
        ax.group("line0").removeAttribute("artistinfo");
        f.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    plot::Figure figure;
    Figurestore back(&figure);
    StoreHost host(back);
    // The capture must begin before `loadfig`, since the message about the skipped artist is
    // printed during the load.
    testing::internal::CaptureStdout();
    const std::vector<std::string> dropped = loadfig(hf, figureGroups(hf).at(0).second, host);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("artistinfo"), std::string::npos) << out;
    // What was left out is returned for the user, one line per artist.
    ASSERT_EQ(dropped.size(), 1u);
    // `rfind` with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text. It uses the plain axes name "ax/1".
    EXPECT_EQ(dropped[0].rfind("the artist \"line0\" of the axes \"ax/1\": ", 0), 0u) << dropped[0];
    EXPECT_NE(dropped[0].find("artistinfo"), std::string::npos) << dropped[0];
    // The axes is still listed, with no artists in it. `at` would throw if the axes had been
    // dropped along with its line.
    EXPECT_TRUE(back.figureArtists().at("ax/1").empty());
    EXPECT_EQ(back.figureArtists().at("ax0").size(), 1u);
    EXPECT_EQ(back.figureArtists().at("ax0_twinx").size(), 1u);
}

// First the escaping of names by itself, then a load that has to do without the stored lists and
// work out the axes names from the groups.
TEST(FigureFile, namesEscapeAndFallBackToTheChildListing)
{
    // "%2F" is the telling case: unless "%" is escaped too, it would come back as "/". "." is in
    // the list because it stands for the current group in an HDF5 path.
    for (const std::string name : {"a/b", "100%", ".", "..", "plain", "%2F"})
        EXPECT_EQ(figfile::unescapeName(figfile::escapeName(name)), name);
    // Pins the exact spelling, since a round trip alone would accept any reversible scheme. The
    // test above opens the group by this stored name.
    EXPECT_EQ(figfile::escapeName("a/b"), "a%2Fb");

    QTemporaryDir dir;
    const std::string path = dir.filePath("e.orvfig").toStdString();
    Built src;
    src.save(path);
    {
        h5::File f = h5::File::open(path, true);
        h5::Group g = f.root().group("Figure 1");
        // Without "axeslist" the axes are found from the child groups, whose names have to be
        // unescaped to give "ax/1" again.
        g.removeAttribute("axeslist");
        // A missing "figtext" means a figure without free texts and is no error, whereas a missing
        // "axgs" makes the load fail.
        g.removeAttribute("figtext");
        f.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    plot::Figure figure;
    Figurestore back(&figure);
    StoreHost host(back);
    loadfig(hf, figureGroups(hf).at(0).second, host);
    // Name order of the child groups: "ax%2F1" < "ax0" < "ax0_twinx".
    EXPECT_EQ(back.axs.keys(), (std::vector<std::string>{"ax/1", "ax0", "ax0_twinx"}));
    EXPECT_TRUE(back.text.empty());
}

// pandas and PyTables read our figure file with the described attributes, and a figure file
// they write in the same layout opens here.
TEST(FigureFile, interop_pandas_orvfig)
{
    QTemporaryDir dir;
    const std::string ours = dir.filePath("ours.orvfig").toStdString();
    const std::string theirs = dir.filePath("theirs.orvfig").toStdString();
    Built src;
    src.save(ours);
    // The macro has to expand to the path of the script. The paths are put in single quotes in the
    // commands so that spaces in them do no harm.
    const std::string script = ORVANE_ORVFIG_SCRIPT;
    std::string out;
    // The script prints its findings as JSON into `out`. A non-zero exit ends the test and shows
    // that output, as there would be nothing sound to parse.
    ASSERT_EQ(test::runCommand(test::python() + " '" + script + "' check '" + ours + "'", &out), 0)
        << out;
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["version"], "1.0");
    EXPECT_EQ(j["figures"], nlohmann::json::array({"Figure 1"}));
    EXPECT_EQ(j["figtype"], "Line");
    EXPECT_EQ(j["figbackend"], "mpl");
    // Tuple and list are told apart in the file, so the kind of sequence is checked along with its
    // items.
    EXPECT_EQ(j["axgs"]["seq"], "tuple");
    EXPECT_EQ(j["axgs"]["items"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(j["axeslist"]["items"], nlohmann::json::array({"ax0", "ax/1", "ax0_twinx"}));
    // PyTables lists attribute names sorted.
    EXPECT_EQ(j["figattrs"],
              nlohmann::json::array({"axeslist", "axgs", "figbackend", "figobjtype", "figprops",
                                     "figtext", "figtype", "figurecatalog", "height_ratios",
                                     "width_ratios"}));
    EXPECT_EQ(j["figtext"], nlohmann::json::array({"text1"}));
    const auto &twin = j["axes"]["ax0_twinx"];
    EXPECT_EQ(twin["twinax"]["items"], nlohmann::json::array({"ax0", "x"}));
    EXPECT_EQ(twin["xshare"], "ax0");
    EXPECT_TRUE(twin["yshare"].is_null());
    EXPECT_FALSE(twin["axesparm_is_dict"]);
    EXPECT_TRUE(j["axes"]["ax0"]["axesparm_is_dict"]);
    // The script gives a dictionary as key and value pairs, so `[0][1]` is the value of the first
    // entry, the `row` pair from `cell(0, 0)`.
    EXPECT_EQ(j["axes"]["ax0"]["gsindexing"]["dict"][0][1]["seq"], "tuple");
    const auto &line = j["axes"]["ax/1"]["artists"]["line0"];
    EXPECT_EQ(line["artisttype"], "Line2d");
    EXPECT_EQ(line["infokeys"], nlohmann::json::array({"objtype", "name", "plotparm", "axobname"}));
    // The line is stored as a table of two columns labelled by the integers 0 and 1, and the y
    // data compared below come from that table.
    EXPECT_EQ(line["columns"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(line["dtypes"], nlohmann::json::array({"float64", "float64"}));
    EXPECT_EQ(line["y"].get<std::vector<double>>(), lineY(src.store, "ax/1", "line0"));
    EXPECT_EQ(line["plotparmkeys"].size(), 11u);

    // The second half goes the other way: the script reads our file and writes one of its own,
    // with axes named "ax1" instead of "ax/1" and a second line in "ax0".
    ASSERT_EQ(test::runCommand(
                  test::python() + " '" + script + "' write '" + ours + "' '" + theirs + "'", &out),
              0)
        << out;
    h5::HDFStore hf(theirs, h5::HDFStore::Mode::Read);
    plot::Figure figure;
    Figurestore back(&figure);
    StoreHost host(back);
    testing::internal::CaptureStdout();
    loadfig(hf, figureGroups(hf).at(0).second, host);
    // A skipped artist is reported on standard output, so empty output shows that nothing was left
    // out.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(back.axs.keys(), (std::vector<std::string>{"ax0", "ax1", "ax0_twinx"}));
    EXPECT_EQ(back.ax_artistlist("ax0"), (std::vector<std::string>{"line0", "line1"}));
    EXPECT_EQ(back.axs.at("ax0_twinx").ax->twinOf(), back.axs.at("ax0").ax);
    EXPECT_EQ(lineY(back, "ax0", "line0"), (std::vector<double>{0, 1, 4, 9, 16}));
    auto l1 = std::dynamic_pointer_cast<OrvLine2d>(back.getartist("ax0", "line1"));
    EXPECT_EQ(l1->xdata(), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(l1->artist()->linestyle, "--");
    EXPECT_EQ(l1->artist()->color, plot::toRgba("#ff7f0e"));
    EXPECT_EQ(l1->plotparm().dict().at("linewidth"), Value(2.0));
    // Only the keys are compared, as the two figures hold different contents and need not share
    // the same property values.
    EXPECT_EQ(back.parm.at("figprops").dict().keys(), src.store.parm.at("figprops").dict().keys());
}

namespace {

// One artist of each kind that stores a series: a bar set, a stacked area, a weighted
// histogram, a pie, a colour mesh, a surface and a wireframe, each on axes of its own.
struct SeriesKinds {
    plot::Figure figure;
    Figurestore store{&figure};

    SeriesKinds()
    {
        ScriptedDrawAsker asker;
        // While this scope lives, drawing questions are answered from `asker` and no dialog is
        // needed. It is declared after `asker`, so it ends before the answers are destroyed.
        DrawAskerScope scope(asker);
        // Three answers for the three artists made from `sheet`: the colour mesh, the surface and
        // the wireframe.
        for (int i = 0; i < 3; ++i)
            asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                             {"ylabel", "RowIndex"},
                                             {"annot", false},
                                             {"fmt", ".2g"},
                                             {"trs", false}});
        store.gs = figure.add_gridspec(2, 4);
        std::vector<plot::Axes *> axes;
        for (int i = 0; i < 7; ++i) {
            // The last two axes, 5 and 6, are three-dimensional, for the surface and the
            // wireframe. With four columns, number 5 lands in row 1, column 1, and the eighth cell
            // stays empty.
            const bool three = i >= 5;
            plot::Axes *ax = figure.add_subplot(store.gs->cell(i / 4, i % 4), three ? "3d" : "");
            store.addaxs(ax, "ax" + std::to_string(i),
                         three ? std::optional<std::string>("3d") : std::nullopt,
                         cell(i / 4, i % 4));
            axes.push_back(ax);
        }
        const auto sheet = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6}, 2, 3);
        // The position in this list decides the axes: item i is drawn on `axes[i]` and filed under
        // "ax" plus i below, so the two numbers must agree.
        std::vector<std::shared_ptr<FigArtist>> made = {
            std::make_shared<OrvBarpatch>(
                "barpatch1",
                std::make_shared<const BarData>(BarData{false, {}, {"a", "电流"}, {{1, 2}}, {}}),
                axes[0], false, "vertical", std::vector<std::string>{"n"},
                std::vector<std::string>{"Item"}),
            std::make_shared<OrvStackPg>(
                "stack0", std::make_shared<StackData>(StackData{{0, 1, 2}, {{1, 2, 3}, {2, 2, 1}}}),
                axes[1], std::vector<std::string>{"p", "q"}),
            std::make_shared<OrvHistPatch>(
                "hist0",
                std::make_shared<HistData>(HistData{{1, 2, 2, 3}, std::vector<double>{1, 1, 2, 1}}),
                axes[2], "Dwell", "ms"),
            std::make_shared<OrvPie>(
                "pie0", std::make_shared<const PieData>(PieData{{"open", "shut"}, {3, 2}}), axes[3],
                Value(),
                Value(ValueDict{{"explode", Value::list({0, 0})},
                                {"autopct", "%1.1f%%"},
                                {"pctdistance", 0.6},
                                {"labeldistance", 1.1},
                                {"startangle", 90},
                                {"radius", 1},
                                {"shadow", false},
                                {"normalize", true}})),
            std::make_shared<OrvColormesh>("mesh1", sheet, axes[4]),
            std::make_shared<OrvSurface>("surface0", sheet, axes[5]),
            std::make_shared<Orvwireframe>("wf0", sheet, axes[6]),
        };
        for (size_t i = 0; i < made.size(); ++i) {
            // The artist is created before it is filed and before its axes settings are read, so
            // those settings describe an axes that already has its contents.
            made[i]->create();
            store.addartist("ax" + std::to_string(i), made[i]->name, made[i]);
        }
        // A pie's axes have no ticks to read.
        for (int i = 0; i < 7; ++i)
            if (i != 3)
                store.get_axparm("ax" + std::to_string(i));
        store.getfigureparm();
    }

    void save(const std::string &path)
    {
        writeOrvfig(path, "1.0", "Figure 1", [this](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, store, "UserDesigned", Value(ValueDict{{"itemname", "f1"}}));
        });
    }
};

// The kinds that store tables: a line, an error band, a stem plot, an event raster, a box
// plot, a framed histogram, a violin and a scatter, each on axes of its own.
struct TableKinds {
    plot::Figure figure;
    Figurestore store{&figure};

    TableKinds()
    {
        store.gs = figure.add_gridspec(2, 4);
        std::vector<plot::Axes *> axes;
        for (int i = 0; i < 8; ++i) {
            plot::Axes *ax = figure.add_subplot(store.gs->cell(i / 4, i % 4));
            store.addaxs(ax, "ax" + std::to_string(i), std::nullopt, cell(i / 4, i % 4));
            axes.push_back(ax);
        }
        // One data object serves the line, the stem plot and the scatter, and the error band
        // copies its x and y, so these four hold the same points.
        const auto xy = std::make_shared<XYData>(XYData{{0, 1, 2, 3}, {1, 3, 2, 5}});
        // The two columns are labelled like `names`, which the box plot and the violin receive
        // beside this block.
        const auto block = std::make_shared<const frame::Frame>(
            frame::Frame::fromColumns({{Value("open"), frame::Column::float64({1, 2, 2, 3, 5})},
                                       {Value("shut"), frame::Column::float64({2, 4, 4, 6, 9})}}));
        const std::vector<std::string> names{"open", "shut"};
        // Made ahead of the list because its orientation has to be set before the loop calls
        // `create()`. Unlike `SeriesKinds`, this struct sets up no scripted answers.
        auto event = std::make_shared<OrvEvent>(
            "ev1", std::make_shared<EventData>(EventData{{{1, 2}, {3, 4}}}), axes[3], names);
        event->setOrientation("horizontal");
        std::vector<std::shared_ptr<FigArtist>> made = {
            std::make_shared<OrvLine2d>("line0", xy, axes[0]),
            std::make_shared<OrvLine2dfill>(
                "errfill0",
                std::make_shared<XYErrData>(
                    XYErrData{xy->x, xy->y, std::vector<double>{0.1, 0.2, 0.1, 0.3}}),
                axes[1]),
            std::make_shared<OrvStem>("stem0", xy, axes[2]),
            event,
            std::make_shared<OrvBoxPatch>(
                "box1", block, axes[4], names, Value(),
                Value(ValueDict{{"notch", false}, {"showmeans", false}, {"vert", true}})),
            std::make_shared<OrvFrmeHist>("qm1", block, axes[5]),
            std::make_shared<OrvViolin>("violin0", block, axes[6], Value(), names),
            std::make_shared<OrvScatter>("sc0", xy, axes[7]),
        };
        for (size_t i = 0; i < made.size(); ++i) {
            made[i]->create();
            store.addartist("ax" + std::to_string(i), made[i]->name, made[i]);
            store.get_axparm("ax" + std::to_string(i));
        }
        store.getfigureparm();
    }
};

// Every artist of `path` is back with the data it was saved with.
void expectSeriesKindsOpen(const std::string &path)
{
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    plot::Figure figure;
    Figurestore back(&figure);
    StoreHost host(back);
    testing::internal::CaptureStdout();
    loadfig(hf, figureGroups(hf).at(0).second, host);
    // Must stay empty: a message here would mean that an artist was skipped.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<std::pair<std::string, std::string>> artists = {
        {"ax0", "barpatch1"}, {"ax1", "stack0"},   {"ax2", "hist0"}, {"ax3", "pie0"},
        {"ax4", "mesh1"},     {"ax5", "surface0"}, {"ax6", "wf0"}};
    for (const auto &[ax, name] : artists)
        EXPECT_EQ(back.ax_artistlist(ax), std::vector<std::string>{name}) << ax;
    // The casts below would give null pointers for a missing artist, so the data are looked at
    // only if nothing has failed. `HasFailure` covers the whole running test, so an earlier
    // failure in the calling test stops here as well.
    if (::testing::Test::HasFailure())
        return;
    auto bars = std::dynamic_pointer_cast<OrvBarpatch>(back.getartist("ax0", "barpatch1"));
    // The second category is not ASCII, so this also checks that UTF-8 text survives the file.
    EXPECT_EQ(bars->data()->xcat, (std::vector<std::string>{"a", "电流"}));
    auto stack = std::dynamic_pointer_cast<OrvStackPg>(back.getartist("ax1", "stack0"));
    EXPECT_EQ(stack->data()->x, (std::vector<double>{0, 1, 2}));
    auto hist = std::dynamic_pointer_cast<OrvHistPatch>(back.getartist("ax2", "hist0"));
    EXPECT_EQ(hist->ydata(), (std::vector<double>{1, 2, 2, 3}));
    EXPECT_EQ(hist->weightdata(), (std::vector<double>{1, 1, 2, 1}));
    auto pie = std::dynamic_pointer_cast<OrvPie>(back.getartist("ax3", "pie0"));
    EXPECT_EQ(pie->data()->x, (std::vector<std::string>{"open", "shut"}));
    EXPECT_EQ(pie->data()->y, (std::vector<double>{3, 2}));
}

// Ends with a space so that the caller can append the mode and the quoted paths directly.
std::string layoutsScript()
{
    return test::python() + " '" + std::string(ORVANE_FIGURE_LAYOUTS_SCRIPT) + "' ";
}

} // namespace

// pandas reads the nodes the seven kinds store as series as Series (one dimension, rows
// 0..n-1, blosc level 9), their tables and those of the other kinds as frames; a file whose
// series pandas put itself, and an earlier file holding them as one-column frames, open whole.
TEST(FigureFile, interop_pandas_figure_layouts)
{
    QTemporaryDir dir;
    const std::string ours = dir.filePath("ours.orvfig").toStdString();
    SeriesKinds src;
    src.save(ours);
    std::string out;
    ASSERT_EQ(test::runCommand(layoutsScript() + "check '" + ours + "'", &out), 0) << out;
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["problems"], nlohmann::json::array()) << j["problems"].dump(1);
    // More nodes than the seven artists, since a kind may store its data in several. A change in
    // what a kind stores has to be matched by this number.
    EXPECT_EQ(j["nodes"].size(), 17u) << j["nodes"].dump(1);
    expectSeriesKindsOpen(ours);
    {
        const std::string tables = dir.filePath("tables.orvfig").toStdString();
        TableKinds kinds;
        writeOrvfig(tables, "1.0", "Figure 1", [&](h5::HDFStore &hf, h5::Group &g) {
            getsavefigIO(hf, g, kinds.store, "UserDesigned", Value(ValueDict{{"itemname", "f2"}}));
        });
        ASSERT_EQ(test::runCommand(layoutsScript() + "check '" + tables + "'", &out), 0) << out;
        const auto t = nlohmann::json::parse(out);
        EXPECT_EQ(t["problems"], nlohmann::json::array()) << t["problems"].dump(1);
        // Here the count equals the eight artists, one table for each.
        EXPECT_EQ(t["nodes"].size(), 8u) << t["nodes"].dump(1);
    }
    // The word is used twice, as the mode passed to the script and as the name of the file it
    // writes from ours.
    for (const char *layout : {"series", "frames"}) {
        SCOPED_TRACE(layout);
        const std::string theirs = dir.filePath(QString(layout) + ".orvfig").toStdString();
        ASSERT_EQ(
            test::runCommand(layoutsScript() + layout + " '" + ours + "' '" + theirs + "'", &out),
            0)
            << out;
        expectSeriesKindsOpen(theirs);
        // ORVANE_WRITE_FIXTURES=<folder> keeps them as the fixtures of the test below (gzip
        // them: PyTables gives each object array a megabyte).
        if (const char *keep = std::getenv("ORVANE_WRITE_FIXTURES"))
            std::filesystem::copy_file(theirs, std::string(keep) + "/layouts_" + layout + ".orvfig",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// The same two files, kept: a figure whose series pandas put and one of the earlier layout
// open whole without pandas at hand.
TEST(FigureFile, seriesAndEarlierFramesOpenWhole)
{
    QTemporaryDir dir;
    for (const char *layout : {"series", "frames"}) {
        SCOPED_TRACE(layout);
        const std::string name = std::string("layouts_") + layout + ".orvfig";
        // The kept files are gzipped, while `HDFStore` opens a file by path, so each is unpacked
        // into the temporary folder first.
        gzFile in = gzopen(test::dataPath("figure/" + name + ".gz").c_str(), "rb");
        ASSERT_TRUE(in);
        std::string bytes;
        char buf[65536];
        // `gzread` returns the number of bytes read, 0 at the end and a negative number on error,
        // so the loop stops in either of the last two cases.
        for (int n; (n = gzread(in, buf, sizeof buf)) > 0;)
            bytes.append(buf, size_t(n));
        gzclose(in);
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before it is opened below.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        expectSeriesKindsOpen(path);
    }
}
