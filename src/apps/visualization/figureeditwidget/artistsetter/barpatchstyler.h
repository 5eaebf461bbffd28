#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QTabWidget;

namespace Ui {
class barstylerForm;
}

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

// One bar group of a bar set ("rect0", "rect1", ...) on the bar form: its bars, their value
// labels and, where the group has error bars, the error lines and their cap markers. Values
// go back as they were loaded until edited: the bar artist reports its styles as the plotting
// library does ("solid", a list of widths), and an untouched OK must hand those back.
class BarSetGroup : public QWidget {
    Q_OBJECT
public:
    explicit BarSetGroup(QWidget *parent = nullptr);
    ~BarSetGroup() override;

    // Loads one group's settings; `name` prefixes the keys in errors.
    void load(const ValueDict &group, const std::string &name);
    ValueDict read() const;

    Ui::barstylerForm *form() const { return ui.get(); }
    ColorLayout *barec = nullptr;
    ColorLayout *barfc = nullptr;
    Fontlayout *blfont = nullptr;
    ColorLayout *blcolor = nullptr;
    ColorLayout *errcolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;

private:
    struct Kept {
        Value loaded;
        int index = -1;
        double value = 0;
    };
    void choose(QComboBox *combo, const std::vector<Value> &codes, const Value &code);
    void number(QDoubleSpinBox *box, const Value &v, const std::string &key);
    Value chosen(const QComboBox *combo, const std::vector<Value> &codes) const;
    Value numberOf(const QDoubleSpinBox *box) const;

    std::unique_ptr<Ui::barstylerForm> ui;
    std::vector<Value> m_linestyles, m_markers, m_hatches;
    std::map<const QObject *, Kept> m_kept;
    bool m_hasError = false;
    Value m_width; // the bar width and the label format, which the form does not show
    Value m_fmt = Value("%g");
};

// The settings panel of a bar set ("barpatchsets"): one tab per bar group, named by its key.
class BarPatchSetsEditer : public SettingPanel {
    Q_OBJECT
public:
    explicit BarPatchSetsEditer(const ValueDict &barsets, QWidget *parent = nullptr);

    // Loads every group; a host that brings other groups gets their tabs anew.
    void writesetting() override;
    ValueDict readsetting() const override;

    QTabWidget *tabwidget = nullptr;
    std::vector<std::pair<std::string, BarSetGroup *>> groups;
};

} // namespace orvane::visualization
