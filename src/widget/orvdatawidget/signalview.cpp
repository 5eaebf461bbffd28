#include "widget/orvdatawidget/signalview.h"

#include "lib/plot/siunits.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace orvane::gui {

namespace {

QPen dotPen(const char *colour, double width)
{
    QPen p{QColor(QString::fromLatin1(colour))};
    p.setStyle(Qt::DotLine);
    p.setWidthF(width);
    return p;
}

bool contains(const std::string &s, const char *part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

Cavas2DSignalview::Cavas2DSignalview(std::shared_ptr<const frame::Frame> data,
                                     const OrvArray &sheet, QWidget *parent)
    : QWidget(parent), fitdata(std::move(data)), signal(sheet.data())
{
    setObjectName(QStringLiteral("BaseForm"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(0);
    outer->addLayout(verticalLayout);
    tag.set("widgettype", std::string("SignalFigure"));
    pw = new QCustomPlot(this);
    pw->plotLayout()->insertRow(0);
    m_title = new QCPTextElement(pw, QString(), QFont(font.family(), 12));
    pw->plotLayout()->addElement(0, 0, m_title);
    verticalLayout->addWidget(pw);
    new plot::SiAxisUnits(pw->yAxis, QStringLiteral("Cureent"), QStringLiteral("pA"));
    new plot::SiAxisUnits(pw->xAxis, QStringLiteral("Time"), QStringLiteral("ms"));
    font.setPixelSize(20);
    font.setBold(true);
    if (!fitdata)
        throw std::invalid_argument("the event table has no fit array to view");
    const ValueDict &attr = sheet.attrinfo();
    const Value *m = attr.find("model");
    if (!m || !m->isText())
        throw std::invalid_argument("the event table has no \"model\" attribute");
    model = m->text();
    longname = sheet.names();
    if (model == "multistepsorv") {
        const auto stage = signal.columnAt(cnth("stageindex")).toDoubles();
        std::vector<uint8_t> keep(stage.size());
        for (size_t i = 0; i < stage.size(); ++i)
            keep[i] = stage[i] == -1;
        signal = signal.filter(keep);
        signal.resetIndex();
    }
    if (const Value *f = attr.find("fs"); f && (f->isInt() || f->isFloat()))
        fs = f->toDouble();
    const Value *r = attr.find("Range");
    if (!r || !r->isSequence() || r->items().empty())
        throw std::invalid_argument("the event table has no \"Range\" attribute");
    range0 = r->items()[0].toDouble();
    rowcount = int(signal.rowCount());
    const size_t need = contains(model, "singleStepAdept2") ? 4 : 3;
    if (fitdata->columnCount() < need)
        throw std::invalid_argument("the fit array has " + std::to_string(fitdata->columnCount()) +
                                    " columns; the model " + model + " needs " +
                                    std::to_string(need));
    for (const char *name : {"InitialTime", "Time", "Current"})
        cnth(name);
    if (contains(model, "multistepKmeans"))
        cnth("Timesum");
    m_converted.resize(fitdata->columnCount());
    setFocusPolicy(Qt::StrongFocus);
}

Cavas2DSignalview::~Cavas2DSignalview() = default;

size_t Cavas2DSignalview::cnth(const std::string &name) const
{
    for (size_t i = 0; i < longname.size() && i < signal.columnCount(); ++i)
        if (longname[i] == name)
            return i;
    throw std::invalid_argument("the event table has no column named \"" + name + "\"");
}

double Cavas2DSignalview::cell(size_t row, const char *name) const
{
    return signal.iat(row, cnth(name)).toDouble();
}

std::span<const double> Cavas2DSignalview::fitColumn(size_t k) const
{
    const frame::Column &c = fitdata->columnAt(k);
    if (c.dtype() == frame::DType::Float64)
        return c.f64();
    if (m_converted[k].empty())
        m_converted[k] = c.toDoubles();
    return m_converted[k];
}

std::pair<size_t, size_t> Cavas2DSignalview::eventWindow(size_t row, bool merged) const
{
    const double start0 = cell(row, "InitialTime");
    const double dur =
        !merged && contains(model, "multistepKmeans") ? cell(row, "Timesum") : cell(row, "Time");
    const double s = std::trunc((start0 / 1000 - range0) * fs - 100);
    const double e = std::trunc(((start0 + dur) / 1000 - range0) * fs + (merged ? 0 : 100));
    const double n = double(fitdata->rowCount());
    const double first = std::clamp(s, 0.0, n), last = std::clamp(e, 0.0, n);
    return {size_t(first), size_t(std::max(first, last))};
}

void Cavas2DSignalview::plotRange(size_t column, size_t first, size_t last, const QPen &pen,
                                  bool dots, double shift)
{
    const auto t = fitColumn(0), y = fitColumn(column);
    QVector<double> xs, ys;
    xs.reserve(qsizetype(last - first));
    ys.reserve(qsizetype(last - first));
    for (size_t i = first; i < last && i < y.size(); ++i) {
        xs.push_back(t[i] - shift);
        ys.push_back(y[i]);
    }
    auto *g = pw->addGraph();
    g->setData(xs, ys, true);
    // Peak-preserving reduction keeps long traces quick to draw.
    g->setAdaptiveSampling(true);
    if (dots) {
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::NoPen, QBrush(QColor("#1f77b4")), 3));
    } else {
        g->setPen(pen);
    }
}

void Cavas2DSignalview::setLabels(const QString &title)
{
    m_title->setText(title);
    pw->rescaleAxes();
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Cavas2DSignalview::_initplot()
{
    const size_t n = fitdata->rowCount();
    plotRange(1, 0, n, dotPen("#1f77b4", 1), false);
    plotRange(2, 0, n, QPen(QColor("#ff7f0e")), false);
    if (contains(model, "singleStepAdept2"))
        plotRange(3, 0, n, QPen(QColor("#2ca02c")), false);
    setLabels(QStringLiteral("Overall Preview"));
}

void Cavas2DSignalview::updateview()
{
    if (rowcount <= 0)
        return;
    const size_t row = size_t(viewindex);
    const auto [first, last] = eventWindow(row, false);
    pw->clearGraphs();
    if (vLine) {
        pw->removeItem(vLine);
        vLine = nullptr;
    }
    const bool multistep = contains(model, "multistep");
    plotRange(1, first, last, dotPen("#2ca02c", 2), !multistep);
    plotRange(2, first, last, QPen(QColor("#ff7f0e")), false);
    if (contains(model, "singleStepAdept2"))
        plotRange(3, first, last, dotPen("#2ca02c", 2), false);
    if (!multistep) {
        const double current = cell(row, "Current");
        vLine = new TraceLine(pw, pw->axisRect(), plot::InfiniteLine::Orientation::Horizontal,
                              current, QStringLiteral("readout"));
        vLine->setPen(QPen(QColor("#DAA520")));
        vLine->setMovable(true);
        vLine->setLabelColor(QColor("#000000"));
        vLine->setLabelHtml(
            QString::asprintf("I= %.2f pA<br>t=%.4f ms", current, cell(row, "Time")));
        connectGuarded(vLine, &plot::InfiniteLine::positionChanged, this,
                       tr("Move the readout line"), [this](double v) { updateVLINE(v); });
    }
    setLabels(QStringLiteral("signal index %1").arg(viewindex));
}

void Cavas2DSignalview::updateVLINE(double value)
{
    if (vLine) {
        vLine->setLabelPlain(QString::asprintf("I= %.2f pA", value));
        pw->replot(QCustomPlot::rpQueuedReplot);
    }
}

void Cavas2DSignalview::mergeviewsignal()
{
    pw->clearGraphs();
    if (vLine) {
        pw->removeItem(vLine);
        vLine = nullptr;
    }
    const auto t = fitColumn(0);
    for (int r = 0; r < rowcount; ++r) {
        const auto [first, last] = eventWindow(size_t(r), true);
        // An event outside the fit array has no rows to draw.
        if (first >= last)
            continue;
        plotRange(1, first, last, dotPen("#2ca02c", 0.5), false, t[first]);
    }
    setLabels(QStringLiteral("signal index %1").arg(viewindex));
}

void Cavas2DSignalview::keyPressEvent(QKeyEvent *event)
{
    guarded(this, tr("Event signal view"), [&] {
        if (contains(model, "merged"))
            return;
        switch (event->key()) {
        case Qt::Key_Return:
            viewindex = 0;
            updateview();
            break;
        case Qt::Key_Right:
            if (rowcount <= 0)
                break;
            viewindex = viewindex + 1 > rowcount - 1 ? 0 : viewindex + 1;
            updateview();
            break;
        case Qt::Key_Left:
            if (rowcount <= 0)
                break;
            viewindex = viewindex - 1 < 0 ? rowcount - 1 : viewindex - 1;
            updateview();
            break;
        case Qt::Key_Escape:
            _initplot();
            break;
        case Qt::Key_A:
            mergeviewsignal();
            break;
        default:
            break;
        }
    });
}

void Cavas2DSignalview::closeEvent(QCloseEvent *event)
{
    guarded(this, tr("Close the event signal view"), [&] {
        pw->clearGraphs();
        fitdata.reset();
        m_converted.clear();
        if (closeSignal)
            closeSignal(info, windowTitle());
    });
    event->accept();
}

} // namespace orvane::gui
