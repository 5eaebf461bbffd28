/*
 * Holds spectrum images as raw bytes plus a dtype name, and follows numpy and Python rules for
 * slicing, reductions and number parsing. A data set maps keys to frames, a frame maps names to
 * regions, and a region joins a two-dimensional image with a dictionary of settings and an
 * optional wavelength axis. Memory totals and deep copies pass down through these levels. A
 * region's image is checked for dtype and byte count when it is set, and the statistics and slices
 * rely on that check when they work on the bytes.
 */
#include "utils/orvbase/orvspe.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcOrvSpe, "orvane.utils.orvbase.orvspe")

namespace orvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Calls f(i, value) for every element of a numeric image.
template <class F> void forElements(const NdArray &a, F &&f)
{
    const std::string &t = a.dtype;
    const char *p = a.bytes.data();
    const size_t item = numericItemSize(t);
    // An unknown dtype has item size 0; the test avoids a division by zero, and f is then never
    // called. Bytes left over after the last whole element are ignored.
    const size_t n = item ? a.bytes.size() / item : 0;
    // The argument's value is unused; only its type matters, as it selects how the bytes are read.
    auto each = [&](auto tag) {
        using T = decltype(tag);
        for (size_t i = 0; i < n; ++i) {
            T v;
            // Copying through memcpy avoids reading a T from an address that may not be aligned
            // for it.
            std::memcpy(&v, p + i * sizeof(T), sizeof(T));
            // Every value reaches f as a double, so 64-bit integers beyond 2^53 may be rounded.
            f(i, double(v));
        }
    };
    if (t == "float64")
        each(double());
    else if (t == "float32")
        each(float());
    else if (t == "int8")
        each(int8_t());
    else if (t == "uint8" || t == "bool")
        each(uint8_t());
    else if (t == "int16")
        each(int16_t());
    else if (t == "uint16")
        each(uint16_t());
    else if (t == "int32")
        each(int32_t());
    else if (t == "uint32")
        each(uint32_t());
    else if (t == "int64")
        each(int64_t());
    else if (t == "uint64")
        each(uint64_t());
}

// The product of the dimensions: {4, 0} gives 0, while an empty shape gives 1.
int64_t elementCount(const NdArray &a)
{
    int64_t n = 1;
    for (int64_t d : a.shape)
        n *= d;
    return n;
}

// A whole number from an int, a truncated float or the text of a whole number
// (blanks, a sign and single underscores between digits allowed, as Python's int() does).
int64_t wholeValue(const Value &v, const char *key)
{
    if (v.isBool() || v.isInt())
        return v.toInt();
    if (v.isFloat()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            throw std::invalid_argument(std::string("ValueError: \"") + key +
                                        "\" is not a whole number: " + v.repr());
        // Truncation goes towards zero, so 2.7 gives 2 and -2.7 gives -2.
        return int64_t(std::trunc(d));
    }
    if (v.isText()) {
        std::string s = v.text();
        const auto b = s.find_first_not_of(" \t\n\r\f\v");
        const auto e = s.find_last_not_of(" \t\n\r\f\v");
        std::string digits;
        bool ok = b != std::string::npos;
        if (ok) {
            // Only outer blanks are cut; a blank between digits still fails in the loop below. For
            // example " 1_000 " becomes "1_000", then the digits "1000", and returns 1000.
            s = s.substr(b, e - b + 1);
            size_t i = 0;
            // A plus sign is dropped because from_chars does not accept one; a minus sign is kept
            // for it to parse.
            if (s[0] == '+' || s[0] == '-') {
                if (s[0] == '-')
                    digits += '-';
                i = 1;
            }
            bool lastDigit = false;
            for (; i < s.size() && ok; ++i) {
                if (s[i] >= '0' && s[i] <= '9') {
                    digits += s[i];
                    // An underscore needs a digit on both sides, so "_1", "1_" and "1__0" are all
                    // refused.
                    lastDigit = true;
                } else if (s[i] == '_' && lastDigit && i + 1 < s.size() && s[i + 1] >= '0' &&
                           s[i + 1] <= '9') {
                    lastDigit = false;
                } else
                    ok = false;
            }
            ok = ok && !digits.empty() && digits != "-";
        }
        int64_t out = 0;
        if (ok) {
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
            // A number too large for int64_t sets an error code here and so ends in the same
            // exception as malformed text.
            ok = r.ec == std::errc() && r.ptr == digits.data() + digits.size();
        }
        if (!ok)
            throw std::invalid_argument(std::string("ValueError: \"") + key +
                                        "\" is not a whole number: " + v.repr());
        return out;
    }
    throw std::invalid_argument(std::string("ValueError: \"") + key +
                                "\" is not a whole number: " + v.repr());
}

} // namespace

// Bytes per element, with 0 meaning "not numeric"; callers use that 0 as their dtype test. A dtype
// added here also needs a branch in forElements, or its elements are skipped silently.
size_t numericItemSize(const std::string &t)
{
    if (t == "float64" || t == "int64" || t == "uint64")
        return 8;
    if (t == "float32" || t == "int32" || t == "uint32")
        return 4;
    if (t == "int16" || t == "uint16")
        return 2;
    if (t == "int8" || t == "uint8" || t == "bool")
        return 1;
    return 0;
}

std::vector<double> numericElements(const NdArray &a, size_t n, const std::string &what)
{
    const size_t item = numericItemSize(a.dtype);
    if (item == 0)
        throw std::invalid_argument(what + ": dtype \"" + a.dtype + "\" is not numeric");
    // More bytes than needed are accepted, and only the first n elements are returned.
    if (a.bytes.size() < n * item)
        throw std::invalid_argument(what + ": " + std::to_string(a.bytes.size()) + " bytes for " +
                                    std::to_string(n) + " " + a.dtype + " values");
    std::vector<double> out(n);
    forElements(a, [&](size_t i, double v) {
        // forElements visits the whole buffer, so this guard stops writes past the end of out when
        // the image holds more than n elements.
        if (i < n)
            out[i] = v;
    });
    return out;
}

// ---- OrvROI -----------------------------------------------------------------------------

OrvROI::OrvROI(ImagePtr data, std::shared_ptr<ValueDict> info)
    : m_info(info ? std::move(info) : std::make_shared<ValueDict>())
{
    // Using setData gives construction the same checks as a later change of image. A null info was
    // already replaced by an empty dictionary of the region's own; otherwise the dictionary is
    // shared with the caller.
    setData(std::move(data));
}

OrvROI::OrvROI(NdArray data, ValueDict info)
    : OrvROI(std::make_shared<NdArray>(std::move(data)),
             std::make_shared<ValueDict>(std::move(info)))
{
}

void OrvROI::setData(ImagePtr data)
{
    // All checks come before the assignment, so a refused image leaves the current one in place.
    if (!data || data->shape.size() != 2 || !numericItemSize(data->dtype))
        throw std::invalid_argument("a region's image must be a two-dimensional numeric array");
    // The byte count must match the shape exactly, since the row and column slices compute byte
    // offsets from the shape alone.
    if (int64_t(data->bytes.size()) != elementCount(*data) * int64_t(numericItemSize(data->dtype)))
        throw std::invalid_argument("a region's image holds fewer bytes than its shape needs");
    m_data = std::move(data);
    // A newly set image counts as owned, so memusage includes its pixels; rows(start, end) sets
    // the flag again afterwards.
    m_view = false;
}

// Returns start, width and step in that order, parsed from the dictionary on each call, so edits
// to it take effect at once.
std::array<int64_t, 3> OrvROI::xroi() const
{
    const int64_t width = wholeValue(m_info->at("width"), "width");
    const int64_t x = wholeValue(m_info->at("x"), "x");
    const int64_t bin = wholeValue(m_info->at("xBinning"), "xBinning");
    return {x, width, bin};
}

std::vector<double> OrvROI::wavelength() const
{
    if (!m_wavelength)
        throw std::invalid_argument("TypeError: the region has no wavelength axis");
    const auto [x, width, bin] = xroi();
    // A step of 0 would never move the loop index.
    if (bin == 0)
        throw std::invalid_argument("ValueError: the region's xBinning is 0");
    // Python's axis[x:x + width:bin]; negative values keep Python's slice meaning.
    const int64_t n = int64_t(m_wavelength->size());
    auto clampIndex = [n](int64_t i, bool up) {
        if (i < 0)
            i += n;
        // Limits depend on direction: an upward slice may stop at n, while a downward one may stop
        // at -1 so that index 0 can still be included.
        return std::clamp<int64_t>(i, up ? -1 : 0, up ? n - 1 : n);
    };
    std::vector<double> out;
    if (bin > 0) {
        // With 10 values, x 2, width 6 and bin 2, this takes indices 2, 4 and 6. With x -4 and
        // width 4 the end is 0, which is not negative and stays 0, so the result is empty, as in
        // Python.
        const int64_t b = clampIndex(x, false), e = clampIndex(x + width, false);
        for (int64_t i = b; i < e; i += bin)
            out.push_back((*m_wavelength)[size_t(i)]);
    } else {
        // With 10 values, x 8, width -4 and bin -2, the end is 4 and indices 8 and 6 are taken.
        const int64_t b = clampIndex(x, true), e = clampIndex(x + width, true);
        for (int64_t i = b; i > e; i += bin)
            out.push_back((*m_wavelength)[size_t(i)]);
    }
    return out;
}

std::array<int64_t, 2> OrvROI::dim() const
{
    return {m_data->shape[0], m_data->shape[1]};
}

// Plain column numbers from 0, without the offset or binning from the settings.
std::vector<int64_t> OrvROI::pixel() const
{
    std::vector<int64_t> p(size_t(m_data->shape[1]));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = int64_t(i);
    return p;
}

double OrvROI::max() const
{
    if (elementCount(*m_data) == 0)
        throw std::invalid_argument(
            "zero-size array to reduction operation maximum which has no identity");
    double m = -std::numeric_limits<double>::infinity();
    bool nan = false;
    forElements(*m_data, [&](size_t, double v) {
        // NaN is tracked separately because std::max keeps m when compared with NaN, which would
        // hide it; numpy returns NaN if any element is NaN.
        nan = nan || std::isnan(v);
        m = std::max(m, v);
    });
    return nan ? kNaN : m;
}

double OrvROI::min() const
{
    if (elementCount(*m_data) == 0)
        throw std::invalid_argument(
            "zero-size array to reduction operation minimum which has no identity");
    double m = std::numeric_limits<double>::infinity();
    bool nan = false;
    forElements(*m_data, [&](size_t, double v) {
        nan = nan || std::isnan(v);
        m = std::min(m, v);
    });
    return nan ? kNaN : m;
}

double OrvROI::mean() const
{
    const int64_t n = elementCount(*m_data);
    if (n == 0)
        return kNaN;
    double s = 0;
    forElements(*m_data, [&](size_t, double v) { s += v; });
    return s / double(n);
}

// Population deviation, dividing by n as numpy does by default. It takes two passes, the mean
// first: 1, 2, 3, 4 have mean 2.5 and squares summing to 5, so the result is the root of 1.25,
// about 1.118.
double OrvROI::std() const
{
    const int64_t n = elementCount(*m_data);
    if (n == 0)
        return kNaN;
    const double mu = mean();
    double s = 0;
    forElements(*m_data, [&](size_t, double v) { s += (v - mu) * (v - mu); });
    return std::sqrt(s / double(n));
}

int64_t OrvROI::memusage() const
{
    // numpy's ndarray object: 96 bytes and a dimension and a stride per axis.
    const int64_t overhead = 96 + 16 * int64_t(m_data->shape.size());
    // A 10 by 20 uint16 image counts 128 + 400 = 528 bytes, but a row slice of it only 128, as a
    // numpy view owns no pixels.
    return m_view ? overhead : overhead + int64_t(m_data->bytes.size());
}

OrvROI OrvROI::rows(int64_t start, int64_t end) const
{
    const int64_t r = m_data->shape[0], c = m_data->shape[1];
    auto clampRow = [r](int64_t i) { return std::clamp<int64_t>(i < 0 ? i + r : i, 0, r); };
    // Negative indices count from the end: with 5 rows, -2 means row 3. Raising e to at least b
    // turns a reversed range into an empty one; a negative length would become huge when cast to
    // size_t.
    const int64_t b = clampRow(start), e = std::max(b, clampRow(end));
    const size_t rowBytes = size_t(c) * numericItemSize(m_data->dtype);
    auto img = std::make_shared<NdArray>();
    img->dtype = m_data->dtype;
    img->shape = {e - b, c};
    img->bytes = m_data->bytes.substr(size_t(b) * rowBytes, size_t(e - b) * rowBytes);
    // The slice shares this region's settings dictionary, so a change made through either one
    // shows in both.
    OrvROI out(img, m_info);
    // Must follow the constructor, which clears the flag through setData. The pixels are in fact
    // copied; the flag only affects what memusage reports.
    out.m_view = true;
    return out;
}

OrvROI OrvROI::rows(int64_t rowStart, int64_t rowEnd, int64_t colStart, int64_t colEnd) const
{
    const int64_t r = m_data->shape[0], c = m_data->shape[1];
    auto clampTo = [](int64_t n, int64_t i) {
        return std::clamp<int64_t>(i < 0 ? i + n : i, 0, n);
    };
    const int64_t rb = clampTo(r, rowStart), re = std::max(rb, clampTo(r, rowEnd));
    const int64_t cb = clampTo(c, colStart), ce = std::max(cb, clampTo(c, colEnd));
    const size_t item = numericItemSize(m_data->dtype);
    auto img = std::make_shared<NdArray>();
    img->dtype = m_data->dtype;
    img->shape = {re - rb, ce - cb};
    img->bytes.reserve(size_t(re - rb) * size_t(ce - cb) * item);
    // Rows are stored one after another, so each contributes one run of bytes. With 10 columns of
    // 2-byte items, row 2 from column 3 starts at byte (2 * 10 + 3) * 2 = 46.
    for (int64_t i = rb; i < re; ++i)
        img->bytes.append(m_data->bytes, (size_t(i) * size_t(c) + size_t(cb)) * item,
                          size_t(ce - cb) * item);
    // A copy of the pixels, as the array's column slice is not contiguous.
    return OrvROI(img, m_info);
}

OrvROI OrvROI::operator[](int64_t row) const
{
    const int64_t r = m_data->shape[0];
    // The index is resolved before slicing because rows(-1, 0) would be empty: -1 becomes the last
    // row while 0 stays 0. Unlike a slice, an index out of range throws instead of being clamped.
    const int64_t i = row < 0 ? row + r : row;
    if (i < 0 || i >= r)
        throw std::out_of_range("index " + std::to_string(row) +
                                " is out of bounds for axis 0 with size " + std::to_string(r));
    return rows(i, i + 1);
}

// Pixels, settings and wavelength axis all become separate copies. The copy of a row slice counts
// as owning its pixels, so its memusage is larger than the slice's.
OrvROI OrvROI::deepCopy() const
{
    OrvROI out(std::make_shared<NdArray>(*m_data),
               std::make_shared<ValueDict>(Value(*m_info).deepCopy().dict()));
    if (m_wavelength)
        out.m_wavelength = std::make_shared<std::vector<double>>(*m_wavelength);
    return out;
}

// ---- OrvSpeFrame ------------------------------------------------------------------------

OrvSpeFrame::OrvSpeFrame(RoiDict channels, std::string name)
    : m_rois(std::move(channels)), m_name(std::move(name))
{
    // Refusing null regions here lets memusage, fullimg and deepCopy dereference them without a
    // test.
    for (const auto &e : m_rois)
        if (!e.second)
            throw std::invalid_argument("channels: no region under \"" + e.first + "\"");
}

int64_t OrvSpeFrame::memusage() const
{
    int64_t m = 0;
    for (const auto &e : m_rois)
        m += e.second->memusage();
    return m;
}

ImagePtr OrvSpeFrame::fullimg() const
{
    // Only a frame with exactly one region has a single full image; with none or several the
    // result is null, which callers must check for.
    if (m_rois.size() != 1)
        return nullptr;
    return m_rois.begin()->second->data();
}

std::shared_ptr<OrvSpeFrame> OrvSpeFrame::deepCopy() const
{
    RoiDict copies;
    for (const auto &[name, roi] : m_rois)
        copies.set(name, std::make_shared<OrvROI>(roi->deepCopy()));
    return std::make_shared<OrvSpeFrame>(std::move(copies), m_name);
}

// ---- OrvSpeData -------------------------------------------------------------------------

std::vector<std::string> OrvSpeData::rois() const
{
    // The first frame's region names stand for the whole data set, so there must be a frame before
    // begin() is dereferenced.
    if (empty())
        throw std::out_of_range("IndexError: the spectrum has no frames");
    return begin()->second->rois();
}

std::string OrvSpeData::filename() const
{
    return m_fileinfo.at("filename").str();
}

// Sums the frames only; the file information and the wavelength axis held here are not counted.
uint64_t OrvSpeData::memusagebytes() const
{
    uint64_t m = 0;
    for (const auto &e : *this)
        m += uint64_t(e.second->memusage());
    return m;
}

std::shared_ptr<OrvSpeData> OrvSpeData::deepCopy() const
{
    // The copy starts as an empty object and is filled member by member, so a new member must be
    // added here too or copies will lose it.
    auto out = std::make_shared<OrvSpeData>();
    for (const auto &e : *this)
        out->set(e.first, e.second->deepCopy());
    out->m_fileinfo = Value(m_fileinfo).deepCopy().dict();
    if (m_wavelength)
        out->m_wavelength = std::make_shared<std::vector<double>>(*m_wavelength);
    out->viewstatus = viewstatus;
    out->orvlog = orvlog;
    return out;
}

} // namespace orvane
