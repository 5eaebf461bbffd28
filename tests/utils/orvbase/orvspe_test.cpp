// Spectrum records: frames, regions, wavelength slices and memory use.
#include "support/testsupport.h"
#include "utils/orvbase/orvspe.h"

#include <cstring>

using namespace orvane;

namespace {

// Fills a row-major float64 ramp, so the cell at row r and column c holds start + r * cols + c.
// The tests below work out their expected minima and maxima from this formula: in image(100,
// 1340), row 2 and column 1335 hold 4015.
NdArray image(int64_t rows, int64_t cols, double start = 0)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {rows, cols};
    a.bytes.resize(size_t(rows * cols) * 8);
    for (int64_t i = 0; i < rows * cols; ++i) {
        const double v = start + double(i);
        std::memcpy(a.bytes.data() + i * 8, &v, 8);
    }
    return a;
}

// Builds a new vector on each call, so tests compare the values of two axes and not their
// pointers. Sample i is 400.0 + i * 0.1.
WavelengthAxis axis(size_t n)
{
    auto a = std::make_shared<std::vector<double>>(n);
    for (size_t i = 0; i < n; ++i)
        (*a)[i] = 400.0 + double(i) * 0.1;
    return a;
}

} // namespace

TEST(OrvROITest, wavelengthSliceFollowsTheRegionWindow)
{
    OrvROI roi(image(100, 100),
               ValueDict{{"x", Value("100")}, {"width", Value("200")}, {"xBinning", Value("2")}});
    roi.setWavelength(axis(1340));
    EXPECT_EQ(roi.xroi(), (std::array<int64_t, 3>{100, 200, 2}));
    const auto w = roi.wavelength();
    ASSERT_EQ(w.size(), 100u);
    EXPECT_EQ(w.front(), (*axis(1340))[100]);
    // The window covers samples 100 to 299 in steps of 2, which gives 100 samples, the last at
    // index 298 and not 299.
    EXPECT_EQ(w.back(), (*axis(1340))[298]);

    // A fractional width of 100.9 still gives 100 samples, 1240 to 1339, and the last one is the
    // end of the 1340-sample axis.
    OrvROI tail(image(1, 100),
                ValueDict{{"x", Value(1240)}, {"width", Value(100.9)}, {"xBinning", Value(1)}});
    tail.setWavelength(axis(1340));
    EXPECT_EQ(tail.wavelength().size(), 100u);
    EXPECT_EQ(tail.wavelength().back(), axis(1340)->back());

    // Each entry breaks the region's window in one way; fault is a piece of the message that must
    // come back. The catch takes any std::exception, so the type is left open.
    struct Bad {
        ValueDict info;
        const char *fault;
    } bad[] = {
        {{{"x", Value(0)}, {"xBinning", Value(1)}}, "'width'"},
        {{{"width", Value(1)}, {"xBinning", Value(1)}}, "'x'"},
        {{{"x", Value(0)}, {"width", Value("1_0")}, {"xBinning", Value("1.5")}}, "ValueError"},
        {{{"x", Value(0)}, {"width", Value(10)}, {"xBinning", Value(0)}}, "xBinning is 0"},
    };
    for (const Bad &b : bad) {
        OrvROI r(image(1, 1), b.info);
        r.setWavelength(axis(10));
        try {
            // Construction and setWavelength() stand outside the try: incomplete region info is
            // accepted there and is reported only when the slice is asked for.
            r.wavelength();
            ADD_FAILURE() << b.fault;
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
        }
    }
    OrvROI noAxis(image(1, 1),
                  ValueDict{{"x", Value(0)}, {"width", Value(1)}, {"xBinning", Value(1)}});
    EXPECT_THROW(noAxis.wavelength(), std::invalid_argument);
}

TEST(OrvROITest, shapeStatisticsAndRowSlices)
{
    OrvROI roi(image(100, 1340), ValueDict{{"x", Value(0)}});
    EXPECT_EQ(roi.dim(), (std::array<int64_t, 2>{100, 1340}));
    EXPECT_EQ(roi.roiheight(), 100);
    EXPECT_EQ(roi.pixel().back(), 1339);
    EXPECT_EQ(roi.min(), 0);
    EXPECT_EQ(roi.max(), 133999);
    EXPECT_EQ(roi.mean(), 133999 / 2.0);
    EXPECT_EQ(roi.memusage(), 100 * 1340 * 8 + 128); // as sys.getsizeof counts a 2-D array
    roi.setWavelength(axis(1340));
    OrvROI part = roi.rows(10, 20);
    EXPECT_EQ(part.roiheight(), 10);
    // A row slice counts 128 bytes without its pixels, whereas the whole region counts 1072000
    // bytes of pixels on top of that.
    EXPECT_EQ(part.memusage(), 128);
    part.info()["new"] = Value(1);
    EXPECT_TRUE(roi.info().contains("new"));
    // The parent region has an axis by now, but its slice throws the same type as a region that
    // never got one.
    EXPECT_THROW(part.wavelength(), std::invalid_argument);
    // A row and column slice pair, and one row alone; both share the dictionary.
    OrvROI block = roi.rows(2, 4, 1335, 2000);
    // The column end 2000 is cut to the width 1340, leaving columns 1335 to 1339.
    EXPECT_EQ(block.dim(), (std::array<int64_t, 2>{2, 5}));
    EXPECT_EQ(block.min(), 2 * 1340 + 1335);
    EXPECT_EQ(block.max(), 3 * 1340 + 1339);
    EXPECT_EQ(roi.rows(0, 100, -3, 1340).dim(), (std::array<int64_t, 2>{100, 3}));
    // A start past the stop gives zero rows and no error, while the column count stays.
    EXPECT_EQ(roi.rows(5, 3, 0, 1).dim(), (std::array<int64_t, 2>{0, 1}));
    EXPECT_EQ(&block.info(), &roi.info());
    EXPECT_THROW(block.wavelength(), std::invalid_argument);
    // Single rows count from the end when negative, so 100 rows allow -100 to 99; both neighbours
    // of that range throw below.
    OrvROI last = roi[-1];
    EXPECT_EQ(last.dim(), (std::array<int64_t, 2>{1, 1340}));
    EXPECT_EQ(last.min(), 99 * 1340);
    EXPECT_EQ(roi[0].max(), 1339);
    EXPECT_THROW(roi[100], std::out_of_range);
    EXPECT_THROW(roi[-101], std::out_of_range);
    NdArray empty = image(0, 3);
    OrvROI none(empty, ValueDict{});
    EXPECT_THROW(none.max(), std::invalid_argument);
    EXPECT_TRUE(std::isnan(none.mean()));
    NdArray flat = image(1, 3);
    // The byte count still fits three values, so the refusal can only come from the missing second
    // dimension.
    flat.shape = {3};
    EXPECT_THROW(OrvROI(flat, ValueDict{}), std::invalid_argument);
}

TEST(OrvSpeDataTest, framesRegionsAndMemoryUse)
{
    OrvSpeData spe;
    EXPECT_TRUE(spe.frames().empty());
    EXPECT_EQ(spe.memusage(), "0 B");
    EXPECT_THROW(spe.rois(), std::out_of_range);
    RoiDict one, two;
    one.set("roi1", std::make_shared<OrvROI>(image(2, 2), ValueDict{}));
    two.set("a", std::make_shared<OrvROI>(image(2, 2), ValueDict{}));
    two.set("b", std::make_shared<OrvROI>(image(2, 2), ValueDict{}));
    spe.set("frame0", std::make_shared<OrvSpeFrame>(one, "frame0"));
    spe.set("frame1", std::make_shared<OrvSpeFrame>(two, "frame1"));
    EXPECT_EQ(spe.frames(), (std::vector<std::string>{"frame0", "frame1"}));
    EXPECT_EQ(spe.nframes(), 2u);
    EXPECT_EQ(spe.sweepcounts(), 2u);
    // Without an argument rois() answers for the first frame; frame1 would give "a" and "b".
    EXPECT_EQ(spe.rois(), std::vector<std::string>{"roi1"});
    // A frame with one region hands out that region's own image, compared here by pointer. With
    // two regions no single image stands for the frame, and the result is null.
    EXPECT_EQ(spe.at("frame0")->fullimg(), spe.at("frame0")->operator[]("roi1").data());
    EXPECT_EQ(spe.at("frame1")->fullimg(), nullptr);
    EXPECT_EQ(spe.memusagebytes(), 3u * (32 + 128));
    spe.setFileinfo({{"filename", Value("a.spe")}});
    // The second call adds to the file info and does not replace it: the filename set before is
    // still there.
    spe.setFileinfo({{"senserPixel", Value(1340)}});
    EXPECT_EQ(spe.filename(), "a.spe");
    EXPECT_EQ(spe.sensorsize(), Value(1340));
    auto copy = spe.deepCopy();
    EXPECT_NE(copy->at("frame0")->operator[]("roi1").data(),
              spe.at("frame0")->operator[]("roi1").data());
}
