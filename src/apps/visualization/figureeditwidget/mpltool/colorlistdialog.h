#pragma once

#include "lib/plot/colormap.h"
#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class Colorlistform;
}

namespace orvane::plot {
class Axes;
class Figure;
class FigureView;
} // namespace orvane::plot

namespace orvane::visualization {

// The listed-colour builder: turns a figure's N colours into N colours, the figure's own
// ("fromFig") or sampled from a registered colour map "From Start", "Evenly" or "From End",
// all with the dialog's opacity, previewed as a strip. Window-modal.
class MplListColor : public QDialog {
    Q_OBJECT
public:
    // `listcolor`: colours in any form plot::toRgba reads. Throws std::invalid_argument when
    // it is empty or its first colour is unreadable (the others are read when a list is
    // built).
    explicit MplListColor(QWidget *parent, ValueList listcolor);
    explicit MplListColor(ValueList listcolor) : MplListColor(nullptr, std::move(listcolor)) {}
    ~MplListColor() override;

    void initui();
    // label_alpha shows the slider's value.
    void updatelabel();
    // Redraws the strip from the controls as they stand.
    void updateplot();
    // The built list as a listed map, in its order.
    plot::Colormap getcmap() const;
    // The list the controls give, "#rrggbbaa" each; throws std::invalid_argument for an
    // unreadable colour of listcolor.
    std::vector<std::string> updatecolorlist() const;
    std::vector<std::string> colorlist() const { return updatecolorlist(); }
    // Each colour with the dialog's opacity in place of its own, "#rrggbbaa".
    std::vector<std::string> updatealpha(const ValueList &colors) const;
    double alpha() const;
    int colornum() const { return int(listcolor.size()); }
    // Modal run: the list for the controls at OK, nothing on Cancel.
    std::optional<std::vector<std::string>> getValue();

    const ValueList listcolor;
    // 2 x N values from 0 to 1, row-major: the image the strip draws.
    std::vector<double> gradient;
    std::shared_ptr<plot::Figure> fig;
    plot::Axes *ax = nullptr;
    plot::FigureView *canvas = nullptr;
    std::unique_ptr<Ui::Colorlistform> ui;

private:
    std::vector<plot::Rgba> sampled() const;
};

} // namespace orvane::visualization
