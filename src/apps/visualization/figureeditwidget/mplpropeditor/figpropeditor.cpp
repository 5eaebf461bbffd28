#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_parmtableform.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace orvane::visualization {

namespace {

using axesstyler::AxesEdit;

const QString kTitle = QStringLiteral("Figure Options");

// `into` with the top-level entries of `parts`, each replaced whole: a sibling's title, axis
// labels and legend label come with the part that holds them.
ValueDict merged(const ValueDict &into, const ValueDict &parts)
{
    ValueDict out = Value(into).deepCopy().dict();
    for (const auto &[k, v] : parts)
        out.set(k, Value(v).deepCopy());
    return out;
}

bool is3d(const ValueDict &axesEntry)
{
    const Value *type = axesEntry.find("type");
    return type && type->isText() && type->text() == "3d";
}

} // namespace

FigpropsEditer::FigpropsEditer(QWidget *parent, std::shared_ptr<Figurestore> store, bool isgrid)
    : QDialog(parent), ui(std::make_unique<Ui::figpropeditor>()), m_store(std::move(store)),
      m_isgrid(isgrid)
{
    ui->setupUi(this);
    gui::setTitleCaption(this, "Fig2DCore", "Figure Options");
    setWindowModality(Qt::WindowModal);
    ui->treeWidget->setLineWidth(1);
    // The second column keeps each node's kind, unseen.
    ui->treeWidget->setColumnCount(1);
    // Pages change through the tree alone.
    ui->tabWidget->tabBar()->hide();
    gui::connectGuarded(ui->treeWidget, &QTreeWidget::currentItemChanged, this, kTitle,
                        [this] { updateItemView(); });
    gui::connectGuarded(ui->bt_ok, &QPushButton::clicked, this, kTitle, [this] { accept(); });
    gui::connectGuarded(ui->bt_apply, &QPushButton::clicked, this, kTitle, [this] { apply(); });
    gui::connectGuarded(ui->bt_cancel, &QPushButton::clicked, this, kTitle, [this] { reject(); });
    installEventFilter(this);
    buildui();
}

FigpropsEditer::~FigpropsEditer() = default;

bool FigpropsEditer::eventFilter(QObject *obj, QEvent *event)
{
    bool consumed = false;
    gui::guarded(this, kTitle, [&] {
        if (obj == this && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            consumed = key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_Enter;
        }
    });
    return consumed || QDialog::eventFilter(obj, event);
}

FigpropsEditer::Node *FigpropsEditer::find(const std::string &key)
{
    for (Node &n : m_nodes)
        if (n.key == key)
            return &n;
    return nullptr;
}

const FigpropsEditer::Node *FigpropsEditer::find(const std::string &key) const
{
    return const_cast<FigpropsEditer *>(this)->find(key);
}

QWidget *FigpropsEditer::page(const std::string &key) const
{
    const Node *n = find(key);
    return n ? n->page : nullptr;
}

const ValueDict &FigpropsEditer::parm() const
{
    return m_store->parm;
}

ColorLayout *FigpropsEditer::figfc() const
{
    const auto *c = qobject_cast<const CanvasParmEditer *>(m_nodes.front().page);
    return c ? c->figfc : nullptr;
}

std::vector<std::pair<std::string, AxesEdit *>> FigpropsEditer::axEditer() const
{
    std::vector<std::pair<std::string, AxesEdit *>> out;
    for (const Node &n : m_nodes)
        if (auto *e = qobject_cast<AxesEdit *>(n.page); e && n.kind == Kind::Axes)
            out.emplace_back(n.key, e);
    return out;
}

std::vector<std::pair<std::string, SettingPanel *>> FigpropsEditer::artristEditer() const
{
    std::vector<std::pair<std::string, SettingPanel *>> out;
    for (const Node &n : m_nodes)
        if (auto *p = qobject_cast<SettingPanel *>(n.page); p && n.kind == Kind::Artist)
            out.emplace_back(n.key, p);
    return out;
}

std::vector<std::pair<std::string, QScrollArea *>> FigpropsEditer::artristqsa() const
{
    std::vector<std::pair<std::string, QScrollArea *>> out;
    for (const auto &[key, panel] : artristEditer())
        out.emplace_back(key, ui->scrollArea);
    return out;
}

ValueDict FigpropsEditer::treedict() const
{
    ValueDict axes;
    for (const Node &n : m_nodes) {
        if (n.kind == Kind::Axes) {
            axes.set(n.key, ValueDict{});
        } else if (n.kind == Kind::Artist) {
            ValueDict artists = axes.at(n.axname).dict();
            artists.set(n.key.substr(n.axname.size() + 1), n.artisttype);
            axes.set(n.axname, std::move(artists));
        }
    }
    return ValueDict{{"Figure", std::move(axes)}};
}

std::vector<FigpropsEditer::Node> FigpropsEditer::collectNodes() const
{
    std::vector<Node> nodes;
    const Value &fp = m_store->parm.at("figprops");
    nodes.push_back({Kind::Canvas,
                     "Figure",
                     {},
                     {},
                     fp.isDict() && !fp.dict().empty() ? fp.dict() : m_store->getfigureparm()});
    const ValueDict &axesparm = m_store->parm.at("axesparm").dict();
    for (const auto &[axname, entry] : axesparm) {
        nodes.push_back({Kind::Axes,
                         axname,
                         {},
                         {},
                         entry.isDict() ? entry.dict() : m_store->get_axparm(axname, true)});
        const auto &groups = m_store->figureArtists();
        if (!groups.contains(axname))
            continue;
        for (const auto &[artname, w] : groups.at(axname)) {
            const PanelKind *kind = findPanelKind(w->artisttype());
            // Kinds without a panel, or whose panel needs a host of its own, get no page.
            if (!kind || kind->needsHost)
                continue;
            const Value pp = w->plotparm();
            nodes.push_back({Kind::Artist, axname + "/" + artname, kind->kind, axname,
                             pp.isDict() ? pp.dict() : ValueDict{}});
        }
    }
    return nodes;
}

void FigpropsEditer::buildui()
{
    m_nodes = collectNodes();
    writcanvassetting(m_nodes.front().stored);
    buildtreemodel();
    updateItemView();
}

void FigpropsEditer::rebuild()
{
    // Settings first, so that a figure that cannot be read leaves the dialog as it was.
    std::vector<Node> nodes = collectNodes();
    // Built pages of nodes that remain are reloaded from the current settings.
    for (Node &n : nodes)
        if (Node *old = find(n.key); old && old->page && old->artisttype == n.artisttype) {
            n.page = std::exchange(old->page, nullptr);
        }
    for (Node &old : m_nodes)
        delete old.page;
    m_nodes = std::move(nodes);

    buildtreemodel();
    for (Node &n : m_nodes)
        if (n.page && n.kind != Kind::Axes)
            load(n);
    updateaxesparm();
    // Every rebuild ends on the figure, its canvas page shown.
    updateItemView();
}

void FigpropsEditer::buildtreemodel()
{
    QSignalBlocker block(ui->treeWidget);
    ui->treeWidget->clear();
    // The figure is the root; each axes hangs under it and each artist under its axes.
    QTreeWidgetItem *root = nullptr;
    QTreeWidgetItem *axesItem = nullptr;
    for (Node &n : m_nodes) {
        const QString text = QString::fromStdString(
            n.kind == Kind::Artist ? n.key.substr(n.axname.size() + 1) : n.key);
        const QString type = n.kind == Kind::Canvas ? QStringLiteral("Canvas")
                             : n.kind == Kind::Axes ? QStringLiteral("axes")
                                                    : QString::fromStdString(n.artisttype);
        QTreeWidgetItem *parent = n.kind == Kind::Artist ? axesItem
                                  : n.kind == Kind::Axes ? root
                                                         : nullptr;
        n.item = parent ? new QTreeWidgetItem(parent, {text, type})
                        : new QTreeWidgetItem(ui->treeWidget, {text, type});
        n.item->setData(0, Qt::UserRole, QString::fromStdString(n.key));
        if (n.kind == Kind::Canvas)
            root = n.item;
        if (n.kind == Kind::Axes)
            axesItem = n.item;
    }
    ui->treeWidget->expandAll();
    ui->treeWidget->setCurrentItem(root);
}

void FigpropsEditer::buildartrist()
{
    for (Node &n : m_nodes)
        if (n.kind == Kind::Artist && !n.page)
            build(n);
}

void FigpropsEditer::updateItemView()
{
    if (QTreeWidgetItem *item = ui->treeWidget->currentItem())
        showNode(item->data(0, Qt::UserRole).toString().toStdString());
}

void FigpropsEditer::updateaxesparm()
{
    const ValueDict &axesparm = m_store->parm.at("axesparm").dict();
    for (Node &n : m_nodes) {
        if (n.kind != Kind::Axes || !n.page)
            continue;
        // An axes gone from the settings keeps its page as it is.
        if (const Value *entry = axesparm.find(n.key); entry && entry->isDict())
            n.stored = entry->dict();
        else if (!entry)
            continue;
        load(n);
    }
}

void FigpropsEditer::writcanvassetting(const ValueDict &figsetting)
{
    Node &n = m_nodes.front();
    // A fresh form, loaded before it replaces the shown one: a canvas that does not load
    // leaves the page as it was.
    auto fresh = std::make_unique<CanvasParmEditer>(figsetting, m_isgrid, nullptr,
                                                    CanvasParmEditer::Page::FigureOptions);
    fresh->writesetting();
    if (QWidget *old = n.page) {
        if (QWidget *holder = old->parentWidget(); holder && holder->layout()) {
            fresh->setParent(holder);
            delete holder->layout()->replaceWidget(old, fresh.get());
            fresh->setVisible(old->isVisible());
        } else {
            fresh->setParent(this);
            fresh->hide();
        }
        delete old;
    } else {
        fresh->setParent(this);
        fresh->hide();
    }
    n.page = fresh.release();
    n.stored = figsetting;
}

void FigpropsEditer::build(Node &n)
{
    switch (n.kind) {
    case Kind::Canvas:
        // writcanvassetting() builds the canvas form: it loads only into a fresh one.
        break;
    case Kind::Axes: {
        auto *e = new AxesEdit(n.stored, QString::fromStdString(n.key));
        gui::connectGuarded(e, &AxesEdit::applyall, this, kTitle,
                            [this](const QString &from, const ValueDict &parts) {
                                applyallaxsetting(from.toStdString(), parts);
                            });
        n.page = e;
        break;
    }
    case Kind::Artist: {
        SettingPanel *p = panelKind(n.artisttype).make(n.stored, nullptr);
        p->setObjectName(QString::fromStdString(n.key));
        gui::connectGuarded(p, &SettingPanel::applyall, this, kTitle,
                            [this](const QString &from, const ValueDict &parts) {
                                applyallartrist(from.toStdString(), parts);
                            });
        n.page = p;
        break;
    }
    }
    // Owned by the dialog until shown, hidden: a page built ahead (buildartrist) would
    // otherwise be a window of its own.
    if (n.page && !n.page->parentWidget()) {
        n.page->setParent(this);
        n.page->hide();
    }
    try {
        load(n);
    } catch (...) {
        delete std::exchange(n.page, nullptr);
        throw;
    }
}

void FigpropsEditer::load(Node &n)
{
    if (n.kind == Kind::Canvas) {
        writcanvassetting(n.stored);
        return;
    }
    if (auto *e = qobject_cast<AxesEdit *>(n.page)) {
        // A copy sharing nothing: the figure's own settings change in place later.
        e->axesprefs = Value(n.stored).deepCopy().dict();
        e->writesetting();
    } else if (auto *p = qobject_cast<SettingPanel *>(n.page)) {
        p->settingparm = n.stored;
        p->writesetting();
    }
}

ValueDict FigpropsEditer::read(const Node &n) const
{
    if (!n.page)
        return n.stored;
    try {
        if (auto *e = qobject_cast<AxesEdit *>(n.page)) {
            // The editor reads its parts only; the entry keeps the rest ("type", "twinedax").
            ValueDict out = n.stored;
            // Keys of a part the editor does not read keep their stored values.
            for (const auto &[k, v] : e->readsetting()) {
                const Value *was = n.stored.find(k);
                if (!v.isDict() || !was || !was->isDict()) {
                    out.set(k, v);
                    continue;
                }
                ValueDict part = was->dict();
                for (const auto &[k2, v2] : v.dict())
                    part.set(k2, v2);
                out.set(k, Value(std::move(part)));
            }
            return out;
        }
        if (auto *c = qobject_cast<CanvasParmEditer *>(n.page))
            return c->readForFigure();
        return static_cast<SettingPanel *>(n.page)->readsetting();
    } catch (const std::exception &e) {
        throw std::invalid_argument(n.key + ": " + e.what());
    }
}

void FigpropsEditer::showNode(const std::string &key)
{
    Node *n = find(key);
    if (!n)
        throw std::out_of_range("Figure Options has no page \"" + key + "\"");
    if (!n->page)
        build(*n);
    // "Figure_Canvas", "axes_ax0", "Line2d_line1": the node's kind and its name.
    const std::string name = n->kind == Kind::Artist ? key.substr(n->axname.size() + 1) : key;
    ui->label_4->setText(QString::fromStdString(n->kind == Kind::Canvas ? name + "_Canvas"
                                                : n->kind == Kind::Axes
                                                    ? "axes_" + name
                                                    : n->artisttype + "_" + name));
    // One page at a time in the stack: the selected node's.
    QWidget *contents = ui->scrollAreaWidgetContents;
    if (!contents->layout())
        new QVBoxLayout(contents);
    for (const Node &other : m_nodes)
        if (other.page && other.page != n->page) {
            contents->layout()->removeWidget(other.page);
            other.page->hide();
            // Kept, hidden, by the dialog: a page without a parent would outlive it.
            other.page->setParent(this);
            other.page->hide();
        }
    if (n->page->parentWidget() != contents) {
        n->page->setParent(contents);
        contents->layout()->addWidget(n->page);
    }
    n->page->show();
    gui::setTabCaption(ui->tabWidget, ui->tabWidget->widget(0), "figpropeditor",
                       n->kind == Kind::Canvas ? "Canvas"
                       : n->kind == Kind::Axes ? "Axes"
                                               : "Artist");
}

void FigpropsEditer::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    gui::guarded(this, kTitle, [&] {
        // The form's pass would show the kinds' column again and put its placeholder over
        // the page's header.
        const QString header = ui->label_4->text();
        gui::retranslateForm(*ui, this);
        ui->treeWidget->setColumnCount(1);
        ui->label_4->setText(header);
        gui::retranslateCaptions(this);
    });
}

void FigpropsEditer::applyallaxsetting(const std::string &axname, const ValueDict &parts)
{
    receiveAll(Kind::Axes, axname, parts);
}

void FigpropsEditer::applyallartrist(const std::string &name, const ValueDict &parts)
{
    receiveAll(Kind::Artist, name, parts);
}

void FigpropsEditer::receiveAll(Kind kind, const std::string &from, const ValueDict &parts)
{
    const Node *sender = find(from);
    // An axes and an artist never share a key ("axes/artist"); a sender of the other kind is
    // none of ours.
    if (!sender || sender->kind != kind)
        return;
    const std::string artisttype = sender->artisttype;
    for (Node &n : m_nodes) {
        if (n.key == from || n.kind != kind)
            continue;
        // By artist kind, not panel class: a 2-D line's settings do not reach a 3-D line.
        if (kind == Kind::Artist && n.artisttype != artisttype)
            continue;
        ValueDict arrived = parts;
        const ValueDict own = read(n);
        if (kind == Kind::Axes) {
            // An axes takes only the parts it has: a 2-D axes no z axis from a 3-D one, a
            // twin not the frame or the axis it shares.
            for (const std::string &part : parts.keys())
                if (const Value *mine = n.stored.find(part); !mine || mine->isNone())
                    arrived.erase(part);
            // Between a 3-D axes and a flat one the tick sides mean different things (every
            // axis of a 3-D box is a horizontal one): each keeps its own.
            if (is3d(sender->stored) != is3d(n.stored))
                for (const char letter : {'x', 'y', 'z'}) {
                    const std::string part = std::string(1, letter) + "axisparm";
                    const std::string key = std::string(1, letter) + "axisPos";
                    const Value *theirs = arrived.find(part);
                    const Value *mine = own.find(part);
                    if (!theirs || !theirs->isDict() || !mine || !mine->isDict() ||
                        !mine->dict().contains(key))
                        continue;
                    ValueDict p = theirs->dict();
                    p.set(key, mine->dict().at(key));
                    arrived.set(part, Value(std::move(p)));
                }
        }
        // A built page keeps its unsaved edits in the parts that did not arrive.
        n.stored = merged(own, arrived);
        if (n.page)
            load(n);
    }
}

ValueDict FigpropsEditer::readfigsetting() const
{
    return read(m_nodes.front());
}

ValueDict FigpropsEditer::readaxesprefs() const
{
    ValueDict out;
    for (const Node &n : m_nodes)
        if (n.kind == Kind::Axes)
            out.set(n.key, read(n));
    return out;
}

ValueDict FigpropsEditer::readartristparm() const
{
    ValueDict out;
    for (const Node &n : m_nodes)
        if (n.kind == Kind::Artist)
            out.set(n.key, read(n));
    return out;
}

ValueDict FigpropsEditer::readallparm() const
{
    // The canvas first, then every axes, then every artist.
    ValueDict out = Value(m_store->parm).deepCopy().dict();
    out.set("figprops", readfigsetting());
    ValueDict axesparm = out.at("axesparm").dict();
    for (const auto &[axname, entry] : readaxesprefs())
        axesparm.set(axname, entry);
    const ValueDict parms = readartristparm();
    ValueDict artists;
    for (const Node &n : m_nodes)
        if (n.kind == Kind::Artist)
            artists.set(n.key, ValueDict{{"artristtype", n.artisttype},
                                         {"axname", n.axname},
                                         {"parm", parms.at(n.key)}});
    out.set("axesparm", std::move(axesparm));
    out.set("artristparm", std::move(artists));
    return out;
}

bool FigpropsEditer::send(bool ok)
{
    const ValueDict parm = readallparm();
    m_refused = false;
    emit parmSignal(parm, ok);
    return !m_refused;
}

void FigpropsEditer::accept()
{
    bool sent = false;
    gui::guarded(this, kTitle, [&] { sent = send(true); });
    if (sent)
        QDialog::accept();
}

void FigpropsEditer::apply()
{
    gui::guarded(this, kTitle, [&] { send(false); });
}

} // namespace orvane::visualization
