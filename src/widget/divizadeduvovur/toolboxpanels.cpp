/*
 * Builds the toolbox window and runs what does not depend on how the trace is stored or analysed.
 * The constructor turns a static table into actions, spreads them over menu and tool bars by name,
 * and creates the plot. An action's trigger then calls a virtual member, so the subclass does the
 * work. Plot helpers place cursors, regions and markers relative to the visible x range or at a
 * sample found through the virtual trace accessors. A batch handed to watchBatch() is stopped and
 * waited for in closeEvent() before the window goes.
 */
#include "widget/divizadeduvovur/toolboxpanels.h"

#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/divizadeduvovur/tintedtextdelegate.h"
#include "widget/divizadeduvovur/toolboxworkers.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orvane::toolboxpanels {

namespace {

// Looks the text up in the same translation context that the action table uses. The result is in
// the language active at the call, so a string stored from it does not follow a later language
// change.
QString uiText(const char *source)
{
    return QCoreApplication::translate("DivizadeDuvoVurUi", source);
}

// The export menu: the application font at 10 points, nothing else.
QMenu *newMenu(QWidget *parent)
{
    auto *m = new QMenu(parent);
    // This is a copy of the application font, so changing its size leaves other widgets alone.
    QFont f = QApplication::font();
    f.setPointSize(10);
    m->setFont(f);
    return m;
}

} // namespace

// ---- labelled region ----

LinearRegionLabled::LinearRegionLabled(const QString &labelame, QCustomPlot *plot, double from,
                                       double to)
    : plot::LinearRegion(plot, plot->axisRect(), plot::InfiniteLine::Orientation::Vertical, from,
                         to),
      m_label(labelame)
{
}

void LinearRegionLabled::draw(QCPPainter *painter)
{
    // The region paints first so that the label lies over its fill and not under it.
    plot::LinearRegion::draw(painter);
    if (m_label.isEmpty())
        return;
    QCPAxis *x = parentPlot()->xAxis;
    const QRect r = clipRect();
    // The label hangs on the first boundary and moves with it. Pixel y grows downward, so a height
    // fraction is subtracted from the bottom: with bottom 400 and height 400, py is 400 - 388 =
    // 12, close to the upper end.
    const double px = x->coordToPixel(region().first);
    // 0.97 along the line from its lower end.
    const double py = r.bottom() - 0.97 * r.height();
    painter->setPen(QPen(Qt::black));
    // drawText() takes the baseline of the text, so adding the ascent puts the top of the letters
    // at py. The 3 pixels keep the text clear of the boundary line.
    painter->drawText(QPointF(px + 3, py + painter->fontMetrics().ascent()), m_label);
}

void LinearRegionLabled::mousePressEvent(QMouseEvent *event, const QVariant &details)
{
    gui::guarded(parentPlot(), QT_TRANSLATE_NOOP("Barrier", "region"), [&] {
        // QCustomPlot offers an ignored press to the next layerable under the pointer, so a fixed
        // region does not block dragging the plot's range through it.
        if (!m_movable) {
            event->ignore();
            return;
        }
        plot::LinearRegion::mousePressEvent(event, details);
    });
}

// ---- the action table ----

const std::vector<DivizadeDuvoVurUi::ActionRow> &DivizadeDuvoVurUi::actionTable()
{
    using W = DivizadeDuvoVurUi;
    // Built once, on the first call. The texts are only marked for translation here and are
    // translated when the captions are set. The callbacks point to virtual members, so a call
    // through them reaches the subclass's override. Row order decides the order inside a menu:
    // "Result" comes before "ExportRawData" in menuExport.
    static const std::vector<ActionRow> rows = {
        {"actionloadmodel", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Load"), nullptr, false,
         &W::loadmodel, "import", "ctrl+O"},
        {"actionsavemodel", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Save"), nullptr, false,
         &W::savemodel, "save-file-option", "ctrl+S"},
        {"actionplotrawdata", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "RawPlot"), nullptr, false,
         &W::plotrawdata, "lineview", nullptr},
        {"actionplotfitdata", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "FitPlot"), nullptr, false,
         &W::plotrawdatawithfitdata, "corr", nullptr},
        {"actionautoscale", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "autoscale"), nullptr, false,
         &W::autorange, "scale", nullptr},
        {"actionSigExtraction", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Analysis"), nullptr, false,
         &W::alysisDialog, "extract", nullptr},
        {"actionManualAdd", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Manual"), nullptr, true,
         &W::entrymanualsplit, "manual", nullptr},
        {"actionBringCurose", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "ShowCursor"), nullptr, false,
         &W::bringcursors, "cursor", nullptr},
        {"actionaddsignal", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "addsignal"), nullptr, false,
         &W::addsignal, "new", nullptr},
        {"actionresetallsignal", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "ResetAll"), nullptr, false,
         &W::resetallsignal, "reset", nullptr},
        {"actionclearallsignal", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "ClearAll"), nullptr, false,
         &W::deleteallsignal, "clear", nullptr},
        {"actionquerymarksig", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "query"), nullptr, false,
         &W::querymarksignal, "query", nullptr},
        {"actionunmarksig", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Unmark"), nullptr, false,
         &W::unmarksignalall, nullptr, nullptr},
        {"actionResult", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Result"), "menuExport", false,
         &W::exportTableResult, "show-table", nullptr},
        {"actionexportmarkerSinal", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "ExportMS"), nullptr,
         false, &W::exportmarkersignal, nullptr, nullptr},
        {"actionExportRawData", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "ExportRawData"),
         "menuExport", false, &W::exportRawData, nullptr, nullptr},
        {"actionShowIPY", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "ShowIPY"), nullptr, false,
         &W::startipythgon, "iPython", nullptr},
        {"actionInfoFig", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "InfoFig"), nullptr, false,
         &W::buildstaticsFigure, "infochart", nullptr},
        {"actionHistFig", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Hist"), nullptr, false,
         &W::allpointhist, "histogram", nullptr},
        {"actionSTFT", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "STFT"), nullptr, false,
         &W::stftallsignal, "stft", nullptr},
        {"actionPSD", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "PSD"), nullptr, false, &W::signalPSD,
         "psd", nullptr},
        {"actionSuperlets", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "Superlets"), nullptr, false,
         &W::superletsanalysis, "splets", nullptr},
        {"actionRCplots", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "rcplots"), nullptr, false,
         &W::rcplotallsignal, nullptr, nullptr},
        {"actiondelsignal", QT_TRANSLATE_NOOP("DivizadeDuvoVurUi", "del signal"), nullptr, false,
         &W::deletesignal, "delete", nullptr},
    };
    return rows;
}

// ---- construction ----

DivizadeDuvoVurUi::DivizadeDuvoVurUi(QWidget *, std::optional<ValueDict> infoDict)
    : QMainWindow(nullptr)
{
    // This creates the form's widgets, so it must run before anything below touches a button, view
    // or tool bar.
    setupUi(this);
    // The edit row's buttons keep the form's 30 px, or what their font needs where that is
    // more (a large font or a scaled screen).
    for (QPushButton *b : {pbt_editermode, pbt_del, pbt_confirm, pbt_autofind, pbt_reset})
        b->setMaximumHeight(std::max(b->maximumHeight(), b->sizeHint().height()));
    // iconFor() builds its resource path from skinstyle, so this must be set before addmenu() and
    // createtoolbaraction() ask for icons.
    skinstyle = gui::orvtheme().icostyle();
    setqss();
    gui::registerStyleResources();
    setWindowIcon(QIcon(QStringLiteral(":/blue/nanopore_blue.svg")));
    // The number is the native window id, the same value closesignal carries when the window
    // closes.
    setWindowTitle(QStringLiteral("Nanopore Toolbox ID:") + QString::number(winId()));
    resize(1024, 768);
    // An accepted close deletes the object, so the window has to be created with new, and pointers
    // to it end with the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);

    QStatusBar *formBar = QMainWindow::statusBar();
    statusbar = new gui::DataStatusbar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(statusbar); // deletes the form's bar
    Q_UNUSED(formBar);
    // The form class has its own member called statusbar, hidden by the one of this class. It
    // still points to the bar deleted just above, so it is redirected for the form's code, which
    // would otherwise use a dead object.
    Ui::nanoporeMain::statusbar = statusbar;
    statusbar->progressbar->hide();

    info = std::move(infoDict);
    workfolder = QDir::currentPath();

    listView->setDragEnabled(false);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    listView->setContextMenuPolicy(Qt::CustomContextMenu);
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate, so each delegate is given its view as parent
    // and is deleted with it.
    listView->setItemDelegate(new gui::TintedTextDelegate(listView));
    tableView->setItemDelegate(new gui::TintedTextDelegate(tableView));
    gui::connectGuarded(listView, &QWidget::customContextMenuRequested, this, uiText("signal list"),
                        [this] { listviewMenu(); });
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    tableView->verticalHeader()->setFixedWidth(50);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    gui::connectGuarded(tableView, &QWidget::customContextMenuRequested, this,
                        uiText("event table"), [this] { tbmenu(); });
    gui::connectGuarded(pbt_editermode, &QPushButton::clicked, this, uiText("Edit Mode"),
                        [this] { changeeidtmode(); });

    // The menu must exist first: createtoolbaraction() looks up menuContainer for rows that name a
    // menu and uses the result without a null check.
    addmenu();
    createtoolbaraction();
    // Both lists hold object names from the action table and are read by setBatchRunning(). A name
    // may stand in both, as actionSigExtraction does.
    batchaction = {"actionSTFT", "actionPSD", "actionSuperlets", "actionSigExtraction"};
    modelaction = {"actionloadmodel",    "actionSigExtraction",  "actionManualAdd",
                   "actionaddsignal",    "actionresetallsignal", "actionclearallsignal",
                   "actionquerymarksig", "actionunmarksig",      "actiondelsignal",
                   "actionRCplots"};
    // Insertion order is display order. menuExport is not a table row; addmenu() registered the
    // menu's own action under that name.
    for (const char *name : {"actionloadmodel", "actionsavemodel", "menuExport",
                             "actionplotrawdata", "actionplotfitdata", "actionautoscale"})
        maintoolBar->addAction(actioncontainer.value(name));
    // The tool bar creates its buttons as actions are added, so this has to follow the loop above.
    // Instant popup opens the export menu on a plain click.
    for (QToolButton *b : maintoolBar->findChildren<QToolButton *>())
        b->setPopupMode(QToolButton::InstantPopup);
    for (const char *name :
         {"actionSigExtraction", "actionManualAdd", "actionBringCurose", "actionaddsignal",
          "actionresetallsignal", "actionclearallsignal", "actionquerymarksig", "actionunmarksig"})
        toolBar_autosignal->addAction(actioncontainer.value(name));
    for (const char *name : {"actionShowIPY", "actionInfoFig", "actionHistFig", "actionPSD",
                             "actionSTFT", "actionSuperlets", "actionRCplots"})
        toolBar_analysis->addAction(actioncontainer.value(name));

    // The plot starts without cursors or selector. addcurose() and addselecter() read the trace
    // through pure virtual accessors, so they cannot be called from this constructor, only once
    // the subclass exists.
    pw = new QCustomPlot();
    pw->setObjectName(QStringLiteral("pw"));
    // Drawn over the window's own background colour, so the plot sits in the window's theme.
    pw->setBackground(palette().window());
    pw->setAntialiasedElements(QCP::aeAll);
    pw->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // The layout gives the plot a parent widget, which then owns and deletes it.
    verticalLayout->addWidget(pw);
}

DivizadeDuvoVurUi::~DivizadeDuvoVurUi() = default;

QIcon DivizadeDuvoVurUi::iconFor(const QString &ico) const
{
    QIcon icon;
    // With skinstyle "blue" and ico "export" the path is ":/blue/export_blue.svg". The path is
    // fixed at the call: changing skinstyle later leaves icons already set as they are.
    icon.addFile(QStringLiteral(":/%1/%2_%1.svg").arg(skinstyle, ico), QSize(), QIcon::Normal,
                 QIcon::Off);
    return icon;
}

void DivizadeDuvoVurUi::setIcon(QAction *item, const QString &ico) const
{
    item->setIcon(iconFor(ico));
}

void DivizadeDuvoVurUi::setIcon(QMenu *item, const QString &ico) const
{
    item->setIcon(iconFor(ico));
}

void DivizadeDuvoVurUi::addmenu()
{
    QMenu *menu = newMenu(this);
    menu->setObjectName(QStringLiteral("menuExport"));
    gui::setCaption(menu, "DivizadeDuvoVurUi", "Export");
    setIcon(menu, QStringLiteral("export"));
    menuContainer.insert(QStringLiteral("menuExport"), menu);
    // Storing the menu's action beside the ordinary ones lets the constructor place the menu on a
    // tool bar by name like any other entry.
    actioncontainer.insert(QStringLiteral("menuExport"), menu->menuAction());
}

void DivizadeDuvoVurUi::createtoolbaraction()
{
    for (const ActionRow &row : actionTable()) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(row.obname));
        action->setCheckable(row.checkable);
        gui::setCaption(action, "DivizadeDuvoVurUi", row.text);
        // Read after setCaption() so that it holds the caption in the current language. This copy
        // stays as it is when the action is relabelled later.
        const QString caption = action->text();
        if (row.callback) {
            const auto fn = row.callback;
            gui::connectGuarded(action, &QAction::triggered, this, caption,
                                [this, fn] { (this->*fn)(); });
        }
        // A name given here must already be a key of menuContainer.
        if (row.actionwidget)
            menuContainer.value(QString::fromLatin1(row.actionwidget))->addAction(action);
        if (row.ico)
            setIcon(action, QString::fromLatin1(row.ico));
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // Adding the action to the window keeps its shortcut working there even if no tool bar or
        // menu shows it.
        addAction(action);
        actioncontainer.insert(action->objectName(), action);
    }
}

void DivizadeDuvoVurUi::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event when a translator is installed or removed. Style, font and palette
    // changes also arrive in this handler and need no new texts.
    if (event->type() != QEvent::LanguageChange)
        return;
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        // The form's texts are written first, because they include the mode button's;
        // changeeidtmode() then puts back the text that fits the button's state. In the reverse
        // order the button could show the wrong mode.
        gui::retranslateForm(*static_cast<Ui::nanoporeMain *>(this), this);
        changeeidtmode(); // the mode button's text follows its state, not the form
        gui::retranslateCaptions(this);
    });
}

void DivizadeDuvoVurUi::updatewindowTitle()
{
    // Without a saved file the title stays as it is, with the window id from the constructor. With
    // one, the file name replaces the id.
    if (savefilename)
        setWindowTitle(QStringLiteral("Nanopore Toolbox    ") + *savefilename);
}

bool DivizadeDuvoVurUi::editermode() const
{
    return pbt_editermode->isChecked();
}

void DivizadeDuvoVurUi::changeeidtmode()
{
    // Reads the button's state and does not toggle it, so it can be called at any time with the
    // same result. changeEvent() relies on this. The two captions come from different translation
    // contexts.
    if (pbt_editermode->isChecked()) {
        gui::setCaption(pbt_editermode, "DivizadeDuvoVurUi", "Edit Mode");
        pbt_editermode->setStyleSheet(QStringLiteral("background-color:#d62728"));
    } else {
        gui::setCaption(pbt_editermode, "nanoporeMain", "View Mode");
        pbt_editermode->setStyleSheet(QStringLiteral("background-color:#ffffff"));
    }
}

// ---- view range and plot items ----

double DivizadeDuvoVurUi::viewdx() const
{
    return pw->xAxis->range().size();
}

double DivizadeDuvoVurUi::viewdy() const
{
    return pw->yAxis->range().size();
}

std::pair<double, double> DivizadeDuvoVurUi::xaxisrange() const
{
    return {pw->xAxis->range().lower, pw->xAxis->range().upper};
}

std::pair<double, double> DivizadeDuvoVurUi::yaxisrange() const
{
    return {pw->yAxis->range().lower, pw->yAxis->range().upper};
}

size_t DivizadeDuvoVurUi::timeCount() const
{
    const Samples &t = rawtime();
    // A null array counts as empty, so callers can test the count alone before they read a time.
    return t ? t->size() : 0;
}

double DivizadeDuvoVurUi::timeAt(size_t i) const
{
    // There is no range check: i must be below timeCount(). A subclass that overrides one of the
    // two should override both, since timeBounds() combines them.
    return (*rawtime())[i];
}

size_t DivizadeDuvoVurUi::sampleCount() const
{
    const Samples &d = rawdata();
    return d ? d->size() : 0;
}

double DivizadeDuvoVurUi::sampleAt(size_t i) const
{
    // As with timeAt(), the caller must keep i below sampleCount().
    return (*rawdata())[i];
}

std::pair<double, double> DivizadeDuvoVurUi::timeBounds() const
{
    const size_t n = timeCount();
    // With no trace the infinite bounds make a clamp leave each finite position as it is.
    if (n == 0)
        return {-INFINITY, INFINITY};
    // Takes the first and last times as the smallest and largest, so the time axis must be
    // ascending; std::clamp also needs its lower bound not to exceed the upper.
    return {timeAt(0), timeAt(n - 1)};
}

void DivizadeDuvoVurUi::addcurose()
{
    const auto [l, r] = xaxisrange();
    const double w = r - l;
    // Plain names: clang 14 cannot capture structured bindings in a lambda.
    const auto bounds = timeBounds();
    const double lo = bounds.first, hi = bounds.second;
    const QPen pen(QColor("#DAA520"), 3);
    // Both cursors share this setup and differ in name and position. The trace bounds are read
    // once, before the lines are made.
    auto make = [&](const QString &name, double pos) {
        auto *line = new gui::TraceLine(pw, pw->axisRect(),
                                        plot::InfiniteLine::Orientation::Vertical, pos, name);
        line->setPen(pen);
        line->setMovable(true);
        line->setLabelPlain(name);
        line->setLabelPosition(0.97);
        line->setBounds(lo, hi);
        line->addMarker(1, 15);
        return line;
    };
    // The cursors split the visible range into thirds: for a view from 0 to 9 they stand at 3 and
    // 6.
    cv1 = make(QStringLiteral("cv1"), l + w / 3);
    cv2 = make(QStringLiteral("cv2"), l + (w / 3) * 2);
    pw->replot();
}

void DivizadeDuvoVurUi::bringcursor1()
{
    // Null until addcurose() has run; then there is no cursor to move.
    if (!cv1)
        return;
    const auto [l, r] = xaxisrange();
    // Puts the cursor in the middle of the view: 2 to 6 gives 2 + 4 / 2 = 4.
    cv1->setValue(l + (r - l) / 2);
    pw->replot();
}

void DivizadeDuvoVurUi::bringcursor2()
{
    if (!cv2)
        return;
    const auto [l, r] = xaxisrange();
    cv2->setValue(l + (r - l) / 2);
    pw->replot();
}

void DivizadeDuvoVurUi::addselecter()
{
    const auto [l, r] = xaxisrange();
    const double w = r - l;
    // Covers the view from two fifths to four fifths: for 0 to 10 that is 4 to 8.
    lr = new plot::LinearRegion(pw, pw->axisRect(), plot::InfiniteLine::Orientation::Vertical,
                                l + (w / 5) * 2, l + (w / 5) * 4);
    lr->setBrush(QColor(0x2c, 0xa0, 0x2c, 60));
    lr->setPen(QPen(QColor(QStringLiteral("#2ca02c")), 5));
    // The selector never leaves the trace's time span, also when the view reaches past it.
    if (timeCount() > 0)
        lr->setBounds(timeAt(0), timeAt(timeCount() - 1));
    gui::connectGuarded(lr, &plot::LinearRegion::regionChanged, this, uiText("region"),
                        [this](double from, double to) {
                            // The bounds are read again at each change, so the clamp follows the
                            // trace shown at that moment. For a trace from 0 to 10, a region 8 to
                            // 12 becomes 8 to 10.
                            const auto [lo, hi] = timeBounds();
                            const double a = std::clamp(from, lo, hi);
                            const double b = std::clamp(to, lo, hi);
                            // Setting the region only when clamping changed a value ends any
                            // recursion: a signal caused by setRegion() brings values already
                            // inside, and nothing more is set.
                            if ((a != from || b != to) && lr)
                                lr->setRegion(a, b);
                        });
    pw->replot();
}

void DivizadeDuvoVurUi::bringcursors()
{
    if (!lr)
        return;
    const auto [l, r] = xaxisrange();
    const double w = r - l;
    // The same fifths as in addselecter(), taken from the present view, so a selector left outside
    // the view comes back into sight.
    lr->setRegion(l + (w / 5) * 2, l + (w / 5) * 4);
    pw->replot();
}

void DivizadeDuvoVurUi::addsigLabel(const QString &labelame, std::pair<double, double> values)
{
    auto *region = new LinearRegionLabled(labelame, pw, values.first, values.second);
    // It marks where a found signal lies: a drag would only misplace it.
    region->setMovable(false);
    region->setBrush(QColor(0x2c, 0xa0, 0x2c, 40));
    // "#2ca02cff" as red, green, blue, alpha.
    region->setPen(QPen(QColor(0x2c, 0xa0, 0x2c, 0xff), 1));
    pw->replot();
}

std::optional<std::pair<double, double>>
DivizadeDuvoVurUi::regionStart(std::pair<double, double> values) const
{
    // Turns a start time into the time and value of its sample. With a rate of 1000, a start of
    // 0.0025 gives 2.5, cut to index 2. Only values.first is used, and nothing is returned when
    // the rate or the data are absent.
    const std::optional<double> rate = fs();
    const size_t times = timeCount();
    const size_t samples = sampleCount();
    if (!rate || times == 0 || samples == 0)
        return std::nullopt;
    const double i = std::trunc(values.first * *rate);
    // Written as a negation so that NaN is refused too. The limit is the shorter of the two
    // counts, so both reads stay in range. The test comes before the conversion to size_t, which
    // is undefined for values that do not fit.
    if (!(i >= 0) || i >= double(std::min(times, samples)))
        return std::nullopt;
    return std::pair{timeAt(size_t(i)), sampleAt(size_t(i))};
}

void DivizadeDuvoVurUi::addarrowlabel(const QString &, std::pair<double, double> values)
{
    const auto at = regionStart(values);
    if (!at)
        return;
    auto *arrow = new QCPItemLine(pw);
    arrow->setPen(QPen(Qt::red));
    arrow->setHead(QCPLineEnding::esSpikeArrow);
    // The tip is in plot coordinates and stays on the sample when the view is zoomed or dragged.
    arrow->end->setCoords(at->first, at->second);
    arrow->start->setParentAnchor(arrow->end);
    arrow->start->setType(QCPItemPosition::ptAbsolute);
    // The tail is an offset in pixels from the tip, 30 above it since y grows downward, so the
    // arrow keeps its length at any zoom. This must come last: attaching a parent anchor resets
    // the coordinates, and changing the type converts them.
    arrow->start->setCoords(0, -30);
    pw->replot();
}

void DivizadeDuvoVurUi::addsigmarker(const QString &, std::pair<double, double> values)
{
    // Without the subclass's marker graph there is nowhere to put the point, and the call does
    // nothing.
    if (!s1)
        return;
    const auto at = regionStart(values);
    if (!at)
        return;
    s1->addData(at->first, at->second);
    pw->replot();
}

void DivizadeDuvoVurUi::autorange()
{
    // Fits the axes to the plottables, meaning graphs and the like. Cursors and regions are plot
    // items and do not widen the range.
    pw->rescaleAxes();
    pw->replot();
}

void DivizadeDuvoVurUi::crosshair()
{
    vLine =
        new plot::InfiniteLine(pw, pw->axisRect(), plot::InfiniteLine::Orientation::Vertical, 0);
    vLine->setMovable(false);
    hLine =
        new plot::InfiniteLine(pw, pw->axisRect(), plot::InfiniteLine::Orientation::Horizontal, 0);
    hLine->setMovable(false);
    pw->replot();
}

// ---- menus and selection ----

void DivizadeDuvoVurUi::tbmenu()
{
    // popup() returns while the menu is still open, so the menu cannot be deleted at the end of
    // this method. It lives until the next request replaces it; deleting the initial null is
    // harmless.
    delete tbcontextMenu;
    tbcontextMenu = new QMenu(this);
    auto add = [this](const char *name, const char *text, void (DivizadeDuvoVurUi::*fn)()) {
        // The action is a child of the menu and is deleted together with it.
        auto *a = new QAction(QString::fromLatin1(text), tbcontextMenu);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromLatin1(text));
        gui::connectGuarded(a, &QAction::triggered, this, QString::fromLatin1(text),
                            [this, fn] { (this->*fn)(); });
        tbcontextMenu->addAction(a);
    };
    add("marksig", "Mark Signal", &DivizadeDuvoVurUi::marksignal);
    add("unmarksig", "UnMark Signal", &DivizadeDuvoVurUi::unmarksignal);
    // Shown without a nested event loop: the chosen entry runs from its trigger all the same.
    tbcontextMenu->popup(QCursor::pos());
}

void DivizadeDuvoVurUi::listviewMenu()
{
    delete listcontextMenu;
    listcontextMenu = new QMenu(this);
    // This is the shared action from the table, owned by the window, so deleting the menu leaves
    // it alive. It also appears disabled here while setBatchRunning() has it switched off.
    listcontextMenu->addAction(actioncontainer.value(QStringLiteral("actiondelsignal")));
    listcontextMenu->popup(QCursor::pos());
}

QList<int> DivizadeDuvoVurUi::tbselrows() const
{
    QList<int> rows;
    // A view without a model has no selection model.
    if (!tableView->selectionModel())
        return rows;
    // The selection lists one index per cell, so a selected row turns up once per column. Rows 2
    // and 5 in a table of three columns give six indexes and the result {2, 5}. The rows come in
    // selection order, not sorted.
    for (const QModelIndex &i : tableView->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    return rows;
}

int DivizadeDuvoVurUi::currentsignalindex() const
{
    // Gives -1 when no signal is current, because an invalid index has row -1.
    return listView->currentIndex().row();
}

// ---- progress, batches, closing ----

void DivizadeDuvoVurUi::updateprogress(int index)
{
    statusbar->progressbar->setValue(index);
    // Only the exact value 100 counts as the end: it hides the bar and shows the notice. Setting a
    // value does not make a hidden bar visible, so showing it is left to the code that starts the
    // work.
    if (index == 100) {
        statusbar->progressbar->hide();
        gui::asker().message(this, QMessageBox::Information,
                             QCoreApplication::translate("DivizadeDuvoVur", "Notice"),
                             QStringLiteral("finished!"), QMessageBox::Ok);
    }
}

void DivizadeDuvoVurUi::setqss()
{
    // Applies to the window and its children. The mode button's colour survives, since a widget's
    // own style sheet takes precedence over an inherited one.
    setStyleSheet(gui::orvtheme().readstyle());
}

void DivizadeDuvoVurUi::setBatchRunning(bool running)
{
    // Builds the union of both lists, so an action named twice is handled once.
    QStringList names = batchaction;
    for (const QString &n : modelaction)
        if (!names.contains(n))
            names << n;
    for (const QString &n : names)
        if (QAction *a = actioncontainer.value(n))
            a->setEnabled(!running);
    for (QPushButton *b : {pbt_del, pbt_confirm, pbt_reset})
        b->setEnabled(!running);
}

void DivizadeDuvoVurUi::watchBatch(toolboxworkers::RunBatch *worker, QThread *thread)
{
    // Both are guarded pointers without ownership: they turn null when the worker or thread is
    // deleted elsewhere, which batchRunning() and stopBatchAndWait() test for.
    m_batch = worker;
    m_thread = thread;
}

bool DivizadeDuvoVurUi::batchRunning() const
{
    return m_thread && m_thread->isRunning() && m_batch;
}

void DivizadeDuvoVurUi::stopBatchAndWait()
{
    QEventLoop loop;
    bool ended = false;
    // Connected before the stop flag is set, so the end of the run cannot slip by unnoticed. The
    // loop is the receiver, which ties the connection to an object of this thread and this call.
    const auto c = gui::connectGuarded(m_batch.data(), &toolboxworkers::RunBatch::finished, &loop,
                                       uiText("Close"), [&] {
                                           ended = true;
                                           loop.quit();
                                       });
    m_batch->stopsignal = true;
    // The worker's last act is posted to this thread: wait for it here, not on the thread.
    QTimer guard;
    // Checks every 100 ms whether the worker or its thread has gone, so the wait also ends when no
    // finished signal arrives.
    gui::connectGuarded(&guard, &QTimer::timeout, &loop, uiText("Close"), [&] {
        if (!m_batch || !m_thread || !m_thread->isRunning())
            loop.quit();
    });
    guard.start(100);
    // Calling quit() on a loop that has not started has no effect. If the run had already ended,
    // entering the loop would rely on the timer alone to leave it.
    if (!ended)
        loop.exec();
    disconnect(c);
    // Events handled in the loop may have deleted the thread, so it is tested again. quit() ends
    // the thread's event loop, and wait() blocks until the thread has really finished.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

void DivizadeDuvoVurUi::closeEvent(QCloseEvent *event)
{
    gui::guarded(this, uiText("Close"), [&] {
        if (batchRunning()) {
            const auto answer = gui::asker().message(
                this, QMessageBox::Question, uiText("Close"),
                uiText("A batch is still running. Stop it and close the toolbox?"),
                QMessageBox::Yes | QMessageBox::No);
            // Any answer but Yes keeps the window open and lets the batch go on; nothing has been
            // stopped or cancelled at this point.
            if (answer != QMessageBox::Yes) {
                event->ignore();
                return;
            }
            stopBatchAndWait();
        }
        // A chart still being drawn stops where it is: nothing of it is written.
        visualization::cancelExports(this);
        // Sent before the event is accepted, so a directly connected receiver still finds the
        // window alive; deletion follows the accepted close.
        emit closesignal(QString::number(winId()));
        event->accept();
    });
}

void DivizadeDuvoVurUi::keyPressEvent(QKeyEvent *event)
{
    gui::guarded(this, uiText("key"), [&] {
        // Escape is consumed here: the event stays accepted and is not passed on to the base
        // class.
        if (event->key() == Qt::Key_Escape)
            return;
        QMainWindow::keyPressEvent(event);
    });
}

} // namespace orvane::toolboxpanels
