// Straight-line least-squares fit with the 95 % prediction interval of single observations.
#include "utils/orvbase/orvarray.h"

#include "lib/stats/ols.h"

#include <algorithm>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::Frame;

// Fits y on x, where column[0] is x and column[1] is y. The fit, prediction and report are all
// computed before the first insert, so an error in them leaves the sheet as it was.
FitResult OrvArray::olsfit(const std::vector<std::string> &column)
{
    if (column.size() != 2)
        throw std::invalid_argument("olsfit needs two column letters (x, y), got " +
                                    std::to_string(column.size()));
    const std::string &x = column[0];
    const std::string &y = column[1];
    const frame::Series ys = data().column(Value(y));
    const frame::Series xs = data().column(Value(x));
    const stats::OlsResult fit = stats::olsLine(xs.column().toDoubles(), ys.column().toDoubles());
    const stats::OlsPrediction pred = fit.getPrediction(0.05);
    const auto taken = names();
    auto isTaken = [&](const std::string &s) {
        return std::find(taken.begin(), taken.end(), s) != taken.end();
    };
    std::string name = "olsfit_" + y;
    // Numbering starts at 2: for y = "B" the names tried are olsfit_B, olsfit_B2, olsfit_B3.
    for (int i = 2; isTaken(name); ++i)
        name = "olsfit_" + y + std::to_string(i);
    const std::string report = fit.summaryHtml();

    Frame &df = data();
    const Column fitted = Column::float64(fit.fittedvalues);
    const std::string typeName = fitted.dtypeName();
    const std::pair<std::string, Column> added[] = {
        {name, fitted},
        {"fitlower", Column::float64(pred.obsCiLower)},
        {"fitupper", Column::float64(pred.obsCiUpper)},
    };
    // Data and header table get the new column at the same position under the same temporary
    // label, which keeps them in step until resetcolumns assigns the letters. The position in the
    // label keeps the three labels distinct.
    for (const auto &[label, cells] : added) {
        const size_t pos = df.columnCount();
        const Value temp("__fit" + std::to_string(pos) + "__");
        df.insert(pos, temp, cells, true);
        htinfo().insert(pos, temp,
                        Column::object({Value(label), Value("None"), Value(""), Value(typeName)}),
                        true);
    }
    resetcolumns();
    const int64_t n = int64_t(colcount());
    // The order is upper limit, fitted values, lower limit. A sheet of 2 columns grows to n = 5
    // and returns 4, 2, 3.
    return {true, {n - 1, n - 3, n - 2}, report};
}

} // namespace orvane
