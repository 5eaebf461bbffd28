#include "widget/orvdatawidget/tracewindow.h"

#include "lib/memory/pages.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/pool.h"
#include "lib/plot/siunits.h"
#include "ui/stylesheet/theme.h"
#include "ui_traceviewer.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/orvdatawidget/traceviewer_p.h"
#include "widget/workspacewidget.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcTracewindow, "orvane.widget.orvdatawidget.tracewindow")

namespace orvane::gui {

void spillWritten(ChunkStore &store, const std::string &dir)
{
    for (const std::string &why : store.spillOrKeep(dir))
        qCWarning(lcTracewindow, "written samples were not spilled there: %s", why.c_str());
}

namespace {

QString fixed2(double v)
{
    return QString::number(v, 'f', 2);
}

// A level line's label word in the language shown; the line's name, which the code reads
// back, stays as it is.
QString levelWord(const QString &name)
{
    return QCoreApplication::translate("Tracewindow", name.toUtf8().constData());
}

} // namespace

// A trace's pyramid made on a worker; the worker holds only this and the samples' handle.
struct Tracewindow::PyramidJob {
    std::atomic<bool> cancelled{false};
    std::atomic<size_t> done{0};
    size_t total = 0;
    double dt = 1;
    bool dropRead = false;
    plot::TracePyramid pyramid;
    std::string error;
    QPointer<QThread> thread;
};

namespace {

// Range by range on the pool, so that a dropped build stops within a range and the progress
// counts the samples read.
template <typename T>
void buildPyramid(std::span<const T> samples, const SampleArray &drawn, bool dropRead,
                  std::atomic<bool> &cancelled, std::atomic<size_t> &done, plot::TracePyramid &out)
{
    plot::MinMaxPyramid<T> p(samples, typename plot::MinMaxPyramid<T>::Deferred{});
    const size_t step = p.rangeStep();
    const size_t range = std::max(step, (size_t(1) << 20) / step * step);
    const size_t n = samples.size();
    parallel::run((n + range - 1) / range, [&](size_t i) {
        if (cancelled.load(std::memory_order_relaxed))
            return;
        const size_t first = i * range, last = std::min(n, first + range);
        p.buildRange(first, last);
        if (dropRead)
            drawn.releaseResidentPages(first, last - first);
        done.fetch_add(last - first, std::memory_order_relaxed);
    });
    if (cancelled.load())
        return;
    p.finishRanges();
    out.levels = std::move(p);
}

} // namespace

// ---- DataStatusbar, PgviewToolBar ----

DataStatusbar::DataStatusbar(QWidget *parent) : QStatusBar(parent)
{
    setMinimumHeight(25);
    corwidget = new QWidget(this);
    hbox = new QHBoxLayout(corwidget);
    hbox->setContentsMargins(0, 0, 0, 0);
    valuelabe = new QLabel(corwidget);
    valuelabe->setText(QString());
    hbox->addWidget(valuelabe);
    progressbar = new QProgressBar(corwidget);
    progressbar->setMaximumHeight(25);
    progressbar->setMinimumHeight(25);
    progressbar->setValue(0);
    hbox->addWidget(progressbar);
    addPermanentWidget(corwidget);
}

void DataStatusbar::updateprogress(int value)
{
    progressbar->setValue(value);
}

PgviewToolBar::PgviewToolBar(QWidget *parent) : QToolBar(parent)
{
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
}

// ---- TraceLine ----

TraceLine::TraceLine(QCustomPlot *plot, QCPAxisRect *rect, Orientation orientation, double pos,
                     QString name)
    : plot::InfiniteLine(plot, rect, orientation, pos), m_name(std::move(name))
{
}

void TraceLine::setLabelHtml(const QString &html)
{
    m_label = html;
    m_html = true;
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void TraceLine::setLabelPlain(const QString &text)
{
    m_label = text;
    m_html = false;
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void TraceLine::addMarker(double fraction, double size)
{
    m_markerPos = fraction;
    m_markerSize = size;
}

std::optional<std::pair<double, QRectF>> TraceLine::linePixel() const
{
    QCPAxisRect *rect = clipAxisRect();
    if (!rect)
        return std::nullopt;
    const bool vertical = orientation() == Orientation::Vertical;
    QCPAxis *a = vertical ? rect->axis(QCPAxis::atBottom) : rect->axis(QCPAxis::atLeft);
    if (!a)
        return std::nullopt;
    return std::make_pair(a->coordToPixel(value()), QRectF(rect->rect()));
}

QPointF TraceLine::along(double fraction, double p, const QRectF &r) const
{
    // Fractions run from the lower end of a vertical line and the left end of a horizontal one.
    return orientation() == Orientation::Vertical ? QPointF(p, r.bottom() - fraction * r.height())
                                                  : QPointF(r.left() + fraction * r.width(), p);
}

void TraceLine::draw(QCPPainter *painter)
{
    plot::InfiniteLine::draw(painter);
    const auto pixel = linePixel();
    if (!pixel)
        return;
    const auto &[p, r] = *pixel;
    if (const auto box = markerBox()) {
        // "v": a downward triangle whose point sits on the line.
        QPolygonF tri{box->topLeft(), box->topRight(), QPointF(box->center().x(), box->bottom())};
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xDA, 0xA5, 0x20));
        painter->drawPolygon(tri);
        painter->setBrush(Qt::NoBrush);
    }
    if (m_label.isEmpty())
        return;
    const QFont plotFont = painter->font();
    painter->save();
    painter->setFont(m_labelFont.value_or(plotFont));
    if (m_html) {
        QTextDocument &doc = labelDocument(painter->font());
        const QRectF box = htmlBox(doc, along(m_labelPos, p, r), r);
        painter->save();
        painter->translate(box.topLeft());
        // A light backing keeps the text readable where it crosses its own thick line.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 190));
        painter->drawRoundedRect(QRectF(QPointF(0, 0), box.size()).adjusted(8, 4, -8, -4), 3, 3);
        doc.drawContents(painter);
        painter->restore();
    } else {
        painter->setPen(m_labelColor);
        painter->drawText(
            plainPlacement(painter->font(), along(m_labelPos, p, r), r, plotFont).first, m_label);
    }
    painter->restore();
}

QTextDocument &TraceLine::labelDocument(const QFont &font)
{
    const QString html =
        QStringLiteral("<div style=\"color:%1\">%2</div>").arg(m_labelColor.name(), m_label);
    if (!m_doc || html != m_docHtml || font != m_docFont || m_textWidth != m_docWidth) {
        auto doc = std::make_shared<QTextDocument>();
        doc->setDefaultFont(font);
        doc->setHtml(html);
        // The box is at least the width asked for and never narrower than the longest line:
        // a label wraps only at its own line breaks.
        if (m_textWidth > 0)
            doc->setTextWidth(std::max(m_textWidth, doc->size().width()));
        m_doc = std::move(doc);
        m_docHtml = html;
        m_docFont = font;
        m_docWidth = m_textWidth;
    }
    return *m_doc;
}

QRectF TraceLine::htmlBox(const QTextDocument &doc, QPointF at, const QRectF &r) const
{
    const bool vertical = orientation() == Orientation::Vertical;
    const QSizeF size = doc.size();
    double x = vertical ? at.x() - size.width() / 2 : at.x();
    double y = vertical ? at.y() : at.y() - size.height();
    x = std::clamp(x, r.left(), std::max(r.left(), r.right() - size.width()));
    y = std::clamp(y, r.top(), std::max(r.top(), r.bottom() - size.height()));
    return QRectF(QPointF(x, y), size);
}

std::optional<QRectF> TraceLine::markerBox() const
{
    const auto pixel = linePixel();
    if (m_markerSize <= 0 || !pixel)
        return std::nullopt;
    const auto &[p, r] = *pixel;
    const QPointF tip = along(m_markerPos, p, r);
    const double s = m_markerSize / 2;
    const QPointF c = orientation() == Orientation::Vertical
                          ? QPointF(tip.x(), std::max(tip.y(), r.top() + s))
                          : QPointF(std::max(tip.x(), r.left() + s), tip.y());
    return QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s);
}

std::optional<QRectF> TraceLine::labelBox(const QFont &plotFont)
{
    if (!visible() || m_label.isEmpty())
        return std::nullopt;
    const auto pixel = linePixel();
    if (!pixel)
        return std::nullopt;
    const auto &[p, r] = *pixel;
    const QFont font = m_labelFont.value_or(plotFont);
    if (!m_html)
        return plainPlacement(font, along(m_labelPos, p, r), r, plotFont).second;
    // The backing drawn inside the box.
    return htmlBox(labelDocument(font), along(m_labelPos, p, r), r).adjusted(8, 4, -8, -4);
}

std::pair<QPointF, QRectF> TraceLine::plainPlacement(const QFont &font, QPointF at, const QRectF &r,
                                                     const QFont &plotFont)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(m_label);
    auto boxAt = [&](QPointF baseline) {
        return QRectF(baseline.x(), baseline.y() - fm.ascent(), w, fm.height());
    };
    if (orientation() == Orientation::Vertical) {
        const QPointF pt(at.x() + 3, at.y());
        return {pt, boxAt(pt)};
    }
    // A horizontal line's label sits above it (or below), centred at its spot along the line;
    // where the labels it must keep clear of are, it slides along the line to the nearest
    // free place, on the other side of the line if its own side has none.
    std::vector<QRectF> taken;
    for (const QPointer<TraceLine> &other : m_avoid)
        if (other && other != this)
            for (const auto &box : {other->labelBox(plotFont), other->markerBox()})
                if (box && other->visible())
                    taken.push_back(box->adjusted(-4, -2, 4, 2));
    const double lo = r.left(), hi = std::max(r.left(), r.right() - w);
    const double wanted = std::clamp(at.x() - w / 2, lo, hi);
    auto baseline = [&](bool below) { return at.y() - 3 + (below ? fm.ascent() + 6 : 0); };
    // A side where the label would leave the plot (a line at its edge) comes last.
    auto inside = [&](bool below) {
        return baseline(below) - fm.ascent() >= r.top() &&
               baseline(below) + fm.descent() <= r.bottom();
    };
    const bool first =
        inside(m_labelBelow) || !inside(!m_labelBelow) ? m_labelBelow : !m_labelBelow;
    for (const bool below : {first, !first}) {
        std::vector<double> xs{wanted};
        for (const QRectF &t : taken)
            for (const double x : {t.left() - w, t.right()})
                if (x >= lo && x <= hi)
                    xs.push_back(x);
        std::stable_sort(xs.begin(), xs.end(), [&](double a, double b) {
            return std::fabs(a - wanted) < std::fabs(b - wanted);
        });
        for (const double x : xs) {
            const QPointF pt(x, baseline(below));
            const QRectF box = boxAt(pt);
            if (std::none_of(taken.begin(), taken.end(),
                             [&](const QRectF &t) { return t.intersects(box); }))
                return {pt, box};
        }
    }
    // No room along the line (a narrow plot): above or below the labels in the way, whichever
    // is nearer the line's own side and inside the plot.
    const QRectF own = boxAt(QPointF(wanted, baseline(first)));
    double top = own.top(), bottom = own.bottom();
    for (bool grew = true; grew;) {
        grew = false;
        for (const QRectF &t : taken)
            if (t.intersects(QRectF(wanted, top, w, bottom - top)) &&
                (t.top() < top || t.bottom() > bottom)) {
                top = std::min(top, t.top());
                bottom = std::max(bottom, t.bottom());
                grew = true;
            }
    }
    std::vector<double> ys; // text baselines
    if (bottom + fm.height() <= r.bottom())
        ys.push_back(bottom + fm.ascent());
    if (top - fm.height() >= r.top())
        ys.push_back(top - fm.descent());
    std::stable_sort(ys.begin(), ys.end(), [&](double a, double b) {
        return std::fabs(a - baseline(first)) < std::fabs(b - baseline(first));
    });
    const QPointF pt(wanted, ys.empty() ? baseline(first) : ys.front());
    return {pt, boxAt(pt)};
}

// ---- Tracewindow: construction ----

const std::vector<Tracewindow::ActionRow> &Tracewindow::actionTable()
{
    using T = Tracewindow;
    static const std::vector<ActionRow> rows = {
        {"actionreset", QT_TRANSLATE_NOOP("Tracewindow", "Reset"), 0, false, "reset", &T::reset,
         "reset", nullptr},
        {"actionPSD", QT_TRANSLATE_NOOP("Tracewindow", "PSD"), 0, false, "signalpsd", &T::signalpsd,
         "psd", nullptr},
        {"actiontranstotb", QT_TRANSLATE_NOOP("Tracewindow", "to Table"), 0, false, "transtotable",
         &T::transtotable, "export", nullptr},
        {"actiontomat", QT_TRANSLATE_NOOP("Tracewindow", "ToMatFile"), 0, false, "exportdata",
         &T::exportdata, "E-matlab", nullptr},
        {"actionDetrend", QT_TRANSLATE_NOOP("Tracewindow", "Detrend"), 0, false, "datadetrend",
         &T::datadetrend, "detrend", nullptr},
        {"actionreverse", QT_TRANSLATE_NOOP("Tracewindow", "Reverse"), 0, false, "signalreverse",
         &T::signalreverse, "reverse", nullptr},
        {"actionallhist", QT_TRANSLATE_NOOP("Tracewindow", "Hist"), 0, false, "allpointhist",
         &T::allpointhist, "histogram", nullptr},
        {"actionIVcurve", QT_TRANSLATE_NOOP("Tracewindow", "I-V"), 0, false, "ivcurve", &T::ivcurve,
         "iv", nullptr},
        {"actiondropdata", QT_TRANSLATE_NOOP("Tracewindow", "dropdata"), 0, false,
         "dropdatamultirange", &T::dropdatamultirange, "dropdate", nullptr},
        {"actionconcat", QT_TRANSLATE_NOOP("Tracewindow", "concat"), 0, false, "concatsweep",
         &T::concatsweep, "concat", nullptr},
        {"actionextendcursors", QT_TRANSLATE_NOOP("Tracewindow", "extend Cursors"), 0, false,
         "extendcursor", &T::extendcursor, "arrowsbirection", nullptr},
        {"actionbringcursors", QT_TRANSLATE_NOOP("Tracewindow", "Bring Cursors"), 0, false,
         "bringcursors", &T::bringcursors, "cursor", "Ctrl+L"},
        {"actionbringcursor1", QT_TRANSLATE_NOOP("Tracewindow", "Bring Cursor1"), 0, false,
         "bringcursor1", &T::bringcursor1, "cursor1", nullptr},
        {"actionbringcursor2", QT_TRANSLATE_NOOP("Tracewindow", "Bring Cursor2"), 0, false,
         "bringcursor2", &T::bringcursor2, "cursor2", nullptr},
        {"actionautoscale", QT_TRANSLATE_NOOP("Tracewindow", "autoscale"), 0, false, "autoscale",
         &T::autoscale, "scale", nullptr},
        {"actionnanoporeanalysis", QT_TRANSLATE_NOOP("Tracewindow", "Nanopore"), 1, false,
         "openParmDialog", &T::openParmDialog, "extract", nullptr},
        {"actiondenoise", QT_TRANSLATE_NOOP("Tracewindow", "denoise"), 1, false, "denoise",
         &T::denoise, "denoise", nullptr},
        {"actiondfilter", QT_TRANSLATE_NOOP("Tracewindow", "Filter"), 1, false, "filter",
         &T::filter, "fillter", nullptr},
        {"actionfitbaseline", QT_TRANSLATE_NOOP("Tracewindow", "Baseline"), 1, false, "fitbaseline",
         &T::fitbaseline, "baseline", nullptr},
        {"actioneval", QT_TRANSLATE_NOOP("Tracewindow", "eval"), 1, false, "dataeval", &T::dataeval,
         "eval", nullptr},
        {"actionsuperfreq", QT_TRANSLATE_NOOP("Tracewindow", "superlets"), 1, false,
         "superlesTimeFreq", &T::superlesTimeFreq, "splets", nullptr},
        {"actiontomanul", QT_TRANSLATE_NOOP("Tracewindow", "divizadeduvovur "), 1, false,
         "transtomanual", &T::transtomanual, "nanopore", nullptr},
        {"actiontomusic", QT_TRANSLATE_NOOP("Tracewindow", "ToMusic "), 1, false, "tomusic",
         &T::tomusic, "music", nullptr},
    };
    return rows;
}

Tracewindow::Tracewindow(QWidget *parent, OrvSamDataPtr) : QMainWindow(parent)
{
    ui = std::make_unique<Ui::Traceviewer>();
    ui->setupUi(this);
    centralwidget = ui->centralwidget;
    treeWidget = ui->treeWidget;
    verticalLayout_3 = ui->verticalLayout_3;
    toolBar = ui->toolBar;

    setWindowIcon(QIcon(QStringLiteral(":/blue/line_blue.svg")));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(600, 420);
    // The icon set follows the main window's theme; anything else gets the blue set.
    skinstyle = QStringLiteral("blue");
    if (const auto *main = qobject_cast<const Workspacewidget *>(parent)) {
        if (!main->skinstyle().isEmpty())
            skinstyle = main->skinstyle();
    } else if (parent) {
        const QVariant style = parent->property("skinstyle");
        if (style.isValid() && !style.toString().isEmpty())
            skinstyle = style.toString();
    }
    // A theme chosen while the window is open redraws its tool bars from the new set.
    connectGuarded(&gui::themenotifier(), &gui::ThemeNotifier::iconsetChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Apply the theme"), [this](const QString &set) {
                       skinstyle = set;
                       gui::restyleIcons(this, set);
                   });
    translate = [](const char *context, const char *text) {
        return QCoreApplication::translate(context, text);
    };
    tag.set("widgettype", Value(std::string("RawDataFigure")));

    statusbar = new DataStatusbar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(statusbar);
    statusbar->progressbar->hide();

    toolBarAnalysis = addnewtoolbar(QStringLiteral("Analysis"), Qt::RightToolBarArea);
    createtoolbaraction();

    pw = new QCustomPlot();
    // Drawn over the window's own background colour, so the plot sits in the window's theme.
    pw->setBackground(palette().window());
    // Lines, labels and text antialiased; the trace itself is a min/max polyline of one or
    // two points per pixel column, where antialiasing costs a quarter of the frame and shows
    // nothing.
    pw->setAntialiasedElements(QCP::aeAll);
    pw->setNotAntialiasedElements(QCP::aePlottables);
    pw->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Every full replot clears and lays over each paint buffer (8 MB each at 1920 x 1080);
    // the overlay draws nothing here (no selection rectangle), so it shares the axes' buffer.
    pw->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    vb = pw->axisRect();
    plotDataitem = new plot::TracePlottable(pw->xAxis, pw->yAxis);
    plotDataitem->setPen(QPen(QColor(0x1f, 0x77, 0xb4, 0xff)));
    // Both axes carry their unit with an SI prefix that follows the visible range (ms, nA).
    m_xUnits = new plot::SiAxisUnits(pw->xAxis, tr("Time"), QStringLiteral("s"));
    verticalLayout_3->addWidget(pw, 1);
    // The plottable reads the drawn samples in place at every frame: a page read past the end
    // of a file cut short meanwhile reads as zeros, which are then no longer drawn.
    connectGuarded(pw, &QCustomPlot::afterReplot, this, QT_TRANSLATE_NOOP("Barrier", "trace view"),
                   [this] {
                       if (model && !m_drawn.empty() && m_drawn.knownChange())
                           updateplot();
                   });
    connectGuarded(pw->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                   QT_TRANSLATE_NOOP("Barrier", "trace view range"), [this] {
                       m_autoRange = m_autoRange && m_fitting;
                       clampXRange();
                       // A zoom or pan reads the drawn samples again: a file changed on disk
                       // under them is named instead, once this event is done. The bytes of
                       // those on screen are compared, when few; the others on a worker.
                       if (m_drawn.size() && drawnChange())
                           QMetaObject::invokeMethod(
                               this,
                               [this] {
                                   guarded(this, QT_TRANSLATE_NOOP("Barrier", "trace view"),
                                           [this] { updateplot(false); });
                               },
                               Qt::QueuedConnection);
                   });
    // Any other change of the view than the fit itself ends automatic ranging.
    connectGuarded(pw->yAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                   QT_TRANSLATE_NOOP("Barrier", "trace view range"),
                   [this] { m_autoRange = m_autoRange && m_fitting; });

    connectGuarded(treeWidget, &QTreeWidget::itemSelectionChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "select a channel"), [this] { updateview(); });
    currentview = {std::nullopt, std::nullopt};

    btn_start = new QPushButton;
    setCaption(btn_start, "Tracewindow", "Play");
    btn_start->setFixedHeight(30);
    btn_start->setFixedWidth(60);
    btn_pause = new QPushButton;
    setCaption(btn_pause, "Tracewindow", "Stop");
    btn_pause->setFixedHeight(30);
    btn_pause->setFixedWidth(60);
    s_label = new QLabel;
    setCaption(s_label, "Tracewindow", "speed");
    s_label->setFixedHeight(30);
    speed_Combox = new QComboBox();
    speed_Combox->setFixedWidth(100);
    speed_Combox->setFixedHeight(30);
    speed_Combox->addItems({"0.1x", "0.2x", "0.5x", "1x", "2x"});
    speed_Combox->setCurrentIndex(3);
    slider = new QSlider(Qt::Horizontal);
    hLayout_view = new QHBoxLayout();
    hLayout_view->addWidget(btn_start);
    hLayout_view->addWidget(btn_pause);
    hLayout_view->addWidget(s_label);
    hLayout_view->addWidget(speed_Combox);
    hLayout_view->addWidget(slider);
    verticalLayout_3->addLayout(hLayout_view);

    timer = new QTimer(this);
    connectGuarded(timer, &QTimer::timeout, this, QT_TRANSLATE_NOOP("Barrier", "playback"),
                   [this] { update_view_range(); });
    ptr = 0;
    connectGuarded(btn_start, &QPushButton::clicked, this, QT_TRANSLATE_NOOP("Barrier", "Play"),
                   [this] { viewstart(); });
    connectGuarded(btn_pause, &QPushButton::clicked, this, QT_TRANSLATE_NOOP("Barrier", "Stop"),
                   [this] { viewpause(); });
    connectGuarded(slider, &QSlider::sliderMoved, this,
                   QT_TRANSLATE_NOOP("Barrier", "playback slider"),
                   [this](int v) { slider_changed(v); });
}

void Tracewindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        retranslateForm(*ui, this);
        retranslateCaptions(this);
        delete m_xUnits;
        m_xUnits = new plot::SiAxisUnits(pw->xAxis, tr("Time"), QStringLiteral("s"));
        for (TraceLine *l : {baselinecurose, levelcurose})
            if (l)
                updatelevelline(l);
        if (cv1 && cv2) {
            cv1->setLabelHtml(cursortext(tr("tag1"), fixed2(cv1->value()) + QStringLiteral(" s")));
            cv2->setLabelHtml(
                cursortext(tr("tag2"),
                           QStringLiteral("&Delta; ") + distancetext(cv2->value() - cv1->value())));
        }
        // The idle notice follows; a message of work in progress stays until it is replaced.
        if (statusbar && !statusbar->currentMessage().isEmpty() &&
            statusbar->currentMessage() == statusbar->property("orvaneIdle").toString()) {
            statusbar->showMessage(translate("Tracewindow", "idle"));
            statusbar->setProperty("orvaneIdle", statusbar->currentMessage());
        }
    });
}

Tracewindow::~Tracewindow()
{
    if (timer)
        timer->stop();
    // The worker stops within a range; it reads samples this window may hold the last handle to.
    if (m_pyramidJob) {
        QPointer<QThread> worker = m_pyramidJob->thread;
        cancelPyramid();
        if (worker)
            worker->wait();
    }
}

bool Tracewindow::cancelPyramid()
{
    if (!m_pyramidJob)
        return false;
    m_pyramidJob->cancelled = true;
    m_pyramidJob.reset();
    if (m_pyramidProgress)
        m_pyramidProgress->stop();
    if (statusbar)
        statusbar->progressbar->hide();
    return true;
}

void Tracewindow::buildAside(bool dropRead)
{
    auto job = std::make_shared<PyramidJob>();
    job->total = m_drawn.size();
    job->dt = 1 / model->viewdata().fs();
    job->dropRead = dropRead;
    QThread *worker = QThread::create([job, drawn = m_drawn, dropRead] {
        memory::lowerThreadPriority(5);
        try {
            // The flat view too: a written trace's is assembled from its chunks.
            drawn.visit([&](auto span) {
                buildPyramid(span, drawn, dropRead, job->cancelled, job->done, job->pyramid);
            });
        } catch (const std::exception &e) {
            job->error = e.what();
        } catch (...) {
            job->error = "unknown error";
        }
    });
    job->thread = worker;
    m_pyramidJob = job;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connectGuarded(worker, &QThread::finished, this, tr("Draw the trace"),
                   [this, job] { pyramidBuilt(job); });
    if (!m_pyramidProgress) {
        m_pyramidProgress = new QTimer(this);
        m_pyramidProgress->setInterval(100);
        connectGuarded(m_pyramidProgress, &QTimer::timeout, this, tr("Draw the trace"), [this] {
            if (m_pyramidJob && m_pyramidJob->total > 0)
                statusbar->updateprogress(
                    int(m_pyramidJob->done.load() * 100 / m_pyramidJob->total));
        });
    }
    statusbar->updateprogress(0);
    statusbar->progressbar->show();
    statusbar->showMessage(tr("Drawing the trace ..."));
    m_pyramidProgress->start();
    if (!startThread(worker, QThread::LowPriority)) {
        job->error = threadStartFailed().toStdString();
        worker->deleteLater();
        pyramidBuilt(job);
    }
}

std::optional<std::string> Tracewindow::drawnChange() const
{
    constexpr double kComparedOnScreen = double(64 << 20);
    const QCPRange shown = pw->xAxis->range();
    const double dt = plotDataitem->dt();
    const double lo = std::max(0.0, std::floor(shown.lower / dt));
    const double hi = std::min(double(m_drawn.size()), std::ceil(shown.upper / dt) + 1);
    if (dt > 0 && hi > lo && (hi - lo) * double(m_drawn.itemSize()) <= kComparedOnScreen)
        return m_drawn.changedOnDisk(size_t(lo), size_t(hi - lo));
    return m_drawn.knownChange();
}

void Tracewindow::pyramidBuilt(const std::shared_ptr<PyramidJob> &job)
{
    // A later change of the shown channel dropped this one.
    if (job != m_pyramidJob)
        return;
    cancelPyramid();
    // A file cut short during the pass gave it zeros (or refused it): the change is named
    // instead. The pass compared every byte it read.
    if (m_drawn.knownChange()) {
        updateplot(false);
        return;
    }
    if (!job->error.empty()) {
        qCWarning(lcTracewindow, "the trace could not be drawn: %s", job->error.c_str());
        statusbar->showMessage(tr("The trace could not be drawn: %1").arg(q(job->error)));
        return;
    }
    if (!plotDataitem || !model)
        return;
    plotDataitem->setSamples(std::move(job->pyramid), 0, job->dt);
    finishPlot(false, job->dropRead);
}

QToolBar *Tracewindow::addnewtoolbar(const QString &obname, Qt::ToolBarArea area)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(obname);
    // The name stays the key; the title, in the window's context menu, is translated.
    gui::setTitleCaption(bar, "Tracewindow", obname.toUtf8().constData());
    bar->setMinimumSize(40, 40);
    addToolBar(area, bar);
    return bar;
}

void Tracewindow::setIcon(QAction *item, const QString &ico)
{
    gui::setSetIcon(item, skinstyle, ico);
}

void Tracewindow::createtoolbaraction()
{
    actioncontainer.clear();
    for (const ActionRow &row : actionTable()) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(row.objectName));
        a->setCheckable(row.checkable);
        setCaption(a, "Tracewindow", row.caption);
        const QString text = a->text();
        // Through the member pointer the call reaches the concrete window's override.
        const auto method = row.method;
        connectGuarded(a, &QAction::triggered, this, text.trimmed(),
                       [this, method] { (this->*method)(); });
        (row.toolbar == 0 ? toolBar : toolBarAnalysis)->addAction(a);
        if (row.icon)
            setIcon(a, QString::fromLatin1(row.icon));
        if (row.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        addAction(a);
        actioncontainer.emplace_back(a->objectName(), a);
    }
}

QAction *Tracewindow::action(const QString &objectName) const
{
    for (const auto &[name, a] : actioncontainer)
        if (name == objectName)
            return a;
    return nullptr;
}

void Tracewindow::notAvailable(const char *slot)
{
    qCInfo(lcTracewindow) << slot << "is not available in this window";
    asker().message(this, QMessageBox::Information, tr("Notice"),
                    tr("\"%1\" is not available in this window.").arg(QString::fromLatin1(slot)),
                    QMessageBox::Ok);
}

void Tracewindow::signalpsd()
{
    notAvailable("signalpsd");
}
void Tracewindow::transtotable()
{
    notAvailable("transtotable");
}
void Tracewindow::exportdata()
{
    notAvailable("exportdata");
}
void Tracewindow::datadetrend()
{
    notAvailable("datadetrend");
}
void Tracewindow::signalreverse()
{
    notAvailable("signalreverse");
}
void Tracewindow::allpointhist()
{
    notAvailable("allpointhist");
}
void Tracewindow::ivcurve()
{
    notAvailable("ivcurve");
}
void Tracewindow::dropdatamultirange()
{
    notAvailable("dropdatamultirange");
}
void Tracewindow::concatsweep()
{
    notAvailable("concatsweep");
}
void Tracewindow::openParmDialog()
{
    notAvailable("openParmDialog");
}
void Tracewindow::denoise()
{
    notAvailable("denoise");
}
void Tracewindow::filter()
{
    notAvailable("filter");
}
void Tracewindow::fitbaseline()
{
    notAvailable("fitbaseline");
}
void Tracewindow::dataeval()
{
    notAvailable("dataeval");
}
void Tracewindow::superlesTimeFreq()
{
    notAvailable("superlesTimeFreq");
}
void Tracewindow::transtomanual()
{
    notAvailable("transtomanual");
}
void Tracewindow::tomusic()
{
    notAvailable("tomusic");
}

// ---- item properties and view range ----

namespace {
QString textEntry(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range(std::string("KeyError: '") + key + "'");
    return v->isText() ? q(v->text()) : q(v->str());
}
} // namespace

QString Tracewindow::widgettype() const
{
    return textEntry(tag, "widgettype");
}
QString Tracewindow::rootitem() const
{
    return textEntry(info, "rootitem");
}
QString Tracewindow::childitem() const
{
    return textEntry(info, "childitem");
}
QString Tracewindow::itemname() const
{
    return textEntry(info, "itemname");
}
QString Tracewindow::itemnameText() const
{
    const Value *v = info.find("itemname");
    return v ? textEntry(info, "itemname") : QString();
}
void Tracewindow::setItemname(const QString &name)
{
    info.set("itemname", Value(name.toStdString()));
}

std::pair<double, double> Tracewindow::xaxisrange() const
{
    const QCPRange r = pw->xAxis->range();
    return {r.lower, r.lower + r.size()};
}

std::pair<double, double> Tracewindow::yaxisrange() const
{
    const QCPRange r = pw->yAxis->range();
    return {r.lower, r.lower + r.size()};
}

double Tracewindow::viewdx() const
{
    return pw->xAxis->range().size();
}
double Tracewindow::viewdy() const
{
    return pw->yAxis->range().size();
}

void Tracewindow::clampXRange()
{
    if (!m_xlimits || m_xlimits->second <= m_xlimits->first)
        return;
    const auto [lo, hi] = *m_xlimits;
    const QCPRange r = pw->xAxis->range();
    QCPRange want = r;
    if (r.size() >= hi - lo)
        want = QCPRange(lo, hi);
    else if (r.lower < lo)
        want = QCPRange(lo, lo + r.size());
    else if (r.upper > hi)
        want = QCPRange(hi - r.size(), hi);
    if (want.lower != r.lower || want.upper != r.upper)
        pw->xAxis->setRange(want);
}

// ---- binding, tree, drawing ----

void Tracewindow::showEmpty(const QString &text)
{
    m_emptyText = text;
    if (!m_emptyNotice) {
        m_emptyNotice = new QLabel(centralwidget);
        m_emptyNotice->setAlignment(Qt::AlignCenter);
        m_emptyNotice->setWordWrap(true);
        verticalLayout_3->insertWidget(0, m_emptyNotice);
    }
    m_emptyNotice->setText(text);
    m_emptyNotice->show();
    statusbar->showMessage(text);
}

void Tracewindow::clearEmpty()
{
    m_emptyText.clear();
    if (m_emptyNotice)
        m_emptyNotice->hide();
}

void Tracewindow::setmodel(OrvSamDataPtr datas)
{
    if (!datas)
        throw std::invalid_argument("no recording given to the recording window");
    // Channels are held in chunks, so the backup is a snapshot and an edit copies only the
    // chunks it touches; the samples stay where they are (a mapping stays a mapping).
    for (const auto &sweep : *datas)
        for (const auto &[name, ch] : sweep.second->channelDict())
            if (!ch->data().isChunked())
                ch->setData(SampleArray::fromChunks(ChunkStore(ch->data())));
    backupdata = datas->deepCopy();
    model = std::make_unique<Tracemodel>(datas);
    currentview = {std::nullopt, std::nullopt};
    buildtree();
    if (!model->currentviewchannel || model->viewdata().size() == 0)
        return;
    // Selecting the first channel in the tree has drawn it and placed the cursors already.
    if (!cv1)
        addcurose();
    const double last = double(model->viewdata().size() - 1) / model->fs();
    slider->setRange(0, int(last));
    ptr = 0;
}

void Tracewindow::buildtree()
{
    treedict.clear();
    treenode.clear();
    const OrvSamData &rec = *model->model;
    for (const std::string &sweep : rec.sweeps())
        treedict.emplace_back(sweep, rec.at(sweep)->channels());
    treeWidget->header()->setVisible(false);
    treeWidget->setToolTip(q(model->fileinfo_totext()));
    treeWidget->setColumnCount(1);
    {
        // Clearing tells of the old selection while the old items stand, of sweeps the
        // recording may no longer hold (a join): the view follows the new tree's item below.
        const QSignalBlocker quiet(treeWidget);
        treeWidget->clear();
    }
    for (const auto &[sweep, channels] : treedict) {
        auto *item = new QTreeWidgetItem(treeWidget);
        item->setText(0, q(sweep));
        TreeNode node{item, {}};
        const OrvDataSweep &sw = *rec.at(sweep);
        for (const std::string &ch : channels) {
            auto *child = new QTreeWidgetItem();
            child->setToolTip(0, q(sw[ch].info_totext()));
            child->setText(0, q(ch));
            item->addChild(child);
            node.subtree.emplace_back(ch, child);
        }
        treenode.emplace_back(sweep, std::move(node));
    }
    treeWidget->expandAll();
    if (treenode.empty()) {
        showEmpty(tr("This recording holds no sweeps."));
        return;
    }
    if (treenode.front().second.subtree.empty()) {
        showEmpty(tr("Sweep %1 holds no channels.").arg(q(treenode.front().first)));
        return;
    }
    treeWidget->setCurrentItem(treenode.front().second.subtree.front().second);
}

std::pair<std::optional<std::string>, std::optional<std::string>>
Tracewindow::getcurrentTreeSelected() const
{
    const QTreeWidgetItem *item = treeWidget->currentItem();
    if (!item)
        return {std::nullopt, std::nullopt};
    // A top-level item is a sweep even when it has no channels.
    if (!item->parent())
        return {item->text(0).toStdString(), std::nullopt};
    return {item->parent()->text(0).toStdString(), item->text(0).toStdString()};
}

void Tracewindow::updateview()
{
    if (!model)
        return;
    const auto [sweep, channel] = getcurrentTreeSelected();
    if (!channel)
        return;
    if (sweep == currentview.first && channel == currentview.second)
        return;
    model->updateview(*sweep, *channel);
    updateplot();
    currentview = {sweep, channel};
    // A first channel without samples left the window without cursors: add them now.
    if (!cv1 && model->viewdata().size() > 0) {
        addcurose();
        slider->setRange(0, int(double(model->viewdata().size() - 1) / model->fs()));
        ptr = 0;
    }
}

void Tracewindow::updateplot(bool autoscaleView)
{
    const auto changed = std::exchange(m_changed, std::nullopt);
    // The plottable holds no pyramid of the samples drawn while one was being built.
    const bool wasBuilding = cancelPyramid();
    OrvChannel &ch = model->viewdata();
    const double fs = ch.fs();
    if (!(fs > 0) || !std::isfinite(fs))
        throw std::invalid_argument("channel " + ch.chname() + ": sampling rate \"fs\" is " +
                                    std::to_string(fs) + ", not a positive number");
    // A file cut short or rewritten under the recording holds other samples than it did: they
    // are not drawn (what was read into memory stays in the recording). The read that draws
    // them compares their bytes; a touch moments ago leaves that to it.
    const std::optional<std::string> changedOnDisk = ch.data().knownChange();
    if (ch.size() == 0 || changedOnDisk) {
        plotDataitem->setSamples(std::span<const double>(), 0, 1 / fs);
        m_drawn = SampleArray();
        m_xlimits.reset();
        if (changedOnDisk)
            showEmpty(tr("Channel %1 of sweep %2 is not drawn: %3")
                          .arg(q(*model->currentviewchannel), q(*model->currentviewsweep),
                               q(*changedOnDisk)));
        else
            showEmpty(tr("Channel %1 of sweep %2 holds no samples.")
                          .arg(q(*model->currentviewchannel), q(*model->currentviewsweep)));
        for (TraceLine *l : {baselinecurose, levelcurose})
            if (l)
                l->setVisible(false);
        pw->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    clearEmpty();
    // The plottable reads the channel's samples in place; the handle keeps them alive.
    // A write into a range of the drawn channel keeps the pyramid's other blocks.
    const bool sameTrace = changed && !wasBuilding && m_drawn.size() == ch.size() &&
                           m_drawn.dtype() == ch.data().dtype() && plotDataitem->dt() == 1 / fs;
    m_drawn = ch.data();
    // The pyramid reads the whole trace once. A trace too long to stay resident beside
    // everything else, or one read back from spilled chunks, lets those file pages go behind
    // the pass and once more after it (the frames read only the stretch on screen); a
    // recording as opened keeps them, so that zooming in costs no page faults.
    static const double physical = memory::physicalMemoryBytes();
    const bool dropRead = !sameTrace && (double(m_drawn.nbytes()) > physical / 4 ||
                                         m_drawn.chunks().spilledBytes() > 0);
    const auto read = [drawn = m_drawn](size_t first, size_t last) {
        drawn.releaseResidentPages(first, last - first);
    };
    const bool aside = !sameTrace && m_drawn.size() >= kBuildAside;
    if (aside)
        plotDataitem->setSamples(std::span<const float>(), 0, 1 / fs);
    else
        m_drawn.visit([&](auto span) {
            if (sameTrace)
                plotDataitem->replaceSamples(span, changed->first, changed->second);
            else if (dropRead)
                plotDataitem->setSamples(span, 0, 1 / fs, 0, read);
            else
                plotDataitem->setSamples(span, 0, 1 / fs);
        });
    m_xlimits = std::pair(0.0, double(ch.size() - 1) / fs);
    if (!m_yUnits || m_yUnitsOf != std::pair(ch.chname(), ch.unit())) {
        delete m_yUnits;
        // A channel without a unit gets no prefix: the plain ticker comes back.
        pw->yAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        m_yUnits = new plot::SiAxisUnits(pw->yAxis, q(ch.chname()), q(ch.unit()));
        m_yUnitsOf = {ch.chname(), ch.unit()};
    }
    if (aside) {
        // The view spans the trace at once, so the cursors find their places; the levels and
        // the value range follow with the pyramid.
        for (TraceLine *l : {baselinecurose, levelcurose})
            if (l)
                l->setVisible(false);
        if (autoscaleView)
            m_autoRange = true;
        if (m_autoRange)
            fitView();
        else
            clampXRange();
        buildAside(dropRead);
        if (cv1)
            updatecurose(cv1);
        pw->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    finishPlot(autoscaleView, dropRead);
}

void Tracewindow::finishPlot(bool autoscaleView, bool dropRead)
{
    for (TraceLine *l : {baselinecurose, levelcurose})
        if (l)
            l->setVisible(true);
    guessbaselineandsignal();
    if (dropRead)
        m_drawn.releaseResidentPages();
    if (autoscaleView)
        autoscale();
    else if (m_autoRange)
        fitView();
    else
        clampXRange();
    statusbar->showMessage(translate("Tracewindow", "idle"));
    statusbar->setProperty("orvaneIdle", statusbar->currentMessage());
    if (cv1)
        updatecurose(cv1);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Tracewindow::autoscale()
{
    m_autoRange = true;
    fitView();
}

void Tracewindow::fitView()
{
    if (!m_xlimits) {
        pw->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const QScopedValueRollback fitting(m_fitting, true);
    const auto [lo, hi] = *m_xlimits;
    pw->xAxis->setRange(lo, hi > lo ? hi : lo + 1);
    bool found = false;
    QCPRange y = plotDataitem->getValueRange(found);
    if (found) {
        const double pad = y.size() > 0 ? y.size() * 0.02 : std::max(std::fabs(y.lower) * 0.1, 1.0);
        pw->yAxis->setRange(y.lower - pad, y.upper + pad);
    }
    pw->replot(QCustomPlot::rpQueuedReplot);
}

// ---- reset and close ----

void Tracewindow::reset()
{
    if (!model || !backupdata)
        throw std::logic_error("no recording is bound to this window: nothing to reset");
    // The bound record is restored in place, so the project (which holds that record) sees
    // the restored samples and saves them.
    OrvSamDataPtr fresh = backupdata->deepCopy();
    // Still shown here, whatever the copy taken before it was shown says.
    const ViewStatus shown = model->model->viewstatus;
    *model->model = std::move(*fresh);
    model->model->viewstatus = shown;
    emit edited();
    buildtree();
    if (model->currentviewchannel)
        updateplot();
}

void Tracewindow::closeEvent(QCloseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "close the recording window"), [&] {
        viewpause();
        cancelPyramid();
        pw->clearPlottables();
        pw->clearItems();
        plotDataitem = nullptr;
        tempplotDataitem = nullptr;
        cv1 = cv2 = baselinecurose = levelcurose = nullptr;
        m_drawn = SampleArray();
        emit closeSignal(info, windowTitle());
    });
    event->accept();
}

// ---- cursors ----

QString Tracewindow::cursortext(const QString &name, const QString &pos)
{
    return QStringLiteral("<p style=\"text-align:center\">%1<br>%2</p>").arg(name, pos);
}

QString Tracewindow::distancetext(double d)
{
    if (d <= 1)
        return fixed2(d * 1000) + QStringLiteral(" ms");
    return fixed2(d) + QStringLiteral(" s");
}

void Tracewindow::addcurose()
{
    const QPen pen(QColor(QStringLiteral("#DAA520")), 3);
    const auto [left, right] = xaxisrange();
    const double w = viewdx();
    const OrvChannel &ch = model->viewdata();
    const double hi = double(ch.size() - 1) / ch.fs();

    cv1 = new TraceLine(pw, vb, plot::InfiniteLine::Orientation::Vertical, left + w / 3,
                        QStringLiteral("cv1"));
    cv1->setPen(pen);
    cv1->setLabelTextWidth(80);
    cv1->setLabelColor(pen.color());
    cv1->setLabelHtml(cursortext(tr("tag1"), fixed2(cv1->value()) + QStringLiteral(" s")));
    cv1->setLabelPosition(0.97);
    cv1->setBounds(0.0, hi);
    cv1->addMarker(1, 15);

    cv2 = new TraceLine(pw, vb, plot::InfiniteLine::Orientation::Vertical, left + (w / 3) * 2,
                        QStringLiteral("cv2"));
    cv2->setPen(pen);
    cv2->setLabelTextWidth(80);
    cv2->setLabelColor(pen.color());
    cv2->addMarker(1, 15);
    cv2->setLabelHtml(
        cursortext(tr("tag2"), QStringLiteral("&Delta; ") + fixed2(cv2->value() - cv1->value())));
    cv2->setLabelPosition(0.97);
    cv2->setBounds(0.0, hi);
    m_cursorBounds = {0.0, hi};
    for (TraceLine *l : {baselinecurose, levelcurose})
        if (l)
            l->setLabelsToAvoid({cv1, cv2});

    model->updatemask(cv1->value(), cv2->value());
    for (TraceLine *c : {cv1, cv2})
        connectGuarded(c, &plot::InfiniteLine::positionChanged, this,
                       QT_TRANSLATE_NOOP("Barrier", "move a cursor"),
                       [this, c] { updatecurose(c); });
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Tracewindow::updatecurosebound()
{
    if (!cv1 || !cv2)
        return;
    const OrvChannel &ch = model->viewdata();
    if (ch.size() == 0)
        return;
    const double hi = double(ch.size() - 1) / ch.fs();
    m_cursorBounds = {0.0, hi};
    cv1->setBounds(0.0, hi);
    cv2->setBounds(0.0, hi);
}

QString Tracewindow::readoutAt(int64_t index) const
{
    QStringList parts;
    const OrvDataSweep &sweep = model->viewsweep();
    for (const auto &[name, ch] : sweep.channelDict()) {
        if (index < 0 || index >= int64_t(ch->size())) {
            parts << q(ch->chname()) + tr(": beyond the end");
            continue;
        }
        // A channel whose file changed reads no value; the others still do.
        try {
            parts << q(ch->valuestr(index));
        } catch (const FileChangedError &) {
            parts << q(ch->chname()) + tr(": changed on disk");
        }
    }
    return parts.join(QLatin1Char(' '));
}

void Tracewindow::updatecurose(TraceLine *ev)
{
    if (!cv1 || !cv2 || !ev)
        return;
    const double d = cv2->value() - cv1->value();
    const QString dist = QStringLiteral("&Delta; ") + distancetext(d);
    if (ev->name() == QLatin1String("cv1")) {
        cv1->setLabelHtml(cursortext(tr("tag1"), fixed2(cv1->value()) + QStringLiteral(" s")));
        cv2->setLabelHtml(cursortext(tr("tag2"), dist));
        statusbar->valuelabe->setText(
            readoutAt(Tracemodel::timeToIndex(cv1->value(), model->fs())));
    } else if (ev->name() == QLatin1String("cv2")) {
        cv2->setLabelHtml(cursortext(tr("tag2"), dist));
    }
    model->updatemask(cv1->value(), cv2->value());
}

void Tracewindow::bringcursors()
{
    if (!cv1 || !cv2)
        return;
    const double left = xaxisrange().first, w = viewdx();
    cv1->setValue(left + w / 3);
    cv2->setValue(left + (w / 3) * 2);
}

void Tracewindow::extendcursor()
{
    if (!cv1 || !cv2)
        return;
    const auto [left, right] = xaxisrange();
    cv1->setValue(left);
    cv2->setValue(right);
}

void Tracewindow::bringcursor1()
{
    if (cv1)
        cv1->setValue(xaxisrange().first + viewdx() / 2);
}

void Tracewindow::bringcursor2()
{
    if (cv2)
        cv2->setValue(xaxisrange().first + viewdx() / 2);
}

// ---- level lines ----

void Tracewindow::guessbaselineandsignal()
{
    // The channel's mean, summed by the pass that built the drawn trace's pyramid.
    double baseline = plotDataitem->sampleMean();
    const auto [lo, hi] = plotDataitem->extent(-std::numeric_limits<double>::infinity(),
                                               std::numeric_limits<double>::infinity());
    // A NaN sample makes the mean NaN; the lines then start at the middle of the finite range.
    if (!std::isfinite(baseline))
        baseline = std::isfinite(lo) && std::isfinite(hi) ? (lo + hi) / 2 : 0.0;
    // Two thirds of the mean; but where the mean lies within a tenth of the samples' spread
    // from zero (a trace whose baseline was subtracted), two thirds of it lie on the baseline
    // itself and no event could cross them: the threshold then goes a third of the way
    // towards the farther extreme.
    double signal = baseline - baseline / 3;
    if (std::isfinite(lo) && std::isfinite(hi) && std::fabs(baseline) < (hi - lo) / 10)
        signal = baseline - lo >= hi - baseline ? baseline - (baseline - lo) / 3
                                                : baseline + (hi - baseline) / 3;
    if (!baselinecurose) {
        addlevelline(baseline, signal);
        return;
    }
    const double blo = std::isfinite(lo) ? lo : baseline, bhi = std::isfinite(hi) ? hi : baseline;
    baselinecurose->setBounds(blo, bhi);
    levelcurose->setBounds(blo, bhi);
    baselinecurose->setValue(baseline);
    levelcurose->setValue(signal);
    placeLevelLabels();
}

void Tracewindow::placeLevelLabels()
{
    // The two labels sit at the same spot along the lines; the lower line carries its label
    // below itself, so close lines keep both readable.
    if (baselinecurose && levelcurose) {
        baselinecurose->setLabelBelow(baselinecurose->value() < levelcurose->value());
        levelcurose->setLabelBelow(levelcurose->value() <= baselinecurose->value());
    }
}

void Tracewindow::addlevelline(double baseline, double signalstep)
{
    const QPen pen(QColor(QStringLiteral("red")), 1);
    const QString unit = q(model->viewdata().unit());
    const auto [lo0, hi0] = plotDataitem->extent(-std::numeric_limits<double>::infinity(),
                                                 std::numeric_limits<double>::infinity());
    const double lo = std::isfinite(lo0) ? lo0 : baseline, hi = std::isfinite(hi0) ? hi0 : baseline;
    const QColor labelColor(QStringLiteral("#DAA520"));
    auto make = [&](double pos, const QString &name) {
        auto *l = new TraceLine(pw, vb, plot::InfiniteLine::Orientation::Horizontal, pos, name);
        l->setPen(pen);
        l->setLabelColor(labelColor);
        l->setLabelPlain(levelWord(name) + QLatin1Char(' ') + fixed2(pos) + unit);
        l->setLabelPosition(0.5);
        l->setBounds(lo, hi);
        l->addMarker(0, 15);
        return l;
    };
    baselinecurose = make(baseline, QStringLiteral("baseline"));
    levelcurose = make(signalstep, QStringLiteral("threshold"));
    // The level labels keep clear of the cursors' labels.
    for (TraceLine *l : {baselinecurose, levelcurose})
        l->setLabelsToAvoid({cv1, cv2});
    for (TraceLine *l : {baselinecurose, levelcurose})
        connectGuarded(l, &plot::InfiniteLine::positionChanged, this,
                       QT_TRANSLATE_NOOP("Barrier", "move a level line"),
                       [this, l] { updatelevelline(l); });
    placeLevelLabels();
}

void Tracewindow::updatelevelline(TraceLine *ev)
{
    if (!ev || !model)
        return;
    placeLevelLabels();
    const QString unit = q(model->viewdata().unit());
    TraceLine *line = ev->name() == QLatin1String("baseline")    ? baselinecurose
                      : ev->name() == QLatin1String("threshold") ? levelcurose
                                                                 : nullptr;
    if (line)
        line->setLabelPlain(levelWord(line->name()) + QLatin1Char(' ') + fixed2(line->value()) +
                            QLatin1Char(' ') + unit);
}

// ---- playback ----

int Tracewindow::playbackInterval(int index) const
{
    const size_t i = size_t(std::clamp(index, 0, int(speed_base.size()) - 1));
    return int(speed_base[i] * 100);
}

void Tracewindow::viewstart()
{
    timer->start(playbackInterval(speed_Combox->currentIndex()));
    btn_start->setEnabled(false);
}

void Tracewindow::viewpause()
{
    timer->stop();
    btn_start->setEnabled(true);
}

void Tracewindow::update_view_range()
{
    // Nothing bound (or the window is closing): there is no trace to move.
    if (!cv1 || !m_cursorBounds) {
        viewpause();
        return;
    }
    const double step = viewdx() / 10;
    const double x = xaxisrange().first + step;
    if (x > m_cursorBounds->second) {
        std::cout << "exceed the data range!" << std::endl;
        qCInfo(lcTracewindow) << "exceed the data range!";
        viewpause();
        return;
    }
    ptr = x;
    slider->setValue(int(x));
    pw->xAxis->moveRange(step);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void Tracewindow::slider_changed(int)
{
    if (!cv1 || !m_cursorBounds)
        return;
    ptr = slider->value();
    const double dx = viewdx();
    const double x = ptr + dx / 10;
    const double y = x + dx;
    if (x > m_cursorBounds->second) {
        std::cout << "exceed the data range!" << std::endl;
        qCInfo(lcTracewindow) << "exceed the data range!";
        viewpause();
        return;
    }
    pw->xAxis->setRange(x, y);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace orvane::gui
