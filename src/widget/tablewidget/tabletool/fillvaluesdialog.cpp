/*
 * Produces the numbers for a column fill, either from a dialog or by a direct call. The dialog
 * runs in getValue, and once it is accepted getparm hands the chosen kind, start and step to
 * fillseries. Random fills draw from a generator shared with the rest of the process, so drawing
 * and reseeding take the same mutex.
 */
#include "widget/tablewidget/tabletool/fillvaluesdialog.h"

#include "fileio/datasets/legacyrandom.h"
#include "ui_fillvalues.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <cmath>

namespace orvane::gui {
void seedfillstream(uint32_t seed)
{
    std::lock_guard lock(datasets::sharedRandomMutex());
    datasets::sharedRandom().seed(seed);
}

std::vector<std::vector<double>> fillseries(FillKind kind, double start, double step, int64_t size,
                                            int64_t colNum)
{
    // Checked before the casts below, since a size of -1 would become a huge size_t. Zero rows are
    // valid and give empty columns.
    if (size < 0 || colNum < 1)
        throw std::invalid_argument("fill needs 0 or more rows and 1 or more columns");
    const auto n = size_t(size), k = size_t(colNum);
    std::vector<std::vector<double>> out(k, std::vector<double>(n));
    if (kind == FillKind::Random) {
        // randn(n, k) fills row by row.
        std::lock_guard lock(datasets::sharedRandomMutex());
        // With two columns, draws 1 and 3 land in the first and draws 2 and 4 in the second. Start
        // and step are not used.
        for (size_t r = 0; r < n; ++r)
            for (size_t c = 0; c < k; ++c)
                out[c][r] = datasets::sharedRandom().gauss();
        return out;
    }
    std::vector<double> series(n);
    if (kind == FillKind::Linspace) {
        // numpy's linspace: start + i * delta / div, with the end point set exactly.
        const double stop = start + step * double(size - 1);
        const double div = double(size - 1), delta = stop - start;
        // Start 1, step 2 and 4 rows give stop 7 and the values 1, 3, 5, 7. A single row has div 0
        // and takes start.
        for (size_t i = 0; i < n; ++i)
            series[i] = div > 0 ? start + double(i) * (delta / div) : start;
        if (n > 1)
            series[n - 1] = stop;
    } else {
        // logspace(start, size, size, base=step): the row count is the stop exponent.
        const double stop = double(size), div = double(size - 1);
        // Start 1, step 10 and 4 rows give the exponents 1, 2, 3, 4, hence 10 to 10000.
        for (size_t i = 0; i < n; ++i) {
            double e = div > 0 ? start + double(i) * ((stop - start) / div) : start;
            if (n > 1 && i == n - 1)
                e = stop;
            series[i] = std::pow(step, e);
        }
    }
    for (auto &col : out)
        col = series;
    return out;
}

Fillvalues::Fillvalues(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_fillvalues>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
}

// Defined here because the unique_ptr needs the complete Ui type to delete it.
Fillvalues::~Fillvalues() = default;

FillKind Fillvalues::kind() const
{
    if (ui->radioButton_line->isChecked())
        return FillKind::Linspace;
    if (ui->radioButton_log->isChecked())
        return FillKind::Logspace;
    // Also the answer when no button is checked.
    return FillKind::Random;
}

std::vector<std::vector<double>> Fillvalues::getparm(int64_t size, int64_t colNum) const
{
    return fillseries(kind(), ui->fillstart->value(), ui->fillstep->value(), size, colNum);
}

std::optional<std::vector<std::vector<double>>> Fillvalues::getValue(int64_t size, int64_t colNum)
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm(size, colNum);
}

} // namespace orvane::gui
