#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>

class QTabWidget;

namespace Ui {
class KDEPGForm;
class Polygonstyler2Form;
class PolygonstylerForm;
} // namespace Ui

namespace orvane::visualization {

class ColorLayout;
class ColorListLayout;

// The polygon labels on one line: joined with ",", a label holding a comma or starting with a
// quote written in double quotes (a quote inside doubled), so that N labels read back as N.
QString joinLabels(const QStringList &labels);
QStringList splitLabels(const QString &line);

// The kernel-density polygons ("kdePolygon") and stacked areas ("stackpolygon"): labels on one
// line, a face and an edge colour per polygon, one edge width; for the densities also the
// bandwidth rule and the number of evaluation points. "alpha" follows the first face colour.
class KDEPolygonstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit KDEPolygonstyler(const ValueDict &polygonprefs, QWidget *parent = nullptr);
    ~KDEPolygonstyler() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    void _initcontrol() {}

    Ui::KDEPGForm *form() const { return ui.get(); }
    ColorListLayout *polygonfccolor = nullptr;
    ColorListLayout *polygonedgecolor = nullptr;

private:
    std::unique_ptr<Ui::KDEPGForm> ui;
};

// The name the wrappers and the panel registry give this panel.
using KDEPolygonEditer = KDEPolygonstyler;

// One outlined polygon ("polygonv2"): label, face colour, edge width, edge colour.
class Polygonstyler2 : public SettingPanel {
    Q_OBJECT
public:
    explicit Polygonstyler2(const ValueDict &polygonprefs, QWidget *parent = nullptr);
    ~Polygonstyler2() override;

    void writesetting() override;
    ValueDict readsetting() const override;
    void _initcontrol() {}

    Ui::Polygonstyler2Form *form() const { return ui.get(); }
    ColorLayout *polygonfccolor = nullptr;
    ColorLayout *polygonedgecolor = nullptr;

private:
    std::unique_ptr<Ui::Polygonstyler2Form> ui;
};

// Several outlined polygons, one tab each, named by their entry; built and loaded at once.
class Polygonstylerlist : public QWidget {
    Q_OBJECT
public:
    explicit Polygonstylerlist(const ValueDict &settingparm, QWidget *parent = nullptr);

    // The tabs were loaded when built.
    void writesetting() {}
    // Merges each tab's read-back into its entry of `settingparm` (other keys kept) and
    // returns the entries under their names.
    ValueDict readsetting();
    void applytoall() { emit applyall(readsetting()); }

    // A deep copy of the given entries.
    ValueDict settingparm;
    std::map<std::string, Polygonstyler2 *> barstylers;
    QTabWidget *tabwidget = nullptr;

signals:
    void applyall(const orvane::ValueDict &parm);

private:
    void initUI();
};

// The face colour of a filled shape ("polygon": the shaded spans), with the opacity it
// carries. Offers nothing to its siblings.
class Polygonstyler : public SettingPanel {
    Q_OBJECT
public:
    explicit Polygonstyler(const ValueDict &polygonprefs, QWidget *parent = nullptr);
    ~Polygonstyler() override;

    void writesetting() override;
    // "fc" as the field gives it and "alpha", the colour's own opacity.
    ValueDict readsetting() const override;

    Ui::PolygonstylerForm *form() const { return ui.get(); }
    ColorLayout *pgfc = nullptr;

private:
    std::unique_ptr<Ui::PolygonstylerForm> ui;
};

} // namespace orvane::visualization
