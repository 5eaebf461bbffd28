/*
 * Reduces image rows to mean or summed spectra and lays them out as the columns of one sheet.
 * getroidata() asks for the options, hands them to extract() and emits the resulting workbook.
 * extract() checks the options, fills the x axis and the spectra in one of four branches (current
 * or all frames, whole image or drawn region), checks that their lengths agree, converts the axis
 * and builds the sheet. Region data comes from the image view, whole images straight from the
 * record.
 */
#include "widget/orvspewidget/spectraview.h"
#include "lib/value/characters.h"

#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/basewidget/asker.h"
#include "widget/orvspewidget/spectratools.h"

#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::gui {

std::function<std::optional<ValueDict>(QWidget *)> Spectraview::askOptions = [](QWidget *parent) {
    // Deleted here, not on close: the options are read after the dialog has closed, and
    // a deferred delete may run inside its event loop.
    const QPointer<CrossSectionTool> dialog = new CrossSectionTool(parent);
    std::optional<ValueDict> answer = dialog->getValue();
    // If the dialog was already deleted inside its own event loop, the pointer is null here and
    // the delete does nothing.
    delete dialog.data();
    return answer;
};

namespace {

// A missing key throws with its name, so extract() can use the result without a null test. The
// reference points into options and lives no longer than it does.
const Value &option(const ValueDict &options, const char *key)
{
    const Value *v = options.find(key);
    if (!v)
        throw std::invalid_argument(std::string("options: no \"") + key + "\"");
    return *v;
}

// Column means (or sums) of a rows x cols block.
std::vector<double> reduceRows(const std::vector<double> &values, size_t rows, size_t cols,
                               bool mean)
{
    // Values are row-major. The 2 x 2 block {1, 2, 3, 4} gives the sums {4, 6} and the means {2,
    // 3}. With no rows, a mean is NaN in each column and a sum stays 0.
    std::vector<double> out(cols, 0.0);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c)
            out[c] += values[r * cols + c];
    if (mean)
        for (double &v : out)
            v = rows ? v / double(rows) : std::nan("");
    return out;
}

std::string cut20(std::string t)
{
    // Header cells hold at most 20 characters.
    return leftCharacters(t, 20);
}

} // namespace

Spectraview::Spectraview(QWidget *parent) : Spectrawindow(parent) {}

void Spectraview::getroidata()
{
    if (!model)
        return;
    // The dialog runs an event loop in which this window can be closed and deleted, so self is
    // tested before a member is used again.
    const QPointer<Spectraview> self(this);
    const std::optional<ValueDict> options = askOptions(this);
    if (!self || !options)
        return;
    std::shared_ptr<OrvTbModel> book;
    try {
        // Only std::invalid_argument becomes a message to the user; other exceptions, such as the
        // std::out_of_range of viewdata(), pass on to the caller.
        book = extract(*options);
    } catch (const std::invalid_argument &e) {
        asker().message(this, QMessageBox::Information, tr("Extract Spectrum"),
                        tr("No spectrum was extracted: %1").arg(QString::fromUtf8(e.what())),
                        QMessageBox::Ok);
        return;
    }
    emit transdatasignal(ValueDict(info), book);
}

std::shared_ptr<OrvTbModel> Spectraview::extract(const ValueDict &options) const
{
    if (!model)
        throw std::invalid_argument("the window shows no spectrum");
    const bool current =
        option(options, "framerange").isText() && option(options, "framerange").text() == "current";
    const bool full = option(options, "sectionrange").isText() &&
                      option(options, "sectionrange").text() == "full";
    const Value &methodValue = option(options, "method");
    const std::string method = methodValue.isText() ? methodValue.text() : std::string();
    // Any method other than "mean", a value that is not text included, gives sums.
    const bool mean = method == "mean";
    const Value &rf = option(options, "removerf");
    // Without a drawn reference region the option has no effect. Only the two branches that read
    // the drawn region look at this flag.
    const bool removerf = rf.isBool() && rf.toBool() && imv->rfroi != nullptr;
    const Value &xunit = option(options, "xunit");
    if (!xunit.isSequence() || xunit.items().size() < 2 || !xunit.items()[1].isText())
        throw std::invalid_argument("xunit: expected [index, \"quantity / unit\"]");
    const int64_t unitIndex = xunit.items()[0].toInt();
    const std::string unitText = xunit.items()[1].text();
    const size_t sep = unitText.find(" / ");
    if (sep == std::string::npos)
        throw std::invalid_argument("xunit: \"" + unitText +
                                    "\" has no \" / \" between the "
                                    "quantity and its unit");

    std::vector<double> x;
    std::vector<std::vector<double>> spectra;
    auto subtract = [&](std::vector<double> &y, std::vector<double> bg) {
        // A reference pushed off the image by its offset covers other columns or no rows.
        if (bg.size() > y.size())
            bg.resize(y.size());
        // A mean over no rows is NaN, so this test also catches a reference whose rows all lie
        // outside the image. A longer reference was cut at its end above, which keeps column k
        // paired with column k.
        const bool off = bg.size() != y.size() ||
                         std::any_of(bg.begin(), bg.end(), [](double v) { return std::isnan(v); });
        if (off)
            throw std::invalid_argument("the reference region lies off the image (it covers " +
                                        std::to_string(bg.size()) + " columns, the region " +
                                        std::to_string(y.size()) +
                                        "): move it back or change its offset");
        for (size_t k = 0; k < y.size(); ++k)
            y[k] -= bg[k];
    };
    if (current && full) {
        const OrvROI &roi = model->viewdata();
        const auto [rows, cols] = roi.dim();
        spectra.push_back(reduceRows(imageValues(roi), size_t(rows), size_t(cols), mean));
        x = roi.wavelength();
    } else if (current) {
        // The image view returns the block together with its x values, taken from the axis it
        // shows, so the two agree on the columns covered.
        const Imageview::RegionData block = imv->getroidata();
        std::vector<double> y = reduceRows(block.values, block.rows, block.cols, mean);
        if (removerf) {
            subtract(y, imv->backgrounddata(nullptr, method));
        }
        x = block.x;
        spectra.push_back(std::move(y));
    } else if (full) {
        // viewdata() throws when no region is set or the name is unknown, so the dereference of
        // currentviewroi in the loop is reached only with a name. The axis of the frame on view
        // serves all frames.
        x = model->viewdata().wavelength();
        for (const std::string &f : model->frames()) {
            const OrvROI &roi = (*model->model->at(f))[*model->currentviewroi];
            const auto [rows, cols] = roi.dim();
            spectra.push_back(reduceRows(imageValues(roi), size_t(rows), size_t(cols), mean));
        }
    } else {
        for (const std::string &f : model->frames()) {
            const OrvROI &roi = (*model->model->at(f))[*model->currentviewroi];
            // getArrayRegion() expects the column-major layout that displayArray() makes, and an
            // image of as many values as the one on show; it throws on another count.
            const std::vector<double> display = Imageview::displayArray(roi);
            const Imageview::RegionData block = imv->getArrayRegion(display);
            std::vector<double> y = reduceRows(block.values, block.rows, block.cols, mean);
            if (removerf) {
                subtract(y, imv->backgrounddata(&display, method));
            }
            x = block.x;
            spectra.push_back(std::move(y));
        }
    }
    // The cell loop below reads each spectrum up to x.size(), so a shorter one would be read past
    // its end.
    for (const auto &y : spectra)
        if (y.size() != x.size())
            throw std::invalid_argument("a spectrum of " + std::to_string(y.size()) +
                                        " points for " + std::to_string(x.size()) + " wavelengths");
    // Index 0 keeps nm. Index 1 gives the shift from the laser line: 540 nm under a 532 nm laser
    // becomes (1/532 - 1/540) * 10000000, about 278.5 cm^-1. Other indices give the wavenumber:
    // 500 nm becomes 20000 cm^-1. A laser of 0 is refused, as 1 / laser would be infinite.
    if (unitIndex == 1) {
        const double laser = option(options, "laser").toDouble();
        if (laser == 0)
            throw std::invalid_argument(
                tr("laser: the Raman shift needs a laser wavelength above 0 nm").toStdString());
        for (double &v : x)
            v = (1 / laser - 1 / v) * 10000000;
    } else if (unitIndex != 0) {
        for (double &v : x)
            v = 10000000 / v;
    }

    const size_t n = spectra.size();
    const std::string xname = unitText.substr(0, sep);
    // The separator is three characters long: "Raman shift / cm^{-1}" has it at 11, so the name is
    // the first 11 characters and the unit starts at 14.
    const std::string xunitText = "$" + unitText.substr(sep + 3) + "$";
    // The four header rows hold name, axis role, unit and data type. Each gets its x cell first
    // and then one cell per spectrum, in the column order of the cells below.
    HeaderRows header(4);
    header[0].push_back(Value(cut20(xname)));
    header[1].push_back(Value("X"));
    header[2].push_back(Value(cut20(xunitText)));
    header[3].push_back(Value("float64"));
    for (size_t i = 0; i < n; ++i) {
        // Numbered by position from 0, not by frame name, so a single current frame is always
        // Intensity_frame0.
        header[0].push_back(Value(cut20("Intensity_frame" + std::to_string(i))));
        header[1].push_back(Value("Y"));
        header[2].push_back(Value("a.u."));
        header[3].push_back(Value("float64"));
    }
    // Row-major with a stride of n + 1. With two spectra the stride is 3, and spectra[1][4] lands
    // in cells[4 * 3 + 1 + 1], which is cells[14].
    std::vector<double> cells(x.size() * (n + 1));
    for (size_t r = 0; r < x.size(); ++r) {
        cells[r * (n + 1)] = x[r];
        for (size_t i = 0; i < n; ++i)
            cells[r * (n + 1) + 1 + i] = spectra[i][r];
    }
    auto sheet = OrvArray::fromMatrix(cells, x.size(), n + 1, header);
    sheet->setAttrinfo(ValueDict{{"model", Value("customized")},
                                 {"filename", Value("")},
                                 {"comments", Value("")},
                                 {"range", Value(int64_t(0))}});
    auto book = std::make_shared<OrvTbModel>();
    book->addsheet(std::string("result"), sheet);
    return book;
}

} // namespace orvane::gui
