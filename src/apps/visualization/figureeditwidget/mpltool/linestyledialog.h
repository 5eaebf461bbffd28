#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

class QDialogButtonBox;

namespace Ui {
class LinestylerForm;
}

namespace orvane::visualization {

class ColorLayout;

// "Line Setting": the eleven keys of one line's look (as the line panel shows them) asked in
// a dialog of their own, for the density lines of the distribution-plot settings. Built
// loaded: the constructor refuses a dictionary that lacks a key or holds a line-style,
// draw-style or marker code not in its table, naming the key.
class FigLineprefs : public QDialog {
    Q_OBJECT
public:
    explicit FigLineprefs(const ValueDict &lineprefs, QWidget *parent = nullptr);
    ~FigLineprefs() override;

    // Modal run: a new dictionary on OK, nothing on Cancel, Escape or close.
    std::optional<ValueDict> getValue();
    // Fills the four choice lists anew, first entries current; the constructor runs it
    // before loading.
    void _initcontrol();
    void writesetting();
    // The eleven keys, in their order; keys of the given dictionary beyond them are dropped.
    ValueDict readsetting() const;

    static styletables::CodeTable linestyle() { return styletables::linestyle(); }
    static QStringList drawstyle() { return styletables::drawstyle(); }
    static styletables::CodeTable markerstyle() { return styletables::markerstyle(); }
    static QStringList fillstyle() { return styletables::fillstyle(); }

    Ui::LinestylerForm *form() const { return ui.get(); }
    // The caller's dictionary as given; the dialog only reads it (writesetting).
    ValueDict settingparm;
    ColorLayout *linecolor = nullptr;
    ColorLayout *eccolor = nullptr;
    ColorLayout *fccolor = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private:
    std::unique_ptr<Ui::LinestylerForm> ui;
};

} // namespace orvane::visualization
