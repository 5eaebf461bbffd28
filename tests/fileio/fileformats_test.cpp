/*
 * Checks the table of format records that decides, per extension, which dialog filters offer a
 * file, where it is routed and which reader takes it. The records are tested against each other
 * first, then routeFor is tested on bare paths that need no file on disk. Only ".dat" needs real
 * files, since its route depends on the bytes inside.
 */
#include "fileio/fileformats.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <set>

using namespace orvane::fileio;

// The open dialogs' filters are built from the format records; these are their texts as the
// windows have always shown them, blanks included.
TEST(FileFormats, dialogFiltersKeepTheirTexts)
{
    EXPECT_EQ(openFilter(OpenDialog::AnyFile),
              "All supported File(*.txt *.csv *.xlsx *.xls *.spe *.SPE *.hdf5 *.abf *.xdat *.tdms "
              "*.orvdat *.orvtb *.orvtbz *.orvfig *.orvfigz *.orv *.npy *.npz *.orvmd);;Text File "
              "(*.csv *.txt);;Excel File(*.xlsx *.xls);;ORV Data File (*.orvdat);;ORV Table "
              "File(*.orvtb *.orvtbz);;ORV Figure File (*.orvfig *.orvfigz);;Sample File(*.abf  "
              "*.xdat *.tdms);;Princeton Instruments LightField (*.spe *.SPE);;Orvane Nanopore "
              "Model (*.orvmd);;All File(*)");
    EXPECT_EQ(openFilter(OpenDialog::Recording),
              "All supported File(*.abf *.spe *.SPE *.xdat *.dat *.tdms *.orvdat);;Abf Files "
              "(*.abf);;Xdat Files (*.xdat);;Tdms Files (*.tdms);;Princeton Instruments "
              "LightField (*.spe *.SPE);;Pure Data Files (*.dat);;ORV Data Files (*.orvdat)");
    // The text entry ends in a bare "*", so a table can be picked as text whatever its extension.
    EXPECT_EQ(openFilter(OpenDialog::Table),
              "All supported File(*.txt *.csv *.xlsx *.xls *.hdf5 *.orvtb *.orvtbz *.npy "
              "*.npz);;Text File (*.csv *.txt *);;Excel File(*.xlsx *.xls);;ORV Table "
              "File(*.orvtb);;ORV Table Folder File(*.orvtbz)");
}

// One record per extension, so routing, reading and importing cannot disagree; and each
// reader sits where the route sends the file.
TEST(FileFormats, everyExtensionHasOneRecordAndItsRouteHasAReader)
{
    std::set<std::string_view> seen;
    for (const FileFormat &f : fileFormats()) {
        for (std::string_view ext : f.extensions)
            EXPECT_TRUE(seen.insert(ext).second) << ext << " is in two records";
        EXPECT_EQ(f.readRecord != nullptr, f.route == Route::Recording) << f.id;
        EXPECT_EQ(f.table != TableReader::None, f.route == Route::Table || f.textIsTable) << f.id;
        // Compares addresses, so formatOf must point into the same list that fileFormats() hands
        // out, and a record's id must itself be an extension leading back to that record.
        EXPECT_EQ(formatOf("/d/a." + std::string(f.id)), &f);
    }
}

// The refused paths fix what counts as an extension: a name that only starts with a dot (".abf")
// has none, a dot in a folder name is ignored, and a trailing dot leaves an empty one.
TEST(FileFormats, routesByExtensionIgnoringCase)
{
    const struct {
        const char *path;
        Route route;
    } cases[] = {
        {"/d/a.ABF", Route::Recording},        {"/d/a.Spe", Route::Recording},
        {"/d/a.xdat", Route::Recording},       {"/d/b.orvdat", Route::DataFolder},
        {"/d/a.ORV", Route::Project},          {"/d/a.Xlsx", Route::Table},
        {"/d/a.orvtbz", Route::Table},         {"/d/a.orvfig", Route::FigureFile},
        {"/d/a.orvfigz", Route::FigureFolder}, {"/d/a.orvmd", Route::ToolboxModel},
        {"/d/a.hdf5", Route::Table},           {"/d/.abf", Route::Refused},
        {"/d.abf/README", Route::Refused},     {"/d/a.", Route::Refused},
    };
    for (const auto &c : cases)
        EXPECT_EQ(routeFor(c.path), c.route) << c.path;
}

// A ".dat" holding text is a table; one holding samples (or none that can be read) a recording.
TEST(FileFormats, datRoutesByContent)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The QFile is closed as the lambda returns, so the bytes are on disk before routeFor
        // opens the path.
        return path.toStdString();
    };
    EXPECT_EQ(routeFor(write("t.DAT", "a,b\n1,2\n3,4\n")), Route::Table);
    const float samples[] = {1.5f, -2.25f, 3e-9f, 0.f};
    // The size is passed because the samples hold zero bytes (0.f is four of them), at which a
    // plain C string would end.
    EXPECT_EQ(routeFor(write("s.dat",
                             QByteArray(reinterpret_cast<const char *>(samples), sizeof samples))),
              Route::Recording);
    EXPECT_EQ(routeFor(dir.filePath("missing.dat").toStdString()), Route::Recording);
}
