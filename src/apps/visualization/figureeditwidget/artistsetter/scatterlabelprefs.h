#pragma once

#include "lib/value/value.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class ScatterlabelstylerForm;
}

namespace orvane::visualization {

class Scatterstyler;

// The settings panel of a scatter split into label groups: one marker panel per group, each
// on a tab "label0", "label1", ... Its settings are a list of the marker panel's
// dictionaries, one per group; the count at construction fixes the tabs.
class Scatterlabelstyler : public QWidget {
    Q_OBJECT
public:
    // Throws std::invalid_argument when `scatterlabelprefs` is no list or tuple. Its entries
    // are not read here: each makes a tab, and writesetting() judges them.
    explicit Scatterlabelstyler(Value scatterlabelprefs, QWidget *parent = nullptr);
    ~Scatterlabelstyler() override;

    Value settingparm;
    std::vector<Scatterstyler *> sclabelEditer;

    // Loads entry i into tab i; an entry that is no dictionary or fails to load stops there,
    // naming its tab, as does a list shorter than the tabs once the entries it has are loaded.
    void writesetting();
    // A new list, one dictionary per tab.
    Value readsetting() const;
    void applytoall();

    Ui::ScatterlabelstylerForm *form() const { return ui.get(); }

signals:
    void applyall(const QString &obname, const orvane::Value &parm);

private:
    // One marker panel and tab per group of the given list; construction runs it once.
    void _initcontrol();

    std::unique_ptr<Ui::ScatterlabelstylerForm> ui;
};

} // namespace orvane::visualization
