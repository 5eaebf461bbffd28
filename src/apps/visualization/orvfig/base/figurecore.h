#pragma once

#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/value/value.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class FigCanvas;
class BaseForm;
} // namespace Ui

class QVBoxLayout;
class QScrollArea;

namespace orvane::h5 {
class HDFStore;
class Group;
} // namespace orvane::h5

namespace orvane::visualization {

class FigureCanvas;
class FigToolbar;
class FigpropsEditer;
class AxesParmSetter;
class CanvasParmSetter;
struct CanvasEvent;
struct PickEvent;

// Endless numbered names: stem1, stem2, ... (never repeated by one generator).
class NameGenerator {
public:
    explicit NameGenerator(std::string stem) : m_stem(std::move(stem)) {}
    std::string next() { return m_stem + std::to_string(++m_n); }

private:
    std::string m_stem;
    int m_n = 0;
};
NameGenerator geneItemname(const std::string &item = "vline");

// The leaves of a nested value, depth first: lists and tuples are walked, a dictionary gives
// its keys, texts and bytes are leaves (a top-level text gives its characters).
ValueList flatten(const Value &items);

// The figure object tree: "Figure", its axes, each axes' artists. Dragging an artist item
// onto an axes of this or another figure tree copies the artist there.
class myTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit myTreeWidget(QWidget *parent);
    // {"rootitem", "childitem"} of the current item (texts or none).
    ValueDict getcurrentTreeSelected() const;

signals:
    void startcopyrtist(const orvane::ValueDict &item);
    void stopcopyrtist(const orvane::ValueDict &item);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // The steps of a drag, callable without a drag session (tests).
    bool beginDrag(QString *text);
    void highlight(QTreeWidgetItem *item);
    void drop(QObject *source, const QString &text);
};

// The window shell: the canvas form with the object tree in its left column, or the base
// form, one borderless column without a tree (the statistical figures).
class FigWidget : public QWidget {
    Q_OBJECT
public:
    enum class Form { Canvas, Base };
    explicit FigWidget(QWidget *parent = nullptr, Form form = Form::Canvas);
    ~FigWidget() override;

    QTreeWidgetItem *creatTreeRoot(const QString &rootname);
    QTreeWidgetItem *creatTreeChild(const QString &nodename);
    // Rebuilds the tree from the figure registry ({"Figure": axes -> artists}).
    void treeInit(const Registry<AxesArtists> &figobj);
    QTreeWidgetItem *mapobjtoitem(const std::optional<std::string> &ax = {},
                                  const std::optional<std::string> &artist = {}) const;
    ValueDict getcurrentTreeSelected() const;
    // The leaves of a nested value in order (see flatten); needs no window.
    static ValueList pylangs_flatten(const Value &a) { return flatten(a); }

    // The form the window is built on; the other is null.
    std::unique_ptr<Ui::FigCanvas> ui;
    std::unique_ptr<Ui::BaseForm> baseui;
    // In either form: the column the tool bar goes into and the scroll area of the canvas.
    QVBoxLayout *barColumn = nullptr;
    QScrollArea *canvasArea = nullptr;
    myTreeWidget *figtree = nullptr;
    struct AxesItems {
        QTreeWidgetItem *id = nullptr;
        std::vector<std::pair<std::string, QTreeWidgetItem *>> artrist;
    };
    struct RootItems {
        QTreeWidgetItem *id = nullptr;
        std::vector<std::pair<std::string, AxesItems>> axes;
    };
    std::vector<std::pair<std::string, RootItems>> treeRoot;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
};

// The editable figure window: tool bar, object tree and canvas, the figure's settings model
// (`setupio`), mouse and key editing of texts, notes, legends, reference lines and spans,
// settings dialogs, artist and settings clipboards, clipboard export and the figure file.
// Every chart type derives from it; the project holds it as a figure item through
// OrvFigureWindow. GUI thread only.
class Fig2DCore : public FigWidget, public OrvFigureWindow {
    Q_OBJECT
public:
    static constexpr const char *widgettype = "figure";
    static constexpr const char *figobjtype = "2D";
    static constexpr const char *figbackend = "mpl";

    // The dialogs of texts and reference marks: the dialog's dictionary on OK, nothing
    // otherwise.
    using TextDialog = std::function<std::optional<ValueDict>(const ValueDict &, QWidget *)>;
    using MarkDialog = std::function<std::optional<ValueDict>(QWidget *)>;
    // What the window asks through dialogs of its own: an empty member is the real dialog.
    // Each window keeps the ones it was built with (tests give every window its own).
    struct Dialogs {
        TextDialog text;
        MarkDialog line;
        MarkDialog span;
        // An artist's settings dialog (opens and returns at once with it) and embeddable panel.
        std::function<QPointer<QWidget>(FigArtist &, QWidget *parent)> artistSettings;
        std::function<QPointer<QWidget>(FigArtist &, QWidget *parent)> artistPanel;
    };

    explicit Fig2DCore(QWidget *parent = nullptr, Dialogs dialogs = {}, Form form = Form::Canvas);
    ~Fig2DCore() override;

    // Window protocol. Throw std::out_of_range naming the key when it is absent.
    std::string rootitem() const;
    std::string childitem() const;
    std::string itemname() const;
    void setItemname(const std::string &newname) override;
    std::string figtype() const override;

    // Settings.
    ValueDict &parm() { return setupio->parm; }
    void setParm(const ValueDict &parms) { setupio->parm = parms; }
    ValueDict getfigprops();
    ValueDict getaxparm(const std::string &axobname, bool face = true, bool xaxis = true,
                        bool yaxis = true);
    void addparm(const std::string &level, const ValueDict &parmitem);
    plot::Axes *getaxobject(const std::string &name) const;
    static void defautrcparm();
    void reset();
    QByteArray pickleparm() const;

    // Grid, axes and artists.
    void creatfig(std::pair<double, double> figsize);
    // Gives the figure a new size (width, height in centimetres) and the canvas with it.
    void setFigsize(std::pair<double, double> cm);
    void buildgridspec(int rows = 1, int cols = 1, bool build = false, std::optional<int> num = {},
                       plot::GridSpec::Params options = {});
    void buildaxs(int rows = 1, int cols = 1, std::optional<int> num = {});
    const Registry<FigAxes> &axs() const { return setupio->axs; }
    // Registers an axes under `obname` (made unique); returns the final name.
    std::string addaxs(plot::Axes *ax, const std::string &obname,
                       std::optional<std::string> axtype = {}, Value gsindexing = {});
    void addartist(plot::Axes *ax, const std::string &objname, std::shared_ptr<FigArtist> obj);
    void addartist(const std::string &axobname, const std::string &objname,
                   std::shared_ptr<FigArtist> obj);
    void clear();
    void autoscale();
    std::string axobnameOf(const plot::Axes *ax) const;

    // Tree actions, copy, paste and deletion.
    void add_twinxaxis();
    void add_twinyaxis();
    void copyartist(const ValueDict &item);
    void pasteartist(const ValueDict &aimax);
    void clickdeleteartist();
    void clickdeleteaxes();
    void deleteartist(const std::string &axobname, const std::string &objname);
    void expandall();
    void collapseAll();

    // Settings dialogs.
    void on_item_double_clicked();
    // Applies what "Figure Options" sends: the canvas, each changed axes entry and each
    // changed artist record.
    void applyFigureOptions(const ValueDict &parm);
    void openParmSetDialog();
    void buildsetup();

    // Whole-figure clipboard and export.
    void copyallfigprops();
    void pasteallfigsetup();
    void pastefigsetup();
    void copytoAi();
    void copyasbitmap();

    // Canvas editing.
    void onclick(const CanvasEvent &event);
    void on_pick_event(const PickEvent &event);
    void on_move_event(const CanvasEvent &event);
    void on_release_event(const CanvasEvent &event);
    void on_key_event(const CanvasEvent &event);
    void addtextandnote(const CanvasEvent &event);
    void updatetext(plot::Artist *artist, const std::string &newtext);
    void deletetext(const std::string &label);
    void updatelegend();
    void addinfline();
    void addinfspan();
    void updateinfline(const CanvasEvent &event);
    void updateinfspan(const CanvasEvent &event);
    void figcustomMenu();
    void figtreecustomMenu();

    // Closing and the figure file.
    std::string exportorvfig(const std::string &fname = {}) override;
    Writer storedFigure(const std::string &figgroupPath) override;
    // Writes the drawing as an image (type from the extension); throws naming the file.
    void saveImage(const std::string &path, double dpi, bool transparent) override;
    virtual void loadfig(h5::HDFStore &hf, const h5::Group &figgroup);
    // What the last loadfig left out of the stored figure, one line per part.
    const std::vector<std::string> &droppedParts() const { return m_dropped; }
    ValueDict getfittingdata();

    // The picked text of a press: for tests of the in-place editor.
    gui::ORVTextBox *textboxWidget() const { return textbox; }

    // Attributes the other parts of the window rely on.
    std::string figversion;
    std::string style;
    QString skinstyle;
    ValueDict tag{{"widgettype", "figure"}};
    ValueDict info;
    QPointer<FigpropsEditer> parmsetdialog;
    bool closewithoutconfirm = false;
    // Waits for this window's own figure file: a close meanwhile waits for them.
    int ownWaits = 0;
    std::shared_ptr<plot::Figure> fig;
    FigureCanvas *canvas = nullptr;
    FigToolbar *toolbar = nullptr;
    int cid = 0;
    QMenu *figmenu = nullptr;
    std::vector<std::pair<QString, QAction *>> actioncontainer;
    std::shared_ptr<Figurestore> setupio;
    // The held artist and its axes (null for a figure text).
    struct Held {
        plot::Artist *artist = nullptr;
        plot::Axes *axes = nullptr;
        bool legend = false;
    };
    std::optional<Held> dragged;
    QPointer<AxesParmSetter> axediter;
    QPointer<CanvasParmSetter> canvasditer;
    std::optional<std::string> current_axobname;
    NameGenerator nextline{"infline"};
    NameGenerator nextspan{"infspan"};
    QPointer<gui::ORVTextBox> textbox;
    QMenu *treemenu = nullptr;
    QAction *action(const QString &objectName) const;
    // A row of an action table: object name (and key in actioncontainer), caption (context
    // "Fig2DCore"), container (none: added nowhere), checkable, the window's operation, the
    // tool bar's operation (taken first when set) and icon name.
    struct ActionRow {
        const char *objectName;
        const char *caption;
        QWidget *container;
        bool checkable;
        std::function<void()> windowSlot;
        std::function<void()> toolbarSlot;
        const char *icon;
    };
    // The tables of the tool bar and of the tree menu, kept as they were built.
    std::vector<ActionRow> toolbaractions;
    std::vector<ActionRow> treeactions;

signals:
    void closeSignal(const orvane::ValueDict &info, const QString &title);
    // What a save writes changed: settings applied, artists added, pasted, moved or deleted,
    // texts, layout, a legend's place, limits autoscale stored (never a pan or zoom alone).
    void edited();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Reports the changes of `canvas` (each drawn through a redraw request) as edited().
    void watchCanvas();
    // Turns rows into actions of this window, in row order; `toolbar`: also enters each in
    // the tool bar's own table.
    void addActions(const std::vector<ActionRow> &rows, bool toolbar);
    // The tool-bar rows every figure window shares, each run by `tb`: the view rows, then
    // the window's `own` rows, then "Figure Save". The window appends the rest.
    static std::vector<ActionRow> toolbarRows(FigToolbar *tb, std::vector<ActionRow> own = {});
    // The figure menu's copy rows, which every figure window starts with.
    std::vector<ActionRow> copyMenuRows();

private:
    void addfigction();
    void addtoolbaraction();
    void addtreeaction();
    std::string selectedAxes() const;
    void addTwin(const char *letter);
    void addMark(bool line);
    void guardedSlot(const char *what, const std::function<void()> &body);
    // Gives the drawing the layout a figure group was written with, when it holds one.
    void restoreDrawnLayout(const h5::Group &figgroup);
    // The margins the settings lay the figure out with, also while a pan or zoom shows
    // another view.
    plot::SubplotParams settingsLayout();
    Dialogs m_dialogs;
    // Each axes' limits and autoscaling as the settings last drew them, taken when a pan,
    // zoom or view history first moved away from them; none while the settings' view shows.
    struct AxesView {
        std::pair<double, double> x, y;
        bool autoX = true, autoY = true;
    };
    std::optional<std::vector<AxesView>> m_settingsView;
    std::vector<std::string> m_dropped;
};

} // namespace orvane::visualization
