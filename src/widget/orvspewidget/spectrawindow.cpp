/*
 * Shows a region's image with the spectrum of a drawn area, and runs the window that chooses the
 * frame and region. A choice in the list or the buttons sets a name in the model and calls
 * updateplot(), which passes the region to Imageview::setimage(). That stores the pixels row-major
 * and column-major, prepares the axis and reaches updatePlot() through updateroi(); region moves
 * and the offset box enter at updatePlot() directly. An image must be set before a region can be
 * added. The two plots share their x range through signals that stop once the ranges agree.
 */
#include "widget/orvspewidget/spectrawindow.h"

#include "lib/plot/imageitem.h"
#include "ui/stylesheet/theme.h"
#include "ui_imageviewform.h"
#include "ui_spectraview.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/workspacewidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace orvane::gui {

namespace {
constexpr double kPi = 3.141592653589793;
const QColor kOrange(255, 165, 0);

} // namespace

// ---- SpectrumAxis -----------------------------------------------------------------------

void SpectrumAxis::setfunc(std::function<double(double)> func, std::vector<double> wl)
{
    wavefunc = std::move(func);
    wavelength = std::move(wl);
}

std::vector<plot::TickLevel> SpectrumAxis::tickValues(double minVal, double maxVal,
                                                      double size) const
{
    return plot::classicTickValues(minVal, maxVal, size, scale);
}

std::vector<std::string> SpectrumAxis::tickStrings(const std::vector<double> &values, double s,
                                                   double spacing) const
{
    std::vector<std::string> out;
    out.reserve(values.size());
    for (double v : values) {
        // Tick positions stay in pixel columns and only the text is converted: with a function 0.5
        // * p + 400 and a scale of 1, the tick at 100 reads as 450. Without a function the
        // position itself is shown. The spacing passed on is that of the positions, not of the
        // wavelengths.
        const double vs = wavefunc ? wavefunc(v * s) : v * s;
        out.push_back(plot::classicTickString(vs, s, spacing));
    }
    return out;
}

void SpectrumAxis::generate(const QCPRange &range, const QLocale &, QChar, int,
                            QVector<double> &ticks, QVector<double> *subTicks,
                            QVector<QString> *tickLabels)
{
    // The output vectors may hold the ticks of an earlier call, and the two pointers may be null,
    // so each is tested before use.
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    // A width of 0, as before the first layout, is raised to 1; 600 stands in when no axis was
    // given.
    const double size = axis ? std::max(1, axis->axisRect()->width()) : 600;
    const auto levels = tickValues(range.lower, range.upper, size);
    // The coarse levels carry labels while they leave room for them; the finest is ticks only.
    size_t labelled = 0, count = 0;
    // At most two levels get labels, at 60 pixels a label, and the first gets them regardless of
    // room. At 600 pixels, levels of 3 and 6 ticks need 540 and are both labelled; levels of 3 and
    // 8 need 660, so only the first is.
    for (size_t i = 0; i < levels.size() && i < 2; ++i) {
        count += levels[i].values.size();
        if (i == 0 || double(count) * 60 <= size)
            labelled = i + 1;
    }
    std::vector<std::pair<double, std::string>> marks;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i < labelled) {
            const auto text = tickStrings(levels[i].values, scale, levels[i].spacing);
            for (size_t k = 0; k < text.size(); ++k)
                marks.emplace_back(levels[i].values[k], text[k]);
        } else if (subTicks) {
            for (double v : levels[i].values)
                subTicks->push_back(v);
        }
    }
    // The marks were collected level by level, so their positions are not in order yet. Sorting
    // position and text as a pair keeps each label with its tick.
    std::sort(marks.begin(), marks.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[v, t] : marks) {
        ticks.push_back(v);
        if (tickLabels)
            tickLabels->push_back(q(t));
    }
    if (subTicks)
        std::sort(subTicks->begin(), subTicks->end());
}

// ---- regions ----------------------------------------------------------------------------

BoundedRoi::BoundedRoi(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size, double angle)
    : plot::Roi(plot, rect, pos, size, angle)
{
    // The base class asks this hook about handle moves. It looks up viewbound at each call, so a
    // bound set later takes effect without installing the hook again.
    pointMoveCheck = [this](int handle, QPointF to) { return checkPointMove(handle, to); };
}

bool BoundedRoi::checkPointMove(int, QPointF pos) const
{
    // Until updateroi() has given the region a bound, any move is allowed.
    if (!viewbound)
        return true;
    // QRectF::contains with the far edges included.
    const QRectF &b = *viewbound;
    return pos.x() >= b.left() && pos.x() <= b.right() && pos.y() >= b.top() &&
           pos.y() <= b.bottom();
}

QuadROI::QuadROI(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size,
                 std::optional<std::string> roiname)
    : BoundedRoi(plot, rect, pos, size), name(std::move(roiname))
{
    // Positions are fractions of the region's size. Each corner handle is paired with the opposite
    // corner, and only these four are kept in hdict.
    const std::string n = name.value_or("None");
    hdict["h1"] = addScaleHandle({0, 0}, {1, 1}, n + "_h1");
    hdict["h2"] = addScaleHandle({1, 0}, {0, 1}, n + "_h2");
    hdict["h3"] = addScaleHandle({0, 1}, {1, 0}, n + "_h3");
    hdict["h4"] = addScaleHandle({1, 1}, {0, 0}, n + "_h4");
    addTranslateHandle({0.5, 0}, n + "_h5");
    addScaleHandle({0.5, 1}, {0.5, 0.5}, n + "_h6");
}

bool QuadROI::checkpos(QPointF pos) const
{
    // dim is rows by columns, so x is held against dim[1] and y against dim[0]. Both edges count
    // as inside.
    return pos.x() >= 0 && pos.x() <= double(dim[1]) && pos.y() >= 0 && pos.y() <= double(dim[0]);
}

LineROI::LineROI(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos1, QPointF pos2, double width,
                 std::optional<std::string> name)
    : BoundedRoi(plot, rect, pos1, QSizeF(0, width))
{
    const QPointF d = pos2 - pos1;
    const double l = std::hypot(d.x(), d.y());
    const double ang = std::atan2(d.y(), d.x());
    // The region is a rectangle with its origin at a corner, while the two points lie on its
    // middle line, so the origin moves half a width across the line. From (0, 5) to (100, 5) with
    // width 10, the angle is 0 and c is (0, -5): the rectangle starts at (0, 0), measures 100 x 10
    // and has its middle at y = 5.
    const QPointF c(width / 2 * std::sin(ang), -width / 2 * std::cos(ang));
    // The state takes the angle in degrees, while atan2 gives radians.
    setState({pos1 + c, QSizeF(l, width), ang * 180 / kPi}, false);
    setHandleSize(6);
    const std::string n = name.value_or("None");
    addScaleRotateHandle({0, 0.5}, {1, 0.5}, n + "_h1");
    addScaleRotateHandle({1, 0.5}, {0, 0.5}, n + "_h2");
    addScaleHandle({0.5, 1}, {0.5, 0.5}, n + "_r1");
}

// ---- ROICheckview -----------------------------------------------------------------------

ROICheckview::ROICheckview(QWidget *parent) : QWidget(parent)
{
    verticalLayout = new QVBoxLayout(this);
}

void ROICheckview::setmodel(const std::vector<std::string> &roilist)
{
    // A second list replaces the buttons of the first.
    for (auto &[name, button] : checklist)
        delete button;
    checklist.clear();
    for (const std::string &name : roilist) {
        auto *b = new QRadioButton(this);
        b->setText(q(name));
        b->setObjectName(q(name));
        b->setFixedHeight(25);
        checklist.emplace_back(name, b);
        verticalLayout->addWidget(b);
        connectGuarded(b, &QRadioButton::toggled, this, QT_TRANSLATE_NOOP("Barrier", "region"),
                       [this] { updateroi(); });
    }
    // The button is checked after it was connected, so this emits updatesignal and thereby draws
    // the first region. An empty list emits nothing.
    if (!checklist.empty())
        checklist.front().second->setChecked(true);
}

std::optional<std::string> ROICheckview::currentroi() const
{
    // The object name was set to the region's key in setmodel(), so the result can be used to look
    // the region up.
    for (const auto &[name, button] : checklist)
        if (button->isChecked())
            return button->objectName().toStdString();
    return std::nullopt;
}

void ROICheckview::updateroi()
{
    // Switching toggles two buttons, the one going off and the one going on, so the same name may
    // be emitted twice; a receiver has to accept the repeat.
    if (const auto name = currentroi())
        emit updatesignal(q(*name));
}

// ---- Imageview --------------------------------------------------------------------------

Imageview::Imageview(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Form>())
{
    ui->setupUi(this);
    auto leftAxis50 = [](QCustomPlot *p) {
        p->axisRect()->setAutoMargins(QCP::msTop | QCP::msRight | QCP::msBottom);
        p->axisRect()->setMargins(QMargins(50, 0, 0, 0));
    };
    imageplot = new QCustomPlot(this);
    imageplot->setObjectName(QStringLiteral("imageplot"));
    leftAxis50(imageplot);
    // Row 0 is drawn at the top, so a larger y is a lower row throughout this class.
    imageplot->yAxis->setRangeReversed(true);
    imageplot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    ui->horizontalLayout_image->addWidget(imageplot);
    ui->splitter->setSizes({200, 100});
    imgitem = new plot::ImageItem(imageplot->xAxis, imageplot->yAxis);
    histchart = new plot::LevelHistogram(this);
    histchart->setObjectName(QStringLiteral("histchart"));
    histchart->setFixedWidth(100);
    histchart->setImageItem(imgitem);
    histitem = histchart;
    // The level axis shows no values: the histogram is read against the image.
    histchart->histogramRect()->axis(QCPAxis::atLeft)->setTickLabels(false);
    ui->horizontalLayout_image->addWidget(histchart);

    linechart = new QCustomPlot(this);
    linechart->setObjectName(QStringLiteral("linechart"));
    linechart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    lineDataitem = linechart->addGraph();
    lineDataitem->setPen(QPen(Qt::blue));
    linplotaxis = QSharedPointer<SpectrumAxis>::create();
    linplotaxis->axis = linechart->xAxis;
    linechart->xAxis->setTicker(linplotaxis);
    linechart->xAxis->setLabel(tr("Wavelength/nm"));
    leftAxis50(linechart);
    // Panning or zooming x in either plot moves the other.
    connectGuarded(linechart->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                   QT_TRANSLATE_NOOP("Barrier", "spectrum range"), [this](const QCPRange &r) {
                       // limitX() may replace the range, so the code below reads the axis again
                       // instead of r. The comparison ends the exchange: each plot's handler sets
                       // the other's range only while they differ.
                       limitX(linechart->xAxis, r);
                       if (imageplot->xAxis->range() != linechart->xAxis->range()) {
                           imageplot->xAxis->setRange(linechart->xAxis->range());
                           imageplot->replot(QCustomPlot::rpQueuedReplot);
                       }
                   });
    connectGuarded(imageplot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
                   QT_TRANSLATE_NOOP("Barrier", "image range"), [this](const QCPRange &r) {
                       limitX(imageplot->xAxis, r);
                       if (linechart->xAxis->range() != imageplot->xAxis->range()) {
                           linechart->xAxis->setRange(imageplot->xAxis->range());
                           linechart->replot(QCustomPlot::rpQueuedReplot);
                       }
                   });
    // A range change of ours keeps automatic ranging; any other is the user's zoom.
    for (QCPAxis *a : {imageplot->xAxis, imageplot->yAxis, linechart->xAxis, linechart->yAxis}) {
        // The reference is bound to a member, so the lambda that captures it stays valid after the
        // loop has ended.
        bool &automatic = a->parentPlot() == imageplot ? m_autoImage : m_autoLine;
        // no barrier: only clears a flag
        connect(a, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this, [this, &automatic] {
            // m_fitting is above 0 while fitRange() works. The x range that the link passes to the
            // other plot changes within that time too, so fitting one plot does not switch off the
            // automatic ranging of the other.
            if (m_fitting == 0)
                automatic = false;
        });
    }
    ui->horizontalLayout_plot->addWidget(linechart);
    // Curves, regions and lines are drawn smoothed, as the viewer's plots always were.
    for (QCustomPlot *p : {imageplot, linechart})
        p->setAntialiasedElements(QCP::aePlottables | QCP::aeItems);

    const QPen pen(QColor(QStringLiteral("#DAA520")), 1);
    vertical_line = new TraceLine(linechart, linechart->axisRect(),
                                  plot::InfiniteLine::Orientation::Vertical, 0, QString());
    vertical_line->setPen(pen);
    vertical_line->setLabelHtml(QString());
    vertical_line->setLabelPosition(0.9);
    horizontal_line = new TraceLine(linechart, linechart->axisRect(),
                                    plot::InfiniteLine::Orientation::Horizontal, 0, QString());
    horizontal_line->setPen(pen);
    horizontal_line->setMovable(false);

    // The pointer reaches the crosshair at most 60 times a second, its latest position only.
    crosshair_update = new QTimer(this);
    crosshair_update->setSingleShot(true);
    // Integer division gives 16 ms.
    crosshair_update->setInterval(1000 / 60);
    connectGuarded(crosshair_update, &QTimer::timeout, this,
                   QT_TRANSLATE_NOOP("Barrier", "crosshair"),
                   [this] { update_crosshair(m_pointer); });
    connectGuarded(linechart, &QCustomPlot::mouseMove, this,
                   QT_TRANSLATE_NOOP("Barrier", "crosshair"), [this](QMouseEvent *e) {
                       m_pointer = e->position();
                       // A running timer is left alone. Restarting it on each move would put the
                       // update off for as long as the pointer keeps moving.
                       if (!crosshair_update->isActive())
                           crosshair_update->start();
                   });

    toolwidget = new QWidget(this);
    toolwidget->setObjectName(QStringLiteral("toolwidget"));
    toolwidget->setFixedWidth(100);
    ui->horizontalLayout_plot->addWidget(toolwidget);
    vbox_toolwidget = new QVBoxLayout(toolwidget);
    rbt_rectroi = new QRadioButton(toolwidget);
    setCaption(rbt_rectroi, "Spectrawindow", "Rect ROI");
    rbt_rectroi->setObjectName(QStringLiteral("rectROI"));
    rbt_rectroi->setFixedHeight(25);
    rbt_lineroi = new QRadioButton(toolwidget);
    setCaption(rbt_lineroi, "Spectrawindow", "Line ROI");
    rbt_lineroi->setObjectName(QStringLiteral("lineROI"));
    rbt_lineroi->setFixedHeight(25);
    vbox_toolwidget->addWidget(rbt_rectroi);
    vbox_toolwidget->addWidget(rbt_lineroi);
    // The button and the offset get their first values before their signals are connected below,
    // so neither calls changeroitype() or updatePlot() during construction.
    rbt_rectroi->setChecked(true);
    cbt_rfroi = new QCheckBox(toolwidget);
    setCaption(cbt_rfroi, "Spectrawindow", "rfROI");
    cbt_rfroi->setObjectName(QStringLiteral("rfROI"));
    cbt_rfroi->setFixedHeight(25);
    vbox_toolwidget->addWidget(cbt_rfroi);
    rfoffsetlabel = new QLabel(toolwidget);
    setCaption(rfoffsetlabel, "Spectrawindow", "rfOffset");
    rfoffsetlabel->setFixedHeight(25);
    vbox_toolwidget->addWidget(rfoffsetlabel);
    rfoffset = new QSpinBox(toolwidget);
    rfoffset->setObjectName(QStringLiteral("rfROIoffset"));
    rfoffset->setFixedHeight(25);
    rfoffset->setRange(-20, 20);
    rfoffset->setValue(5);
    rfoffset->setEnabled(false);
    vbox_toolwidget->addWidget(rfoffset);
    // Both buttons of a switch fire, and each passes its own name. The one going off comes first
    // and names the shape already in force, which changeroitype() ignores.
    for (QRadioButton *b : {rbt_rectroi, rbt_lineroi})
        connectGuarded(b, &QRadioButton::toggled, this,
                       QT_TRANSLATE_NOOP("Barrier", "region shape"),
                       [this, b] { changeroitype(b->objectName()); });
    connectGuarded(cbt_rfroi, &QCheckBox::stateChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "reference region"), [this] { addrfROI(); });
    connectGuarded(rfoffset, qOverload<int>(&QSpinBox::valueChanged), this,
                   QT_TRANSLATE_NOOP("Barrier", "reference offset"), [this] { updatePlot(); });
}

Imageview::~Imageview()
{
    // The histogram follows the image item, which its plot deletes first.
    histchart->setImageItem(nullptr);
}

// Transposes the row-major image to column-major, so that the rows of one column lie together. In
// a 2 x 3 image, row 1 of column 0 moves from index 3 to index 1. select(), backgrounddata() and
// regionData() count on this layout.
std::vector<double> Imageview::displayArray(const OrvROI &roi)
{
    const auto [rows, cols] = roi.dim();
    const std::vector<double> v = imageValues(roi);
    std::vector<double> out(v.size());
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < cols; ++c)
            out[size_t(c * rows + r)] = v[size_t(r * cols + c)];
    return out;
}

std::function<double(double)> Imageview::wavelengthfunc() const
{
    requireImage();
    const int64_t n = data->dim()[1];
    if (m_wavelength.empty())
        throw std::invalid_argument("wavelength: the region has no wavelength axis");
    const double w0 = m_wavelength.front(), w1 = m_wavelength.back();
    // Least squares through (0, w0) and (n - 1, w1); one column has the minimum-norm answer.
    double m = 0, c = (w0 + w1) / 2;
    if (n >= 2) {
        // Only the end values of the axis matter: 400 to 800 over 5 columns gives a slope of 100,
        // so column 2 reads 600. On an uneven axis the tick labels are thus a straight-line
        // reading, while the crosshair shows the stored value of its column.
        m = (w1 - w0) / double(n - 1);
        c = w0;
    }
    return [m, c](double p) { return m * p + c; };
}

void Imageview::setimage(const OrvROI &roi)
{
    const auto [rows, cols] = roi.dim();
    // Pixels and axis are fetched into locals first, so an exception here leaves the previous
    // image and its axis in place.
    std::vector<double> image = imageValues(roi);
    std::vector<double> wl;
    try {
        wl = roi.wavelength();
    } catch (const std::invalid_argument &) {
        // An uncalibrated file: the axis reads in pixels.
        wl.resize(size_t(cols));
        // The columns are numbered 0, 1, 2 and so on, so later code finds an axis of full length
        // in either case.
        std::iota(wl.begin(), wl.end(), 0.0);
    }
    data = roi;
    m_image = std::move(image);
    m_display = displayArray(roi);
    m_wavelength = std::move(wl);
    // wavelengthfunc() reads data and m_wavelength, so both must already hold the new image.
    linplotaxis->setfunc(wavelengthfunc(), m_wavelength);
    const double w = double(cols);
    // A tenth of the width is left free on each side: 1000 columns allow -100 to 1100. This has to
    // be set before fitRange(), whose range change passes through limitX().
    m_xlimits = std::pair{0 - w / 10, w + w / 10};
    imgitem->setImage(int(rows), int(cols), m_image);
    fitRange(imageplot);
    histchart->setLevels(roi.min(), roi.max());
    // This creates the region for the first image, rebuilds it when the image size has changed,
    // and redraws the curve from the new pixels.
    updateroi();
    imageplot->replot(QCustomPlot::rpQueuedReplot);
}

void Imageview::limitX(QCPAxis *axis, const QCPRange &range)
{
    if (!m_xlimits)
        return;
    const auto [lo, hi] = *m_xlimits;
    QCPRange r = range;
    // A range wider than the limits becomes the limits themselves; otherwise it is shifted with
    // its size kept. With limits of -100 and 1100, a range of -150 to 50 becomes -100 to 100.
    if (r.size() > hi - lo)
        r = QCPRange(lo, hi);
    else if (r.lower < lo)
        r = QCPRange(lo, lo + range.size());
    else if (r.upper > hi)
        r = QCPRange(hi - range.size(), hi);
    // setRange() emits rangeChanged and so comes back here once more. The corrected range then
    // needs no change, which ends the recursion.
    if (r != range)
        axis->setRange(r);
}

void Imageview::fitRange(QCustomPlot *plot, bool force)
{
    bool &automatic = plot == imageplot ? m_autoImage : m_autoLine;
    // Forcing switches automatic ranging back on for later images and curves too, until the user
    // zooms again.
    if (force)
        automatic = true;
    if (!automatic)
        return;
    ++m_fitting;
    // The guard lowers the counter on every way out, exceptions included. If it stayed raised, the
    // user's zoom would no longer switch automatic ranging off.
    const auto done = qScopeGuard([this] { --m_fitting; });
    if (plot == imageplot)
        imageplot->rescaleAxes();
    else if (!lineDataitem->data()->isEmpty())
        lineDataitem->rescaleAxes();
}

void Imageview::autoscale()
{
    // The image is fitted last, so the x link carries its column range over to the curve's plot.
    fitRange(linechart, true);
    fitRange(imageplot, true);
    linechart->replot(QCustomPlot::rpQueuedReplot);
    imageplot->replot(QCustomPlot::rpQueuedReplot);
}

void Imageview::update_crosshair(QPointF scenePos)
{
    if (m_curveX.empty() || !data)
        return;
    const double p = linechart->xAxis->pixelToCoord(scenePos.x());
    // Ties go to the even neighbour.
    const int prev = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double x = std::nearbyint(p);
    std::fesetround(prev);
    // The test is written in the negative so that a NaN position leaves as well. It uses the
    // unrounded position, and the last column itself is excluded.
    if (!(m_curveX.front() <= p && p < m_curveX.back()))
        return;
    // i counts from the start of the curve, while k below counts from column 0 of the image. For a
    // curve over columns 10 to 19 and a pointer at 12.6, x is 13, i is 3 and k is 13.
    const size_t i = size_t(x - m_curveX.front());
    if (i >= m_curveY.size())
        return;
    vertical_line->setValue(x);
    horizontal_line->setValue(m_curveY[i]);
    const size_t k = size_t(x);
    const double wl = k < m_wavelength.size() ? m_wavelength[k] : x;
    vertical_line->setLabelHtml(
        QStringLiteral("<span style='font-size: 12pt'>x=%1,<span style='font-size: 12pt'>y=%2"
                       "</span>")
            .arg(wl, 0, 'f', 1)
            .arg(m_curveY[i], 0, 'f', 1));
    linechart->replot(QCustomPlot::rpQueuedReplot);
}

void Imageview::requireImage() const
{
    if (!data)
        throw std::logic_error("the image view shows no image yet");
}

void Imageview::addroi(const std::string &type)
{
    requireImage();
    roitype = type;
    const auto [rows, cols] = data->dim();
    // The region is 10 rows high, or as high as a smaller image. The line runs at half that
    // height, so its band covers the same rows as the rectangle would. An existing region is not
    // removed here; callers do that first, since roi is simply overwritten.
    const double s = rows > 10 ? 10 : double(rows);
    if (roitype == "lineROI")
        roi = new LineROI(imageplot, imageplot->axisRect(), {0, s / 2}, {double(cols), s / 2}, s,
                          roitype);
    else
        roi = new QuadROI(imageplot, imageplot->axisRect(), {0, 0}, {double(cols), s}, roitype);
    roi->setPen(QPen(kOrange, 2));
    connectGuarded(roi, &plot::Roi::regionChanged, this, QT_TRANSLATE_NOOP("Barrier", "region"),
                   [this] { updatePlot(); });
}

void Imageview::addrfROI()
{
    if (!cbt_rfroi->isChecked()) {
        if (rfroi) {
            imageplot->removeItem(rfroi);
            rfroi = nullptr;
            rfoffset->setEnabled(false);
            // Redrawn at once: the curve must not stay minus a reference that is gone.
            updatePlot();
            imageplot->replot(QCustomPlot::rpQueuedReplot);
        }
        return;
    }
    // Ticking the box before an image was set ends here with std::logic_error.
    requireImage();
    rfoffset->setEnabled(true);
    const auto [rows, cols] = data->dim();
    const double s = rows > 10 ? 10 : double(rows);
    if (rfroi)
        imageplot->removeItem(rfroi);
    // The reference takes the same shape as the region, because backgrounddata() chooses its way
    // of sampling by roitype.
    if (roitype == "lineROI")
        rfroi = new LineROI(imageplot, imageplot->axisRect(), {0, double(rows) - s / 2},
                            {double(cols), double(rows) - s / 2}, s, std::string("rf"));
    else
        rfroi = new QuadROI(imageplot, imageplot->axisRect(), {0, double(rows) - s},
                            {double(cols), s}, std::string("rf"));
    rfroi->setPen(QPen(Qt::red, 1));
    // The reference was created at the bottom of the image, but once there is a region this call
    // moves it to that region's place plus the offset.
    updaterfroi();
    updatePlot();
}

void Imageview::updaterfroi()
{
    if (!rfroi || !roi)
        return;
    // The whole state is copied, so size and angle follow the region as well. With an offset of 5,
    // a region at row 3 puts the reference at row 8; a negative offset puts it above.
    plot::Roi::State s = roi->state();
    // Straight down by the offset in rows, whatever the region's angle; never accumulated.
    s.pos += QPointF(0, rfoffset->value());
    rfroi->setState(s, true);
}

void Imageview::changeroitype(const QString &type)
{
    const std::string t = type.toStdString();
    if (t == roitype)
        return;
    // Before the first image only the choice is kept; updateroi() uses it when it creates the
    // region.
    roitype = t;
    if (!data)
        return;
    if (roi) {
        imageplot->removeItem(roi);
        roi = nullptr;
    }
    if (rfroi) {
        imageplot->removeItem(rfroi);
        rfroi = nullptr;
    }
    // The region comes before the reference, since updaterfroi() needs it to place the reference.
    // updateroi() then sets the bounds of both.
    addroi(roitype);
    if (cbt_rfroi->isChecked())
        addrfROI();
    updateroi();
}

void Imageview::updateroi()
{
    requireImage();
    // A region is kept as long as the image size stays the same, so the user's placement survives
    // a change of frame. Another size discards it and starts from the default place.
    if (!roi) {
        addroi(roitype);
    } else if (roi->dim != data->dim()) {
        imageplot->removeItem(roi);
        roi = nullptr;
        addroi(roitype);
        if (cbt_rfroi->isChecked())
            addrfROI();
    }
    roi->dim = data->dim();
    // x spans the columns and y the rows, so the two entries of dim swap places here.
    const QRectF bound(0, 0, double(data->dim()[1]), double(data->dim()[0]));
    roi->setMaxBounds(bound);
    roi->viewbound = bound;
    if (rfroi) {
        rfroi->setMaxBounds(bound);
        rfroi->viewbound = bound;
    }
    updatePlot();
    imageplot->replot(QCustomPlot::rpQueuedReplot);
}

Imageview::Selection Imageview::select(const BoundedRoi &r,
                                       const std::vector<double> &display) const
{
    // data is used unchecked: callers must make sure that an image is set.
    const auto [rows, cols] = data->dim();
    if (display.size() != size_t(rows * cols))
        throw std::invalid_argument("data: an image of " + std::to_string(display.size()) +
                                    " values; the image on show has " +
                                    std::to_string(rows * cols));
    Selection s;
    const auto sl = r.arraySlice(int(cols), int(rows));
    // numpy's slices stop at the array's end.
    s.c0 = std::clamp(sl.x0, 0, int(cols));
    // The end is clamped from the start upwards, so the count is never negative. With 100 columns,
    // a slice of 95 to 105 becomes 95 to 100 with n = 5, and one of 110 to 120 becomes empty.
    s.c1 = std::clamp(sl.x1, s.c0, int(cols));
    s.r0 = std::clamp(sl.y0, 0, int(rows));
    s.r1 = std::clamp(sl.y1, s.r0, int(rows));
    s.n = s.c1 - s.c0;
    // Only a line region is sampled along its own direction; for a rectangle samples stays empty
    // and the slice bounds are enough.
    if (dynamic_cast<const LineROI *>(&r)) {
        s.samples = r.arrayRegion(display, int(cols), int(rows));
        // Trailing samples or trailing columns go, never leading ones.
        if (s.samples.n0 > s.n) {
            s.samples.values.resize(size_t(s.n) * size_t(s.samples.n1));
            s.samples.n0 = s.n;
        }
        s.n = std::min(s.n, s.samples.n0);
    }
    return s;
}

void Imageview::updatePlot()
{
    // The reference is moved first, because backgrounddata() below reads its position.
    updaterfroi();
    if (!data || !roi)
        return;
    if (roitype != "rectROI" && roitype != "lineROI")
        return;
    const Selection s = select(*roi, m_display);
    std::vector<double> x(size_t(s.n)), y(size_t(s.n), 0.0);
    const int cols = int(data->dim()[1]);
    // The curve's x is the pixel column, as in the image; the axis ticker turns it into
    // wavelengths for display.
    for (int k = 0; k < s.n; ++k)
        x[size_t(k)] = s.c0 + k;
    if (roitype == "rectROI") {
        const int nr = s.r1 - s.r0;
        for (int k = 0; k < s.n; ++k) {
            double sum = 0;
            for (int r = s.r0; r < s.r1; ++r)
                sum += m_image[size_t(r) * size_t(cols) + size_t(s.c0 + k)];
            // Without rows the column becomes NaN, which leaves a gap in the curve instead of a
            // false zero.
            y[size_t(k)] = nr > 0 ? sum / nr : std::nan("");
        }
    } else {
        // For a line, the mean runs over the w samples across it, at each of the n steps along it.
        const int w = s.samples.n1;
        for (int k = 0; k < s.n; ++k) {
            double sum = 0;
            for (int j = 0; j < w; ++j)
                sum += s.samples.values[size_t(k) * size_t(w) + size_t(j)];
            y[size_t(k)] = w > 0 ? sum / w : std::nan("");
        }
    }
    // The marker is held to the columns of the curve. An empty selection has no first or last
    // column to read.
    if (!x.empty())
        vertical_line->setBounds(x.front(), x.back());
    if (rfroi) {
        // The curve is a mean over rows, so the reference must be one as well, whatever method a
        // later extraction uses.
        const std::vector<double> bg = backgrounddata(nullptr, "mean");
        // Where the reference has no column the result is NaN, so no point is drawn there without
        // its background removed.
        for (size_t k = 0; k < y.size(); ++k)
            y[k] -= k < bg.size() ? bg[k] : std::nan("");
    }
    // The crosshair reads these copies, so they are taken after the subtraction and match the
    // drawn curve.
    m_curveX = x;
    m_curveY = y;
    // The last argument tells QCustomPlot that the keys are already sorted, which holds because x
    // rises by one per point.
    lineDataitem->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()),
                          true);
    fitRange(linechart);
    linechart->replot(QCustomPlot::rpQueuedReplot);
}

std::vector<double> Imageview::backgrounddata(const std::vector<double> *display,
                                              const std::string &method) const
{
    requireImage();
    if (!rfroi)
        throw std::logic_error("backgrounddata: no reference region");
    // A null display means the image on show. Another frame is passed column-major, as
    // displayArray() makes it.
    const std::vector<double> &d = display ? *display : m_display;
    const bool mean = method == "mean";
    const Selection s = select(*rfroi, d);
    const int rows = int(data->dim()[0]);
    std::vector<double> out(size_t(s.n), 0.0);
    // The branch follows roitype and not the type of rfroi, so both must have the same shape;
    // changeroitype() rebuilds them together. In an image of 10 rows, row 2 of column 3 is d[32].
    if (roitype == "rectROI") {
        const int nr = s.r1 - s.r0;
        for (int k = 0; k < s.n; ++k) {
            double sum = 0;
            for (int r = s.r0; r < s.r1; ++r)
                sum += d[size_t(s.c0 + k) * size_t(rows) + size_t(r)];
            out[size_t(k)] = mean ? (nr > 0 ? sum / nr : std::nan("")) : sum;
        }
    } else if (roitype == "lineROI") {
        const int w = s.samples.n1;
        for (int k = 0; k < s.n; ++k) {
            double sum = 0;
            for (int j = 0; j < w; ++j)
                sum += s.samples.values[size_t(k) * size_t(w) + size_t(j)];
            out[size_t(k)] = mean ? (w > 0 ? sum / w : std::nan("")) : sum;
        }
    } else {
        throw std::invalid_argument("Not supported ROI");
    }
    return out;
}

Imageview::RegionData Imageview::regionData(const std::vector<double> &display) const
{
    requireImage();
    if (!roi)
        throw std::logic_error("the image view has no region yet");
    if (roitype != "rectROI" && roitype != "lineROI")
        throw std::invalid_argument("Not supported ROI");
    const Selection s = select(*roi, display);
    const int rows = int(data->dim()[0]);
    RegionData out;
    int n = s.n;
    // x is the wavelength of each selected column, as far as the axis reaches.
    for (int k = 0; k < n && size_t(s.c0 + k) < m_wavelength.size(); ++k)
        out.x.push_back(m_wavelength[size_t(s.c0 + k)]);
    // The axis may be shorter than the image, and x and the columns must stay equal in number. Ten
    // columns from column 90 on an axis of 95 values leave 5.
    n = int(out.x.size());
    out.cols = size_t(n);
    if (roitype == "rectROI") {
        out.rows = size_t(s.r1 - s.r0);
        // The block is handed out row-major, rows by columns, whichever shape it came from;
        // reduceRows() in the extraction reads it that way.
        out.values.resize(out.rows * out.cols);
        for (int r = s.r0; r < s.r1; ++r)
            for (int k = 0; k < n; ++k)
                out.values[size_t(r - s.r0) * out.cols + size_t(k)] =
                    display[size_t(s.c0 + k) * size_t(rows) + size_t(r)];
    } else {
        const int w = s.samples.n1;
        out.rows = size_t(w);
        out.values.resize(out.rows * out.cols);
        // The samples are stored step by step along the line, so this transposes them: each
        // position across the line becomes one row of the block.
        for (int j = 0; j < w; ++j)
            for (int k = 0; k < n; ++k)
                out.values[size_t(j) * out.cols + size_t(k)] =
                    s.samples.values[size_t(k) * size_t(w) + size_t(j)];
    }
    return out;
}

Imageview::RegionData Imageview::getroidata() const
{
    return regionData(m_display);
}

Imageview::RegionData Imageview::getArrayRegion(const std::vector<double> &display) const
{
    return regionData(display);
}

// ---- Spectrawindow ----------------------------------------------------------------------

const std::vector<Spectrawindow::ActionRow> &Spectrawindow::actionTable()
{
    static const std::vector<ActionRow> rows{
        {"actionreset", "Spectrawindow", QT_TRANSLATE_NOOP("Spectrawindow", "Extract Spectrum"),
         false, "getroidata", &Spectrawindow::getroidata, nullptr, nullptr},
        {"actionautoscale", "Tracewindow", QT_TRANSLATE_NOOP("Tracewindow", "autoscale"), false,
         "autoscale", &Spectrawindow::autoscale, "scale", nullptr},
    };
    return rows;
}

void Spectrawindow::changeEvent(QEvent *event)
{
    // The base class handles each event first; only a change of language needs more work here.
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        retranslateForm(*ui, this);
        retranslateCaptions(this);
    });
}

Spectrawindow::Spectrawindow(QWidget *parent, OrvSpeDataPtr)
    : QMainWindow(parent), ui(std::make_unique<Ui::Spectraview>())
{
    ui->setupUi(this);
    framelistview = ui->framelistview;
    verticalLayout_roiview = ui->verticalLayout_roiview;
    verticalLayout_3 = ui->verticalLayout_3;
    toolBar = ui->toolBar;
    setWindowIcon(QIcon(QStringLiteral(":/blue/line_blue.svg")));
    // Closing deletes the window, so code that runs an event loop has to check that it still
    // exists afterwards.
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
    tag.set("widgettype", Value(std::string("SpeDataFigure")));
    statusbar = new DataStatusbar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(statusbar);
    statusbar->progressbar->hide();
    roicheckview = new ROICheckview(this);
    roicheckview->setObjectName(QStringLiteral("roicheckview"));
    // The signal may be connected before the image view exists, because nothing is emitted until
    // setmodel() fills the buttons.
    connectGuarded(roicheckview, &ROICheckview::updatesignal, this,
                   QT_TRANSLATE_NOOP("Barrier", "region"),
                   [this](const QString &r) { updateroi(r); });
    verticalLayout_roiview->addWidget(roicheckview);
    createtoolbaraction();
    imv = new Imageview();
    imv->setObjectName(QStringLiteral("imv"));
    // The view was created without a parent; adding it to the layout gives it one, which then owns
    // it.
    verticalLayout_3->addWidget(imv);
}

Spectrawindow::~Spectrawindow() = default;

QString Spectrawindow::widgettype() const
{
    return q(tag.at("widgettype").text());
}

plot::Roi *Spectrawindow::roi() const
{
    return imv->roi;
}

QToolBar *Spectrawindow::addnewtoolbar(const QString &obname, Qt::ToolBarArea area)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(obname);
    // The name stays the key; the title, in the window's context menu, is translated.
    gui::setTitleCaption(bar, "Spectrawindow", obname.toUtf8().constData());
    bar->setMinimumSize(40, 40);
    addToolBar(area, bar);
    return bar;
}

void Spectrawindow::createtoolbaraction()
{
    actioncontainer.clear();
    for (const ActionRow &row : actionTable()) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(row.objectName));
        a->setCheckable(row.checkable);
        setCaption(a, row.context, row.caption);
        const QString text = a->text();
        // Through the member pointer the call reaches the concrete window's operation.
        const auto method = row.method;
        connectGuarded(a, &QAction::triggered, this, text, [this, method] { (this->*method)(); });
        toolBar->addAction(a);
        if (row.icon)
            setIcon(a, QString::fromLatin1(row.icon));
        if (row.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // The action belongs to the window as well as to the tool bar, so a shortcut given in the
        // table also works while the bar is hidden.
        addAction(a);
        actioncontainer.emplace_back(a->objectName(), a);
    }
}

QAction *Spectrawindow::action(const QString &objectName) const
{
    for (const auto &[name, a] : actioncontainer)
        if (name == objectName)
            return a;
    // An unknown name gives null, so callers have to test the result.
    return nullptr;
}

void Spectrawindow::setIcon(QAction *item, const QString &ico)
{
    gui::setSetIcon(item, skinstyle, ico);
}

void Spectrawindow::setmodel(OrvSpeDataPtr datas)
{
    if (!datas)
        throw std::invalid_argument("datas: no spectrum record");
    // The copy is taken before the record goes on view, so reset() returns to the information as
    // it was at this moment.
    backupdata = shareImages(*datas);
    model = std::make_unique<Spectramodel>(datas);
    // The frame name must be set before the buttons are filled: checking the first button draws at
    // once, and viewdata() throws without a frame.
    buildtree();
    roicheckview->setmodel(datas->rois());
}

void Spectrawindow::buildtree()
{
    // The list is refilled without drawing from the emptied or the first selection.
    QObject::disconnect(m_frameConnection);
    framelistview->clear();
    for (const std::string &name : model->frames())
        framelistview->addItem(q(name));
    const auto frames = model->frames();
    if (frames.empty())
        throw std::invalid_argument("datas: the spectrum holds no frames");
    framelistview->setCurrentRow(0);
    // With the connection cut, selecting the first row does not reach updateframe(), so the name
    // is set by hand.
    model->currentviewframe = frames.front();
    m_frameConnection =
        connectGuarded(framelistview, &QListWidget::currentItemChanged, this,
                       QT_TRANSLATE_NOOP("Barrier", "frame"), [this](QListWidgetItem *item) {
                           // Qt passes a null item when the list loses its current one, as on
                           // clearing.
                           if (item)
                               updateframe(item);
                       });
}

void Spectrawindow::updateframe(QListWidgetItem *item)
{
    model->currentviewframe = item->text().toStdString();
    updateplot();
}

void Spectrawindow::updateroi(const QString &r)
{
    model->currentviewroi = r.toStdString();
    updateplot();
}

void Spectrawindow::updateplot()
{
    // viewdata() throws std::out_of_range when a name is missing or unknown; in that case the
    // previous image stays.
    imv->setimage(model->viewdata());
    statusbar->showMessage(tr("idle"));
}

void Spectrawindow::autoscale()
{
    imv->autoscale();
}

void Spectrawindow::reset()
{
    if (!model || !backupdata)
        return;
    // The backup is copied again instead of being shown itself, so later edits cannot reach it and
    // a reset can be repeated. The holder's record is let go, not changed. The region name stays,
    // while buildtree() goes back to the first frame.
    model->model = shareImages(*backupdata);
    buildtree();
    updateplot();
}

void Spectrawindow::closeEvent(QCloseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "close the spectrum window"), [&] {
        // The callback is optional. The guard keeps a failure inside it from stopping the close,
        // which is accepted below in either case.
        if (closeSignal)
            closeSignal(info, windowTitle());
    });
    event->accept();
}

} // namespace orvane::gui
