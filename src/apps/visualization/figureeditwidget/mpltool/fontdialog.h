#pragma once

#include "lib/value/value.h"

#include <QAbstractListModel>
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class Fontform;
}

namespace orvane::visualization {

class FontModel;

// The font chooser: family, style, weight and size of a font dictionary {"family", "style",
// "weight", "size"}, each picked from its own list. Works on its own copy: the caller's
// dictionary is never written. A value that no list holds (a numeric weight such as 700, a
// size outside Qt's standard sizes such as 10.5, a family that is not installed) is shown in
// its field and kept unless the user picks another. Window-modal.
class MplFont : public QDialog {
    Q_OBJECT
public:
    // Throws std::out_of_range naming the first of the four keys `font` lacks.
    explicit MplFont(QWidget *parent, const ValueDict &font);
    explicit MplFont(const ValueDict &font) : MplFont(nullptr, font) {}
    ~MplFont() override;

    // Modal run: the dictionary with the picks on OK, the dictionary as given otherwise.
    ValueDict getValue();

    // The choices of each column, built anew on every call. Families: the scalable families
    // fontconfig knows, without repeats, in case-insensitive order.
    static ValueList fontname();
    static ValueList fontstyle();
    static ValueList fontweight();
    static ValueList fontsize();

    // Slots of the four lists: store the picked entry and show it.
    void getfontname();
    void getfontstyle();
    void getfontweight();
    void getfontsize();

    ValueDict font;          // the working copy, with every pick
    const ValueDict oldFont; // as given
    std::unique_ptr<FontModel> fontnamemodel, fontstylemodel, fontweightmodel, fontsizemodel;
    std::unique_ptr<Ui::Fontform> ui;

private:
    void _initView();
};

// Read-only list model of display values, one per row, as stored (a text stays a text, a
// number a number).
class FontModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FontModel(ValueList datalist);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Replaces the entries; attached views see a reset.
    void update(ValueList datalist);
    // The entry at `row`; throws std::out_of_range for a row outside the list.
    const Value &getitem(int row) const;
    // The first row whose entry equals `value` (numbers by value), or -1.
    int rowOf(const Value &value) const;

    ValueList datalist;
};

} // namespace orvane::visualization
