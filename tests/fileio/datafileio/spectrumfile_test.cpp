#include "fileio/datafileio/spectrumfile.h"
#include "fileio/npyfile.h"

#include "readertestutil.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

Value fromJson(const json &j)
{
    if (j.is_null())
        return Value();
    if (j.is_string())
        return Value(j.get<std::string>());
    if (j.is_number_integer())
        return Value(j.get<int64_t>());
    if (j.is_number())
        return Value(j.get<double>());
    ValueList items;
    for (const auto &e : j)
        items.push_back(fromJson(e));
    return Value::list(std::move(items));
}

TEST(SpectrumFile, decodesPackedValues)
{
    const std::string b("\x01\x80\x00\x00\x80\x3f\x41\x42", 8);
    EXPECT_EQ(from_bytes(b, "h", 0), Value(-32767));
    EXPECT_EQ(from_bytes(b, "H", 0), Value(32769));
    EXPECT_EQ(from_bytes(b, "f", 2), Value(1.0));
    EXPECT_EQ(from_bytes(b, "2s", 6).rawBytes(), "AB");
    EXPECT_THROW(from_bytes(b, "2f", 2), ReadError); // the whole format must be present
}

// tools/oracles/spe_fixtures.py lf.spe: a one-line footer as the acquisition software writes
// it; the values come out as the footer's own texts, and no dump file is left behind.
TEST(SpectrumFile, fetchesFooterTextsWithoutADump)
{
    const json expected = json::parse(test::readFile(test::dataPath("fileio/spe/expected.json")));
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const ValueList items = fetchdata(test::dataPath("fileio/spe/lf.spe"));
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const json &ref = expected["lf.spe"]["fetchdata"];
    ASSERT_EQ(items.size(), ref.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].repr(), fromJson(ref[i]).repr()) << "item " << i + 1;
}

TEST(SpectrumFile, fetchesHeaderValuesOfOldFiles)
{
    const ValueList items = fetchdata(test::dataPath("fileio/spe/v2.spe"));
    EXPECT_EQ(items[0].text(), "float32");
    EXPECT_EQ(items[3], Value(2.5));
    EXPECT_EQ(items[8].text(), "2024-03-05");
    EXPECT_EQ(items[9].text(), "09:07:03");
    EXPECT_EQ(items[14].items().size(), 3u); // one wavelength per pixel of the frame
}

TEST(SpectrumFile, writesTheFrameTable)
{
    const json expected = json::parse(test::readFile(test::dataPath("fileio/spe/expected.json")));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    convert_txt(test::dataPath("fileio/spe/lf.spe"), folder, "run1", "tab", true, true);
    EXPECT_EQ(test::readFile(folder + "/run1.txt"), expected["lf.spe"]["table"].get<std::string>());
    convert_txt(test::dataPath("fileio/spe/lf.spe"), folder, "run1", "semi", false, false);
    EXPECT_EQ(test::readFile(folder + "/run1.txt"),
              "Wavelength\t500.1234\t501.5678\t502.9999\t\n"
              "Frame 1; 0.5; 1.0; 785.0\nFrame 2; 1e-05; -2.5; 3.25\n");
    EXPECT_THROW(convert_txt(test::dataPath("fileio/spe/lf.spe"), folder + "/missing", "x"),
                 std::exception);
}

TEST(SpectrumFile, readsHeaderLinesAndShiftsWavelengths)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    convert_txt(test::dataPath("fileio/spe/lf.spe"), folder, "run1", "tab", true, true);
    const ValueDict info = read_infos(folder + "/run1.txt");
    EXPECT_EQ(info.at("Laser Wavelength (nm)"), Value(532.1));
    EXPECT_EQ(info.at("Frame width"), Value(3.0));
    EXPECT_EQ(info.at("Date collected"), Value(" 2021-03-04"));
    EXPECT_EQ(info.at("Time collected (hhmmss)"), Value(10.0)); // the hours alone
    // The first lines are read up to 800 characters, not bytes: 408 characters of two-byte
    // text leave room for the next line.
    {
        std::string note = "#Note: ";
        for (int i = 0; i < 400; ++i)
            note += "\xc2\xb5";
        std::ofstream(folder + "/wide.txt") << note << "\n#Laser Wavelength (nm): 532.0\n";
    }
    EXPECT_EQ(read_infos(folder + "/wide.txt").at("Laser Wavelength (nm)"), Value(532.0));
    std::ofstream(folder + "/long.txt")
        << "#Note: " << std::string(800, 'x') << "\n#Laser Wavelength (nm): 532.0\n";
    EXPECT_FALSE(read_infos(folder + "/long.txt").find("Laser Wavelength (nm)"));
    EXPECT_EQ(rel_wavenumber(532.1, 532.1), 0.0);
    EXPECT_REL_NEAR(rel_wavenumber(550.0, 532.1), (1 / 532.1e-9 - 1 / 550e-9) * 1e-2, 1e-12);
    EXPECT_LT(rel_wavenumber(500.0, 532.1), 0.0);
}

// Four frames of three pixels become a 2 x 2 map, saved as NPY beside the table's folder.
TEST(SpectrumFile, arrangesFramesAsASquareMap)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("run1");
    const std::string table = dir.filePath("run1/run1.txt").toStdString();
    {
        std::ofstream out(table);
        out << "#Laser Wavelength (nm): 532.0\nWavelength\tFrame 1\tFrame 2\tFrame 3\tFrame 4\t\n"
            << "540\t1\t2\t3\t4\n550\t5\t6\t7\t8\n560\t9\t10\t11\t12\n";
    }
    const SpectralMap m = convert_txtnpy(table, false);
    EXPECT_EQ(m.shape, (std::vector<int64_t>{2, 2, 3}));
    EXPECT_EQ(m.map[0 * 3 + 1], 5.0);  // frame 1, pixel 1
    EXPECT_EQ(m.map[3 * 3 + 2], 12.0); // frame 4 at [1][1], pixel 2
    const std::string npy = test::readFile(dir.filePath("data.npy").toStdString());
    const NpyArray a = parseNpy(ByteReader(test::asBytes(npy), "data.npy"));
    EXPECT_EQ(a.shape, (std::vector<int64_t>{2, 2, 3}));
    EXPECT_EQ(a.dtypeName, "float64");
    EXPECT_TRUE(QFile::exists(dir.filePath("wellenlaenge.npy")));
    // A doubled separator still names the folder above, not the table's own.
    ASSERT_TRUE(QFile::remove(dir.filePath("data.npy")));
    convert_txtnpy(dir.filePath("run1").toStdString() + "//run1.txt", false);
    EXPECT_TRUE(QFile::exists(dir.filePath("data.npy")));
    EXPECT_FALSE(QFile::exists(dir.filePath("run1/data.npy")));
    std::ofstream(table, std::ios::app) << "570\t1\t2\t3\n";
    EXPECT_THROW(convert_txtnpy(table, true), ReadError);
}

// One file with every output, then a folder of reference spectra joined into one table.
TEST(SpectrumFile, convertsFilesAndFolders)
{
    QTemporaryDir dir;
    const QString refs = dir.filePath("refs");
    QDir().mkpath(refs);
    const std::string lf = test::dataPath("fileio/spe/lf.spe");
    QFile::copy(QString::fromStdString(lf), dir.filePath("run1.spe"));
    // Without the plot layer the frame plots are refused by the first file's name.
    setFramePlotWriter(nullptr);
    QDir().mkpath(dir.filePath("plots"));
    try {
        singleSpectra_plot(lf, dir.filePath("plots").toStdString());
        ADD_FAILURE() << "frame plots drawn without a writer";
    } catch (const ReadError &e) {
        EXPECT_NE(std::string(e.what()).find("plots/Frame_1.png"), std::string::npos) << e.what();
    }
    // The writer gets each frame over the rounded wavelengths; the drawing is the plot
    // layer's (spectrumplots_test).
    std::vector<std::vector<double>> xs;
    setFramePlotWriter(
        [&](std::span<const double> x, std::span<const double> y, const std::string &path) {
            ASSERT_EQ(x.size(), y.size());
            xs.emplace_back(x.begin(), x.end());
            QImage one(1, 1, QImage::Format_RGB32);
            one.fill(Qt::white);
            ASSERT_TRUE(one.save(QString::fromStdString(path), "PNG"));
        });
    spectra_from_spe(dir.filePath("run1.spe").toStdString(), true);
    setFramePlotWriter(nullptr);
    ASSERT_EQ(xs.size(), 2u);
    const ValueList items = fetchdata(lf);
    const ValueList &rounded = items[15].items();
    ASSERT_EQ(xs[0].size(), size_t(items[2].toInt()));
    for (size_t j = 0; j < xs[0].size(); ++j)
        EXPECT_EQ(xs[0][j], rounded[j].toDouble()) << j;
    const QDir out(dir.filePath("run1"));
    EXPECT_TRUE(out.exists("Frame_1.png") && out.exists("Frame_2.png"));
    EXPECT_FALSE(out.exists("SpectralMap.png")); // two frames make no square map
    EXPECT_TRUE(out.exists("run1.txt"));
    EXPECT_FALSE(QImage(out.filePath("Frame_1.png")).isNull());

    QFile::copy(QString::fromStdString(lf), refs + "/a.spe");
    QFile::copy(QString::fromStdString(test::dataPath("fileio/spe/v3.spe")), refs + "/b.spe");
    // b.spe has no laser line and two rows fewer: the join refuses it by its row count.
    EXPECT_THROW(multiple_spectra(refs.toStdString()), std::exception);
    QFile::remove(refs + "/b.spe");
    QFile::remove(refs + "/txt-Files/b.txt");
    QFile::copy(QString::fromStdString(lf), refs + "/b.spe");
    multiple_spectra(refs.toStdString());
    const std::string csv = test::readFile(dir.filePath("Referenzspektren_alle.csv").toStdString());
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "rel. Wavenumber (cm^-1),a,b");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
}

// A text table whose data line has another number of fields than its first is refused by
// file and line, not joined with its columns misread.
TEST(SpectrumFile, joinRefusesARaggedTable)
{
    for (const auto &[second, line] :
         {std::pair{"540 1\n550 2 9\n560 3\n", 2}, std::pair{"540 1\n550\n560 3\n570 4\n", 2}}) {
        QTemporaryDir dir;
        const QString refs = dir.filePath("refs");
        QDir().mkpath(refs + "/txt-Files");
        std::ofstream(refs.toStdString() + "/txt-Files/a.txt")
            << "#Laser Wavelength (nm): 532.0\nWavelength\tFrame 1\n540 1\n550 2\n560 3\n";
        std::ofstream(refs.toStdString() + "/txt-Files/b.txt") << second;
        try {
            multiple_spectra(refs.toStdString());
            ADD_FAILURE() << "joined " << second;
        } catch (const ReadError &e) {
            EXPECT_NE(std::string(e.what()).find("b.txt: line " + std::to_string(line)),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(QFile::exists(dir.filePath("Referenzspektren_alle.csv")));
    }
}

} // namespace
