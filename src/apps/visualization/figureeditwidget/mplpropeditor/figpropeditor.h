#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QScrollArea;
class QTreeWidgetItem;
class QWidget;

namespace Ui {
class figpropeditor;
}

namespace orvane::visualization {

namespace axesstyler {
class AxesEdit;
}
class ColorLayout;
class Figurestore;
class SettingPanel;

// "Figure Options": the canvas, every axes and every artist of one figure in a tree beside the
// page of the selected node. Pages are built on their first selection; a page never shown
// reads back its stored settings unchanged. OK and Apply emit the whole edited settings; the
// dialog never touches the figure itself. OK and Cancel hide it; rebuild() reloads it.
class FigpropsEditer : public QDialog {
    Q_OBJECT
public:
    FigpropsEditer(QWidget *parent, std::shared_ptr<Figurestore> store, bool isgrid);
    ~FigpropsEditer() override;

    // Reloads the tree and every built page from the figure's current settings.
    void rebuild();
    // {"figprops", "axesparm": name -> entry, "artristparm": "axes/artist" -> record}; throws
    // std::invalid_argument naming the page whose fields do not read.
    ValueDict readsetting() const { return readallparm(); }

    // The figure's settings the dialog shows: the model's own, not a copy.
    const ValueDict &parm() const;
    bool isgrid() const { return m_isgrid; }
    // The face-colour field of the canvas page.
    ColorLayout *figfc() const;
    // Pages built so far, in tree order: axes by name, artists by "axes/artist".
    std::vector<std::pair<std::string, axesstyler::AxesEdit *>> axEditer() const;
    std::vector<std::pair<std::string, SettingPanel *>> artristEditer() const;
    // The scroll area that shows each built artist panel; the page stack has one for all.
    std::vector<std::pair<std::string, QScrollArea *>> artristqsa() const;
    // {"Figure": {axes name: {artist name: kind}}}: the grouping the tree shows.
    ValueDict treedict() const;

    // Construction's build: the canvas page, the tree, the figure shown. Other pages are
    // built on their first selection.
    void buildui();
    // The tree from the held nodes, fully expanded, the figure current; switches no page.
    void buildtreemodel();
    // Builds every artist page not built yet; a built one is neither reloaded nor replaced.
    void buildartrist();
    // Shows the page of the tree's current node.
    void updateItemView();
    // Reloads every built axes page from the figure's current settings, also one whose
    // settings are unchanged: edits dropped by Cancel do not come back.
    void updateaxesparm();
    // A fresh canvas page loaded from `figsetting`, put in place of the old one only once it
    // loaded.
    void writcanvassetting(const ValueDict &figsetting);

    ValueDict readfigsetting() const;
    // axes name -> axes entry; a page never built reads back its stored settings.
    ValueDict readaxesprefs() const;
    // "axes/artist" -> artist settings, for the artists that have a page kind.
    ValueDict readartristparm() const;
    ValueDict readallparm() const;

    // Apply to all: `parts` replace the same parts of every other axes, or of every other
    // artist of the sender's kind.
    void applyallaxsetting(const std::string &axname, const ValueDict &parts);
    void applyallartrist(const std::string &name, const ValueDict &parts);
    // Shows the page of a node, building it first ("Figure", an axes name, "axes/artist").
    void showNode(const std::string &key);
    QWidget *page(const std::string &key) const;

    void accept() override;
    void apply();
    // Called by a receiver of parmSignal that could not take the settings (its barrier has
    // reported why): OK then leaves the dialog open with the edits.
    void refuse() { m_refused = true; }

    std::unique_ptr<Ui::figpropeditor> ui;

signals:
    // The whole edited settings; `ok` true when sent by OK, false by Apply.
    void parmSignal(const orvane::ValueDict &parm, bool ok);

protected:
    // Return, Enter and Escape neither accept nor close the dialog: a stray key in a field
    // would otherwise apply, or drop, every page's edits.
    bool eventFilter(QObject *obj, QEvent *event) override;
    // The window keeps its dialog between uses: a language switch reaches it open or hidden.
    void changeEvent(QEvent *event) override;

private:
    enum class Kind { Canvas, Axes, Artist };
    struct Node {
        Kind kind;
        std::string key;        // "Figure", axes name or "axes/artist"
        std::string artisttype; // artists only: the registry kind
        std::string axname;     // artists only: their axes (whose name may hold a '/')
        ValueDict stored;       // the settings the page loads from
        QWidget *page = nullptr;
        QTreeWidgetItem *item = nullptr;
    };
    Node *find(const std::string &key);
    const Node *find(const std::string &key) const;
    // The nodes the figure's settings call for; touches no widget.
    std::vector<Node> collectNodes() const;
    void build(Node &n);
    ValueDict read(const Node &n) const;
    void load(Node &n);
    void receiveAll(Kind kind, const std::string &from, const ValueDict &parts);
    // Reads every page back and emits; false when a receiver refused.
    bool send(bool ok);

    std::shared_ptr<Figurestore> m_store;
    bool m_isgrid;
    std::vector<Node> m_nodes;
    bool m_refused = false;
};

} // namespace orvane::visualization
