#pragma once

#include "lib/value/value.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::fileio {

// Stand-alone SPE utilities: header and footer values as the acquisition software's own
// texts, and export of frames as text tables. They report on standard output.

// The first value of `format` ("h", "H", "i", "f", "d", an optional count, or "Ns" for N bytes)
// decoded little-endian at `offset` of `b`; a float comes widened to 64 bits, "Ns" as bytes.
// Throws ReadError when fewer bytes than the whole format remain.
Value from_bytes(std::string_view b, std::string_view format, uint64_t offset);

// Items 4 to 16 of fetchdata for a version 3 file, from its XML footer by text search: Version,
// Frame, Width, Height, Laser, Date, Time, ExpTime, CWL, Grating, BG, Wavedata, WavedataRound.
// Writes no dump file.
ValueList openXMLline(const std::string &filename);

// The 16 header items: np_type (numpy's name or none), itemsize, Count, then as openXMLline for
// version 3 files, or from the binary header for older ones.
ValueList fetchdata(const std::string &filename);

// Writes the frames' first pixel rows as the text table FolderName/spe_file_name.txt: nine
// "#..." header lines when `header`, a tab-separated column-name row, then one row per frame
// (`invert` false) or per pixel column (`invert` true), fields separated by a tab when
// `space` is "tab", else by "; ". The file is replaced only when complete.
void convert_txt(const std::string &filename, const std::string &FolderName,
                 const std::string &spe_file_name, const std::string &space = "tab",
                 bool header = true, bool invert = false);

// The "#key: value" lines among the first lines of a frame text table (at most 20 lines and
// about 800 characters): values that read as numbers become float64, others stay text.
// Throws ReadError for a header line without ":".
ValueDict read_infos(const std::string &path);

// Raman shift in 1/cm of the wavelength `x` (nm) against the laser line (nm).
double rel_wavenumber(double x, double laser_wavelength);

// A frame text table (pixel-per-row, tab-separated, with header) as the square spectral map
// (side x side x pixels, frames row by row) and its Raman-shift axis.
struct SpectralMap {
    std::vector<int64_t> shape; // side, side, pixels
    std::vector<double> map;    // row-major
    std::vector<double> axis;
};
// With `in_gui` false also saves "data.npy" and "wellenlaenge.npy" in the folder above the
// table's folder (the table's own folder when there is none) and reports where.
SpectralMap convert_txtnpy(const std::string &path, bool in_gui = false);

// Saves one frame as a line plot (y over x) in the PNG file `path`, or throws naming the path.
// The plot layer installs it (fileio/datafileio/spectrumplots.h); the readers stay headless.
using FramePlotWriter = std::function<void(std::span<const double> x, std::span<const double> y,
                                           const std::string &path)>;
void setFramePlotWriter(FramePlotWriter writer);

// Every frame as a line plot over the rounded wavelengths, saved as FolderName/Frame_<n>.png
// (300 dpi) by the installed writer; the header block and one progress line per frame go to
// standard output. Without a writer the first frame fails, after its progress line.
void singleSpectra_plot(const std::string &filename, const std::string &FolderName);

// The frame sums as a square map, saved as FolderName/SpectralMap.png. A frame count that is
// not a square, or a failed save, is reported on standard output and ends only the map step.
// (A headless utility: the map is not shown on screen.)
void spectralMap_integral(const std::string &filename, const std::string &FolderName);

// One SPE file: its output folder (FileName up to ".spe", or "txt-Files" beside it in
// reference mode) is created, then the plots, the map and the text table as the flags say.
void spectra_from_spe(const std::string &FileName, bool spectralMap = false,
                      bool singleSpectra = true, bool convert = true,
                      const std::string &space = "tab", bool header = true, bool invert = true,
                      bool referenzspektren = false);

// Every file of FolderName as a reference spectrum, then all of them joined over the Raman
// shift of the first into FolderName/../Referenzspektren_alle.csv.
void multiple_spectra(const std::string &FolderName);

} // namespace orvane::fileio
