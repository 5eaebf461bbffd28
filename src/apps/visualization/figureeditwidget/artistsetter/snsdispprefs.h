#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "lib/value/value.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class snsdispedit;
}

namespace orvane::visualization {

class ColorLayout;

// The norm picker of the statistical dialogs: opens the norm dialog on `normparm` (first set
// to "Normalize" with vmax 0 and vmin 1 while it is none); an accepted choice replaces it and
// its kind is shown in `shown`. Cancel keeps the setting and the shown text.
void pickStatNorm(Value &normparm, QLineEdit *shown, QWidget *parent);
// The default line settings of the statistical dialogs: the eleven keys of the line dialog.
ValueDict statLineBaseparm();

// The columns a statistical dialog offers: display names (unique, an empty header shown as
// its column letter) and the column keys at the same positions. The no-column entry "None"
// is the last one and is told apart by its position, so a column named "None" stays
// choosable.
struct StatColumns {
    QStringList names;
    ValueList keys; // the column letters; none for the no-column entry

    // From the settings' "datalist" pair [display names, keys]; throws std::invalid_argument
    // naming `where` when it is no pair of equal-length lists.
    static StatColumns fromDatalist(const Value &datalist, const std::string &where);
    // The index of a column key (none or the empty text: the no-column entry); throws
    // std::invalid_argument naming `field` for a key not among the columns.
    int indexOfKey(const Value &key, const std::string &field) const;
    // The keyword value of entry `index`: its display name, or none for the no-column entry.
    Value keyword(int index) const;
};

// The distribution-plot dialog: columns, plot kind ("hist", "kde", "ecdf") and its options,
// read as the keyword dictionary of the distribution figure. A top-level, application-modal
// window: `parent` only places it.
class SNSDISEditer : public QDialog {
    Q_OBJECT
public:
    // `dispsetting` holds "baseparm" (the starting values) and "datalist". Throws
    // std::invalid_argument naming the key or value that is missing or wrong.
    explicit SNSDISEditer(const ValueDict &dispsetting, QWidget *parent = nullptr);
    ~SNSDISEditer() override;

    // Modal run: the keyword dictionary on OK, nothing on Cancel.
    std::optional<ValueDict> getValue();
    // The keyword dictionary as the widgets stand: 11 common entries, "bins" and "stat" for
    // "hist" (and "kde" when univariate), "cumulative" and "fill" for "kde". "hue_norm" is the
    // norm setting {"normtype", "value"}, or none when no norm is set.
    ValueDict readsetting() const;
    bool isunivariate() const;
    void updateunivariate();
    // The column key of a display name; none for the no-column entry. Throws
    // std::invalid_argument for a name not offered.
    Value getcolumn(const QString &name) const;
    void applytoall();
    // Opens the norm dialog on the current setting (or the default one).
    void getnormparm();
    void updatebinwidth();
    // The line dialog on the density lines' settings; an accepted choice replaces them.
    void gethist_kdelineparm();
    void getkdelineparm();
    // A new dictionary on every call.
    static ValueDict linebaseparm() { return statLineBaseparm(); }
    // The 21 hatch patterns, the first (no pattern) as the empty text.
    static QStringList hatchstyle() { return styletables::hatchstyle(); }
    static styletables::CodeTable linestyle() { return styletables::linestyle(); }

    static const QStringList &paletteNames();

    Ui::snsdispedit *form() const { return ui.get(); }
    ValueDict settingparm;
    StatColumns datalist;
    Value normparm; // {"normtype", "value"} or none
    ColorLayout *color = nullptr;
    // Line settings of the density lines; not part of the keyword dictionary.
    ValueDict hist_kdelineparm;
    ValueDict kdelineparm;

signals:
    void applyall(const QString &name, const ValueDict &parm);

private:
    void _initcontrol();
    void writebaseparmsetting();
    void showNorm();
    Value columnOf(int index) const { return datalist.keyword(index); }

    std::unique_ptr<Ui::snsdispedit> ui;
};

} // namespace orvane::visualization
