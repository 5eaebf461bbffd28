#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class snsviolinedit;
}

namespace orvane::visualization {

class ColorLayout;

// The violin-plot dialog: data and hue columns and the violins' look, read as the fifteen
// keywords of the violin figure. A top-level, application-modal window: `parent` only places
// it. Every run starts from the form's values.
class Snsviolinstyler : public QDialog {
    Q_OBJECT
public:
    // `datalist`: the pair [display names, column keys]. Throws std::invalid_argument naming
    // it when it is no such pair.
    explicit Snsviolinstyler(const Value &datalist, QWidget *parent = nullptr);
    ~Snsviolinstyler() override;

    // Modal run: the keyword dictionary on OK, nothing on Cancel. OK with a number field that
    // does not read is refused, naming the field, and the dialog stays open.
    std::optional<ValueDict> getValue();
    // Throws std::invalid_argument naming "cut", "gridsize" or "width" when its text is no
    // number of its kind.
    ValueDict readsetting() const;
    bool isunivariate() const;
    void updateunivariate();
    Value getcolumn(const QString &name) const;
    void applytoall();

    Ui::snsviolinedit *form() const { return ui.get(); }
    StatColumns datalist;
    ColorLayout *color = nullptr;

signals:
    void applyall(const ValueDict &parm);

private:
    void _initcontrol();
    void confirm();

    std::unique_ptr<Ui::snsviolinedit> ui;
};

} // namespace orvane::visualization
