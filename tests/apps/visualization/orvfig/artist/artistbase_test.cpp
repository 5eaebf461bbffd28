// The artist host: a wrapper reaches redraws, its settings dialog and its panel through the
// figure that registered it, never through another figure's, and without a host it opens
// nothing (this test runs without a QApplication, so a message box would abort it).
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurestore.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// One figure with its store and a host that records what reached it.
struct Recorded {
    int draws = 0;
    std::vector<std::string> settingsOf;
    std::vector<std::string> panelsOf;
    plot::Figure figure;
    Figurestore store{&figure,
                      {},
                      ArtistHost{[this] { ++draws; },
                                 [this](FigArtist &a, QWidget *) {
                                     settingsOf.push_back(a.name);
                                     return QPointer<QWidget>();
                                 },
                                 [this](FigArtist &a, QWidget *) {
                                     panelsOf.push_back(a.name);
                                     return QPointer<QWidget>();
                                 }}};

    explicit Recorded(const std::string &lineName)
    {
        store.addaxs(figure.add_subplot(), "ax0");
        line = drawnLine(lineName, store.axs.at("ax0").ax);
        store.addartist("ax0", line->name, line);
    }
    static std::shared_ptr<OrvLine2d> drawnLine(const std::string &name, plot::Axes *ax)
    {
        auto data = std::make_shared<XYData>(XYData{{0, 1, 2}, {1, 3, 2}});
        auto w = std::make_shared<OrvLine2d>(name, data, ax);
        w->create();
        return w;
    }
    Value widened() const
    {
        Value p = line->plotparm().deepCopy();
        p.dict().set("linewidth", 3.0);
        return p;
    }
    std::shared_ptr<OrvLine2d> line;
};

} // namespace

TEST(ArtistHost, eachFigureReachesOnlyItsOwnHost)
{
    Recorded a("lineA"), b("lineB");
    const int drawsA = a.draws, drawsB = b.draws;

    a.line->applyset(a.widened(), true);
    EXPECT_EQ(a.draws, drawsA + 1);
    EXPECT_EQ(b.draws, drawsB);

    b.line->setterwidget(nullptr);
    a.line->getuiparmsetter(nullptr);
    EXPECT_TRUE(a.settingsOf.empty());
    EXPECT_EQ(b.settingsOf, std::vector<std::string>{"lineB"});
    EXPECT_EQ(a.panelsOf, std::vector<std::string>{"lineA"});
    EXPECT_TRUE(b.panelsOf.empty());

    // A copy drawn on the other figure belongs to the figure that registers it.
    auto copied = a.line->copy(std::string("fromA"), b.store.axs.at("ax0").ax);
    b.store.addartist("ax0", copied->name, copied);
    copied->setterwidget(nullptr);
    EXPECT_EQ(b.settingsOf, (std::vector<std::string>{"lineB", "fromA"}));
    EXPECT_TRUE(a.settingsOf.empty());
}

TEST(ArtistHost, withoutAHostNothingIsShownOrRedrawn)
{
    plot::Figure figure;
    auto bare = Recorded::drawnLine("loose", figure.add_subplot());
    testing::internal::CaptureStdout();
    bare->setterwidget(nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot be edited"), std::string::npos);
    EXPECT_TRUE(bare->getuiparmsetter(nullptr).isNull());

    // A wrapper kept past the store that registered it reaches nothing of it.
    std::shared_ptr<OrvLine2d> kept;
    auto draws = std::make_shared<int>(0);
    {
        Figurestore store(&figure, [draws] { ++*draws; });
        store.addaxs(figure.add_subplot(), "ax1");
        kept = Recorded::drawnLine("kept", store.axs.at("ax1").ax);
        store.addartist("ax1", kept->name, kept);
    }
    const int before = *draws;
    Value p = kept->plotparm().deepCopy();
    p.dict().set("linewidth", 2.5);
    kept->applyset(p, true);
    EXPECT_EQ(kept->plotparm().dict().at("linewidth"), Value(2.5));
    EXPECT_EQ(*draws, before);
}
