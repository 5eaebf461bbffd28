#pragma once

#include "lib/value/value.h"

#include <QItemDelegate>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;

namespace Ui {
class FigpropsForm;
}

namespace orvane::visualization {
class ColorLayout;
class Fontlayout;

// The cell editor of the ratio tables: a real-number box with the box's own defaults
// (0 to 99.99, two decimals).
class DoubleDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit DoubleDelegate(QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};

// The canvas settings editor of one figure: size, face colour, layout, margins, grid ratios,
// the super-title and figure-level labels, label alignment. Loads a copy of the figure's
// `figprops` and reads the widgets back into a new dictionary; a value the form cannot show
// as it is (a size above 99.99, a ratio the cell editor rounds) reads back as stored while
// its widget is untouched. GUI thread only. No undo.
class CanvasParmEditer : public QWidget {
    Q_OBJECT
public:
    // Canvas: the canvas settings editor. FigureOptions: the first page of "Figure Options",
    // which shows no super-title, figure labels or alignment, reads ratios only for a grid
    // and loads them whatever the grid flag; its layout box is `checkBox` and its ratio
    // tables are captioned `label_18` (heights) and `label_19` (widths).
    enum class Page { Canvas, FigureOptions };

    CanvasParmEditer(const ValueDict &figprops, bool isgrid, QWidget *parent = nullptr,
                     Page page = Page::Canvas);
    ~CanvasParmEditer() override;

    // Loads `settingparm` into a freshly built form. Throws naming the key on a missing
    // required key or a value of the wrong kind; what was loaded before stays.
    void writesetting();
    // A new canvas dictionary from the widgets. Throws std::invalid_argument naming the
    // field when the plot would refuse it: a width or height of 0, left not below right,
    // bottom not below top, a ratio that is not above 0 or not a number.
    ValueDict readsetting() const;
    // What a host applies to the figure: readsetting() without an alignment flag that the
    // stored settings lack while its box, untouched, still shows the form's checked state
    // (applied, it would align labels the user never asked to align).
    ValueDict readForFigure() const;

    // Read, then emit; a refused read emits nothing and throws.
    void apply();
    void accept();
    void reject() {}

    std::unique_ptr<Ui::FigpropsForm> ui;
    const ValueDict settingparm;
    ColorLayout *figfc = nullptr;
    ColorLayout *suptitlecolor = nullptr, *supxcolor = nullptr, *supycolor = nullptr;
    Fontlayout *suptitlefont = nullptr, *supxfont = nullptr, *supyfont = nullptr;
    const bool isgrid;
    const Page page;
    // The autolayout box and the ratio captions under the page's names.
    QCheckBox *layoutBox() const;
    QLabel *heightCaption() const;
    QLabel *widthCaption() const { return m_widthCaption; }

signals:
    void parmSignal(const orvane::ValueDict &settings);

protected:
    // The page's captions follow a language switch; what it shows of the settings stays.
    void changeEvent(QEvent *event) override;

private:
    struct SuperColumn;
    void setSpin(QDoubleSpinBox *box, const Value &v, const std::string &key);
    Value readSpin(const QDoubleSpinBox *box) const;
    Value readPair(const QDoubleSpinBox *a, const QDoubleSpinBox *b, const Value *stored) const;
    void writeRatios(const char *key, QTableWidget *table, QWidget *caption);
    Value readRatios(const char *key, const QTableWidget *table) const;
    void writeSuper(const SuperColumn &c);
    void retranslateOwn();

    // What a spin box was given, with what it showed then.
    struct Kept {
        Value stored;
        double shown = 0;
    };
    std::map<const QDoubleSpinBox *, Kept> m_kept;
    // Per ratio table: the entries loaded and the texts they showed.
    struct KeptRatios {
        ValueList stored;
        std::vector<QString> shown;
    };
    std::map<const QTableWidget *, KeptRatios> m_ratios;
    // Whether the user toggled the x and y alignment boxes.
    bool m_alignToggled[2] = {false, false};
    QLabel *m_widthCaption = nullptr;
};

} // namespace orvane::visualization
