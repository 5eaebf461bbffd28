// Spectra, time-frequency maps, recurrence plots and detrending of signals against scipy,
// numpy and Pillow on the same trace (tools/oracles/signalmodel_analyses.py).
#include "signaltestutil.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace orvane {
namespace {

using nlohmann::json;
using test::record;

json oracle()
{
    return json::parse(test::readFile(test::dataPath("signalmodel/analyses.json")));
}

std::unique_ptr<SignalModel> oracleModel()
{
    auto m = std::make_unique<SignalModel>();
    m->setFs(10000);
    m->setRawdata(std::make_shared<std::vector<double>>(
        test::readF64(test::dataPath("signalmodel/trace.f64"))));
    m->setFitdata(std::make_shared<std::vector<double>>(*m->rawdata()));
    m->addsignal(record(1000, 1600, 0, test::eventTable(0, 1, 12, 0.5, 1, 0)));
    m->addsignal(record(0, 0));
    m->addsignal(record(2000, 2100, 0, test::eventTable(2, 1)));
    m->setCurrentindex("signal0");
    return m;
}

ValueDict toValues(const json &props)
{
    ValueDict d;
    for (const auto &[k, v] : props.items()) {
        if (v.is_null())
            d.set(k, Value());
        else if (v.is_boolean())
            d.set(k, Value(v.get<bool>()));
        else if (v.is_number_integer())
            d.set(k, Value(v.get<int64_t>()));
        else
            d.set(k, Value(v.get<std::string>()));
    }
    return d;
}

std::vector<double> columnValues(const OrvSeriers &s)
{
    return s.data().column().toDoubles();
}

ValueDict psdParm(const json &props, int input, bool tofile, bool tofigure,
                  const std::string &folder, const char *suffix = ".csv")
{
    return ValueDict{{"input", Value(input)},   {"psdprops", Value(toValues(props))},
                     {"tofile", Value(tofile)}, {"folder", Value(folder)},
                     {"suffix", Value(suffix)}, {"tofigure", Value(tofigure)}};
}

TEST(Analyses, periodogramOfTheCurrentSignalMatchesScipy)
{
    const json want = oracle();
    const auto m = oracleModel();
    const std::string dir = test::scratchDir("psd");
    for (const json &c : want["periodogram"]) {
        const auto res = m->psdanalysis(psdParm(c["props"], 0, true, true, dir));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->X.size(), 1u);
        ASSERT_EQ(res->Y.size(), 1u);
        EXPECT_TRUE(test::arraysClose(columnValues(res->X[0]), c["f"], 1e-12));
        const std::vector<double> pxx = c["Pxx"];
        const double top = *std::max_element(pxx.begin(), pxx.end());
        EXPECT_TRUE(test::arraysClose(columnValues(res->Y[0]), pxx, 1e-9, 1e-12 * top));
        const bool density = c["props"]["scaling"] == "density";
        EXPECT_EQ(res->Y[0].unit().str(), density ? "$pA^2/Hz$" : "$pA^2$");
        EXPECT_EQ(res->X[0].longname().str(), "Frequency");
        EXPECT_EQ(res->Y[0].xylabel().str(), "Y");
        const std::string text = test::readFile(dir + "/signal0.csv");
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  density ? "Frequenct(Hz),PSD($pA^2/Hz$)" : "Frequenct(Hz),PSD($pA^2$)");
    }
    EXPECT_FALSE(m->psdanalysis(psdParm(want["periodogram"][0]["props"], 0, false, false, dir)));

    // A long unit is cut to 20 characters in the header only.
    m->unit = "averyveryverylongunit";
    const auto cut = m->psdanalysis(psdParm(want["periodogram"][0]["props"], 0, true, true, dir));
    EXPECT_EQ(cut->Y[0].unit().str(), "$averyveryverylongun");
    EXPECT_NE(test::readFile(dir + "/signal0.csv").find("PSD($averyveryverylongunit^2/Hz$)"),
              std::string::npos);

    ValueDict bad = psdParm(want["periodogram"][0]["props"], 0, false, true, dir);
    bad.set("psdprops", Value());
    EXPECT_THROW(m->psdanalysis(bad), std::invalid_argument);
    bad.set("psdprops", Value(ValueDict{{"scaling", Value("density")}, {"fs", Value(5.0)}}));
    EXPECT_THROW(m->psdanalysis(bad), std::invalid_argument);
}

TEST(Analyses, batchSpectraChooseSignalsAndDrawThroughThePlotLayer)
{
    const json want = oracle();
    const auto m = oracleModel();
    const std::string dir = test::scratchDir("psdbatch");
    const json props = want["periodogram"][1]["props"];
    SignalModel::setPsdFigureWriter({});
    EXPECT_THROW(m->psdanalysis(psdParm(props, 1, false, true, dir)), std::runtime_error);

    std::vector<std::string> figures;
    SignalModel::setPsdFigureWriter([&](const PsdFigure &f) {
        figures.push_back(f.path);
        EXPECT_EQ(f.x.size(), f.y.size());
        EXPECT_EQ(f.time.size(), f.samples.size());
    });
    EXPECT_FALSE(m->psdanalysis(psdParm(props, 2, true, true, dir)));
    EXPECT_EQ(figures,
              (std::vector<std::string>{dir + "/signal0_psd.tif", dir + "/signal2_psd.tif"}));
    EXPECT_TRUE(std::filesystem::exists(dir + "/signal2.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/signal1.csv"));
    figures.clear();
    m->psdanalysis(psdParm(props, 3, false, true, dir));
    EXPECT_EQ(figures, std::vector<std::string>{dir + "/signal0_psd.tif"});
    figures.clear();
    m->psdanalysis(psdParm(props, 4, false, true, dir));
    EXPECT_TRUE(figures.empty());
    SignalModel::setPsdFigureWriter({});
}

TEST(Analyses, stftMatchesScipy)
{
    const json want = oracle();
    const auto m = oracleModel();
    const std::string dir = test::scratchDir("stft");
    for (const json &c : want["stft"]) {
        ValueDict parm{{"input", Value(0)},       {"stftparm", Value(toValues(c["props"]))},
                       {"tofile", Value(true)},   {"folder", Value(dir)},
                       {"suffix", Value(".npy")}, {"tofigure", Value(true)}};
        const auto v = m->stftanalysis(parm);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->name, "signal0");
        EXPECT_EQ(v->samples.size(), 1000u);
        EXPECT_TRUE(test::arraysClose(v->f, c["f"], 1e-12));
        EXPECT_TRUE(test::arraysClose(v->t, c["t"], 1e-12));
        EXPECT_EQ(v->columns, c["shape"][1].get<size_t>());
        EXPECT_TRUE(test::arraysClose(v->amp, c["amp"], 1e-9, 1e-9));
        EXPECT_TRUE(std::filesystem::exists(dir + "/signal0.npy.npz"));
        parm.set("suffix", Value(".csv"));
        parm.set("tofigure", Value(false));
        std::filesystem::remove(dir + "/signal0.npy.npz");
        EXPECT_FALSE(m->stftanalysis(parm));
        EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
}

std::vector<uint8_t> unpackBits(const std::string &bytes, size_t n)
{
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = (static_cast<unsigned char>(bytes[i / 8]) >> (7 - i % 8)) & 1 ? 255 : 0;
    return out;
}

TEST(Analyses, recurrencePlotsMatchNumpyAndPillow)
{
    const json want = oracle();
    const auto m = oracleModel();
    m->setCurrentindex("signal1");
    const std::string dir = test::scratchDir("rcplot");
    for (const json &c : want["recurrence"]) {
        const size_t edge = c["edge"];
        ValueDict parm{
            {"input", Value(0)},
            {"plotparm",
             Value(ValueDict{
                 {"pixel", c["pixel"] == 64 ? Value("64") : Value(c["pixel"].get<int>())}})},
            {"tofile", Value(true)},
            {"folder", Value(dir)},
            {"suffix", Value(".mat")},
            {"tofigure", Value(true)}};
        const auto v = m->rcplot(parm);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->pixel, edge);
        const auto expected = unpackBits(
            test::readFile(test::dataPath("signalmodel/" + c["file"].get<std::string>())),
            edge * edge);
        EXPECT_EQ(v->res, expected) << "pixel " << c["pixel"];
        EXPECT_TRUE(std::filesystem::exists(dir + "/signal1.mat"));
    }
    const std::vector<double> flat(50, 3.0);
    EXPECT_EQ(recurrencePlot(flat, 8), std::vector<uint8_t>(64, 0));
    const ValueDict badPixel{{"plotparm", Value(ValueDict{{"pixel", Value("big")}})},
                             {"tofile", Value(false)},
                             {"tofigure", Value(true)}};
    EXPECT_THROW(m->rcplot(badPixel), std::invalid_argument);
}

TEST(Analyses, detrendRemovesSegmentMeansFromACopy)
{
    const json want = oracle();
    const auto m = oracleModel();
    const std::vector<double> before = *m->rawdata();
    EXPECT_TRUE(test::arraysClose(m->detrendsignal("signal0"), want["detrend"], 1e-12, 1e-12));
    EXPECT_EQ(*m->rawdata(), before);
    EXPECT_THROW(m->detrendsignal("signal9"), std::out_of_range);
}

} // namespace
} // namespace orvane
