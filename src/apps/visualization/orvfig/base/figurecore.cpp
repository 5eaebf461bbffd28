#include "apps/visualization/orvfig/base/figurecore.h"

#include "apps/visualization/countguard.h"

#include "apps/tools/unitconverter.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureeditwidget/mpltool/reflinedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/refspandialog.h"
#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figfileformat.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "config/globalsettings.h"
#include "config/settingsstore.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/artistview.h"
#include "lib/plot/export.h"
#include "lib/value/json.h"
#include "orvane/version.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "ui/stylesheet/theme.h"
#include "utils/func.h"
#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/orvqtwidget.h"

#include "ui_canvas.h"
#include "ui_canvasbaseform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iostream>

namespace orvane::visualization {

Q_LOGGING_CATEGORY(lcFigurecore, "orvane.apps.visualization.orvfig.base.figurecore")

namespace {

QString trc(const char *s)
{
    return QCoreApplication::translate("Fig2DCore", s);
}

Value textOrNone(QTreeWidgetItem *item)
{
    return item ? Value(item->text(0).toStdString()) : Value();
}

ValueDict selectionOf(const QTreeWidget *tree)
{
    QTreeWidgetItem *cur = tree->currentItem();
    if (!cur)
        return {{"rootitem", Value()}, {"childitem", Value()}};
    if (cur->childCount() > 0)
        return {{"rootitem", textOrNone(cur)}, {"childitem", Value()}};
    // A top-level item without children has no parent to name.
    if (!cur->parent())
        throw std::logic_error("the tree item \"" + cur->text(0).toStdString() +
                               "\" has no parent to form a selection from");
    return {{"rootitem", textOrNone(cur->parent())}, {"childitem", textOrNone(cur)}};
}

std::optional<std::string> entry(const ValueDict &rec, const char *key)
{
    const Value &v = rec.at(key);
    return v.isText() ? std::optional(v.text()) : std::nullopt;
}

void flattenInto(const Value &v, ValueList &out, bool top)
{
    if (v.isSequence()) {
        for (const Value &e : v.items())
            flattenInto(e, out, false);
    } else if (v.isDict()) {
        for (const auto &[k, e] : v.dict())
            out.push_back(Value(k));
    } else if (v.isText() && top) {
        // Iterating a text gives its characters (UTF-8 sequences kept whole).
        const QString s = QString::fromStdString(v.text());
        for (int i = 0; i < s.size(); ++i) {
            const int n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
            out.push_back(Value(s.mid(i, n).toStdString()));
            i += n - 1;
        }
    } else {
        out.push_back(v);
    }
}

} // namespace

NameGenerator geneItemname(const std::string &item)
{
    return NameGenerator(item);
}

ValueList flatten(const Value &items)
{
    ValueList out;
    flattenInto(items, out, true);
    return out;
}

// ---- object tree ----

myTreeWidget::myTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
    setDragEnabled(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

ValueDict myTreeWidget::getcurrentTreeSelected() const
{
    return selectionOf(this);
}

bool myTreeWidget::beginDrag(QString *text)
{
    // A childless top-level "Figure" item names no artist: nothing is dragged.
    ValueDict rec;
    try {
        rec = getcurrentTreeSelected();
    } catch (const std::logic_error &) {
        return false;
    }
    const auto root = entry(rec, "rootitem");
    const auto child = entry(rec, "childitem");
    if (!root || *root == "Figure" || !child)
        return false;
    *text = QString::fromStdString(*root + "," + *child);
    emit startcopyrtist(rec);
    return true;
}

void myTreeWidget::startDrag(Qt::DropActions)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure tree drag"), [&] {
        QString text;
        if (!beginDrag(&text))
            return;
        auto *mime = new QMimeData;
        mime->setText(text);
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
    });
}

void myTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure tree drag"), [&] {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    });
}

void myTreeWidget::highlight(QTreeWidgetItem *item)
{
    if (!item || item->text(0) == "Figure")
        return;
    item->setBackground(0, QBrush(Qt::red));
    clearSelection();
    item->setSelected(true);
    setCurrentItem(item);
}

void myTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure tree drag"), [&] {
        if (event->mimeData()->hasText())
            highlight(itemAt(event->position().toPoint()));
        // Accepted so that the drop is delivered; the target is the item highlighted last.
        event->acceptProposedAction();
    });
}

void myTreeWidget::dragLeaveEvent(QDragLeaveEvent *) {}

void myTreeWidget::drop(QObject *source, const QString &text)
{
    if (!qobject_cast<QTreeWidget *>(source)) {
        qCCritical(lcFigurecore, "not accepted drag source");
        return;
    }
    const QString sourceAxes = text.section(',', 0, 0);
    ValueDict rec;
    try {
        rec = getcurrentTreeSelected();
    } catch (const std::logic_error &) {
        return; // dropped on a childless top-level item: no target
    }
    const auto root = entry(rec, "rootitem");
    if (source == this && root && QString::fromStdString(*root) == sourceAxes) {
        qCCritical(lcFigurecore, "reject copy to self source");
        return;
    }
    emit stopcopyrtist(rec);
}

void myTreeWidget::dropEvent(QDropEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure tree drop"),
                 [&] { drop(event->source(), event->mimeData()->text()); });
}

// ---- shell ----

FigWidget::FigWidget(QWidget *parent, Form form) : QWidget(parent)
{
    figtree = new myTreeWidget(this);
    if (form == Form::Base) {
        baseui = std::make_unique<Ui::BaseForm>();
        baseui->setupUi(this);
        barColumn = baseui->verticalLayout;
        canvasArea = new QScrollArea(this);
        // Frameless by itself: the form's sheet stops at its own bars, whenever it is polished.
        canvasArea->setFrameShape(QFrame::NoFrame);
        barColumn->addWidget(canvasArea);
        // No tree on this form: it stays an unplaced child that is never shown.
        figtree->hide();
    } else {
        ui = std::make_unique<Ui::FigCanvas>();
        ui->setupUi(this);
        barColumn = ui->verticalLayout;
        canvasArea = ui->scrollArea;
        ui->verticalLayout_2->addWidget(figtree);
    }
    figtree->setMaximumWidth(150);
    figtree->setColumnCount(1);
    figtree->setHeaderHidden(true);
}

FigWidget::~FigWidget() = default;

void FigWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        if (ui)
            gui::retranslateForm(*ui, this);
        else
            gui::retranslateForm(*baseui, this);
        gui::retranslateCaptions(this);
    });
}

void FigWidget::showEvent(QShowEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure show"), [&] {
        QWidget::showEvent(event);
        // The scroll area lays out its bars from the ranges it had before this show's resize
        // and hides the unneeded ones only at the next turn of the event loop; laid out again
        // now, a paint before that turn shows no bar the canvas does not need.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(canvasArea, &relayout);
    });
}

QTreeWidgetItem *FigWidget::creatTreeRoot(const QString &rootname)
{
    return new QTreeWidgetItem(figtree, {rootname});
}

QTreeWidgetItem *FigWidget::creatTreeChild(const QString &nodename)
{
    return new QTreeWidgetItem(QStringList{nodename});
}

void FigWidget::treeInit(const Registry<AxesArtists> &figobj)
{
    figtree->clear();
    for (const auto &[key, axes] : figobj) {
        RootItems root{creatTreeRoot(QString::fromStdString(key)), {}};
        for (const auto &[axname, artists] : axes) {
            AxesItems ai{creatTreeChild(QString::fromStdString(axname)), {}};
            root.id->addChild(ai.id);
            for (const auto &[artname, w] : artists) {
                QTreeWidgetItem *it = creatTreeChild(QString::fromStdString(artname));
                ai.id->addChild(it);
                ai.artrist.emplace_back(artname, it);
            }
            root.axes.emplace_back(axname, std::move(ai));
        }
        // clang 14 captures no structured binding: the key goes in by a plain name.
        const std::string &rootKey = key;
        auto old = std::find_if(treeRoot.begin(), treeRoot.end(),
                                [&rootKey](const auto &e) { return e.first == rootKey; });
        if (old != treeRoot.end())
            old->second = std::move(root);
        else
            treeRoot.emplace_back(key, std::move(root));
    }
}

QTreeWidgetItem *FigWidget::mapobjtoitem(const std::optional<std::string> &ax,
                                         const std::optional<std::string> &artist) const
{
    if (!ax)
        return nullptr;
    auto fig = std::find_if(treeRoot.begin(), treeRoot.end(),
                            [](const auto &e) { return e.first == "Figure"; });
    if (fig == treeRoot.end())
        return nullptr;
    for (const auto &[name, ai] : fig->second.axes) {
        if (name != *ax)
            continue;
        if (!artist)
            return ai.id;
        for (const auto &[an, it] : ai.artrist)
            if (an == *artist)
                return it;
    }
    return nullptr;
}

ValueDict FigWidget::getcurrentTreeSelected() const
{
    return figtree->getcurrentTreeSelected();
}

// ---- the annotation wrappers (texts, notes, reference lines and spans) ----

namespace {

std::shared_ptr<FigArtist> makeFigText(const std::string &name, plot::Figure *fig,
                                       const ValueDict &parm)
{
    auto w = std::make_shared<OrvFigText>(name, fig, Value(parm));
    w->plot();
    return w;
}

std::shared_ptr<FigArtist> makeNote(const std::string &name, plot::Axes *ax, const ValueDict &parm)
{
    auto w = std::make_shared<OrvTextNote>(name, ax, Value(parm));
    w->plot();
    return w;
}

std::shared_ptr<FigArtist> makeMark(bool line, const std::string &name, plot::Axes *ax,
                                    const ValueDict &parm)
{
    std::shared_ptr<FigArtist> w;
    if (line)
        w = std::make_shared<OrvInfLine>(name, ax, Value(parm));
    else
        w = std::make_shared<OrvInfSpan>(name, ax, Value(parm));
    w->create();
    return w;
}

Value pair(std::pair<double, double> p)
{
    return Value::list({p.first, p.second});
}

void moveText(FigArtist &w, std::pair<double, double> pos)
{
    if (auto *t = dynamic_cast<OrvFigText *>(&w))
        t->updatepos(pos.first, pos.second);
    else if (auto *n = dynamic_cast<OrvTextNote *>(&w))
        n->updatepos(pair(pos));
}

void retext(FigArtist &w, const std::string &text)
{
    if (auto *t = dynamic_cast<OrvFigText *>(&w))
        t->updatetext(Value(text));
    else if (auto *n = dynamic_cast<OrvTextNote *>(&w))
        n->updatetext(Value(text));
}

// A drag step of a reference line; `axesFraction` and `data` are the pointer's positions.
void moveLine(FigArtist &w, std::pair<double, double> axesFraction, std::pair<double, double> data)
{
    auto &l = dynamic_cast<OrvInfLine &>(w);
    const std::string type = l.linetype();
    if (type == "VLine") {
        l.updatepos(Value::list({data.first, data.first}));
    } else if (type == "HLine") {
        l.updatepos(Value::list({data.second, data.second}));
    } else {
        const ValueDict &g = l.drawparm().dict();
        const bool axesSlope = g.contains("by") && g.at("by") == Value("slope") &&
                               g.contains("tansform") && g.at("tansform") == Value("axes");
        l.updatepos(pair(axesSlope ? axesFraction : data));
    }
}

void moveSpan(FigArtist &w, std::pair<double, double> data)
{
    dynamic_cast<OrvInfSpan &>(w).updatepos(pair(data));
}

// The panel that edits an artist, as its kind's record names it; null for a kind without one.
const PanelKind *settingsKind(const FigArtist &w)
{
    const std::string kind = w.artisttype();
    const ArtistKind *record = Artistobj::find(kind);
    return findPanelKind(record ? record->panelKind() : kind);
}

// Loads a host before it is shown; one that does not load is never shown half-filled.
template <class Host> Host *loaded(Host *host)
{
    try {
        host->writesetting();
    } catch (...) {
        delete host;
        throw;
    }
    return host;
}

// An artist's settings in its kind's panel, applied through the wrapper.
QPointer<QWidget> artistSettingsHost(FigArtist &w, QWidget *parent)
{
    const PanelKind *kind = settingsKind(w);
    if (!kind)
        throw std::invalid_argument("artist \"" + w.name + "\" of kind \"" + w.artisttype() +
                                    "\" has no settings panel");
    const Value pp = w.plotparm();
    auto *dlg = new ArtistParmSetter(pp.isDict() ? pp.dict() : ValueDict{}, kind->kind, parent);
    dlg->setWindowTitle(QCoreApplication::translate("ArtistParmSetter", "%1 Parameter Setting")
                            .arg(QString::fromStdString(w.name)));
    QObject::connect(
        dlg, &ArtistParmSetter::parmSignal, dlg, [&w, dlg](const ValueDict &rec, bool ok) {
            if (!gui::guarded(dlg, dlg->windowTitle(), [&] { w.applyset(Value(rec), ok); }))
                dlg->refuse();
        });
    loaded(dlg)->show();
    return dlg;
}

// An artist's settings panel for embedding, showing its stored dict.
QPointer<QWidget> artistPanelHost(FigArtist &w, QWidget *parent)
{
    const PanelKind *kind = settingsKind(w);
    if (!kind)
        return {};
    const Value pp = w.plotparm();
    return loaded(kind->make(pp.isDict() ? pp.dict() : ValueDict{}, parent));
}

Fig2DCore::Dialogs withRealDialogs(Fig2DCore::Dialogs d)
{
    if (!d.text)
        d.text = [](const ValueDict &request, QWidget *parent) {
            ValueDict textparm = request;
            MpltextEditer dlg(textparm, parent);
            return dlg.getValue();
        };
    if (!d.line)
        d.line = [](QWidget *parent) { return InfinityLineparm(parent).getValue(); };
    if (!d.span)
        d.span = [](QWidget *parent) { return InfinitySpanparm(parent).getValue(); };
    if (!d.artistSettings)
        d.artistSettings = artistSettingsHost;
    if (!d.artistPanel)
        d.artistPanel = artistPanelHost;
    return d;
}

} // namespace

// ---- the window ----

namespace {

const config::ConfigSection &mplSettings()
{
    config::ConfigSection *s = config::baseconfig()["matplotlib"];
    if (!s)
        throw std::out_of_range("settings section \"matplotlib\" is missing");
    return *s;
}

double settingNumber(const config::ConfigSection &s, const char *key)
{
    if (!s.contains(key))
        throw std::out_of_range(std::string("setting matplotlib/") + key + " is missing");
    bool ok = false;
    const double v = QString::fromStdString(s.text(key)).toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(std::string("setting matplotlib/") + key +
                                    " is no number: " + s.text(key));
    return v;
}

} // namespace

void Fig2DCore::guardedSlot(const char *what, const std::function<void()> &body)
{
    // Between an accepted close and the window's deletion events may still arrive.
    if (!setupio)
        return;
    gui::guarded(this, QString::fromLatin1(what), body);
}

Fig2DCore::Fig2DCore(QWidget *parent, Dialogs dialogs, Form form)
    : FigWidget(parent, form), m_dialogs(withRealDialogs(std::move(dialogs)))
{
    figversion = get_versions();
    const config::ConfigSection &mpl = mplSettings();
    style = mpl.text("pltstyle", "default");
    skinstyle = gui::orvtheme().icostyle();
    // A theme chosen while the figure is open redraws its tool bar from the new set.
    gui::connectGuarded(&gui::themenotifier(), &gui::ThemeNotifier::iconsetChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Apply the theme"),
                        [this](const QString &set) {
                            skinstyle = set;
                            gui::restyleIcons(this, set);
                        });
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(figtree, &myTreeWidget::startcopyrtist, this, [this](const ValueDict &item) {
        guardedSlot("Copy artist", [&] { copyartist(item); });
    });
    connect(figtree, &myTreeWidget::stopcopyrtist, this, [this](const ValueDict &item) {
        guardedSlot("Paste artist", [&] { pasteartist(item); });
    });
    // A stored style the figures do not know (an older settings file) must not stop the
    // window from opening either: the default style stands in.
    try {
        plot::useStyle(style);
    } catch (const std::invalid_argument &e) {
        qCWarning(lcFigurecore, "pltstyle: %s; the default style is used", e.what());
        style = "default";
        plot::useStyle(style);
    }
    // The user's plotting settings file goes on top of the style; a missing or unreadable
    // one must not stop the window from opening.
    try {
        for (const std::string &warning : plot::rcFile(mpl.text("mplrcpath", "")))
            qCWarning(lcFigurecore, "%s", warning.c_str());
    } catch (const std::exception &e) {
        std::cout << e.what() << std::endl;
    }
    defautrcparm();
    const double w = settingNumber(mpl, "figwidth"), h = settingNumber(mpl, "figheight");
    creatfig(cmtoinch({w, h}));
    connect(figtree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) {
        guardedSlot("Figure tree double click", [&] { on_item_double_clicked(); });
    });
    treemenu = new QMenu(figtree);
    addtreeaction();
    connect(figtree, &QWidget::customContextMenuRequested, this, [this](const QPoint &) {
        guardedSlot("Figure tree menu", [&] { figtreecustomMenu(); });
    });
}

Fig2DCore::~Fig2DCore() = default;

std::string Fig2DCore::rootitem() const
{
    return info.at("rootitem").text();
}

std::string Fig2DCore::childitem() const
{
    return info.at("childitem").text();
}

std::string Fig2DCore::itemname() const
{
    return info.at("itemname").text();
}

void Fig2DCore::setItemname(const std::string &newname)
{
    info.set("itemname", newname);
}

std::string Fig2DCore::figtype() const
{
    return tag.at("figtype").text();
}

ValueDict Fig2DCore::getfigprops()
{
    return setupio->getfigureparm();
}

ValueDict Fig2DCore::getaxparm(const std::string &axobname, bool face, bool xaxis, bool yaxis)
{
    return setupio->get_axparm(axobname, false, face, xaxis, yaxis);
}

void Fig2DCore::addparm(const std::string &level, const ValueDict &parmitem)
{
    Value &v = parm().at(level);
    if (!v.isDict())
        v = ValueDict{};
    v.dict().update(parmitem);
}

plot::Axes *Fig2DCore::getaxobject(const std::string &name) const
{
    return setupio->axs.at(name).ax;
}

// The plot layer has no font-type settings: its exports embed fonts as they are.
void Fig2DCore::defautrcparm() {}

namespace {

// A redraw of the figure as it stands, which changes nothing a save writes: no edited().
void redrawUnchanged(FigureCanvas *canvas)
{
    const QSignalBlocker quiet(canvas);
    canvas->draw_idle();
}

} // namespace

void Fig2DCore::reset()
{
    redrawUnchanged(canvas);
}

void Fig2DCore::watchCanvas()
{
    connect(canvas, &FigureCanvas::drawRequested, this, &Fig2DCore::edited);
    // no barrier: the slot only forgets a view
    connect(canvas, &FigureCanvas::drawRequested, this, [this] { m_settingsView.reset(); });
    gui::connectGuarded(canvas, &FigureCanvas::viewAboutToChange, this,
                        QT_TRANSLATE_NOOP("Barrier", "Pan/Zoom"), [this] {
                            if (m_settingsView)
                                return;
                            std::vector<AxesView> view;
                            for (const auto &ax : fig->get_axes())
                                view.push_back({ax->get_xlim(), ax->get_ylim(),
                                                ax->xaxis.autoscaleOn, ax->yaxis.autoscaleOn});
                            m_settingsView = std::move(view);
                        });
    // A pan or zoom changes only the view: the limits enter the settings when a settings
    // dialog opens (or autoscale writes them), so a save writes the limits stored before and
    // the reopened figure shows that view. Nothing to mark.
}

QByteArray Fig2DCore::pickleparm() const
{
    return QByteArray::fromStdString(toJson(Value(setupio->parm)));
}

QAction *Fig2DCore::action(const QString &objectName) const
{
    for (const auto &[n, a] : actioncontainer)
        if (n == objectName)
            return a;
    return nullptr;
}

void Fig2DCore::setFigsize(std::pair<double, double> cm)
{
    const auto [w, h] = cmtoinch(cm);
    fig->set_size_inches(w, h);
    canvas->resize(int(std::lround(w * 100)), int(std::lround(h * 100)));
}

void Fig2DCore::creatfig(std::pair<double, double> figsize)
{
    const double dpi = settingNumber(mplSettings(), "figdpi");
    fig = std::make_shared<plot::Figure>(figsize.first, figsize.second, std::lround(dpi));
    // The plotting library this follows (matplotlib 3.6) gives a figure made with the tight
    // layout "switched off" its tight layout engine all the same: every draw fits the
    // decorations, until an explicit tight_layout or set margins take over.
    fig->set_layout_engine("tight");
    canvas = new FigureCanvas(fig, this);
    watchCanvas();
    toolbar = new FigToolbar(canvas, this);
    barColumn->insertWidget(0, toolbar);
    cid = canvas->mpl_connect("button_press_event", [this](const CanvasEvent &e) {
        guardedSlot("Figure press", [&] { onclick(e); });
    });
    canvas->mpl_connect_pick(
        [this](const PickEvent &e) { guardedSlot("Figure pick", [&] { on_pick_event(e); }); });
    canvas->mpl_connect("button_release_event", [this](const CanvasEvent &e) {
        guardedSlot("Figure release", [&] { on_release_event(e); });
    });
    canvas->mpl_connect("motion_notify_event", [this](const CanvasEvent &e) {
        guardedSlot("Figure motion", [&] { on_move_event(e); });
    });
    canvas->mpl_connect("key_press_event", [this](const CanvasEvent &e) {
        guardedSlot("Figure key", [&] { on_key_event(e); });
    });
    canvas->setFocusPolicy(Qt::ClickFocus);
    canvas->setFocus();
    canvasArea->setWidget(canvas);
    figmenu = new QMenu(canvas);
    actioncontainer.clear();
    addfigction();
    addtoolbaraction();
    figmenu->addAction(action("actionSetup"));
    toolbar->addAction(action("actionrefreash"));
    toolbar->addlocallabel();
    // The store's hooks outlive the window when the settings clipboard holds the store, so
    // they reach the canvas through a guarded pointer; the deleter keeps the figure alive as
    // long as the store.
    QPointer<FigureCanvas> cv = canvas;
    auto figure = fig;
    ArtistHost host{[cv] {
                        if (cv)
                            cv->draw_idle();
                    },
                    m_dialogs.artistSettings, m_dialogs.artistPanel};
    setupio = std::shared_ptr<Figurestore>(new Figurestore(
                                               fig.get(),
                                               [cv](int, int) {
                                                   if (cv)
                                                       cv->fitToFigure();
                                               },
                                               std::move(host)),
                                           [figure](Figurestore *s) { delete s; });
    setupio->parent = this;
}

void Fig2DCore::addActions(const std::vector<ActionRow> &rows, bool onToolbar)
{
    for (const ActionRow &r : rows) {
        auto *a = new gui::ORVAction(this);
        a->setObjectName(QString::fromLatin1(r.objectName));
        a->setCheckable(r.checkable);
        gui::setCaption(a, "Fig2DCore", r.caption);
        const QString caption = a->text();
        const auto slot = r.toolbarSlot ? r.toolbarSlot : r.windowSlot;
        if (slot) {
            const QString what = caption;
            connect(a, &QAction::triggered, this, [this, slot, what] {
                if (setupio)
                    gui::guarded(this, what, slot);
            });
        }
        if (r.container)
            r.container->addAction(a);
        // Shared by every window: each icon's drawing is read and rendered once per process.
        if (r.icon)
            gui::setSetIcon(a, skinstyle, QString::fromLatin1(r.icon));
        actioncontainer.emplace_back(a->objectName(), a);
        if (onToolbar)
            toolbar->_actions[a->objectName()] = a;
    }
}

std::vector<Fig2DCore::ActionRow> Fig2DCore::copyMenuRows()
{
    return {{"actioncopytoAi",
             QT_TRANSLATE_NOOP("Fig2DCore", "Copy To Ai"),
             figmenu,
             false,
             [this] { copytoAi(); },
             {},
             nullptr},
            {"actioncopyasbitmap",
             QT_TRANSLATE_NOOP("Fig2DCore", "Copy as Bitmap"),
             figmenu,
             false,
             [this] { copyasbitmap(); },
             {},
             nullptr}};
}

void Fig2DCore::addfigction()
{
    addActions(copyMenuRows(), false);
    addActions({{"actionrefreash",
                 QT_TRANSLATE_NOOP("Fig2DCore", "refreash"),
                 figmenu,
                 false,
                 [this] { reset(); },
                 {},
                 "reflash"},
                {"actioncopyallfigprops",
                 QT_TRANSLATE_NOOP("Fig2DCore", "copy all setup"),
                 figmenu,
                 false,
                 [this] { copyallfigprops(); },
                 {},
                 nullptr},
                {"actionpasteallsetup",
                 QT_TRANSLATE_NOOP("Fig2DCore", "paste all setup"),
                 figmenu,
                 false,
                 [this] { pasteallfigsetup(); },
                 {},
                 nullptr},
                {"actionexportorvfig",
                 QT_TRANSLATE_NOOP("Fig2DCore", "export fig"),
                 figmenu,
                 false,
                 [this] { exportorvfig(); },
                 {},
                 nullptr},
                {"actionaddinfline",
                 QT_TRANSLATE_NOOP("Fig2DCore", "Add infinity line"),
                 figmenu,
                 false,
                 [this] { addinfline(); },
                 {},
                 nullptr},
                {"actionaddinfspan",
                 QT_TRANSLATE_NOOP("Fig2DCore", "Add infinity span"),
                 figmenu,
                 false,
                 [this] { addinfspan(); },
                 {},
                 nullptr}},
               false);
}

std::vector<Fig2DCore::ActionRow> Fig2DCore::toolbarRows(FigToolbar *tb, std::vector<ActionRow> own)
{
    std::vector<ActionRow> rows = {
        {"Home",
         QT_TRANSLATE_NOOP("Fig2DCore", "Reset original view"),
         tb,
         false,
         {},
         [tb] { tb->home(); },
         "fighome"},
        {"Back",
         QT_TRANSLATE_NOOP("Fig2DCore", "Back to previous view"),
         tb,
         false,
         {},
         [tb] { tb->back(); },
         "figbackward"},
        {"Forward",
         QT_TRANSLATE_NOOP("Fig2DCore", "Forward to next view"),
         tb,
         false,
         {},
         [tb] { tb->forward(); },
         "figforward"},
        {"Pan",
         QT_TRANSLATE_NOOP("Fig2DCore", "Left button pans, Right button zooms"),
         tb,
         true,
         {},
         [tb] { tb->pan(); },
         "figpan"},
        {"Zoom",
         QT_TRANSLATE_NOOP("Fig2DCore", "Zoom to rectangl"),
         tb,
         true,
         {},
         [tb] { tb->zoom(); },
         "figzoom"},
        {"Subplots",
         QT_TRANSLATE_NOOP("Fig2DCore", "Configure subplot"),
         tb,
         false,
         {},
         [tb] { tb->configure_subplots(); },
         "figsp"}};
    rows.insert(rows.end(), std::make_move_iterator(own.begin()),
                std::make_move_iterator(own.end()));
    rows.push_back({"actionsave_figure",
                    QT_TRANSLATE_NOOP("Fig2DCore", "Figure Save"),
                    tb,
                    false,
                    {},
                    [tb] { tb->save_figure(); },
                    "save-file-option"});
    return rows;
}

void Fig2DCore::addtoolbaraction()
{
    FigToolbar *tb = toolbar;
    toolbaractions = toolbarRows(tb, {{"actionSetup",
                                       QT_TRANSLATE_NOOP("Fig2DCore", "Plot Setup"),
                                       tb,
                                       false,
                                       [this] { openParmSetDialog(); },
                                       {},
                                       "figset"}});
    toolbaractions.push_back({"actionautoscale",
                              QT_TRANSLATE_NOOP("Fig2DCore", "autoscale"),
                              tb,
                              false,
                              [this] { autoscale(); },
                              {},
                              "scale"});
    addActions(toolbaractions, true);
}

void Fig2DCore::addtreeaction()
{
    treeactions = {{"actionExpandAall",
                    QT_TRANSLATE_NOOP("Fig2DCore", "ExpandAall"),
                    treemenu,
                    false,
                    [this] { expandall(); },
                    {},
                    "expand"},
                   {"actionCollapseAll",
                    QT_TRANSLATE_NOOP("Fig2DCore", "CollapseAll"),
                    treemenu,
                    false,
                    [this] { collapseAll(); },
                    {},
                    "collapse"},
                   {"actiondeleteartist",
                    QT_TRANSLATE_NOOP("Fig2DCore", "delete artist"),
                    treemenu,
                    false,
                    [this] { clickdeleteartist(); },
                    {},
                    "delete"},
                   {"actiondeleteaxes",
                    QT_TRANSLATE_NOOP("Fig2DCore", "delete Axes"),
                    treemenu,
                    false,
                    [this] { clickdeleteaxes(); },
                    {},
                    "delete"},
                   {"actiontwinxaxis",
                    QT_TRANSLATE_NOOP("Fig2DCore", "Add twin Xaxis"),
                    treemenu,
                    false,
                    [this] { add_twinxaxis(); },
                    {},
                    "delete"},
                   {"actiontwinyaxis",
                    QT_TRANSLATE_NOOP("Fig2DCore", "Add twin Yaxis"),
                    treemenu,
                    false,
                    [this] { add_twinyaxis(); },
                    {},
                    "delete"}};
    addActions(treeactions, false);
}

void Fig2DCore::figcustomMenu()
{
    if (action("Pan")->isChecked() || action("Zoom")->isChecked())
        return;
    figmenu->exec(QCursor::pos());
}

void Fig2DCore::figtreecustomMenu()
{
    treemenu->exec(QCursor::pos());
}

void Fig2DCore::expandall()
{
    figtree->expandAll();
}

void Fig2DCore::collapseAll()
{
    figtree->collapseAll();
}

// ---- grid, axes and artists ----

void Fig2DCore::buildgridspec(int rows, int cols, bool build, std::optional<int> num,
                              plot::GridSpec::Params options)
{
    // One axes per selected column: a wide selection would lay out thousands. A grid the
    // plotter fills itself (a shared-x stack, a user layout) is counted by its longer side.
    if (rows > 0 && cols > 0)
        checkCount("grid",
                   !build ? size_t(std::max(rows, cols))
                   : num  ? size_t(std::max(*num, 0))
                          : size_t(rows) * size_t(cols),
                   "axes, one per selected column", kMostGroups, "axes");
    setupio->gs = fig->add_gridspec(rows, cols, std::move(options));
    if (build)
        buildaxs(rows, cols, num);
}

void Fig2DCore::buildaxs(int rows, int cols, std::optional<int> num)
{
    if (!setupio->gs)
        throw std::logic_error("buildaxs: the figure has no grid; call buildgridspec first");
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            plot::Axes *ax = fig->add_subplot(setupio->gs->cell(r, c));
            const Value gsi =
                ValueDict{{"row", Value::tuple({r, r})}, {"col", Value::tuple({c, c})}};
            addaxs(ax, "ax" + std::to_string(r * cols + c), {}, gsi);
            if (num && ++count >= *num)
                return;
        }
}

std::string Fig2DCore::addaxs(plot::Axes *ax, const std::string &obname,
                              std::optional<std::string> axtype, Value gsindexing)
{
    const std::string name = setupio->addaxs(ax, obname, std::move(axtype), std::move(gsindexing));
    treeInit(setupio->figobj);
    return name;
}

void Fig2DCore::addartist(const std::string &axobname, const std::string &objname,
                          std::shared_ptr<FigArtist> obj)
{
    const std::string name = setupio->addartist(axobname, objname, std::move(obj));
    // The new artist is the last of its axes: its row goes below the others. Rebuilding the
    // whole tree for each made a figure of many artists (a scatter of many labels) quadratic.
    AxesItems *shown = nullptr;
    for (auto &[root, items] : treeRoot)
        if (root == "Figure")
            for (auto &[axname, ai] : items.axes)
                if (axname == axobname)
                    shown = &ai;
    if (shown && shown->id) {
        QTreeWidgetItem *it = creatTreeChild(QString::fromStdString(name));
        shown->id->addChild(it);
        shown->artrist.emplace_back(name, it);
    } else {
        treeInit(setupio->figobj);
    }
    if (QTreeWidgetItem *item = mapobjtoitem(axobname, name)) {
        item->setSelected(true);
        figtree->setCurrentItem(item);
    }
}

void Fig2DCore::addartist(plot::Axes *ax, const std::string &objname,
                          std::shared_ptr<FigArtist> obj)
{
    addartist(axobnameOf(ax), objname, std::move(obj));
}

std::string Fig2DCore::axobnameOf(const plot::Axes *ax) const
{
    return setupio->axobnameOf(ax);
}

void Fig2DCore::clear()
{
    fig->clear();
    setupio->clear();
    treeInit(setupio->figobj);
    canvas->draw_idle();
}

void Fig2DCore::autoscale()
{
    // Axes already autoscaled keep the limits they hold: nothing a save writes changes.
    const Value before = setupio->parm.at("axesparm").deepCopy();
    for (auto &[name, a] : setupio->axs) {
        a.ax->set_autoscale_on(true);
        a.ax->autoscale_view();
        const auto [x0, x1] = a.ax->get_xlim();
        const auto [y0, y1] = a.ax->get_ylim();
        Value &rec = setupio->parm.at("axesparm").dict().at(name);
        if (!rec.isDict())
            continue;
        if (Value *xp = rec.dict().find("xaxisparm"); xp && xp->isDict())
            xp->dict().set("xlim", Value::tuple({x0, x1}));
        if (Value *yp = rec.dict().find("yaxisparm"); yp && yp->isDict())
            yp->dict().set("ylim", Value::tuple({y0, y1}));
    }
    if (setupio->parm.at("axesparm") == before)
        redrawUnchanged(canvas);
    else
        canvas->draw_idle();
}

// ---- twin axes, copy, paste and deletion ----

std::string Fig2DCore::selectedAxes() const
{
    const ValueDict rec = getcurrentTreeSelected();
    const auto root = entry(rec, "rootitem");
    if (!root)
        return {};
    if (*root == "Figure")
        return entry(rec, "childitem").value_or("");
    return *root;
}

void Fig2DCore::addTwin(const char *letter)
{
    std::string name;
    try {
        name = selectedAxes();
    } catch (const std::logic_error &) {
        return;
    }
    if (name.empty() || !setupio->axs.contains(name))
        return;
    if (setupio->axs.at(name).axtype != "default") {
        gui::asker().message(this, QMessageBox::Warning, trc("Error"),
                             trc("This type axes don't support twin axis!"), QMessageBox::Yes);
        return;
    }
    // The figure file twins ordinary axes only: a twin's twin could be drawn but not reopened.
    if (setupio->axs.at(name).twinedax) {
        gui::asker().message(this, QMessageBox::Warning, trc("Error"),
                             trc("A twin axis takes no twin axis of its own!"), QMessageBox::Yes);
        return;
    }
    if (setupio->axs.contains(name + "_twin" + letter)) {
        gui::asker().message(this, QMessageBox::Warning, trc("Waraing"),
                             std::string(letter) == "x"
                                 ? trc("It seems have already a twinx exist")
                                 : trc("It seems have already a twiny exist"),
                             QMessageBox::Yes);
        return;
    }
    const auto [ok, twin] = setupio->add_twinax(name, letter);
    if (!ok)
        return;
    treeInit(setupio->figobj);
    if (QTreeWidgetItem *item = mapobjtoitem(twin)) {
        item->setSelected(true);
        figtree->setCurrentItem(item);
    }
}

void Fig2DCore::add_twinxaxis()
{
    addTwin("x");
}

void Fig2DCore::add_twinyaxis()
{
    addTwin("y");
}

void Fig2DCore::copyartist(const ValueDict &item)
{
    const std::string axname = item.at("rootitem").text();
    config::copyobject().setCopyfunc(setupio->getartist(axname, item.at("childitem").text()),
                                     setupio->axs.at(axname).axtype);
}

void Fig2DCore::pasteartist(const ValueDict &aimax)
{
    const auto held = config::copyobject().copyfunc();
    // A drop without a drag from a figure tree has nothing to paste.
    if (!held)
        return;
    const auto root = entry(aimax, "rootitem");
    if (!root)
        return;
    const std::string target = *root == "Figure" ? entry(aimax, "childitem").value_or("") : *root;
    if (!setupio->axs.contains(target))
        return;
    const FigAxes &to = setupio->axs.at(target);
    if (to.axtype != config::copyobject().sourceAxtype()) {
        qCCritical(lcFigurecore, "can't paste artist to different ax type'");
        return;
    }
    std::shared_ptr<FigArtist> copy;
    try {
        copy = held->copy(std::nullopt, to.ax);
    } catch (const std::exception &e) {
        std::cerr << "Traceback (most recent call last):\n  paste of " << held->name << "\n"
                  << e.what() << std::endl;
        return;
    }
    if (copy) {
        addartist(target, copy->name, copy);
        setupio->updateaxlim(target);
    }
    config::copyobject().setCopyfunc(nullptr);
}

void Fig2DCore::clickdeleteartist()
{
    ValueDict rec;
    try {
        rec = getcurrentTreeSelected();
    } catch (const std::logic_error &) {
        return; // a childless top-level item names no artist
    }
    const auto root = entry(rec, "rootitem");
    const auto child = entry(rec, "childitem");
    if (!root || *root == "Figure" || !child)
        return;
    deleteartist(*root, *child);
}

void Fig2DCore::deleteartist(const std::string &axRef, const std::string &nameRef)
{
    // The names may be held by the artist being removed.
    const std::string axobname = axRef, objname = nameRef;
    if (!setupio->axs.contains(axobname) ||
        !setupio->figureArtists().at(axobname).contains(objname))
        return;
    setupio->deleteartist(axobname, objname);
    treeInit(setupio->figobj);
    expandall();
}

void Fig2DCore::clickdeleteaxes()
{
    std::string name;
    try {
        name = selectedAxes();
    } catch (const std::logic_error &) {
        return; // a childless top-level item names no axes
    }
    if (name.empty() || !setupio->axs.contains(name))
        return;
    try {
        setupio->deleteaxes(name);
    } catch (const std::invalid_argument &e) {
        qCWarning(lcFigurecore, "%s", e.what());
        return;
    }
    treeInit(setupio->figobj);
    expandall();
}

// ---- settings dialogs ----

void Fig2DCore::on_item_double_clicked()
{
    ValueDict rec;
    try {
        rec = getcurrentTreeSelected();
    } catch (const std::logic_error &) {
        return;
    }
    const auto root = entry(rec, "rootitem");
    const auto child = entry(rec, "childitem");
    if (!root)
        return;
    if (*root != "Figure" && child) {
        setupio->getartist(*root, *child)->setterwidget(this);
        return;
    }
    // An axes listing no artists stands directly below "Figure": its own settings open.
    const std::string axname = *root != "Figure" ? *root : child.value_or("");
    if (!axname.empty()) {
        setupio->updateaxlim(axname);
        const Value *stored = setupio->parm.at("axesparm").dict().find(axname);
        if (!stored || !stored->isDict())
            setupio->get_axparm(axname, true);
        const ValueDict &record = setupio->parm.at("axesparm").dict().at(axname).dict();
        // The host keeps its form's title; failures name the axes.
        auto *dlg = loaded(new AxesParmSetter(record, axname, this));
        const QString lead =
            QString::fromStdString(axname) + QStringLiteral(" ") + trc("Axes Setting");
        connect(dlg, &AxesParmSetter::parmSignal, this,
                [this, dlg, lead](const ValueDict &r, const std::string &name) {
                    if (!gui::guarded(dlg, lead, [&] { setupio->axsetter(r, name); }))
                        dlg->refuse();
                });
        axediter = dlg;
        axediter->show();
        return;
    }
    const Value &fp = setupio->parm.at("figprops");
    auto *dlg = loaded(new CanvasParmSetter(
        fp.isDict() && !fp.dict().empty() ? fp.dict() : setupio->getfigureparm(), setupio->isgrid(),
        this));
    connect(dlg, &CanvasParmSetter::parmSignal, this, [this, dlg](const ValueDict &r) {
        if (!gui::guarded(dlg, trc("Canvas Setting"), [&] { setupio->setFigprops(r); }))
            dlg->refuse();
    });
    canvasditer = dlg;
    canvasditer->show();
}

void Fig2DCore::openParmSetDialog()
{
    setupio->updateallaxlim();
    if (!parmsetdialog) {
        buildsetup();
    } else {
        parmsetdialog->rebuild();
    }
    parmsetdialog->show();
}

void Fig2DCore::buildsetup()
{
    parmsetdialog = new FigpropsEditer(this, setupio, setupio->isgrid());
    connect(parmsetdialog, &FigpropsEditer::parmSignal, this,
            [this, dlg = parmsetdialog](const ValueDict &parm) {
                if (!gui::guarded(dlg, dlg->windowTitle(), [&] { applyFigureOptions(parm); }))
                    dlg->refuse();
            });
}

void Fig2DCore::applyFigureOptions(const ValueDict &parm)
{
    setupio->applyFigureOptions(parm);
}

// ---- whole-figure clipboard and export ----

void Fig2DCore::copyallfigprops()
{
    config::glfigprops().clear();
    config::glfigprops().setSetupio(setupio);
}

void Fig2DCore::pasteallfigsetup()
{
    const auto source = config::glfigprops().setupio();
    if (!source) {
        gui::asker().message(this, QMessageBox::Information, trc("Paste Error"),
                             trc("Not parm have in copy."), QMessageBox::Yes);
        return;
    }
    setupio->pasteallparm(*source);
}

void Fig2DCore::pastefigsetup()
{
    const Value entryValue =
        config::glfigprops().get_value(tag.contains("figtype") ? figtype() : "");
    // A stored entry is a whole settings dictionary of this figure type.
    if (entryValue.isDict())
        setupio->parm = entryValue.dict();
    if (parmsetdialog) {
        setupio->updateallaxlim();
        parmsetdialog->rebuild();
    }
}

void Fig2DCore::copytoAi()
{
    // Written on a worker from the figure as it is now: a long line takes seconds.
    fig->execute_layout();
    copySvgInBackground(this, *fig);
}

void Fig2DCore::copyasbitmap()
{
    fig->execute_layout();
    // Drawn on a worker: at 600 dpi a long line takes seconds.
    copyImageInBackground(this, *fig, 600);
}

// ---- canvas editing ----

namespace {

// Where the canvas last drew a text or note, in widget pixels.
std::optional<QRectF> drawnBox(FigureCanvas &canvas, const plot::Artist *artist)
{
    for (int i = 0; i < canvas.plottableCount(); ++i)
        if (const auto *pl = qobject_cast<const plot::ArtistPlottable *>(canvas.plottable(i)))
            if (pl->artist() == artist && pl->members().size() <= 1)
                return pl->pickBox();
    return std::nullopt;
}

} // namespace

void Fig2DCore::onclick(const CanvasEvent &event)
{
    if (event.dblclick && event.button == 1 && !dragged) {
        addtextandnote(event);
    } else if (event.dblclick && event.button == 1 && dragged) {
        plot::Artist *a = dragged->artist;
        if (!a || a->kind() != plot::Artist::Kind::Text)
            return;
        const auto *t = static_cast<const plot::Text *>(a);
        // The box opens over the text: its left edge at the left of the drawn text, as far
        // above the pointer as the pointer is above the text's lower edge, whatever the
        // text's alignment and coordinates.
        double x0 = event.x, y0 = event.y;
        if (const std::optional<QRectF> drawn = drawnBox(*canvas, a))
            std::tie(x0, y0) = std::pair{drawn->left(), canvas->height() - drawn->bottom()};
        const QPoint p = QCursor::pos();
        auto *box = new gui::ORVTextBox(nullptr, nullptr, QString::fromStdString(t->text));
        textbox = box;
        box->move(int(p.x() - (event.x - x0)), int(p.y() - (event.y - y0)));
        box->show();
        const bool note = setupio->isNote(a);
        const std::string label = a->get_label();
        const std::string axname = dragged->axes && note ? axobnameOf(dragged->axes) : "";
        connect(box, &gui::ORVTextBox::finished, this,
                [this, note, label, axname](QObject *, const QString &text) {
                    guardedSlot("Edit text", [&] {
                        // The text may have been deleted while the box was open.
                        std::shared_ptr<FigArtist> w;
                        if (!note && setupio->text.contains(label))
                            w = setupio->text.at(label);
                        else if (note && setupio->axs.contains(axname) &&
                                 setupio->figureArtists().at(axname).contains(label))
                            w = setupio->getartist(axname, label);
                        if (w)
                            retext(*w, text.toStdString());
                        dragged.reset();
                        canvas->draw_idle();
                        textbox = nullptr;
                    });
                });
    } else if (!event.dblclick && event.button == 3) {
        figcustomMenu();
    }
}

void Fig2DCore::on_pick_event(const PickEvent &event)
{
    if (event.mouseevent.button != 1)
        return;
    plot::Artist *a = event.artist;
    if (event.legend || (a && (a->kind() == plot::Artist::Kind::Text || setupio->isRefLine(a) ||
                               setupio->isRefSpan(a))))
        dragged = Held{event.legend ? nullptr : a, event.axes, event.legend};
}

void Fig2DCore::on_move_event(const CanvasEvent &event)
{
    if (event.dblclick)
        return;
    current_axobname.reset();
    if (event.inaxes) {
        try {
            current_axobname = axobnameOf(event.inaxes);
        } catch (const std::exception &) {
            current_axobname.reset();
        }
    }
    if (!dragged || textbox)
        return;
    plot::Artist *a = dragged->artist;
    if (dragged->legend) {
        // The canvas moves a held legend itself; its place is stored when it is let go.
        redrawUnchanged(canvas);
        return;
    } else if (setupio->isFigureText(a)) {
        moveText(*setupio->text.at(a->get_label()), canvas->toFigureFraction(event.x, event.y));
    } else if (setupio->isNote(a)) {
        if (event.xdata && event.inaxes == dragged->axes)
            if (auto w = setupio->wrapperOf(a, dragged->axes))
                moveText(*w, canvas->toFigureFraction(event.x, event.y));
    } else if (setupio->isRefLine(a)) {
        updateinfline(event);
    } else if (setupio->isRefSpan(a)) {
        updateinfspan(event);
    }
    canvas->draw_idle();
}

void Fig2DCore::on_release_event(const CanvasEvent &)
{
    if (!dragged || textbox)
        return;
    // Texts and marks were stored as they moved; a legend's place is stored now, and one let
    // go where it was taken changes nothing.
    bool changed = false;
    if (dragged->legend) {
        const Value before = setupio->parm.at("axesparm").deepCopy();
        updatelegend();
        changed = !(setupio->parm.at("axesparm") == before);
    }
    dragged.reset();
    if (changed)
        canvas->draw_idle();
    else
        redrawUnchanged(canvas);
}

void Fig2DCore::on_key_event(const CanvasEvent &event)
{
    if (event.key == "delete" && dragged && !dragged->legend) {
        plot::Artist *a = dragged->artist;
        // Copies: deleting frees the plot artist that holds the label and the name.
        const std::string label = a ? a->get_label() : "", gid = a ? a->get_gid() : "";
        if (setupio->isFigureText(a)) {
            deletetext(label);
        } else if (setupio->isNote(a)) {
            deleteartist(axobnameOf(dragged->axes), label);
        } else if ((setupio->isRefLine(a) || setupio->isRefSpan(a)) && event.inaxes) {
            // Without an axes under the pointer nothing names the mark; it stays.
            deleteartist(axobnameOf(event.inaxes), gid);
        }
    }
    dragged.reset();
}

void Fig2DCore::addtextandnote(const CanvasEvent &event)
{
    const auto [fx, fy] = canvas->toFigureFraction(event.x, event.y);
    const ValueDict settings{{"model", Value()}, {"eventsite", Value::list({fx, fy})}};
    const std::optional<ValueDict> result = m_dialogs.text(settings, this);
    // Cancelled: nothing was added.
    if (!result)
        return;
    try {
        if (setupio->text.size() >= 101)
            throw std::runtime_error("every text name (text0 to text100) is in use");
        std::string name;
        do
            name = "text" + std::to_string(QRandomGenerator::global()->bounded(101));
        while (setupio->text.contains(name));
        if (result->contains("model") && result->at("model").isText() &&
            result->at("model").text() == "text") {
            setupio->text.set(name, makeFigText(name, fig.get(), *result));
        } else {
            if (!current_axobname)
                return;
            plot::Axes *ax = getaxobject(*current_axobname);
            // The note's label must follow the name the registry gives it.
            std::string final = name;
            const ArtistGroup &group = setupio->figureArtists().at(*current_axobname);
            while (group.contains(final))
                final = nextname(final);
            addartist(*current_axobname, final, makeNote(final, ax, *result));
        }
    } catch (const std::exception &e) {
        qCCritical(lcFigurecore, "%s", e.what());
        return;
    }
    canvas->draw_idle();
}

void Fig2DCore::updatetext(plot::Artist *artist, const std::string &newtext)
{
    if (artist && setupio->isFigureText(artist))
        retext(*setupio->text.at(artist->get_label()), newtext);
    else if (artist && setupio->isNote(artist) && dragged && dragged->axes)
        if (auto w = setupio->wrapperOf(artist, dragged->axes))
            retext(*w, newtext);
    dragged.reset();
    canvas->draw_idle();
    textbox = nullptr;
}

void Fig2DCore::deletetext(const std::string &labelRef)
{
    // The label may be the removed text's own.
    const std::string label = labelRef;
    setupio->text.at(label)->remove();
    setupio->text.erase(label);
    canvas->draw_idle();
}

void Fig2DCore::updatelegend()
{
    if (!dragged || !dragged->axes)
        return;
    const std::string axname = axobnameOf(dragged->axes);
    const plot::Legend *lg = dragged->axes->get_legend();
    Value loc = 0;
    if (lg && !dragged->axes->legendHandles().empty())
        loc = lg->dragOffset ? Value::tuple({lg->dragOffset->first, lg->dragOffset->second})
                             : Value(lg->loc);
    Value &rec = setupio->parm.at("axesparm").dict().at(axname);
    if (!rec.isDict())
        setupio->get_axparm(axname, true);
    Value &face = setupio->parm.at("axesparm").dict().at(axname).dict()["faceparm"];
    if (!face.isDict())
        face = ValueDict{};
    face.dict().set("lengedloc", loc);
}

void Fig2DCore::addinfline()
{
    addMark(true);
}

void Fig2DCore::addinfspan()
{
    addMark(false);
}

// A reference line or span on the current axes from its dialog, under the next number of
// its own name sequence that the axes does not use yet.
void Fig2DCore::addMark(bool line)
{
    if (!current_axobname)
        return;
    const std::optional<ValueDict> result = line ? m_dialogs.line(this) : m_dialogs.span(this);
    if (!result)
        return;
    NameGenerator &names = line ? nextline : nextspan;
    std::string name = names.next();
    const auto used = setupio->ax_artistlist(*current_axobname);
    while (std::find(used.begin(), used.end(), name) != used.end())
        name = names.next();
    plot::Axes *ax = getaxobject(*current_axobname);
    addartist(*current_axobname, name, makeMark(line, name, ax, *result));
    canvas->draw_idle();
}

void Fig2DCore::updateinfline(const CanvasEvent &event)
{
    if (!dragged || !event.inaxes || event.inaxes != dragged->axes || !event.xdata)
        return;
    auto w = setupio->getartist(axobnameOf(event.inaxes), dragged->artist->get_gid());
    moveLine(*w, canvas->toAxesFraction(event.inaxes, event.x, event.y),
             {*event.xdata, *event.ydata});
}

void Fig2DCore::updateinfspan(const CanvasEvent &event)
{
    if (!dragged || !event.inaxes || event.inaxes != dragged->axes || !event.xdata)
        return;
    auto w = setupio->getartist(axobnameOf(event.inaxes), dragged->artist->get_gid());
    moveSpan(*w, {*event.xdata, *event.ydata});
}

// ---- closing and the figure file ----

void Fig2DCore::closeEvent(QCloseEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Close figure"), [&] {
        if (!closewithoutconfirm &&
            gui::asker().message(this, QMessageBox::Information, trc("Close"),
                                 trc("Delete the current figure!"),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        // An export of the window stops where it is: nothing of it is written.
        cancelExports(this);
        // Its own figure file is being written, with the window waiting on its stack: it
        // closes once that has ended, without asking again.
        if (ownWaits > 0) {
            closewithoutconfirm = true;
            closeWhenIdle(this);
            event->ignore();
            return;
        }
        // The model (and with it the figure) may live on in the settings clipboard, so the
        // figure is released, not cleared.
        setupio.reset();
        emit closeSignal(info, windowTitle());
        event->accept();
    });
}

std::string Fig2DCore::exportorvfig(const std::string &fname)
{
    std::string path = fname;
    if (path.empty())
        path = gui::asker()
                   .saveFile(this, trc("Export ORV Figure"), windowTitle() + ".orvfig",
                             QStringLiteral("Orvane Figure File (*.orvfig)"))
                   .toStdString();
    if (path.empty())
        return {};
    // The figure is taken as it stands here; the file is written on a worker, the windows
    // answering meanwhile (a long line takes seconds).
    const std::string title = windowTitle().toStdString();
    const Value version = ValueDict{{"version", figversion}};
    const Writer write = storedFigure("/" + figfile::escapeName(title));
    struct Waiting {
        int &count;
        explicit Waiting(int &c) : count(c) { ++count; }
        ~Waiting() { --count; }
    } waiting(ownWaits);
    runBusy(this,
            QObject::tr("Saving the figure %1 ...")
                .arg(QFileInfo(QString::fromStdString(path)).fileName()),
            [&] {
                writeOrvfig(path, version, title,
                            [&write](h5::HDFStore &hf, h5::Group &group) { write(hf, group); });
            });
    return path;
}

namespace {

// The figure group's attribute with the layout the figure was drawn with when it was written.
const std::string kDrawnLayout = "drawnlayout";

} // namespace

OrvFigureWindow::Writer Fig2DCore::storedFigure(const std::string &figgroupPath)
{
    auto form = std::make_shared<StoredForm>(figgroupPath);
    StoredGroup figgroup = form->root();
    visualization::getsavefigIO(*form, figgroup, *setupio,
                                tag.contains("figtype") ? tag.at("figtype").text() : "",
                                Value(info));
    // The user's "figprops" are written as they stand; the margins as drawn go beside them,
    // so that the figure reopens as it was drawn (a drawing may set margins of its own, and a
    // draw lays the figure out). Readers that do not know them lay the figure out anew. A
    // figure never laid out is laid out once, as its first draw would.
    const plot::SubplotParams sp = settingsLayout();
    figgroup.setAttribute(kDrawnLayout, ValueDict{{"left", sp.left},
                                                  {"bottom", sp.bottom},
                                                  {"right", sp.right},
                                                  {"top", sp.top},
                                                  {"wspace", sp.wspace},
                                                  {"hspace", sp.hspace}});
    return formWriter(std::move(form));
}

namespace {

// Registers what the reader rebuilds through the window, so the tree follows.
class WindowHost : public FigureHost {
public:
    explicit WindowHost(Fig2DCore &w) : m_w(w) {}
    Figurestore &figstore() override { return *m_w.setupio; }
    std::string addartist(plot::Axes *ax, const std::string &name,
                          std::shared_ptr<FigArtist> artist) override
    {
        const std::string axname = m_w.axobnameOf(ax);
        m_w.addartist(axname, name, artist);
        return artist->name;
    }

private:
    Fig2DCore &m_w;
};

} // namespace

plot::SubplotParams Fig2DCore::settingsLayout()
{
    if (fig->get_layout_engine() != "none" && !fig->laidOutAutomatically())
        fig->execute_layout();
    const auto &axes = fig->get_axes();
    if (!m_settingsView || m_settingsView->size() != axes.size() ||
        fig->get_layout_engine() == "none")
        return fig->subplotpars();
    // A pan or zoom only looks: the margins its draws fitted to the view's tick labels are
    // not what the settings draw, and a save after it writes what the save before it did.
    const auto apply = [&](const std::vector<AxesView> &view) {
        for (size_t i = 0; i < axes.size(); ++i) {
            axes[i]->set_xlim(view[i].x.first, view[i].x.second);
            axes[i]->set_ylim(view[i].y.first, view[i].y.second);
            axes[i]->set_autoscalex_on(view[i].autoX);
            axes[i]->set_autoscaley_on(view[i].autoY);
        }
    };
    std::vector<AxesView> shown;
    for (const auto &ax : axes)
        shown.push_back(
            {ax->get_xlim(), ax->get_ylim(), ax->xaxis.autoscaleOn, ax->yaxis.autoscaleOn});
    apply(*m_settingsView);
    fig->execute_layout();
    const plot::SubplotParams settings = fig->subplotpars();
    apply(shown);
    fig->execute_layout();
    return settings;
}

void Fig2DCore::saveImage(const std::string &path, double dpi, bool transparent)
{
    plot::ExportOptions opt;
    opt.dpi = dpi;
    opt.transparent = transparent;
    fig->execute_layout();
    // Drawn on a worker from a copy of the figure, the windows answering meanwhile; the
    // window may go while it waits.
    const plot::ExportResult r = saveAndWait(this, fig->snapshot(), path, opt);
    if (r.cancelled)
        throw ExportCancelled(r.message);
    if (!r.success)
        throw std::runtime_error(r.message);
}

void Fig2DCore::restoreDrawnLayout(const h5::Group &figgroup)
{
    if (!figgroup.hasAttribute(kDrawnLayout))
        return;
    // The settings stay the file's "figprops"; only the drawing takes the saved layout.
    const Value drawn = figgroup.attribute(kDrawnLayout);
    const std::string where = figgroup.path() + ": \"" + kDrawnLayout + "\"";
    if (!drawn.isDict())
        throw figfile::FormatError("figure file: " + where + " is not a dictionary");
    auto num = [&](const char *key) {
        const Value *v = drawn.dict().find(key);
        if (!v || !v->isNumber() || !std::isfinite(v->toDouble()))
            throw figfile::FormatError("figure file: " + where + " holds no number \"" + key +
                                       "\"");
        return v->toDouble();
    };
    const double left = num("left"), bottom = num("bottom"), right = num("right"), top = num("top"),
                 wspace = num("wspace"), hspace = num("hspace");
    if (!(left < right && bottom < top))
        throw figfile::FormatError("figure file: " + where + " holds margins that cross");
    // Held as drawn: a new layout pass would not give the same picture to the last bit. The
    // automatic layout, switched on again, starts where the rebuilt figure's does.
    const plot::SubplotParams from = fig->layout_reference();
    fig->set_layout_engine("none");
    fig->subplots_adjust(left, bottom, right, top, wspace, hspace);
    fig->set_layout_reference(from);
}

void Fig2DCore::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    WindowHost host(*this);
    m_dropped = visualization::loadfig(hf, figgroup, host);
    // The drawn layout is derived from the figure: one that cannot be read is made anew.
    try {
        restoreDrawnLayout(figgroup);
    } catch (const std::exception &e) {
        qCWarning(lcFigurecore, "%s; the figure is laid out afresh", e.what());
    }
    treeInit(setupio->figobj);
    canvas->draw_idle();
}

ValueDict Fig2DCore::getfittingdata()
{
    return visualization::getfittingdata(*setupio);
}

} // namespace orvane::visualization
