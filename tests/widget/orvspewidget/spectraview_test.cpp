// The spectrum viewer on a camera file (tools/oracles/spectra_fixture.py) and on a small image
// whose region queries pyqtgraph answered (tools/oracles/spectra_viewer.py): the view model
// and the shared-image backup, the options dialog, the window's frame and region choice and
// reset, the regions and the spectrum under them, and the extraction into a workbook, with
// the refusals that used to fail silently.

#include "widget/orvspewidget/spectraview.h"

#include "fileio/datafileio/speio.h"
#include "lib/plot/imageitem.h"
#include "support/testsupport.h"
#include "ui_fetchdata.h"
#include "ui_imageviewform.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/orvspewidget/spectratools.h"

#include <nlohmann/json.hpp>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "support/qtestmain.h"
#include <cmath>
#include <cstring>

using namespace orvane;
using namespace orvane::gui;
using nlohmann::json;

namespace {

// Parses each JSON file at its first request and keeps it for the rest of the run. std::map never
// moves its elements, so the returned reference stays valid while other names are added, and
// callers may hold it for a whole test.
const json &fixture(const std::string &name)
{
    static std::map<std::string, json> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache
                 .emplace(name,
                          json::parse(test::readFile(test::dataPath("widget/spectra/" + name))))
                 .first;
    return it->second;
}

// Reads the file again for each caller instead of caching it as fixture() does, because tests
// write into the record: the model test adds a "note" to its file info.
OrvSpeDataPtr camera()
{
    return fileio::SpeFile(test::dataPath("widget/spectra/camera.spe")).read();
}

std::vector<double> doubles(const json &j)
{
    return j.get<std::vector<double>>();
}

// A float64 region of interest over `rows` x `cols` values, calibrated 500 + 2 * column nm.
OrvROI region(const std::vector<double> &values, int64_t rows, int64_t cols)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = {rows, cols};
    // The buffer takes its size from `values`, not from the shape, so the caller must pass exactly
    // rows * cols numbers. They are laid out row by row: with 40 columns, value 41 is row 1,
    // column 1.
    a.bytes.resize(values.size() * sizeof(double));
    std::memcpy(a.bytes.data(), values.data(), a.bytes.size());
    ValueDict info{
        {"x", Value(int64_t(0))}, {"width", Value(cols)}, {"xBinning", Value(int64_t(1))}};
    OrvROI roi(std::move(a), info);
    // One wavelength per column, so column 7 lies at 514 nm. The axis is linear, which lets tests
    // turn a column position p into 500 + 2 * p without looking anything up.
    auto axis = std::make_shared<std::vector<double>>();
    for (int64_t c = 0; c < cols; ++c)
        axis->push_back(500 + 2.0 * double(c));
    roi.setWavelength(axis);
    return roi;
}

// Compares element by element with a tolerance that is absolute for small values and relative for
// large ones: with tol 1e-9, an expected 2000 may differ by 2e-6, an expected 0.5 by 1e-9. A
// tolerance of 0 demands equality, and a NaN result fails. As in any QtTest helper, a failed check
// returns from here only; the calling test runs on.
void expectNear(const std::vector<double> &got, const std::vector<double> &want, double tol,
                const char *what)
{
    // Must come before the loop, which indexes both vectors by the size of `got`.
    QVERIFY2(got.size() == want.size(),
             qPrintable(
                 QString("%1: %2 values, expected %3").arg(what).arg(got.size()).arg(want.size())));
    for (size_t i = 0; i < got.size(); ++i)
        QVERIFY2(
            std::fabs(got[i] - want[i]) <= tol * std::max(1.0, std::fabs(want[i])),
            qPrintable(
                QString("%1[%2] = %3, expected %4").arg(what).arg(i).arg(got[i]).arg(want[i])));
}

// Finds a column by its sheet letter, "A" for the x axis and "B" onward for spectra. The values
// are copied, so the result may outlive the sheet it came from.
std::vector<double> columnOf(const OrvArray &sheet, const char *label)
{
    const auto f64 = sheet.data().column(Value(label)).column().f64();
    return std::vector<double>(f64.begin(), f64.end());
}

// Builds the same six keys that CrossSectionTool::value() reports, so that extraction can be
// driven without a dialog. `unit` indexes the table below and must be 0, 1 or 2.
ValueDict options(const char *section, const char *frames, int unit, double laser,
                  const char *method, bool rf)
{
    // The texts must match the entries of the dialog's unit box, because the extraction takes the
    // column's name and unit from them: "Raman shift / cm^{-1}" becomes the name "Raman shift" and
    // the unit "$cm^{-1}$".
    static const char *units[] = {"wavelength / nm", "Raman shift / cm^{-1}",
                                  "Wavenumber / cm^{-1}"};
    return ValueDict{{"sectionrange", Value(section)},
                     {"framerange", Value(frames)},
                     {"xunit", Value(ValueList{Value(int64_t(unit)), Value(units[unit])})},
                     {"laser", Value(laser)},
                     {"method", Value(method)},
                     {"removerf", Value(rf)}};
}

} // namespace

// QtTest runs the private slots in the order declared here, and calls a slot ending in _data to
// fill the rows of its namesake. Tests build their own widgets. What they do share is global: the
// fixture cache, Spectraview::askOptions and the installed asker, so a test that replaces one of
// the last two has to put it back.
class SpectraviewTest : public QObject {
    Q_OBJECT
private slots:
    void modelReadsThroughAndBackupSharesImages();
    void optionsDialogReportsItsWidgets_data();
    void optionsDialogReportsItsWidgets();
    void optionsDialogCancelGivesNothing();
    void askedOptionsOutliveDeferredDeletes();
    void windowShowsFramesAndRegionsAndResets();
    void regionsEqualTheLibrarys_data();
    void regionsEqualTheLibrarys();
    void regionsFollowImageAndShape();
    void zoomOutlivesAFrameChange();
    void handlesStayOnTheImage();
    void crosshairFollowsTheCurve_data();
    void crosshairFollowsTheCurve();
    void formsHoldTheirWidgets();
    void extraction_data();
    void extraction();
    void extractionRefusesWhatItCannotDo();
    void allFramesOfALineBandEqualEachFrameShown();
    void screenshot();
};

void SpectraviewTest::modelReadsThroughAndBackupSharesImages()
{
    const OrvSpeDataPtr rec = camera();
    // Two models over one record: the record is shared, while the view state belongs to each
    // model.
    Spectramodel m(rec), other(rec);
    QVERIFY(!m.currentviewframe && !m.currentviewroi);
    QCOMPARE(m.mask.size(), size_t(2));
    QVERIFY(m.mask[0].isNone() && m.mask[1].isNone());
    QVERIFY(&m.mask != &other.mask);
    QCOMPARE(m.frames(), (std::vector<std::string>{"frame0", "frame1", "frame2"}));
    // Written through the model and found in the record, which shows that the model hands out the
    // record's own dictionary and not a copy.
    m.fileinfo().set("note", Value("seen"));
    QVERIFY(rec->fileinfo().find("note"));
    // With no frame or region chosen yet, viewdata() has to throw, and the message names the
    // missing key as None. Reaching QFAIL means that it returned something.
    try {
        m.viewdata();
        QFAIL("viewdata without names must fail");
    } catch (const std::out_of_range &e) {
        QCOMPARE(QString(e.what()), QString("KeyError: None"));
    }
    // The second, identical update must signal too: the count is 2 although the names did not
    // change, so listeners cannot take the signal as proof of a new selection.
    QSignalSpy changed(&m, &Spectramodel::viewchanged);
    m.updateview(std::string("frame1"), std::string("ROI1"));
    m.updateview(std::string("frame1"), std::string("ROI1"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    // Addresses are compared, not contents: the view is the region inside the record itself.
    QCOMPARE(&m.viewdata(), &(*rec->at("frame1"))["ROI1"]);
    // updateview() accepts a name that the file does not have. The failure comes later, when
    // viewframe() looks the frame up.
    m.updateview(std::string("frame9"), std::string("ROI1"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m.viewframe());

    // The backup shares every image and copies the rest.
    const OrvSpeDataPtr backup = shareImages(*rec);
    QCOMPARE(backup->frames(), rec->frames());
    for (const std::string &f : rec->frames())
        for (const std::string &r : rec->at(f)->rois()) {
            // Equal pointers mean one pixel block behind both records, so a backup costs no image
            // memory. The info dictionaries must be separate objects, or an edit to the record
            // would reach its backup as well.
            QCOMPARE((*backup->at(f))[r].data().get(), (*rec->at(f))[r].data().get());
            QVERIFY(&(*backup->at(f))[r].info() != &(*rec->at(f))[r].info());
        }
    QVERIFY(&backup->fileinfo() != &rec->fileinfo());
}

void SpectraviewTest::optionsDialogReportsItsWidgets_data()
{
    // Space-separated words, applied to the widgets from left to right; an empty string leaves the
    // dialog as it opens.
    QTest::addColumn<QString>("steps");
    // The printed form of the whole dictionary, so key order and number formatting count too: the
    // laser must read 785.0, not 785.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("laserEnabled");
    QTest::newRow("untouched")
        << ""
        << "{'sectionrange': 'roi', 'framerange': 'current', 'xunit': [0, 'wavelength / nm'], "
           "'laser': 785.0, 'method': 'mean', 'removerf': False}"
        << false;
    QTest::newRow("full, all, sum, background")
        << "full all sum rf"
        << "{'sectionrange': 'full', 'framerange': 'all', 'xunit': [0, 'wavelength / nm'], "
           "'laser': 785.0, 'method': 'sum', 'removerf': True}"
        << false;
    QTest::newRow("raman with a typed laser")
        << "unit1 laser532"
        << "{'sectionrange': 'roi', 'framerange': 'current', 'xunit': [1, 'Raman shift / "
           "cm^{-1}'], "
           "'laser': 532.0, 'method': 'mean', 'removerf': False}"
        << true;
    // The laser box accepts typing only under the Raman unit, so the row passes through unit 1 to
    // set 532. Switching on to unit 2 disables the box but must leave its value in the result.
    QTest::newRow("wavenumber after raman keeps the laser")
        << "unit1 laser532 unit2"
        << "{'sectionrange': 'roi', 'framerange': 'current', 'xunit': [2, 'Wavenumber / cm^{-1}'], "
           "'laser': 532.0, 'method': 'mean', 'removerf': False}"
        << false;
}

void SpectraviewTest::optionsDialogReportsItsWidgets()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    QFETCH(bool, laserEnabled);
    CrossSectionTool dialog;
    QCOMPARE(dialog.windowTitle(), QString("Extract Spectrum"));
    QCOMPARE(dialog.objectName(), QString("DialogFetchdata"));
    QCOMPARE(dialog.ui->doubleSpinBox->maximum(), 5000.0);
    // Skipping empty parts matters for the "untouched" row: a plain split of "" would yield one
    // empty step.
    for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
        if (step == "full")
            dialog.ui->radioButton->setChecked(true);
        else if (step == "all")
            dialog.ui->radioButton_3->setChecked(true);
        else if (step == "sum")
            dialog.ui->comboBox_2->setCurrentIndex(1);
        else if (step == "rf")
            dialog.ui->checkBox_rf->setChecked(true);
        else if (step.startsWith("unit"))
            dialog.ui->comboBox->setCurrentIndex(step.mid(4).toInt());
        else if (step.startsWith("laser")) {
            // setValue() works on a disabled box as well, so without this check the row would pass
            // even if a user could not type a laser wavelength.
            QVERIFY(dialog.ui->doubleSpinBox->isEnabled());
            dialog.ui->doubleSpinBox->setValue(step.mid(5).toDouble());
        }
    }
    QCOMPARE(dialog.ui->doubleSpinBox->isEnabled(), laserEnabled);
    QCOMPARE(QString::fromStdString(Value(dialog.value()).repr()), expected);
    // Each group keeps exactly one checked button.
    QVERIFY(dialog.ui->radioButton->isChecked() != dialog.ui->radioButton_2->isChecked());
    QVERIFY(dialog.ui->radioButton_3->isChecked() != dialog.ui->radioButton_4->isChecked());
}

void SpectraviewTest::optionsDialogCancelGivesNothing()
{
    for (bool ok : {false, true}) {
        CrossSectionTool dialog;
        // Queued before getValue(), which blocks until the dialog is closed. The zero timer fires
        // as soon as the dialog's own event loop runs and then answers it as a user would.
        QTimer::singleShot(0, &dialog, [&] { ok ? dialog.accept() : dialog.reject(); });
        const auto got = dialog.getValue();
        QCOMPARE(got.has_value(), ok);
        if (ok)
            QCOMPARE(got->find("method")->text(), std::string("mean"));
    }
}

void SpectraviewTest::askedOptionsOutliveDeferredDeletes()
{
    // The window's question, answered while deferred deletes run inside the dialog's loop (as
    // the monkey's visitor does): the options are read from a dialog still alive.
    Spectraview w;
    for (bool ok : {false, true}) {
        QTimer::singleShot(0, &w, [ok] {
            // askOptions() creates the dialog itself and does not expose it, so the answer has to
            // find it as the application's active modal widget.
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            ok ? d->accept() : d->reject();
            // Runs pending deletions at once, while the dialog's loop is still on the stack. A
            // dialog that was queued for deletion on closing would be destroyed here, before
            // askOptions() reads its options.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        const auto got = Spectraview::askOptions(&w);
        QCOMPARE(got.has_value(), ok);
        if (ok)
            QCOMPARE(got->find("sectionrange")->text(), std::string("roi"));
        // No dialog may stay behind as a child of the window, whether it was accepted or
        // cancelled; otherwise each question would add one for as long as the window lives.
        QVERIFY(w.findChildren<CrossSectionTool *>().isEmpty());
    }
}

void SpectraviewTest::windowShowsFramesAndRegionsAndResets()
{
    const OrvSpeDataPtr rec = camera();
    Spectraview w;
    QCOMPARE(w.widgettype(), QString("SpeDataFigure"));
    QVERIFY(w.rootitem().isEmpty());
    QCOMPARE(w.actioncontainer.size(), size_t(2));
    // Despite its name, this action starts the extraction, as its text says. Resetting the window
    // is the separate method reset().
    QAction *extract = w.action("actionreset");
    QVERIFY(extract && w.action("actionautoscale"));
    QCOMPARE(extract->text(), QString("Extract Spectrum"));
    QVERIFY(!extract->isCheckable() && extract->icon().isNull());
    QCOMPARE(w.skinstyle, QString("blue"));
    // Setting the record fills both lists, selects the first frame and the first region and draws
    // them, with no further call needed.
    w.setmodel(rec);
    QCOMPARE(w.framelistview->count(), 3);
    QCOMPARE(w.framelistview->currentRow(), 0);
    QCOMPARE(w.roicheckview->checklist.size(), size_t(2));
    QVERIFY(w.roicheckview->checklist[0].second->isChecked());
    QCOMPARE(w.statusbar->currentMessage(), QString("idle"));
    QCOMPARE(*w.model->currentviewframe, std::string("frame0"));
    QCOMPARE(*w.model->currentviewroi, std::string("ROI0"));
    QCOMPARE(w.imv->imgitem->rows(), 40);
    QCOMPARE(w.imv->imgitem->cols(), 128);
    QCOMPARE(w.model->model.get(), rec.get());

    // Moving the list's current row is enough to change the shown frame; the model follows through
    // the widget's own signals.
    w.framelistview->setCurrentRow(2);
    QCOMPARE(*w.model->currentviewframe, std::string("frame2"));
    // click() goes through the button's handling as a mouse press would. The frame chosen before
    // must survive the change of region, so the image expected is ROI1 of frame2.
    w.roicheckview->checklist[1].second->click();
    QCOMPARE(*w.model->currentviewroi, std::string("ROI1"));
    QCOMPARE(w.imv->data->data().get(), (*rec->at("frame2"))["ROI1"].data().get());
    QCOMPARE(w.imv->imgitem->rows(), 6);

    // Two rounds, because the second reset must find the backup as intact as the first one did. A
    // reset returns to the first frame but keeps the chosen region, ROI1.
    for (int round = 0; round < 2; ++round) {
        w.reset();
        QCOMPARE(w.framelistview->count(), 3);
        QCOMPARE(w.framelistview->currentRow(), 0);
        QCOMPARE(*w.model->currentviewframe, std::string("frame0"));
        QCOMPARE(*w.model->currentviewroi, std::string("ROI1"));
        // After a reset the window works on another record object, yet the image on show is still
        // the very pixel block of the file's record, since backups share images.
        QVERIFY(w.model->model.get() != rec.get());
        QCOMPARE(w.imv->data->data().get(), (*rec->at("frame0"))["ROI1"].data().get());
    }

    int closes = 0;
    w.info = ValueDict{{"rootitem", Value("Folder1")},
                       {"childitem", Value("Data")},
                       {"itemname", Value("camera")}};
    w.setWindowTitle("camera");
    // A callback assigned as a function, not a Qt signal, so the window has a single listener
    // here. It receives the window's info and title at closing.
    w.closeSignal = [&](const ValueDict &info, const QString &title) {
        ++closes;
        QCOMPARE(info.find("itemname")->text(), std::string("camera"));
        QCOMPARE(title, QString("camera"));
    };
    // The window lives on the stack. With delete-on-close left on, closing would schedule a delete
    // of an object that was never allocated with new.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.close();
    QCOMPARE(closes, 1);
}

void SpectraviewTest::regionsEqualTheLibrarys_data()
{
    QTest::addColumn<int>("index");
    // One row per stored case, named after it. Only the index travels through the table, and the
    // test looks the case up again in the cached fixture.
    const json &cases = fixture("viewer.json")["cases"];
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(std::string(cases[i]["name"]).c_str()) << int(i);
}

void SpectraviewTest::regionsEqualTheLibrarys()
{
    QFETCH(int, index);
    const json &all = fixture("viewer.json");
    const json &c = all["cases"][size_t(index)];
    // The stored image is a list of rows; flattening it in that order gives the row-by-row layout
    // that region() expects, here 12 rows of 40 columns.
    std::vector<double> image;
    for (const auto &row : all["image"])
        for (double v : row)
            image.push_back(v);
    Imageview v;
    v.resize(600, 400);
    // The shape is chosen before the image arrives, so setimage() builds its first region in the
    // kind that the case needs.
    if (c["kind"] == "lineROI")
        v.rbt_lineroi->setChecked(true);
    v.setimage(region(image, 12, 40));
    QCOMPARE(v.roitype, std::string(c["kind"]));
    QVERIFY(v.roi);
    // The library's state of the case, bounds off so that nothing is clamped.
    v.roi->setMaxBounds(std::nullopt);
    // Position, size and angle are set together, so the region passes through no half-updated
    // state on its way to the case's geometry.
    v.roi->setState({QPointF(c["pos"][0], c["pos"][1]), QSizeF(c["size"][0], c["size"][1]),
                     double(c["angle"])});
    // Columns come first here, whereas region() takes rows first. The four results are column
    // start and end, then row start and end.
    const auto sl = v.roi->arraySlice(40, 12);
    QCOMPARE((std::vector<int>{sl.x0, sl.x1, sl.y0, sl.y1}), c["slice"].get<std::vector<int>>());
    // The drawn spectrum: column positions and the reduction of the pixels under the region.
    std::vector<double> x, y;
    for (auto it = v.lineDataitem->data()->constBegin(); it != v.lineDataitem->data()->constEnd();
         ++it) {
        x.push_back(it->key);
        y.push_back(it->value);
    }
    expectNear(x, doubles(c["x"]), 0, "x");
    expectNear(y, doubles(c["y"]), 1e-9, "y");
    // The block handed to the extraction: wavelengths of those columns, one row per position
    // across the region.
    const Imageview::RegionData block = v.getroidata();
    // The spectrum is drawn against column positions, while the extraction block carries
    // wavelengths, so the expected positions are converted with the axis of region(): position 7
    // becomes 514.
    std::vector<double> wl;
    for (double p : doubles(c["x"]))
        wl.push_back(500 + 2 * p);
    expectNear(block.x, wl, 0, "wavelength");
    if (c["kind"] == "lineROI") {
        // The library stores its samples with the position along the band as the outer index; the
        // block has one row per position across it. The comparison therefore transposes: with n1 =
        // 3, block row 1, column 2 is sample 2 * 3 + 1 = 7.
        const int n0 = c["shape"][0], n1 = c["shape"][1];
        const std::vector<double> samples = doubles(c["region"]);
        QCOMPARE(block.rows, size_t(n1));
        for (size_t j = 0; j < block.rows; ++j)
            for (size_t k = 0; k < block.cols; ++k)
                QVERIFY(std::fabs(block.values[j * block.cols + k] - samples[k * size_t(n1) + j]) <
                        1e-9);
        // The block may be shorter than the library's sampling along the band, but never longer.
        QVERIFY(int(block.cols) <= n0);
    } else {
        // The slice's row end is exclusive and may pass the image, so it is cut at the 12 rows: a
        // slice from row 8 to 15 would leave 12 - 8 = 4 rows.
        QCOMPARE(block.rows, size_t(std::min(int(c["slice"][3]), 12) - int(c["slice"][2])));
    }
}

void SpectraviewTest::regionsFollowImageAndShape()
{
    std::vector<double> image(100 * 512);
    // Each pixel is its column plus a hundredth of its row, from the integer division: row 3,
    // column 7 holds 7.03.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = double(i % 512) + double(i / 512) * 0.01;
    Imageview v;
    QVERIFY(v.rbt_rectroi->isChecked() && !v.cbt_rfroi->isChecked());
    QVERIFY(!v.rfoffset->isEnabled() && v.rfoffset->value() == 5);
    QCOMPARE(v.rfoffset->minimum(), -20);
    QCOMPARE(v.rfoffset->maximum(), 20);
    v.setimage(region(image, 100, 512));
    QCOMPARE(v.roi->pos(), QPointF(0, 0));
    // A fresh region spans the full width and 10 rows, starting at the origin.
    QCOMPARE(v.roi->size(), QSizeF(512, 10));
    QCOMPARE(v.roi->viewbound, std::optional<QRectF>(QRectF(0, 0, 512, 100)));
    // The reference is built at the bottom and at once put onto the region, 5 rows down.
    v.cbt_rfroi->setChecked(true);
    QVERIFY(v.rfroi && v.rfoffset->isEnabled());
    QCOMPARE(v.rfroi->pos(), QPointF(0, 5));
    // The offset counts rows from the main region, so a negative one puts the reference above it.
    // Here that is row -3, outside the image: placing the reference there is allowed, unlike
    // extracting from it.
    v.rfoffset->setValue(-3);
    QCOMPARE(v.rfroi->pos(), QPointF(0, -3));
    // Moving the region carries the reference along at the kept offset: 40 - 3 = 37.
    v.roi->translate(QPointF(0, 40));
    QCOMPARE(v.rfroi->pos(), QPointF(0, 37));
    // A frame of the same size keeps the regions where they are; another size rebuilds them.
    v.setimage(region(image, 100, 512));
    QCOMPARE(v.roi->pos(), QPointF(0, 40));
    // An image with fewer rows than the usual 10 shows that a new region is cut to the image: 4
    // rows high and 30 columns wide.
    std::vector<double> small(4 * 30, 1.0);
    v.setimage(region(small, 4, 30));
    QCOMPARE(v.roi->size(), QSizeF(30, 4));
    // The rebuilt region is back at row 0, and the reference still honours the offset of -3 from
    // before the change.
    QCOMPARE(v.rfroi->pos(), QPointF(0, -3));
    // A line band of the same area; the reference follows its shape.
    v.rfoffset->setValue(5);
    v.setimage(region(image, 100, 512));
    v.rbt_lineroi->setChecked(true);
    // The cast yields null for any other shape, so this one check proves that both the region and
    // its reference were rebuilt as line bands.
    auto *line = dynamic_cast<LineROI *>(v.roi);
    QVERIFY(line && dynamic_cast<LineROI *>(v.rfroi));
    // The point halfway across the band's start must lie on its centre line: half of 10 rows is
    // row 5. The rotation is computed in floating point, hence the tolerance.
    QVERIFY(std::fabs(line->mapToParent({0, 0.5}).y() - 5.0) < 1e-9);
    QCOMPARE(line->size(), QSizeF(512, 10));
    QCOMPARE(v.rfroi->state().angle, line->state().angle);
    v.cbt_rfroi->setChecked(false);
    QVERIFY(!v.rfroi && !v.rfoffset->isEnabled());
}

// A user's zoom of either plot holds across new frames and region moves; only autoscale()
// fits both plots to their data again.
void SpectraviewTest::zoomOutlivesAFrameChange()
{
    // The second image holds ten times the values of the first, so a plot that refits itself to it
    // cannot be mistaken for one that kept its range.
    std::vector<double> image(20 * 64), brighter(20 * 64);
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = double(i % 64) + double(i / 64);
        brighter[i] = 10 * image[i];
    }
    Imageview v;
    v.setimage(region(image, 20, 64));
    // Kept by value before any zoom, as the measure for the fits checked further down.
    const QCPRange fittedY = v.linechart->yAxis->range();
    // Setting the ranges directly stands in for the user's zoom. The image plot's x range is not
    // set here, because it follows that of the spectrum.
    v.imageplot->yAxis->setRange(4, 9);
    v.linechart->yAxis->setRange(1, 2);
    v.linechart->xAxis->setRange(10, 20);
    v.setimage(region(brighter, 20, 64));
    // Moving the region redraws the spectrum by another path than a new frame does, and must leave
    // the zoom alone as well.
    v.roi->translate(QPointF(0, 5));
    QCOMPARE(v.imageplot->yAxis->range(), QCPRange(4, 9));
    QCOMPARE(v.linechart->yAxis->range(), QCPRange(1, 2));
    QCOMPARE(v.linechart->xAxis->range(), QCPRange(10, 20));
    // Never set directly on the image plot: the two x axes are linked, so that a column stands
    // above its point in the spectrum.
    QCOMPARE(v.imageplot->xAxis->range(), QCPRange(10, 20));
    v.autoscale();
    // The data grew tenfold. Asking for more than five times the first fit leaves room for the
    // margins and for the rows that the moved region now covers.
    QVERIFY(v.linechart->yAxis->range().upper > 5 * fittedY.upper);
    QVERIFY(v.imageplot->yAxis->range().size() >= 20);
    // Fitting again, new frames are fitted too.
    v.setimage(region(image, 20, 64));
    // Back to the first image, whose fit must come down again. The limit of twice the old range
    // tolerates the region's shift by 5 rows but not a range left over from the brighter frame.
    QVERIFY(v.linechart->yAxis->range().upper < 2 * fittedY.upper);
}

void SpectraviewTest::handlesStayOnTheImage()
{
    QCustomPlot plot;
    // The plot owns its items.
    QuadROI &quad = *new QuadROI(&plot, plot.axisRect(), {10, 10}, {50, 20}, std::string("rf"));
    // The prefix given to the constructor goes into the handle's name, so that a region and its
    // reference can be told apart.
    QCOMPARE(QString::fromStdString(quad.handles()[0].name), QString("rf_h1"));
    QCOMPARE(QString::fromStdString(quad.handles()[5].name), QString("rf_h6"));
    // Four of the handles can also be reached by short keys such as "h4", which do not carry the
    // prefix.
    QCOMPARE(quad.hdict.size(), size_t(4));
    // The limits belong to the allowed area: a handle may sit exactly at (512, 100). A move to x =
    // 513 is refused as a whole, and the handle stays where it was.
    quad.viewbound = QRectF(0, 0, 512, 100);
    QVERIFY(quad.movePoint(quad.hdict["h4"], {512, 100}));
    QVERIFY(!quad.movePoint(quad.hdict["h4"], {513, 50}));
    QCOMPARE(quad.handlePosition(quad.hdict["h4"]), QPointF(512, 100));
    // Given as rows, then columns, while checkpos() takes x, then y. That is why (512, 100) is the
    // far corner and still inside.
    quad.dim = {100, 512};
    QVERIFY(quad.checkpos({0, 0}) && quad.checkpos({512, 100}) && !quad.checkpos({-0.5, 3}));
    // The two points are the ends of the centre line and 10 is the width across it. The band's
    // origin therefore lies half a width to the side: row 5 - 5 = 0.
    LineROI &flat = *new LineROI(&plot, plot.axisRect(), {0, 5}, {100, 5}, 10);
    QCOMPARE(flat.pos(), QPointF(0, 0));
    QCOMPARE(flat.size(), QSizeF(100, 10));
    QCOMPARE(flat.handlePosition(2), QPointF(50, 10));
    // The same rule for a line running along y: turned by 90 degrees, the half width of 1 shifts
    // the origin in x, to (1, 0). The cosine of 90 degrees is not exactly zero in floating point,
    // so the positions are compared with a tolerance.
    LineROI &upright = *new LineROI(&plot, plot.axisRect(), {0, 0}, {0, 10}, 2);
    QVERIFY(std::fabs(upright.pos().x() - 1) < 1e-12 && std::fabs(upright.pos().y()) < 1e-12);
    QCOMPARE(upright.angle(), 90.0);
    // Handle 1 marks the far end of the centre line, here (0, 10); the distance to that point must
    // vanish.
    QVERIFY(std::hypot(upright.handlePosition(1).x(), upright.handlePosition(1).y() - 10) < 1e-12);
}

void SpectraviewTest::crosshairFollowsTheCurve_data()
{
    QTest::addColumn<double>("first"); // first column of the drawn spectrum
    QTest::addColumn<double>("pointer");
    QTest::addColumn<double>("line"); // the vertical line after the move; NaN: unchanged
    // A pointer exactly between two columns goes to the even one: 10.5 to 10 in this row, 11.5 to
    // 12 in the next. Plain rounding upward would give 11 here.
    QTest::newRow("tie to even below") << 0.0 << 10.5 << 10.0;
    QTest::newRow("tie to even above") << 0.0 << 11.5 << 12.0;
    QTest::newRow("inside a narrower band") << 200.0 << 250.2 << 250.0;
    // The last column itself does not move the line, so the range that the crosshair accepts ends
    // before it.
    QTest::newRow("at the last column") << 0.0 << 639.0 << std::nan("");
    QTest::newRow("left of the curve") << 200.0 << 150.0 << std::nan("");
}

void SpectraviewTest::crosshairFollowsTheCurve()
{
    QFETCH(double, first);
    QFETCH(double, pointer);
    QFETCH(double, line);
    std::vector<double> image(20 * 640);
    // Each row is alike, so the mean under the region is half the column number, however many rows
    // it covers and wherever it sits.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = double(i % 640) * 0.5;
    Imageview v;
    v.resize(800, 600);
    v.setimage(region(image, 20, 640));
    // The rows starting at column 200 get a narrower band, so the index into the curve differs
    // from the column on the axis. A crosshair that mixed up the two would read the wrong value.
    v.roi->setState({QPointF(first, 0), QSizeF(first == 0 ? 640 : 199.5, 10), 0});
    // Wider than the image on both sides, so that the tested pointer positions lie inside the
    // visible axis. The replot must follow, because the axis rectangle gets its geometry then and
    // coordToPixel() relies on it.
    v.linechart->xAxis->setRange(-64, 704);
    v.linechart->replot();
    // The line is bounded to the curve's columns; it starts three columns in.
    v.vertical_line->setValue(first + 3);
    // The crosshair takes widget pixels, so the column is converted first. The height of 30 pixels
    // is arbitrary and must not show up in the horizontal line.
    v.update_crosshair(QPointF(v.linechart->xAxis->coordToPixel(pointer), 30));
    // NaN compares unequal even to itself, so the "unchanged" rows need their own branch. They
    // check that the line still stands at the start value set above.
    if (std::isnan(line)) {
        QCOMPARE(v.vertical_line->value(), first + 3);
        return;
    }
    QCOMPARE(v.vertical_line->value(), line);
    // The horizontal line marks the curve's value there, not the pointer's height.
    QCOMPARE(v.horizontal_line->value(), line * 0.5);
    // The label shows the wavelength, not the column: for column 250 it reads x=1000.0 and
    // y=125.0.
    QCOMPARE(v.vertical_line->label(),
             QString("<span style='font-size: 12pt'>x=%1,<span style='font-size: 12pt'>y=%2</span>")
                 .arg(500 + 2 * line, 0, 'f', 1)
                 .arg(line * 0.5, 0, 'f', 1));
}

void SpectraviewTest::formsHoldTheirWidgets()
{
    // The options form: sizes, fixed heights, starting states.
    CrossSectionTool dialog;
    QCOMPARE(dialog.minimumSize(), QSize(300, 210));
    QCOMPARE(dialog.maximumSize(), QSize(310, 250));
    const Ui::DialogFetchdata &f = *dialog.ui;
    // Equal minimum and maximum fix the height of these widgets at 25 pixels.
    for (QWidget *w : std::initializer_list<QWidget *>{
             f.label, f.label_2, f.label_3, f.label_4, f.label_5, f.radioButton, f.radioButton_2,
             f.radioButton_3, f.radioButton_4, f.comboBox_2, f.checkBox_rf}) {
        QCOMPARE(w->minimumHeight(), 25);
        QCOMPARE(w->maximumHeight(), 25);
    }
    // The unit box has a lower limit only; its maximum is Qt's default, which means unlimited.
    QCOMPARE(f.comboBox->minimumHeight(), 25);
    QCOMPARE(f.comboBox->maximumHeight(), 16777215);
    QCOMPARE(f.doubleSpinBox->value(), 785.0);
    QCOMPARE(f.doubleSpinBox->decimals(), 2);
    QCOMPARE(f.label_4->text(), QString("laser wavelength "));
    QCOMPARE(f.radioButton->group(), f.radioButton_2->group());
    QCOMPARE(f.radioButton_3->group(), f.radioButton_4->group());
    // Without separate groups, choosing a frame range could uncheck the section range, since radio
    // buttons under one parent exclude each other by default.
    QVERIFY(f.radioButton->group() != f.radioButton_3->group());
    // Rows of the form, label and field: "remove background" stands above the buttons...
    const QList<QPair<QObject *, QObject *>> rows = {
        {f.label, f.gridLayout},  {f.label_2, f.gridLayout_2}, {f.label_3, f.gridLayout_3},
        {nullptr, f.checkBox_rf}, {f.label_5, f.comboBox_2},   {nullptr, f.buttonBox}};
    QCOMPARE(f.formLayout->rowCount(), int(rows.size()));
    // A form cell holds either a widget or a nested layout. Both are returned as QObject, so one
    // table can name either kind.
    auto held = [&](int row, QFormLayout::ItemRole role) -> QObject * {
        QLayoutItem *item = f.formLayout->itemAt(row, role);
        if (!item)
            return nullptr;
        return item->widget() ? static_cast<QObject *>(item->widget()) : item->layout();
    };
    for (int r = 0; r < int(rows.size()); ++r) {
        QCOMPARE(held(r, QFormLayout::LabelRole), rows[r].first);
        QCOMPARE(held(r, QFormLayout::FieldRole), rows[r].second);
    }
    // ...but takes the focus after them, in creation order.
    const QList<QWidget *> focus = {f.radioButton,   f.radioButton_2, f.radioButton_4,
                                    f.radioButton_3, f.comboBox,      f.doubleSpinBox,
                                    f.comboBox_2,    f.buttonBox,     f.checkBox_rf};
    // The focus chain is a ring, so the walk ends when it returns to the dialog. It also passes
    // labels and inner editors that the table does not list; these are skipped, and only the
    // relative order of the listed widgets counts.
    QList<QWidget *> chain;
    for (QWidget *w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
        if (focus.contains(w) && !chain.contains(w))
            chain << w;
    QCOMPARE(chain, focus);
    // The image view's form: two panes of zero margins, image above the plot, filled in order.
    Imageview v;
    QCOMPARE(v.ui->splitter->count(), 2);
    QCOMPARE(v.ui->splitter->orientation(), Qt::Vertical);
    QCOMPARE(v.ui->splitter->widget(0), v.ui->horizontalLayoutWidget);
    QCOMPARE(v.ui->horizontalLayout_image->contentsMargins(), QMargins());
    QCOMPARE(v.ui->horizontalLayout_plot->contentsMargins(), QMargins());
    QCOMPARE(v.ui->horizontalLayout_image->itemAt(0)->widget(), v.imageplot);
    QCOMPARE(v.ui->horizontalLayout_image->itemAt(1)->widget(), v.histchart);
    QCOMPARE(v.ui->horizontalLayout_plot->itemAt(0)->widget(), v.linechart);
    QCOMPARE(v.ui->horizontalLayout_plot->itemAt(1)->widget(), v.toolwidget);
    QCOMPARE(v.histchart->width(), 100);
    // The histogram item is bound to the image item and sits in histchart (it is histchart).
    QCOMPARE(v.histitem, v.histchart);
    QCOMPARE(v.histitem->imageItem(), v.imgitem);
    QCOMPARE(v.toolwidget->width(), 100);
    QCOMPARE(v.windowTitle(), QString("Form"));
    QCOMPARE(v.linechart->xAxis->label(), QString("Wavelength/nm"));
    // The window's form: the four objects the window fills.
    Spectraview w;
    // Looked up by object name and compared with the member, so that a renamed or duplicated
    // widget is noticed.
    QVERIFY(w.findChild<QListWidget *>("framelistview") == w.framelistview);
    QVERIFY(w.findChild<QToolBar *>("toolBar") == w.toolBar);
    QCOMPARE(w.verticalLayout_roiview->indexOf(w.roicheckview), 0);
    QCOMPARE(w.verticalLayout_3->indexOf(w.imv), 0);
    QCOMPARE(w.toolBar->actions().size(), 2);
}

void SpectraviewTest::extraction_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("reference");
    QTest::addColumn<QString>("expect"); // key of camera.json, minus another key after "-"
    // The test always asks for background removal. With no reference region on the image there is
    // nothing to subtract, and the plain spectrum is expected instead of a refusal.
    QTest::newRow("drawn region, current, mean") << "roi"
                                                 << "current"
                                                 << "mean" << false << "defaultrect";
    QTest::newRow("drawn region, current, sum") << "roi"
                                                << "current"
                                                << "sum" << false << "defaultrectsum";
    QTest::newRow("full image, current, mean") << "full"
                                               << "current"
                                               << "mean" << false << "mean";
    // The reference is on and removal is asked for, yet the plain sum is expected: the subtraction
    // applies to the drawn region, not to the full image.
    QTest::newRow("full image, all, sum") << "full"
                                          << "all"
                                          << "sum" << true << "sum";
    QTest::newRow("drawn region, all, mean") << "roi"
                                             << "all"
                                             << "mean" << false << "defaultrect";
    QTest::newRow("reference, current, mean") << "roi"
                                              << "current"
                                              << "mean" << true << "defaultrect-reference";
    // The reference is reduced by the same method as the region, so a sum has the reference's sum
    // taken off, not its mean.
    QTest::newRow("reference, all, sum") << "roi"
                                         << "all"
                                         << "sum" << true << "defaultrectsum-referencesum";
}

void SpectraviewTest::extraction()
{
    QFETCH(QString, section);
    QFETCH(QString, frames);
    QFETCH(QString, method);
    QFETCH(bool, reference);
    QFETCH(QString, expect);
    const json &want = fixture("camera.json");
    Spectraview w;
    w.info = ValueDict{{"rootitem", Value("Folder1")}};
    w.setmodel(camera());
    w.imv->cbt_rfroi->setChecked(reference);
    // Shown frame 1: the current frame's spectrum is still the one column 0.
    w.framelistview->setCurrentRow(1);
    // Takes the place of message boxes and records their texts, so a refusal appears in `asked`
    // instead of blocking the run.
    test::ScriptedAsker asker;
    gui::setAsker(&asker);
    // Kept so that it can be put back right after the trigger. The replacement captures locals by
    // reference and must not be left installed once this test returns, nor while a failing check
    // could end it early.
    const auto asked = Spectraview::askOptions;
    Spectraview::askOptions = [&](QWidget *) {
        return std::optional<ValueDict>(options(section.toLatin1().constData(),
                                                frames.toLatin1().constData(), 0, 785,
                                                method.toLatin1().constData(), true));
    };
    QSignalSpy sent(&w, &Spectraview::transdatasignal);
    // The whole extraction runs inside this call: the signal is counted right after it, with no
    // event loop in between.
    w.action("actionreset")->trigger();
    Spectraview::askOptions = asked;
    gui::setAsker(nullptr);
    QVERIFY2(asker.asked.isEmpty(), qPrintable(asker.asked.join("\n")));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).value<ValueDict>().find("rootitem")->text(), std::string("Folder1"));
    const auto book = sent.at(0).at(1).value<std::shared_ptr<OrvTbModel>>();
    QCOMPARE(book->keys(), std::vector<std::string>{"result"});
    const OrvArray &sheet = *book->viewdf();
    // Indices into the file's frames. The sheet has one spectrum for each, plus the wavelength
    // column in front.
    const std::vector<int> shown =
        frames == "current" ? std::vector<int>{1} : std::vector<int>{0, 1, 2};
    QCOMPARE(sheet.columns().size(), shown.size() + 1);
    expectNear(columnOf(sheet, "A"), doubles(want["wavelength"]), 0, "wavelength");
    const QStringList keys = expect.split('-');
    for (size_t i = 0; i < shown.size(); ++i) {
        const int f = shown[i];
        auto pick = [&](const QString &k) {
            // Some stored entries wrap a frame's spectrum in a pair whose first element is the
            // spectrum; others hold the numbers directly. A pair is recognised by its length of 2
            // and an array as its first element.
            const json &j = want[k.toStdString()][size_t(f)];
            return doubles(j.is_array() && j.size() == 2 && j[0].is_array() ? j[0] : j);
        };
        std::vector<double> y = pick(keys[0]);
        // A key after the dash names the reference spectrum, which is taken off column by column
        // to form the expectation.
        if (keys.size() > 1) {
            const std::vector<double> bg = pick(keys[1]);
            for (size_t k = 0; k < y.size(); ++k)
                y[k] -= bg[k];
        }
        // Spectra start at column B, so the third frame, i = 2, is read from D.
        const char col[2] = {char('B' + i), 0};
        expectNear(columnOf(sheet, col), y, 1e-12, col);
    }
    QCOMPARE(sheet.names().front(), std::string("wavelength"));
    QCOMPARE(sheet.names()[1], std::string("Intensity_frame0"));
    QCOMPARE(sheet.units().front(), std::string("$nm$"));
    QCOMPARE(sheet.units()[1], std::string("a.u."));
    // The first column is marked as the x axis and the others as curves drawn against it.
    std::vector<std::string> labels(shown.size() + 1, "Y");
    labels[0] = "X";
    QCOMPARE(sheet.xylabel(), labels);
    QCOMPARE(sheet.dtypes(), std::vector<std::string>(shown.size() + 1, "float64"));
    QCOMPARE(QString::fromStdString(Value(sheet.attrinfo()).repr()).contains("'range': 0"), true);
    QCOMPARE(sheet.attrinfo().find("model")->text(), std::string("customized"));
}

void SpectraviewTest::extractionRefusesWhatItCannotDo()
{
    Spectraview w;
    w.setmodel(camera());
    // Raman shift and wavenumber axes, header cut to 20 characters.
    auto book = w.extract(options("roi", "current", 1, 785, "mean", false));
    const std::vector<double> raman = columnOf(*book->viewdf(), "A");
    // Raman shift is 10^7 / laser - 10^7 / wavelength. It vanishes at 785 nm in column 5; column
    // 20 lies at 800 nm and gives 12738.85 - 12500 = 238.85.
    QCOMPARE(raman[5], 0.0); // 785 nm is the laser line
    QVERIFY(std::fabs(raman[20] - 238.85) < 0.01);
    QCOMPARE(book->viewdf()->names().front(), std::string("Raman shift"));
    QCOMPARE(book->viewdf()->units().front(), std::string("$cm^{-1}$"));
    // A laser of 0 is accepted here, since a wavenumber needs the wavelength alone: 10^7 / 800 =
    // 12500. The same 0 is refused for the Raman axis below.
    book = w.extract(options("roi", "current", 2, 0, "mean", false));
    QCOMPARE(columnOf(*book->viewdf(), "A")[20], 10000000 / 800.0);

    test::ScriptedAsker asker;
    gui::setAsker(&asker);
    QSignalSpy sent(&w, &Spectraview::transdatasignal);
    const auto asked = Spectraview::askOptions;
    // Captured by reference, so assigning it between the calls changes what the next question
    // returns. It starts empty, which is what a cancelled dialog gives.
    std::optional<ValueDict> answer;
    Spectraview::askOptions = [&](QWidget *) { return answer; };
    // Cancel: nothing, and no question.
    w.getroidata();
    // A laser of 0 nm, and a reference region pushed off the image.
    answer = options("roi", "current", 1, 0, "mean", false);
    w.getroidata();
    // Together with the offset of 20 rows set below, this pushes the reference past the last of
    // the image's 40 rows, where it has no pixels to reduce.
    w.imv->roi->translate(QPointF(0, 100));
    w.imv->cbt_rfroi->setChecked(true);
    w.imv->rfoffset->setValue(20);
    answer = options("roi", "current", 0, 785, "mean", true);
    w.getroidata();
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave a
    // function behind that refers to dead locals.
    Spectraview::askOptions = asked;
    gui::setAsker(nullptr);
    QCOMPARE(sent.count(), 0);
    // Three calls but two messages: cancelling stays silent, while each refusal explains itself,
    // and none of the three sends a workbook.
    QCOMPARE(asker.asked.size(), 2);
    QVERIFY2(asker.asked[0].contains("laser"), qPrintable(asker.asked[0]));
    QVERIFY2(asker.asked[1].contains("off the image"), qPrintable(asker.asked[1]));
}

void SpectraviewTest::allFramesOfALineBandEqualEachFrameShown()
{
    // A tilted band with its reference over every frame at once equals the band over each
    // frame on show, for means and sums.
    Spectraview w;
    w.setmodel(camera());
    w.imv->rbt_lineroi->setChecked(true);
    // At 8 degrees the 100-long band spans about 99 columns (100 * cos 8°), well inside the
    // image's 128, and its pixels have to be interpolated rather than cut out as a block.
    w.imv->roi->setState({QPointF(10, 8), QSizeF(100, 6), 8.0});
    w.imv->cbt_rfroi->setChecked(true);
    w.imv->rfoffset->setValue(-4);
    for (const char *method : {"mean", "sum"}) {
        // Extracted once per method, whichever frame is on show at that moment; in the second
        // round that is the last frame left by the loop.
        const auto all = w.extract(options("roi", "all", 0, 785, method, true));
        const OrvArray &sheet = *all->viewdf();
        QCOMPARE(sheet.columns().size(), size_t(4));
        for (int f = 0; f < 3; ++f) {
            // The frames have the same size, so the band and its reference stay in place when the
            // shown frame changes. The comparison depends on that.
            w.framelistview->setCurrentRow(f);
            // A single-frame extraction puts its spectrum into column B, whichever frame it is,
            // while the sheet of all frames has frame f in column 'B' + f.
            const auto one = w.extract(options("roi", "current", 0, 785, method, true));
            expectNear(columnOf(*one->viewdf(), "A"), columnOf(sheet, "A"), 0, "x");
            const char col[2] = {char('B' + f), 0};
            expectNear(columnOf(*one->viewdf(), "B"), columnOf(sheet, col), 1e-12, col);
        }
        // About the band's columns: fewer than the image's, more than none.
        QVERIFY(columnOf(sheet, "A").size() > 50 && columnOf(sheet, "A").size() < 128);
    }
}

void SpectraviewTest::screenshot()
{
    // Under Xvfb with ORVANE_SCREENSHOT_DIR set: the window on the camera file with a tilted
    // line band and its reference, and the options dialog.
    const QByteArray dir = qgetenv("ORVANE_SCREENSHOT_DIR");
    // Without the variable the test is reported as skipped, not failed, so ordinary runs need no
    // output directory.
    if (dir.isEmpty())
        QSKIP("ORVANE_SCREENSHOT_DIR not set");
    Spectraview w;
    w.resize(900, 640);
    w.setWindowTitle("camera");
    w.setmodel(camera());
    w.show();
    // The window must be on screen with its final geometry before the crosshair's pixel position
    // is computed from the axis.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.framelistview->setCurrentRow(1);
    w.imv->rbt_lineroi->setChecked(true);
    w.imv->roi->setState({QPointF(10, 8), QSizeF(100, 6), 8.0});
    w.imv->cbt_rfroi->setChecked(true);
    w.imv->update_crosshair(QPointF(w.imv->linechart->xAxis->coordToPixel(57.3), 20));
    // Lets pending layout and repaint events run, so that the picture shows the band, the
    // reference and the crosshair.
    QTest::qWait(200);
    QVERIFY(w.grab().save(QDir(dir).filePath("spectraview.png")));
    CrossSectionTool dialog(&w);
    // Choosing the Raman unit puts the laser box into its enabled state for the picture.
    dialog.ui->comboBox->setCurrentIndex(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QDir(dir).filePath("spectraoptions.png")));
}

// The class is declared in a source file, so its moc output has to be included below, after the
// full declaration; without it the class's meta-object would be undefined at link time.
ORVANE_QTEST_MAIN(SpectraviewTest)
#include "spectraview_test.moc"
