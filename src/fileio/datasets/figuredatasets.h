#pragma once

// Example tables for trying the figure types, and the two catalogues the new-sheet dialog
// offers. Random tables follow numpy's legacy generator and scikit-learn's sample makers, so
// they hold the same numbers as theirs.

#include "lib/frame/frame.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::datasets {

using Table = std::shared_ptr<const frame::Frame>;
using Catalogue = std::vector<std::pair<std::string, Table>>;

frame::Frame barfiguredatasets();
frame::Frame errorbardata();
frame::Frame fillbetween();
frame::Frame histogram();
frame::Frame stackchart();
frame::Frame stemchart();
frame::Frame cmapdata1();
frame::Frame cmapdata2();
frame::Frame cmapdata3();
// The random-walk block of hist2d2 and framedhist: num_series walks of num_points samples
// over [0, 4 pi], the last num_signal of them (the share SNR) replaced by noisy sines;
// hist2d2 interpolates each to num_fine samples.
inline constexpr size_t num_series = 1000;
inline constexpr size_t num_points = 100;
inline constexpr double SNR = 0.1;
inline constexpr size_t num_signal = 100; // SNR * num_series, rounded
inline constexpr size_t num_fine = 800;

frame::Frame hist2d();
frame::Frame hist2d2();
frame::Frame framedhist();
// Six columns C0..C5, column k holding row k of the 6 × 50 uniform block.
frame::Frame eventfiguredatasets();
frame::Frame clusterdata(int64_t n_samples = 500);

// Ten tables in catalogue order, built once on first use (the stream order of the builders
// is part of their contents).
const Catalogue &orvfiguredatasets();
// "clusterdata", then one table per CSV file of `folder` (keyed by the base name less
// ".csv"); a file that does not read ends the listing with a logged message.
Catalogue makerorvdatasets(const std::string &folder);
// makerorvdatasets of "./orvane/fileio/datasets/orvdatas" beside the working directory,
// built once.
const Catalogue &orvdatasets();

} // namespace orvane::datasets
