#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"

#include <QComboBox>
#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace Ui {
class snspairedit;
}

namespace orvane::visualization {

// A combo box whose list ticks any number of entries; the display shows the ticked texts
// joined by "; ". An entry reading exactly "None" stands for no choice: it starts ticked and,
// while ticked, the selection is none whatever else is ticked.
class CheckCombox : public QComboBox {
    Q_OBJECT
public:
    explicit CheckCombox(QWidget *parent = nullptr, const QStringList &items = {});

    // Builds the list anew: earlier ticks are gone and a "None" entry is ticked again.
    void additems(const QStringList &items);
    // None while "None" is ticked; one text alone; otherwise the list of ticked texts in entry
    // order (empty when nothing is ticked).
    Value get_selected() const;
    void show_selected();

    QStringList items;
    std::vector<QCheckBox *> box_list;
    QLineEdit *text = nullptr;
};

// The pair-plot dialog: the grid's columns (all, or x and y apart), the hue column, the plot
// and diagonal kinds, the palette and the facet's size, read as the eleven keywords of the
// pair figure. A top-level, application-modal window: `parent` only places it.
class Snspairstyler : public QDialog {
    Q_OBJECT
public:
    // `pairsetting` holds "baseparm" ("kind" and "palette" are loaded) and "datalist".
    // Throws std::invalid_argument naming the key or value that is missing or wrong.
    explicit Snspairstyler(const ValueDict &pairsetting, QWidget *parent = nullptr);
    ~Snspairstyler() override;

    std::optional<ValueDict> getValue();
    ValueDict readsetting() const;
    Value getcolumn(const QString &name) const;
    void applytoall();
    // Opens the norm dialog on `normparm` (or the default one); the keywords carry no norm.
    void getnormparm();
    static ValueDict linebaseparm() { return SNSDISEditer::linebaseparm(); }
    static QStringList hatchstyle() { return SNSDISEditer::hatchstyle(); }
    static styletables::CodeTable linestyle() { return SNSDISEditer::linestyle(); }

    Ui::snspairedit *form() const { return ui.get(); }
    ValueDict settingparm;
    StatColumns datalist;
    CheckCombox *combox_vars = nullptr;
    CheckCombox *combox_xdata = nullptr;
    CheckCombox *combox_ydata = nullptr;
    CheckCombox *combox_hue = nullptr;
    Value normparm; // {"normtype", "value"} or none; read by getnormparm alone

signals:
    void applyall(const QString &name, const ValueDict &parm);

private:
    void _initcontrol();
    void writebaseparmsetting();

    std::unique_ptr<Ui::snspairedit> ui;
};

} // namespace orvane::visualization
