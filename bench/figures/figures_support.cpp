#include "figures_support.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/plot/deferredfills_p.h"
#include "support/benchsupport.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace orvane::bench {

EventTable eventTable(size_t rows)
{
    EventTable t;
    t.columns.resize(17);
    for (size_t k = 0; k < 17; ++k) {
        std::vector<double> &c = t.columns[k];
        c.resize(rows);
        for (size_t i = 0; i < rows; ++i)
            c[i] = k == 0 ? double(i) * 1e-4
                          : std::sin(double(i) * 1e-3 * double(k)) * double(k) +
                                std::fmod(double(i) * 0.618 * double(k), 1.0);
    }
    return t;
}

EventTable reordered(const EventTable &t, const std::string &order)
{
    const size_t n = t.rows();
    const std::vector<size_t> rows = bench::rowOrder(n, order);
    EventTable out;
    out.columns.resize(t.columns.size());
    for (size_t k = 0; k < t.columns.size(); ++k) {
        out.columns[k].resize(n);
        for (size_t i = 0; i < n; ++i)
            out.columns[k][i] = t.columns[k][rows[i]];
    }
    return out;
}

std::vector<OrvSeriers> records(const EventTable &t, const std::vector<int> &columns)
{
    std::vector<OrvSeriers> out;
    for (int k : columns) {
        const std::string name = "c" + std::to_string(k);
        out.emplace_back(frame::Series(frame::Column::float64(t.columns[size_t(k)]), Value(name)),
                         ValueList{Value(name), Value("Y"), Value("pA"), Value("float64")});
    }
    return out;
}

double timeJob(const FigureJob &job, const EventTable &t, int repeats)
{
    // Questions asked while drawing take their defaults.
    visualization::DrawAsker defaults;
    visualization::DrawAskerScope scope(defaults);
    const visualization::PlotInput input = job.input(t);
    return timeBest(
        [&] {
            std::unique_ptr<visualization::OrvPlotter> w(job.make());
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->_plot(input);
            w->resize(800, 600);
            w->show();
            w->canvas->redraw();
            QPixmap frame = w->grab();
            // A long fill left to a worker lands in a later drawing: time the complete one. The
            // drawing it lands in may leave the next fill to the worker (a second band drawn
            // over the first), so until none is left.
            while (plot::DeferredFills::busyIn(*w->canvas)) {
                while (plot::DeferredFills::busyIn(*w->canvas)) {
                    QThread::usleep(100);
                    QCoreApplication::processEvents();
                }
                QCoreApplication::sendPostedEvents();
                frame = w->grab();
            }
            // ORVANE_BENCH_FRAMES=DIR keeps each job's frame, to compare drawings across builds.
            if (const QString dir = qEnvironmentVariable("ORVANE_BENCH_FRAMES"); !dir.isEmpty())
                frame.save(dir + "/" + QString::fromStdString(job.name) + "_" +
                           QString::number(t.rows()) + ".png");
            w->closewithoutconfirm = true;
            w->close();
        },
        repeats);
}

} // namespace orvane::bench
