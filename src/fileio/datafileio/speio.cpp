/*
 * Turns the bytes of an SPE file into a record of named frames, each holding named regions of
 * interest. SpeFile::read maps the file, has parseSpe build and check an SpeInfo, then cuts each
 * region's image out at the offsets found there. parseSpe picks the source of the metadata by
 * version: parseFooter for 3.0 and above, parseHeaderV2 below. Both fill the same SpeInfo, and the
 * checks on frame count, stride and data size follow in parseSpe, so read does its offset
 * arithmetic without repeating them. Bad input ends in ByteReader::invalid, which does not return.
 */
#include "fileio/datafileio/speio.h"

#include "fileio/datafileio/mappedfile.h"

#include <QXmlStreamReader>

#include <cmath>

// SPE layout: a 4100-byte header, then the frames, each the regions' images one after the
// other (version 3 may add per-frame metadata, hence the frame stride), then from version 3
// on an XML footer whose offset the header gives at byte 678. Version 2 keeps everything in
// the header: image size, frame count, sample type, up to ten ROIs and a polynomial
// wavelength calibration.

namespace orvane::fileio {

namespace {

// Maps the header's datatype code to a sample type. Codes without a case, such as 4 and 7, are
// rejected, because the sample size decides every later offset.
SampleType speType(const ByteReader &f, int code)
{
    switch (code) {
    case 0:
        return SampleType::Float32;
    case 1:
        return SampleType::Int32;
    case 2:
        return SampleType::Int16;
    case 3:
        return SampleType::UInt16;
    case 5:
        return SampleType::Float64;
    case 6:
        return SampleType::UInt8;
    case 8:
        return SampleType::UInt32;
    default:
        f.invalid("datatype " + std::to_string(code) + " is not an SPE sample type");
    }
}

// Gives `dflt` both when the attribute is absent and when its text is not an integer, so a caller
// that must tell the two from a real value passes an impossible default such as -1.
int64_t attrInt(const QXmlStreamAttributes &a, const char *name, int64_t dflt = 0)
{
    bool ok = false;
    const qlonglong v = a.value(name).toLongLong(&ok);
    return ok ? v : dflt;
}

// Two-digit month for an English abbreviation, matched with case: "Mar" is index 2 and gives "03",
// "Oct" is index 9 and gives "10". An unknown name gives "00" rather than an error, so a damaged
// date does not stop the file from being read.
std::string monthNumber(const std::string &m)
{
    static const char *names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (m == names[i])
            return (i < 9 ? "0" : "") + std::to_string(i + 1);
    return "00";
}

// Reads the XML from `at` to the end of the file in one forward pass. Order in the document
// matters: the Frame block sets the sample type that region offsets are computed from, and sensor
// mappings are matched to regions already collected.
void parseFooter(const ByteReader &f, uint64_t at, SpeInfo &info)
{
    const std::string_view text = f.text(at, f.size() - at, "XML footer");
    // fromRawData does not copy, so the bytes behind `f` must stay in place for as long as `xml`
    // is used.
    QXmlStreamReader xml(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    bool inFrame = false, inCalibrations = false;
    size_t mapping = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == u"DataBlock" && inFrame && info.regions.empty())
                inFrame = false;
            if (xml.name() == u"Calibrations")
                inCalibrations = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"DataBlock") {
            const auto type = a.value("type");
            if (type == u"Frame") {
                inFrame = true;
                // A missing count becomes -1 and is rejected after the loop, while a count of 0 is
                // accepted. A missing or negative stride becomes 0, which parseSpe replaces with
                // the summed size of the regions.
                info.frames = attrInt(a, "count", -1);
                info.frameStride = uint64_t(std::max<int64_t>(0, attrInt(a, "stride")));
                const auto px = a.value("pixelFormat");
                if (px == u"MonochromeUnsigned16")
                    info.type = SampleType::UInt16;
                else if (px == u"MonochromeUnsigned32")
                    info.type = SampleType::UInt32;
                else if (px == u"MonochromeFloating32")
                    info.type = SampleType::Float32;
                else
                    f.invalid("pixel format \"" + px.toString().toStdString() +
                              "\" is not supported");
            } else if (type == u"Region") {
                SpeRegion r;
                r.width = attrInt(a, "width", -1);
                r.height = attrInt(a, "height", -1);
                // The upper bound of 2^20 per side keeps width * height at 2^40 or less, so the
                // byte offsets below cannot overflow.
                if (r.width < 0 || r.height < 0 || r.width > (1 << 20) || r.height > (1 << 20))
                    f.invalid("a region of the XML footer has no usable width and height");
                // Regions lie back to back within a frame, so a region starts where the earlier
                // ones end. After one 100 x 10 region of UInt16 the next starts at byte 2000.
                uint64_t offset = 0;
                for (const auto &prev : info.regions)
                    offset += uint64_t(prev.width * prev.height) * sampleTypeSize(info.type);
                r.offsetInFrame = offset;
                info.regions.push_back(r);
            }
        } else if (xml.name() == u"Calibrations") {
            inCalibrations = true;
        } else if (inCalibrations && xml.name() == u"Wavelength") {
            // A later Wavelength element replaces an earlier one instead of extending it. Empty
            // parts, as after a trailing comma, are skipped, but a part that is not a number
            // rejects the file.
            info.wavelength.clear();
            for (const auto &part : xml.readElementText().split(',', Qt::SkipEmptyParts)) {
                bool ok = false;
                const double v = part.trimmed().toDouble(&ok);
                if (!ok)
                    f.invalid("the wavelength calibration holds \"" + part.toStdString() + "\"");
                info.wavelength.push_back(v);
            }
        } else if (inCalibrations && xml.name() == u"SensorInformation") {
            info.sensorWidth = attrInt(a, "width");
            info.sensorHeight = attrInt(a, "height");
        } else if (inCalibrations && xml.name() == u"SensorMapping") {
            // Mappings carry no region name here: the n-th SensorMapping belongs to the n-th
            // region. Surplus mappings are counted and ignored.
            if (mapping < info.regions.size()) {
                SpeRegion &r = info.regions[mapping];
                r.x = attrInt(a, "x");
                r.y = attrInt(a, "y");
                r.sensorWidth = attrInt(a, "width", r.width);
                r.sensorHeight = attrInt(a, "height", r.height);
                r.xBinning = attrInt(a, "xBinning", 1);
                r.yBinning = attrInt(a, "yBinning", 1);
            }
            ++mapping;
        } else if (xml.name() == u"Origin" && a.hasAttribute("created")) {
            const QString created = a.value("created").toString();
            // "2020-01-02T10:20:30.5" splits into "2020-01-02" and "10:20:30". Without a "T" the
            // index is -1, for which left() returns the whole text, and the time stays unset.
            const qsizetype t = created.indexOf('T');
            info.date = created.left(t).toStdString();
            if (t >= 0)
                info.time = created.mid(t + 1, 8).toStdString();
        } else if (xml.name() == u"ExposureTime" && info.exposureTime == 0) {
            info.exposureTime = xml.readElementText().toDouble() / 1000.0; // ms in the footer
        }
    }
    // The loop also ends on a syntax error, since atEnd() is then true, so this check has to come
    // before the collected values are used.
    if (xml.hasError())
        f.invalid("the XML footer is not well-formed (" + xml.errorString().toStdString() + ")");
    if (info.frames < 0 || info.regions.empty())
        f.invalid("the XML footer gives no frame count or no region");
    // Regions whose sensor size is still 0 get it from the image size and binning: 512 columns
    // binned by 2 cover 1024 sensor columns.
    for (auto &r : info.regions) {
        if (r.sensorWidth == 0)
            r.sensorWidth = r.width * r.xBinning;
        if (r.sensorHeight == 0)
            r.sensorHeight = r.height * r.yBinning;
    }
}

// Fills `info` from fixed header offsets. info.type must already be set, because the region
// offsets depend on the sample size.
void parseHeaderV2(const ByteReader &f, SpeInfo &info)
{
    const int64_t xdim = f.u16(42, "xdim");
    const int64_t ydim = f.u16(656, "ydim");
    info.frames = f.i32(1446, "NumFrames");
    info.exposureTime = f.f32(10, "exp_sec");
    info.sensorWidth = f.u16(6, "xDimDet");
    info.sensorHeight = f.u16(18, "yDimDet");
    const std::string date(f.text(20, 9, "date"));
    // The nine characters are day, month name and year: "05Mar2019" becomes "2019-03-05". A
    // leading zero byte means no date was stored; the time below is treated alike, with "142530"
    // becoming "14:25:30".
    if (date.size() == 9 && date[0] != '\0')
        info.date =
            date.substr(5, 4) + "-" + monthNumber(date.substr(2, 3)) + "-" + date.substr(0, 2);
    const std::string t(f.text(172, 6, "ExperimentTimeLocal"));
    if (t[0] != '\0')
        info.time = t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
    const int16_t nroi = f.i16(1510, "NumROI");
    const uint64_t item = sampleTypeSize(info.type);
    // The ROI table is used only for 2 to 10 entries. Any other count, including 0, 1 and negative
    // values, gives a single region of the full xdim x ydim image.
    if (nroi > 1 && nroi <= 10) {
        uint64_t offset = 0;
        for (int i = 0; i < nroi; ++i) {
            const uint64_t o = 1512 + 12 * uint64_t(i);
            const int64_t sx = f.u16(o, "ROI startx"), ex = f.u16(o + 2, "ROI endx");
            const int64_t gx = f.u16(o + 4, "ROI groupx"), sy = f.u16(o + 6, "ROI starty");
            const int64_t ey = f.u16(o + 8, "ROI endy"), gy = f.u16(o + 10, "ROI groupy");
            // Starts and ends count from 1 and the end is included. Group sizes below 1 are
            // refused here because they are divisors further down.
            if (sx < 1 || ex < sx || sy < 1 || ey < sy || gx < 1 || gy < 1)
                f.invalid("ROI " + std::to_string(i) + " of the header is not a valid region");
            SpeRegion r;
            r.x = sx - 1;
            r.y = sy - 1;
            r.sensorWidth = ex - sx + 1;
            r.sensorHeight = ey - sy + 1;
            r.xBinning = gx;
            r.yBinning = gy;
            // Start 101, end 300 and group 2 give x = 100, 200 sensor columns and an image width
            // of 100. The division drops an incomplete last group, so 201 columns also give 100.
            r.width = r.sensorWidth / gx;
            r.height = r.sensorHeight / gy;
            r.offsetInFrame = offset;
            offset += uint64_t(r.width * r.height) * item;
            info.regions.push_back(r);
        }
    } else {
        SpeRegion r;
        r.width = xdim;
        r.height = ydim;
        r.sensorWidth = xdim;
        r.sensorHeight = ydim;
        info.regions.push_back(r);
    }
    // This fallback has to precede the calibration, which computes one wavelength per sensor
    // column.
    if (info.sensorWidth == 0)
        info.sensorWidth = xdim;
    if (info.sensorHeight == 0)
        info.sensorHeight = ydim;
    const int order = f.load<uint8_t>(3101, "polynom_order");
    // An order outside 1 to 5 means no calibration is taken and the wavelength list stays empty.
    if (order >= 1 && order <= 5) {
        double coeff[6];
        for (int i = 0; i < 6; ++i)
            coeff[i] = f.f64(3263 + 8 * uint64_t(i), "polynom_coeff");
        for (int64_t p = 0; p < info.sensorWidth; ++p) {
            double y = 0;
            // Horner's scheme from the highest power down, with pixels counted from 1. For order 2
            // and coefficients 500, 0.5, 0 the first pixel gives 0, then 0.5, then 500.5.
            for (int i = order; i >= 0; --i)
                y = y * double(p + 1) + coeff[i];
            info.wavelength.push_back(y);
        }
    }
}

} // namespace

// Returns metadata whose frames and regions are known to fit in the data area, or rejects the
// file. Zero frames is valid.
SpeInfo parseSpe(const ByteReader &f)
{
    f.require(0, kSpeHeaderBytes, "SPE header");
    SpeInfo info;
    // The version is stored as a 32-bit float, so 2.2 widens to about 2.20000005. Rounding to one
    // decimal restores 2.2 and steadies the comparison with 3.0.
    info.version = std::round(double(f.f32(1992, "file_header_ver")) * 10) / 10;
    uint64_t dataEnd = f.size();
    if (info.version >= 3.0) {
        const uint64_t footer = f.u64(678, "XML footer offset");
        if (footer < kSpeHeaderBytes || footer > f.size())
            f.invalid("the XML footer offset " + std::to_string(footer) +
                      " lies outside the file (" + std::to_string(f.size()) + " bytes)");
        parseFooter(f, footer, info);
        // Pixel data of a version 3 file must end before the footer, not at the end of the file.
        dataEnd = footer;
    } else {
        info.type = speType(f, f.i16(108, "datatype"));
        parseHeaderV2(f, info);
    }
    if (info.frames < 0)
        f.invalid("the frame count " + std::to_string(info.frames) + " is negative");
    uint64_t frameBytes = 0;
    for (const auto &r : info.regions) {
        if (r.width < 0 || r.height < 0)
            f.invalid("a region has a negative size");
        frameBytes += uint64_t(r.width) * uint64_t(r.height) * sampleTypeSize(info.type);
    }
    // A stride of 0 means none was given, so frames follow each other without a gap. A larger
    // stride leaves room for per-frame metadata, which is skipped.
    if (info.frameStride == 0)
        info.frameStride = frameBytes;
    if (info.frameStride < frameBytes)
        f.invalid("the frame stride " + std::to_string(info.frameStride) +
                  " is smaller than the frame's regions (" + std::to_string(frameBytes) +
                  " bytes)");
    // Cannot wrap below zero: the header was required above, and a footer offset inside it was
    // refused.
    const uint64_t room = dataEnd - kSpeHeaderBytes;
    if (info.frames > 0) {
        if (frameBytes == 0)
            f.invalid("the frames' regions hold no pixels");
        // Dividing avoids the overflow that frames * stride could cause with a huge count. The
        // last frame needs only its pixels, not a full stride: with 340 bytes of room, 100-byte
        // frames and a stride of 120, (340 - 100) / 120 = 2, so three frames fit.
        if (frameBytes > room || uint64_t(info.frames - 1) > (room - frameBytes) / info.frameStride)
            f.invalid("the header gives " + std::to_string(info.frames) + " frames of " +
                      std::to_string(info.frameStride) + " bytes; the data end after " +
                      std::to_string(room));
    }
    return info;
}

// `file` has to outlive `f`, which reads from its bytes, so all images are taken before the
// function returns.
OrvSpeDataPtr SpeFile::read() const
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    const ByteReader f(file->bytes(), filename);
    const SpeInfo info = parseSpe(f);
    auto record = std::make_shared<OrvSpeData>();
    // One axis is handed to every region and to the record. It is empty when the file has no
    // calibration, and it is not cut to a region's columns.
    auto axis = std::make_shared<std::vector<double>>(info.wavelength);
    const size_t item = sampleTypeSize(info.type);
    for (int64_t k = 0; k < info.frames; ++k) {
        RoiDict rois;
        for (size_t i = 0; i < info.regions.size(); ++i) {
            const SpeRegion &r = info.regions[i];
            NdArray image;
            image.dtype = sampleTypeName(info.type);
            // Rows come first, matching pixel data stored row by row.
            image.shape = {r.height, r.width};
            const uint64_t at = kSpeHeaderBytes + uint64_t(k) * info.frameStride + r.offsetInFrame;
            image.bytes.assign(f.text(at, uint64_t(r.width * r.height) * item, "frame data"));
            ValueDict roiinfo{{"x", Value(r.x)},
                              {"y", Value(r.y)},
                              {"width", Value(r.sensorWidth)},
                              {"height", Value(r.sensorHeight)},
                              {"xBinning", Value(r.xBinning)},
                              {"yBinning", Value(r.yBinning)}};
            auto roi = std::make_shared<OrvROI>(std::move(image), std::move(roiinfo));
            roi->setWavelength(axis);
            rois.set("ROI" + std::to_string(i), roi);
        }
        const std::string name = "frame" + std::to_string(k);
        record->set(name, std::make_shared<OrvSpeFrame>(std::move(rois), name));
    }
    record->setWavelength(axis);
    record->setFileinfo(
        ValueDict{{"filename", Value(filename)},
                  {"fileformat", Value("spe")},
                  {"fileversion", Value(info.version)},
                  {"senserPixel", Value::list({Value(info.sensorWidth), Value(info.sensorHeight)})},
                  {"frames", Value(info.frames)},
                  {"exposuretime", Value(info.exposureTime)},
                  {"filedate", Value(info.date)},
                  {"filetime", Value(info.time)}});
    return record;
}

} // namespace orvane::fileio
