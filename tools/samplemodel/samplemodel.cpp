// Writes the sample project that Tool > Open Test Model opens (src/config/orvdata/model.orv)
// from synthetic data only: a current recording with planted translocation events of two
// depths, the event table measured from it, a workbook of the two populations and two
// figures (the event statistics and the histogram of the blockade depth), saved through the
// project model's own save path.
//
//   samplemodel OUTPUT.orv
//
// Run by hand after a change of the project file format and commit the result; the tests
// check both the committed file and a fresh one. The noise comes from a fixed-seed 64-bit
// Mersenne Twister through our own Box-Muller step, so every standard library draws the same
// samples.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/plotterprotocol.h"
#include "config/orvconfig.h"
#include "config/settingsstore.h"
#include "orvane/version.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

using namespace orvane;

namespace {

constexpr double kFs = 100000;      // samples per second
constexpr size_t kSamples = 80000;  // 0.8 s
constexpr double kOpenPore = 120;   // pA
constexpr double kNoise = 2.5;      // pA, standard deviation
constexpr double kEdge = 10e-6;     // s, time constant of the amplifier's low-pass
const double kDepths[2] = {22, 48}; // pA: the two populations
const char *const kLevels[2] = {"shallow", "deep"};

// Questions the drawing may ask are answered with what they propose.
struct Defaults : gui::Asker {
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return QMessageBox::Ok;
    }
    std::optional<QString> item(QWidget *, const QString &, const QString &,
                                const QStringList &items, int current, bool) override
    {
        return items.value(current);
    }
    std::optional<int> integer(QWidget *, const QString &, const QString &, int value, int,
                               int) override
    {
        return value;
    }
};

struct Event {
    size_t start, stop; // samples, stop excluded
    int level;
};

class Normal {
public:
    double operator()()
    {
        if (m_spare) {
            m_spare = false;
            return m_next;
        }
        const double u1 = (double(m_gen() >> 11) + 1) * 0x1.0p-53;
        const double u2 = double(m_gen() >> 11) * 0x1.0p-53;
        const double r = std::sqrt(-2 * std::log(u1));
        m_next = r * std::sin(2 * std::numbers::pi * u2);
        m_spare = true;
        return r * std::cos(2 * std::numbers::pi * u2);
    }
    double uniform() { return double(m_gen() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_gen{20260101};
    bool m_spare = false;
    double m_next = 0;
};

// Events every ~25 ms, the two depths in a fixed order, dwell times 0.2 to 2.5 ms.
std::vector<Event> plantEvents(Normal &rng)
{
    std::vector<Event> out;
    size_t at = 2000;
    for (int n = 0; at + 3000 < kSamples; ++n) {
        const size_t dwell = size_t(20 + rng.uniform() * 230);
        const int level = (n % 3 == 1) ? 1 : 0;
        out.push_back({at, at + dwell, level});
        at += dwell + size_t(1500 + rng.uniform() * 1500);
    }
    return out;
}

std::vector<float> record(const std::vector<Event> &events, Normal &rng)
{
    std::vector<double> ideal(kSamples, kOpenPore);
    for (const Event &e : events)
        for (size_t i = e.start; i < e.stop; ++i)
            ideal[i] = kOpenPore - kDepths[e.level];
    // The amplifier's first-order low-pass rounds the edges; the noise comes after it.
    const double a = std::exp(-1 / (kFs * kEdge));
    std::vector<float> out(kSamples);
    double y = kOpenPore;
    for (size_t i = 0; i < kSamples; ++i) {
        y = a * y + (1 - a) * ideal[i];
        out[i] = float(y + kNoise * rng());
    }
    return out;
}

double mean(const std::vector<float> &x, size_t from, size_t to)
{
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += x[i];
    return s / double(to - from);
}

double deviation(const std::vector<float> &x, size_t from, size_t to)
{
    const double m = mean(x, from, to);
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += (x[i] - m) * (x[i] - m);
    return std::sqrt(s / double(to - from - 1));
}

// The event table in the toolbox's columns, measured from the recording: the baseline over
// the 1 ms before the event, the current over its middle (the edges left out).
frame::Frame eventTable(const std::vector<float> &x, const std::vector<Event> &events)
{
    const std::vector<std::string> names = {"Baseline", "Baseline_std", "Current",    "I_I0",
                                            "DeltaI",   "DeltaI_I0",    "Time",       "Charge",
                                            "std",      "InitialTime",  "timediff",   "tau1",
                                            "tau2",     "signalLabel",  "stageCount", "stageindex"};
    std::vector<std::vector<double>> cols(names.size());
    double lastStop = 0;
    for (const Event &e : events) {
        const size_t edge = 5;
        const double base = mean(x, e.start - 100, e.start);
        const double cur = mean(x, e.start + edge, e.stop - edge);
        const double dwell = double(e.stop - e.start) / kFs * 1000; // ms
        const double start = double(e.start) / kFs * 1000;
        const double values[] = {base,
                                 deviation(x, e.start - 100, e.start),
                                 cur,
                                 cur / base,
                                 base - cur,
                                 (base - cur) / base,
                                 dwell,
                                 (base - cur) * dwell / 1000, // pA ms -> pC
                                 deviation(x, e.start + edge, e.stop - edge),
                                 start,
                                 start - lastStop,
                                 kEdge * 1000,
                                 kEdge * 1000,
                                 double(e.level),
                                 1,
                                 0};
        for (size_t c = 0; c < names.size(); ++c)
            cols[c].push_back(values[c]);
        lastStop = double(e.stop) / kFs * 1000;
    }
    std::vector<std::pair<Value, frame::Column>> columns;
    for (size_t c = 0; c < names.size(); ++c)
        columns.emplace_back(Value(names[c]), frame::Column::float64(cols[c]));
    return frame::Frame::fromColumns(std::move(columns));
}

// A sheet whose header carries the units.
OrvArrayPtr sheet(frame::Frame data, const std::vector<std::string> &units)
{
    HeaderRows header(4);
    for (size_t c = 0; c < data.columnCount(); ++c) {
        header[0].push_back(data.columns().at(c));
        header[1].push_back(Value("None"));
        header[2].push_back(Value(c < units.size() ? units[c] : std::string()));
        header[3].push_back(Value(data.columnAt(c).dtypeName()));
    }
    return std::make_shared<OrvArray>(std::move(data), header);
}

OrvSeriers column(const frame::Frame &t, const char *name, const char *role, const char *unit)
{
    const frame::Column &c = t.columnAt(t.columnPosition(Value(name)));
    ValueList values;
    for (size_t i = 0; i < c.size(); ++i)
        values.push_back(c.get(i));
    return OrvSeriers(values, {Value(name), Value(role), Value(unit), Value("float64")});
}

// Draws one figure and records it in the folder as the figure entries do.
void addFigure(ORVModel &model, QMdiArea &area, const std::string &folder,
               const std::string &figtype, visualization::PlotInput data)
{
    ValueDict info{{"rootitem", Value(folder)}, {"childitem", Value("Figure")}};
    visualization::Visual2D v(info, figtype);
    v.loaddata(std::move(data));
    std::string message;
    auto [ok, window] = v.draw(&message);
    if (!ok || !window)
        throw std::runtime_error(figtype + ": " + message);
    window->info.set("itemname", window->windowTitle().toStdString());
    QMdiSubWindow *sub = area.addSubWindow(window);
    sub->resize(800, 600);
    window->show();
    FigureItem item;
    item.formID = sub;
    item.widgetID = window;
    item.figtype = window->tag.at("figtype").text();
    item.figDM = "2D";
    model.updateviewfolder(folder, std::string("Figure"));
    model.addFigureItem(item, window->windowTitle().toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: samplemodel OUTPUT.orv\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The project file names its author: the sample's is the program's own name.
    qputenv("LOGNAME", "Orvane");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    gui::registerStyleResources();
    Defaults answers;
    gui::setAsker(&answers);
    // The figures are drawn with the built-in figure settings, whatever the user's file holds.
    if (config::ConfigSection *mpl = config::baseconfig()["matplotlib"]) {
        const config::ConfigSection &builtIn = config::defaultconfig()[1].second;
        for (const std::string &key : builtIn.keys())
            if (key != "mplrcpath")
                mpl->set(key, *builtIn.get(key));
    }
    try {
        Normal rng;
        const std::vector<Event> events = plantEvents(rng);
        const std::vector<float> trace = record(events, rng);

        ORVModel model(get_versions());
        model.projectInit(true);
        const std::string folder = "Sample";
        model.addfolderwithname(folder);

        ChannelDict channels;
        channels.set("Current",
                     std::make_shared<OrvChannel>(
                         SampleArray::fromVector(trace),
                         ValueDict{{"channelname", Value("Current")},
                                   {"unit", Value("pA")},
                                   {"offset", Value(0.0)},
                                   {"fs", Value(kFs)},
                                   {"lowpassfilter", Value(1 / (2 * std::numbers::pi * kEdge))}}));
        auto rec = std::make_shared<OrvSamData>();
        rec->set("sweep0", std::make_shared<OrvDataSweep>(std::move(channels), "sweep0"));
        rec->setFileinfo(
            {{"filename", Value("sample_translocations")}, {"createdBy", Value("Orvane")}});
        model.updateviewfolder(folder, std::string("Data"));
        model.addDataItem(rec, std::string("sample_translocations"));

        const frame::Frame table = eventTable(trace, events);
        auto eventsBook = std::make_shared<OrvTbModel>();
        eventsBook->addsheet(std::string("events"),
                             sheet(table, {"pA", "pA", "pA", "", "pA", "", "ms", "pC", "pA", "ms",
                                           "ms", "ms", "ms", "", "", ""}));
        model.updateviewfolder(folder, std::string("Table"));
        model.addTableItem(eventsBook, std::string("events"));

        // The two populations side by side.
        std::vector<double> count(2), depth(2), dwell(2);
        const frame::Column &dI = table.columnAt(table.columnPosition(Value("DeltaI")));
        const frame::Column &tm = table.columnAt(table.columnPosition(Value("Time")));
        for (size_t i = 0; i < events.size(); ++i) {
            const int l = events[i].level;
            count[l] += 1;
            depth[l] += dI.get(i).toDouble();
            dwell[l] += tm.get(i).toDouble();
        }
        ValueList levels, planted;
        for (int l = 0; l < 2; ++l) {
            depth[l] /= count[l];
            dwell[l] /= count[l];
            levels.push_back(Value(kLevels[l]));
            planted.push_back(Value(kDepths[l]));
        }
        auto summary = std::make_shared<OrvTbModel>();
        summary->addsheet(
            std::string("populations"),
            sheet(frame::Frame::fromColumns(
                      {{Value("level"), frame::Column::object(levels)},
                       {Value("events"), frame::Column::float64(count)},
                       {Value("planted"), frame::Column::float64({kDepths[0], kDepths[1]})},
                       {Value("DeltaI"), frame::Column::float64(depth)},
                       {Value("Time"), frame::Column::float64(dwell)}}),
                  {"", "", "pA", "pA", "ms"}));
        model.addTableItem(summary, std::string("populations"));

        QMdiArea area;
        area.resize(1200, 900);
        area.show();
        addFigure(model, area, folder, "nanoporeplot", visualization::PlotInput::fromTable(table));
        addFigure(
            model, area, folder, "1DHist",
            visualization::PlotInput::fromRoles({{"Y", {column(table, "DeltaI", "Y", "pA")}}}));

        const SaveReport report = model.saveproject(argv[1]);
        if (!report.ok) {
            std::fprintf(stderr, "%s\n", report.report.c_str());
            return 1;
        }
        std::printf("%s: %zu events, %zu samples\n", argv[1], events.size(), trace.size());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "samplemodel: %s\n", e.what());
        return 1;
    }
    gui::setAsker(nullptr);
    return 0;
}
