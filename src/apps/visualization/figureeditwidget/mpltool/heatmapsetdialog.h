#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class heatmapDialog;
}

namespace orvane::visualization {

// "Heatmap Init": where a heat map's tick labels come from, annotation and its format.
class Heatmapsetdialog : public QDialog {
    Q_OBJECT
public:
    explicit Heatmapsetdialog(QWidget *parent = nullptr);
    ~Heatmapsetdialog() override;
    // Modal run: getparm() on OK, nothing otherwise.
    std::optional<ValueDict> getValue();
    // {"xlabel", "ylabel", "annot", "fmt"} from the widgets.
    virtual ValueDict getparm() const;

    std::unique_ptr<Ui::heatmapDialog> ui;

protected:
    Heatmapsetdialog(QWidget *parent, const char *title);
};

// "Colormesh Init": the same questions plus "trs" (draw the block transposed).
class Coloemeshparm : public Heatmapsetdialog {
    Q_OBJECT
public:
    explicit Coloemeshparm(QWidget *parent = nullptr);
    ValueDict getparm() const override;
    // Swaps the two axis captions while "transpose" is checked.
    void updatelabel();
};

} // namespace orvane::visualization
