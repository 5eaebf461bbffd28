#pragma once

#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/base/figurecore.h"

namespace orvane::visualization {

// The line-with-band builder the line plotters share: makes, draws and registers one
// line-with-band wrapper on `ax` of window `w`.
void creatlineartist(Fig2DCore &w, const std::string &name, std::shared_ptr<XYErrData> plotdata,
                     plot::Axes *ax, NamePair longnames, NamePair units);

} // namespace orvane::visualization
