#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>

namespace orvane::visualization {

// The block's cells as a row-major 2-D field (one row per sheet row). Text, category and
// date columns are refused naming the column; input that is no block is refused.
std::shared_ptr<ZData> blockField(const PlotInput &data, const std::string &figure);
// blockField's checks alone: the block's frame, or the error blockField would give.
const frame::Frame &checkBlock(const PlotInput &data, const std::string &figure);
// A non-empty block of any column types, for figures whose set-up takes text labels out.
const frame::Frame &checkSheetBlock(const PlotInput &data, const std::string &figure);

// The image figure ("Imshow", label "imageshow"): the selected block as one image "image1"
// on the axes "ax0"; its wrapper labels the axes and sets the margins.
class Imshowchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Imshowchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers the image "image1" of the field `plotdata`.
    void creatartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
