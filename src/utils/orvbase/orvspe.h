#pragma once

#include "lib/value/value.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvdatastructure.h"

#include <QLoggingCategory>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOrvSpe)

namespace orvane {

// A full-sensor wavelength axis, shared by a spectrum and all its regions.
using WavelengthAxis = std::shared_ptr<std::vector<double>>;
using ImagePtr = std::shared_ptr<NdArray>;

// One region of interest of one frame: a 2-D image (rows by columns, any numeric dtype), its
// information ("x", "width", "xBinning" at least) and the full-sensor wavelength axis.
class OrvROI {
public:
    // Throws std::invalid_argument unless `data` is a 2-D numeric array.
    OrvROI(ImagePtr data, std::shared_ptr<ValueDict> info);
    OrvROI(NdArray data, ValueDict info);

    const ImagePtr &data() const { return m_data; }
    void setData(ImagePtr data);
    ValueDict &info() const { return *m_info; }
    const std::shared_ptr<ValueDict> &infoPtr() const { return m_info; }

    // The slice of the axis under the image columns; std::invalid_argument without an axis
    // (TypeError) or for an xBinning of 0 (ValueError).
    std::vector<double> wavelength() const;
    const WavelengthAxis &wavelengthAxis() const { return m_wavelength; }
    void setWavelength(WavelengthAxis axis) { m_wavelength = std::move(axis); }

    // (x, width, xBinning); KeyError for the first missing key in the order width, x,
    // xBinning; ValueError for a value that is not a whole number.
    std::array<int64_t, 3> xroi() const;
    std::array<int64_t, 2> dim() const;
    int64_t roiheight() const { return dim()[0]; }
    std::vector<int64_t> pixel() const;
    double max() const;
    double min() const;
    double mean() const;
    double std() const;
    // Element bytes plus numpy's fixed array overhead; a view counts the overhead alone.
    int64_t memusage() const;

    // Rows [start, end) (clamped) with the same information dictionary and no axis.
    OrvROI rows(int64_t start, int64_t end) const;
    // Rows [rowStart, rowEnd) and columns [colStart, colEnd), each clamped as a slice
    // (negative counts from the end), with the same information dictionary and no axis.
    OrvROI rows(int64_t rowStart, int64_t rowEnd, int64_t colStart, int64_t colEnd) const;
    // Row `row` alone (negative counts from the end) as a one-row region; std::out_of_range
    // past either end.
    OrvROI operator[](int64_t row) const;

    OrvROI deepCopy() const;

private:
    ImagePtr m_data;
    std::shared_ptr<ValueDict> m_info;
    WavelengthAxis m_wavelength;
    bool m_view = false;
};

using OrvROIPtr = std::shared_ptr<OrvROI>;
using RoiDict = NamedList<OrvROIPtr>;

class OrvSpeFrame {
public:
    OrvSpeFrame(RoiDict channels, std::string name);

    const std::string &framename() const { return m_name; }
    void setFramename(std::string name) { m_name = std::move(name); }
    std::vector<std::string> rois() const { return m_rois.keys(); }
    const RoiDict &roiDict() const { return m_rois; }
    size_t roicounts() const { return m_rois.size(); }
    size_t size() const { return m_rois.size(); }
    OrvROI &operator[](std::string_view name) const { return *m_rois.at(name); }
    int64_t memusage() const;
    // The image of the only region, or null with none or several.
    ImagePtr fullimg() const;

    // One array and one attribute per region; no list attribute.
    void tosweepgroup(h5::File &hfobj, h5::Group &sweepgroup) const;

    std::shared_ptr<OrvSpeFrame> deepCopy() const;

private:
    RoiDict m_rois;
    std::string m_name;
};

using OrvSpeFramePtr = std::shared_ptr<OrvSpeFrame>;

// One spectrum file: frames by name, file information, the wavelength axis; type "speData".
class OrvSpeData : public ORVDict<OrvSpeFramePtr> {
public:
    OrvSpeData() = default;

    static constexpr const char *orvtype = "speData";

    std::vector<std::string> frames() const { return keys(); }
    size_t nframes() const { return size(); }
    size_t sweepcounts() const { return size(); }
    // Region names of the first frame; std::out_of_range without frames.
    std::vector<std::string> rois() const;
    const WavelengthAxis &wavelength() const { return m_wavelength; }
    void setWavelength(WavelengthAxis axis) { m_wavelength = std::move(axis); }
    ValueDict &fileinfo() { return m_fileinfo; }
    const ValueDict &fileinfo() const { return m_fileinfo; }
    void setFileinfo(const ValueDict &info) { m_fileinfo.update(info); }
    std::string filename() const;
    const Value &sensorsize() const { return m_fileinfo.at("senserPixel"); }
    uint64_t memusagebytes() const;
    std::string memusage() const { return memusageText(memusagebytes()); }

    // Writes "wavelength", "framelist" and one frame group per frame under `itemgroup`.
    h5::File &todf(h5::File &hfobj, h5::Group &itemgroup) const;

    std::shared_ptr<OrvSpeData> deepCopy() const;

private:
    ValueDict m_fileinfo;
    WavelengthAxis m_wavelength;
};

using OrvSpeDataPtr = std::shared_ptr<OrvSpeData>;

// numpy element size of a numeric dtype name, 0 for any other.
size_t numericItemSize(const std::string &dtype);
// The first n elements of a numeric array as doubles; a dtype that is not numeric, or fewer
// bytes than n elements take, is refused naming `what`.
std::vector<double> numericElements(const NdArray &a, size_t n, const std::string &what);

} // namespace orvane
