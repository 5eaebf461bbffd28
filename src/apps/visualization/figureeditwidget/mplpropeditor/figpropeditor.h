#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace Ui {
class figpropeditor;
}

namespace orvane::visualization {

class Figurestore;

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
    ValueDict readsetting() const;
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
    void build(Node &n);
    ValueDict read(const Node &n) const;
    void load(Node &n);
    void receiveAll(const std::string &from, const ValueDict &parts);
    // Reads every page back and emits; false when a receiver refused.
    bool send(bool ok);

    std::shared_ptr<Figurestore> m_store;
    bool m_isgrid;
    std::vector<Node> m_nodes;
    bool m_refused = false;
};

} // namespace orvane::visualization
