// One OK never takes the machine: every figure type that makes an artist, group or facet per
// distinct value, column or row, handed a continuous column as its category, 1e5 distinct
// values, an all-NaN column or a single row, refuses with a message naming the column and the
// count, or draws, and either way the process's resident peak while it runs stays bounded. Before
// the count guard a violin plot of 1e4 rows with x, y and hue on one float column took 20 GB.
#include "apps/visualization/figureentry.h"
#include "apps/visualization/figureinputs.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/export.h"
#include "widget/basewidget/asker.h"

#include <QApplication>
#include <QTest>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <new>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The process's resident peak since the last reset, read from the kernel: no replacement of
// operator new, which would change the allocator of every library the test loads.
size_t statusBytes(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string want = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(want, 0) == 0)
            return size_t(std::strtoull(line.c_str() + want.size(), nullptr, 10)) << 10;
    return 0;
}
void resetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A ceiling on the data segment while a case runs: a guard that broke ends the case with
// bad_alloc instead of taking the machine. Not under the address sanitizer, whose allocator
// reserves far more than it uses.
class DataCeiling {
public:
    explicit DataCeiling(size_t above)
    {
        if (kSanitized || getrlimit(RLIMIT_DATA, &m_old) != 0)
            return;
        rlimit lim = m_old;
        lim.rlim_cur = statusBytes("VmData") + above;
        m_set = setrlimit(RLIMIT_DATA, &lim) == 0;
    }
    ~DataCeiling()
    {
        if (m_set)
            setrlimit(RLIMIT_DATA, &m_old);
    }

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace

Q_DECLARE_METATYPE(std::string)

namespace {

// Sanitized builds hold freed blocks in quarantine and their shadow beside every block.
constexpr size_t kBoundBytes = size_t(kSanitized ? 1024 : 512) << 20;

enum class Case { Continuous, Distinct, AllNaN, OneRow, Wide };
enum class Expect { Draws, Refuses, Either };

const char *caseName(Case c)
{
    switch (c) {
    case Case::Continuous:
        return "continuous column as category";
    case Case::Distinct:
        return "1e5 distinct values";
    case Case::AllNaN:
        return "all-NaN column";
    case Case::OneRow:
        return "one row";
    case Case::Wide:
        return "1e4 columns";
    }
    return "";
}

size_t rowsOf(Case c)
{
    return c == Case::Continuous ? 10000
           : c == Case::Distinct ? 100000
           : c == Case::OneRow   ? 1
                                 : 1000;
}

// The column under test: distinct floats, distinct texts (1e5), NaN, or a single value.
frame::Column caseColumn(Case c, bool text)
{
    const size_t n = rowsOf(c);
    if (c == Case::AllNaN)
        return frame::Column::float64(std::vector<double>(n, std::nan("")));
    if (c == Case::Distinct && text) {
        ValueList v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(Value("id-" + std::to_string(i)));
        return frame::Column::fromValues(std::move(v));
    }
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.5 + double(i) * 1.0001 + 0.3 * std::sin(double(i));
    return frame::Column::float64(std::move(v));
}

frame::Column values(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = std::cos(double(i) * 0.37) * 10 + double(i % 7);
    return frame::Column::float64(std::move(v));
}

OrvSeriers record(const std::string &name, frame::Column c, const char *role)
{
    const std::string dtype = c.dtypeName();
    return OrvSeriers(frame::Series(std::move(c), Value(name)),
                      ValueList{Value(name), Value(role), Value(""), Value(dtype)});
}

// A sheet of the case column "A" beside a value column "B" (snsdata types).
OrvArrayPtr sheet(Case c)
{
    const size_t n = rowsOf(c);
    return std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), caseColumn(c, true)}, {Value("B"), values(n)}}));
}

// A block (meshdata types): the case column alone, or 1e4 one-row columns.
PlotInput block(Case c)
{
    if (c == Case::Wide) {
        const std::vector<double> cells(10000, 1.0);
        return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 1, 10000));
    }
    return PlotInput::fromBlock(std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), caseColumn(c, false)}})));
}

struct Type {
    std::function<PlotInput(Case)> input;
    std::function<void(ScriptedDrawAsker &)> answers;
    // What each case must give (Either: refusing and drawing both hold).
    std::map<Case, Expect> expect;
};

const std::map<Case, Expect> perValue{{Case::Continuous, Expect::Refuses},
                                      {Case::Distinct, Expect::Refuses},
                                      {Case::AllNaN, Expect::Either},
                                      {Case::OneRow, Expect::Draws}};
const std::map<Case, Expect> perColumn{{Case::Continuous, Expect::Draws},
                                       {Case::Distinct, Expect::Draws},
                                       {Case::AllNaN, Expect::Either},
                                       {Case::OneRow, Expect::Either},
                                       {Case::Wide, Expect::Refuses}};
const std::map<Case, Expect> perRow{{Case::Continuous, Expect::Draws},
                                    {Case::Distinct, Expect::Refuses},
                                    {Case::AllNaN, Expect::Either},
                                    {Case::OneRow, Expect::Draws}};

PlotInput snsInput(Case c)
{
    return PlotInput::fromBlock(sheet(c), PlotInput::Kind::Sheet);
}

// X (the category, text where the case is), Y values; the label role for the labelled scatter.
PlotInput categorical(Case c, const char *role)
{
    const size_t n = rowsOf(c);
    if (std::string(role) == "label")
        return PlotInput::fromRoles({{"X", {record("t", values(n), "X")}},
                                     {"Y", {record("a", values(n), "Y")}},
                                     {"label", {record("A", caseColumn(c, true), "label")}}});
    return PlotInput::fromRoles(
        {{"X", {record("A", caseColumn(c, true), "X")}}, {"Y", {record("a", values(n), "Y")}}});
}

// An X beside one Y of the case column, or beside 1e4 Y columns of ten rows (line figures).
PlotInput lines(Case c)
{
    if (c == Case::Wide) {
        std::vector<OrvSeriers> ys;
        for (int k = 0; k < 10000; ++k)
            ys.push_back(record("y" + std::to_string(k), values(10), "Y"));
        return PlotInput::fromRoles({{"X", {record("t", values(10), "X")}}, {"Y", ys}});
    }
    const size_t n = rowsOf(c);
    return PlotInput::fromRoles(
        {{"X", {record("t", values(n), "X")}}, {"Y", {record("A", caseColumn(c, false), "Y")}}});
}

const std::map<Case, Expect> perLine{{Case::Continuous, Expect::Draws},
                                     {Case::AllNaN, Expect::Either},
                                     {Case::OneRow, Expect::Draws},
                                     {Case::Wide, Expect::Refuses}};

const std::map<std::string, Type> &types()
{
    const auto bars = [](Case c) { return categorical(c, "X"); };
    static const std::map<std::string, Type> t{
        // The violin dialog's former proposal: x, y and hue all on the first column.
        {"SNS_Violin",
         {snsInput,
          [](ScriptedDrawAsker &a) {
              a.drawparms.push_back(ValueDict{{"x", "A"}, {"y", "A"}, {"hue", "A"}});
          },
          perValue}},
        {"SNS_DIS",
         {snsInput,
          [](ScriptedDrawAsker &a) {
              a.drawparms.push_back(
                  ValueDict{{"x", "B"}, {"hue", "A"}, {"col", "A"}, {"kind", "hist"}});
          },
          perValue}},
        {"SNS_PAIR",
         {snsInput,
          [](ScriptedDrawAsker &a) {
              a.drawparms.push_back(ValueDict{{"vars", Value::list({"B"})}, {"hue", "A"}});
          },
          perValue}},
        {"Scatternlabel", {[](Case c) { return categorical(c, "label"); }, {}, perValue}},
        {"Pie",
         {bars,
          [](ScriptedDrawAsker &a) {
              a.pies.push_back(ValueDict{{"explode", Value()}, {"autopct", "%1.1f%%"}});
          },
          {{Case::Continuous, Expect::Refuses},
           {Case::Distinct, Expect::Refuses},
           {Case::AllNaN, Expect::Either},
           {Case::OneRow, Expect::Draws}}}},
        {"BarPlot1ax", {bars, {}, perRow}},
        {"Barhchart1ax", {bars, {}, perRow}},
        {"Barstackchart1ax", {bars, {}, perRow}},
        {"Barhstackchart1ax", {bars, {}, perRow}},
        {"Box",
         {block,
          [](ScriptedDrawAsker &a) {
              a.boxes.push_back(ValueDict{{"notch", false}, {"showmeans", false}, {"vert", true}});
          },
          perColumn}},
        {"Violin", {block, {}, perColumn}},
        {"Linechart1ax", {lines, {}, perLine}},
        {"Linesharedx", {lines, {}, perLine}},
        // A stack wants two Y columns at least: one is refused for that, not for its count.
        {"Stackchart",
         {lines,
          {},
          {{Case::AllNaN, Expect::Either},
           {Case::OneRow, Expect::Either},
           {Case::Wide, Expect::Refuses}}}},
        {"Kdechart", {block, {}, perColumn}},
        {"Event", {block, {}, perColumn}},
        {"1DHist",
         {[](Case c) {
              return PlotInput::fromRoles({{"Y", {record("A", caseColumn(c, false), "Y")}}});
          },
          {},
          {{Case::Continuous, Expect::Draws},
           {Case::Distinct, Expect::Draws},
           {Case::AllNaN, Expect::Either},
           {Case::OneRow, Expect::Draws}}}},
    };
    return t;
}

} // namespace

class FigureGuardTest : public QObject {
    Q_OBJECT
    figureinputs::DefaultAsker asker;
    ScriptedDrawAsker drawAsker;
    std::unique_ptr<DrawAskerScope> drawScope;

    // A displot of `sheet` with the dialog's answer `parm`: whether it drew, and the message.
    std::pair<bool, std::string> displot(ValueDict parm, frame::Frame sheet)
    {
        drawAsker.drawparms.clear();
        drawAsker.drawparms.push_back(std::move(parm));
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "SNS_DIS");
        entry.loaddata(PlotInput::fromBlock(std::make_shared<OrvArray>(std::move(sheet)),
                                            PlotInput::Kind::Sheet));
        std::string got;
        auto [ok, drawn] = entry.draw(&got);
        if (drawn) {
            drawn->closewithoutconfirm = true;
            delete drawn;
        }
        return {ok, got};
    }

private slots:
    void initTestCase()
    {
        gui::setAsker(&asker);
        drawScope = std::make_unique<DrawAskerScope>(drawAsker);
        provideBuiltFigures();
        // The instrument sees what is allocated and touched, and its reset forgets it.
        resetResidentPeak();
        const size_t before = statusBytes("VmHWM");
        {
            std::vector<char> probe(size_t(64) << 20, 1);
            QVERIFY(statusBytes("VmHWM") - before >= size_t(60) << 20);
        }
        resetResidentPeak();
        // The sanitizer keeps freed blocks resident in its quarantine.
        if (!kSanitized)
            QVERIFY(statusBytes("VmHWM") < before + (size_t(32) << 20));
    }
    void cleanupTestCase()
    {
        drawScope.reset();
        gui::setAsker(nullptr);
    }

    void refusesOrDrawsWithinBoundedMemory_data()
    {
        QTest::addColumn<std::string>("figtype");
        QTest::addColumn<int>("which");
        for (const auto &[figtype, type] : types())
            for (const auto &[c, expect] : type.expect)
                QTest::newRow((figtype + ", " + caseName(c)).c_str()) << figtype << int(c);
    }
    void refusesOrDrawsWithinBoundedMemory()
    {
        QFETCH(std::string, figtype);
        QFETCH(int, which);
        const Case c = Case(which);
        const Type &type = types().at(figtype);
        drawAsker.pies.clear();
        drawAsker.boxes.clear();
        drawAsker.drawparms.clear();
        drawAsker.choices.clear();
        if (type.answers)
            type.answers(drawAsker);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(type.input(c));

        resetResidentPeak();
        const size_t before = statusBytes("VmRSS");
        std::string message;
        bool ok = false;
        OrvPlotter *drawn = nullptr;
        try {
            const DataCeiling ceiling(4 * kBoundBytes);
            std::tie(ok, drawn) = entry.draw(&message);
            // The first paint of a drawn figure counts too.
            if (ok && drawn && drawn->setupio->fig)
                plot::renderFigure(*drawn->setupio->fig, 50);
        } catch (const std::bad_alloc &) {
            message = "bad_alloc past the ceiling";
            ok = false;
        }
        const size_t high = statusBytes("VmHWM");
        const size_t peak = high > before ? high - before : 0;
        if (drawn) {
            drawn->closewithoutconfirm = true;
            delete drawn;
        }
        qInfo("%s, %s: %s, peak %.1f MiB%s%s", figtype.c_str(), caseName(c),
              ok ? "drawn" : "refused", double(peak) / (1 << 20), ok ? "" : ": ",
              ok ? "" : message.c_str());
        QVERIFY2(peak < kBoundBytes,
                 qPrintable(QString("peak of %1 MiB").arg(double(peak) / (1 << 20))));
        const Expect expect = type.expect.at(c);
        if (expect == Expect::Draws)
            QVERIFY2(ok, message.c_str());
        if (expect == Expect::Refuses) {
            QVERIFY2(!ok, "drawn");
            // The refusal names the count and its limit.
            QVERIFY2(QString::fromStdString(message).contains(
                         QRegularExpression("\\d[\\d,]* [^;]*; at most \\d")),
                     message.c_str());
        }
        QVERIFY2(message.find("bad_alloc") == std::string::npos, message.c_str());
    }

    // A histogram's bars are its bins times its hue levels and facets: counted before binning.
    void histogramBarsAreCounted_data()
    {
        QTest::addColumn<int>("bins");
        QTest::addColumn<QString>("message");
        QTest::newRow("100 bins") << 100 << "";
        QTest::newRow("1000 bins") << 1000
                                   << "bins: 20,000 bars, 1,000 bins in each of 20 groups; at "
                                      "most 10,000 bars";
    }
    void histogramBarsAreCounted()
    {
        QFETCH(int, bins);
        QFETCH(QString, message);
        std::vector<double> level(1000);
        for (size_t i = 0; i < level.size(); ++i)
            level[i] = double(i % 20);
        const auto [ok, got] =
            displot(ValueDict{{"x", "B"}, {"hue", "A"}, {"kind", "hist"}, {"bins", bins}},
                    frame::Frame::fromColumns(
                        {{Value("A"), frame::Column::float64(level)}, {Value("B"), values(1000)}}));
        QCOMPARE(ok, message.isEmpty());
        QCOMPARE(QString::fromStdString(got), message);
    }

    // A bivariate figure makes a mesh per hue level in every facet: its groups and their cells
    // are counted before any mesh is made.
    void bivariateGroupsAreCounted_data()
    {
        QTest::addColumn<int>("hues");
        QTest::addColumn<int>("facets");
        QTest::addColumn<int>("bins");
        QTest::addColumn<QString>("message");
        QTest::newRow("100 groups") << 20 << 5 << 10 << "";
        QTest::newRow("110 groups")
            << 11 << 10 << 10
            << "hue: 110 groups, 11 hue levels in each of 10 facets; at most 100 groups";
        QTest::newRow("3.6e6 cells") << 5 << 2 << 600 << "";
        QTest::newRow("4.9e6 cells") << 5 << 2 << 700
                                     << "bins: 4,900,000 cells, 700 x 700 bins in each of 10 "
                                        "groups; at most 4,000,000 cells";
    }
    void bivariateGroupsAreCounted()
    {
        QFETCH(int, hues);
        QFETCH(int, facets);
        QFETCH(int, bins);
        QFETCH(QString, message);
        std::vector<double> hue(1000), facet(1000);
        for (size_t i = 0; i < hue.size(); ++i) {
            hue[i] = double(i % size_t(hues));
            facet[i] = double((i / 7) % size_t(facets));
        }
        std::vector<double> d = values(1000).toDoubles();
        for (double &v : d)
            v = v * 0.7 + 3;
        const auto [ok, got] =
            displot(ValueDict{{"x", "B"},
                              {"y", "D"},
                              {"hue", "A"},
                              {"col", "C"},
                              {"kind", "hist"},
                              {"bins", bins}},
                    frame::Frame::fromColumns({{Value("A"), frame::Column::float64(hue)},
                                               {Value("B"), values(1000)},
                                               {Value("C"), frame::Column::float64(facet)},
                                               {Value("D"), frame::Column::float64(d)}}));
        QCOMPARE(QString::fromStdString(got), message);
        QCOMPARE(ok, message.isEmpty());
    }
};

QTEST_MAIN(FigureGuardTest)
#include "figureguard_test.moc"
