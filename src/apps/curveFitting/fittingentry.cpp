/*
 * Drives the curve fitting window: takes an x/y pair from a sheet or a figure, builds a model with
 * start values, fits it on a worker thread and shows, copies or applies the result. The GUI thread
 * packs copies of all inputs into a job and wakes the worker; the worker fills the job and posts
 * fitDone, and finishFit turns it into the snapshot that the plot, the report, the clipboard and
 * Apply read. A generation counter tells whether the chart still shows the current pair, and a
 * change of data, model or range disables Apply until a new fit ends.
 */
#include "apps/curveFitting/fittingentry.h"

#include "apps/curveFitting/fitparmtable.h"
#include "apps/curveFitting/fittingwidget_p.h"
#include "lib/expr/expr.h"
#include "lib/fit/expressionmodel.h"
#include "lib/fit/report.h"
#include "lib/plot/figure.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/formulafault.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_fittingform.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <utility>

Q_LOGGING_CATEGORY(lcFitting, "orvane.apps.curveFitting.fittingentry")

namespace orvane::curveFitting {

namespace {

// Limit on function evaluations given to each fit, so one that does not converge still comes to an
// end.
constexpr int kMaxNfev = 50000;

// "%g" keeps six significant digits and drops trailing zeros: 0.123456789 becomes "0.123457" and
// 2.0 becomes "2".
std::string fmtG(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Decides only how markdownTable aligns a column; other types are laid out as text.
bool isNumericType(frame::DType t)
{
    return t == frame::DType::Float64 || t == frame::DType::Float32 || t == frame::DType::Int64 ||
           t == frame::DType::Bool;
}

// The values of a numeric array value (float64, float32, int64, int32, bool) as doubles.
std::vector<double> arrayDoubles(const Value &v, const std::string &what)
{
    if (v.type() == Value::Type::Array) {
        const NdArray &a = v.array();
        std::vector<double> out;
        // The argument carries nothing but its type, which sets the element size. 24 bytes read as
        // float64 make 3 values, and trailing bytes too few for an element are left out.
        auto take = [&](auto sample) {
            using T = decltype(sample);
            const size_t n = a.bytes.size() / sizeof(T);
            out.resize(n);
            for (size_t i = 0; i < n; ++i) {
                T t;
                // Copied bytewise because the buffer holds raw bytes, which need not be aligned
                // for T.
                std::memcpy(&t, a.bytes.data() + i * sizeof(T), sizeof(T));
                out[i] = double(t);
            }
        };
        if (a.dtype == "float64")
            take(double());
        else if (a.dtype == "float32")
            take(float());
        else if (a.dtype == "int64")
            take(int64_t());
        else if (a.dtype == "int32")
            take(int32_t());
        else if (a.dtype == "bool")
            take(uint8_t());
        else
            throw std::invalid_argument(what + ": the data are " + a.dtype + ", not numbers");
        return out;
    }
    // A plain list works too: an empty item becomes NaN, a gap, so the positions of the others do
    // not shift against the partner series.
    if (v.isSequence()) {
        std::vector<double> out;
        for (const Value &e : v.items())
            out.push_back(e.isNone() ? std::nan("") : e.toDouble());
        return out;
    }
    throw std::invalid_argument(what + ": the data are no array");
}

} // namespace

std::vector<double> FitSeries::values() const
{
    // A float64 column is copied as a whole; other types go through one Value per cell below.
    if (column.dtype() == frame::DType::Float64) {
        const auto v = column.f64();
        return {v.begin(), v.end()};
    }
    std::vector<double> out(column.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const Value v = column.get(i);
        // Cells that hold no number (text in an object column) are gaps, as missing values are.
        const auto t = v.type();
        out[i] = t == Value::Type::Bool    ? double(v.toBool())
                 : t == Value::Type::Int   ? double(v.toInt())
                 : t == Value::Type::Float ? v.toDouble()
                                           : std::nan("");
    }
    return out;
}

// Gives the x and y vectors a fit works on, cut in step so that index i stays one point in both.
// Different lengths are refused before anything is cut.
std::pair<std::vector<double>, std::vector<double>> cutToRange(const FitData &data, bool on,
                                                               double from, double to)
{
    std::vector<double> x = data.at(0).values(), y = data.at(1).values();
    if (x.size() != y.size())
        throw std::invalid_argument("x has " + std::to_string(x.size()) + " values and y " +
                                    std::to_string(y.size()) + "; the pair must be as long");
    // A range counts only if it is switched on and its start is below its end. From 5 to 5, or
    // from 8 to 2, means all points.
    if (!on || !(from < to))
        return {x, y};
    std::vector<double> cx, cy;
    // Both ends belong to the range: 1 to 3 keeps x = 1 and x = 3. A NaN in x fails both
    // comparisons and drops its pair, while a NaN in y stays in.
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] >= from && x[i] <= to) {
            cx.push_back(x[i]);
            cy.push_back(y[i]);
        }
    return {cx, cy};
}

namespace {

// Divides by n, not n - 1: for 1, 2, 3 the mean is 2, the squares add up to 2 and the result is
// 2/3. Empty input gives NaN instead of a division by zero.
double populationVariance(const std::vector<double> &v)
{
    if (v.empty())
        return std::nan("");
    double mean = 0;
    for (double d : v)
        mean += d;
    mean /= double(v.size());
    double s = 0;
    for (double d : v)
        s += (d - mean) * (d - mean);
    return s / double(v.size());
}

} // namespace

// Tells data without any spread, for which the coefficient of determination is undefined. Empty
// data or a first value that is not finite count as not constant, and a later NaN does too, since
// it equals nothing.
bool constantData(const std::vector<double> &y)
{
    if (y.empty() || !std::isfinite(y[0]))
        return false;
    return std::all_of(y.begin(), y.end(), [&](double v) { return v == y[0]; });
}

// Residuals 0.1 and -0.1 have variance 0.01; y values 1 and 3 have variance 1; the result is 0.99.
// Constant y would divide by a variance of zero, so it gives NaN, which rsquaredLine puts into
// words.
double rsquaredOf(const std::vector<double> &residual, const std::vector<double> &y)
{
    if (constantData(y))
        return std::nan("");
    return 1.0 - populationVariance(residual) / populationVariance(y);
}

std::string rsquaredLine(double rsquared, bool constantY)
{
    if (constantY)
        return "rsquared: undefined (every fitted y value is the same)\n";
    return "rsquared: " + pythonFloatRepr(rsquared) + "\n";
}

// One row per parameter in the set's own order, then a last row for rsquared. All three lists grow
// together, so the columns are equally long. A parameter without an error estimate gets NaN, and
// the rsquared row carries 0.
frame::Frame parameterTable(const fit::Parameters &params, double rsquared)
{
    ValueList names;
    std::vector<double> values, errors;
    for (const fit::Parameter &p : params) {
        names.push_back(Value(p.name()));
        values.push_back(p.value());
        errors.push_back(p.stdErr ? *p.stdErr : std::nan(""));
    }
    names.push_back(Value(std::string("rsquared")));
    values.push_back(rsquared);
    errors.push_back(0.0);
    return frame::Frame::fromColumns(
        {{Value(std::string("name")), frame::Column::object(names)},
         {Value(std::string("value")), frame::Column::float64(values)},
         {Value(std::string("stderr")), frame::Column::float64(errors)}});
}

namespace {

// Missing values become empty cells, so a spreadsheet gets a blank and not the word nan; floats
// are written with all their digits.
std::string cellText(const Value &v)
{
    if (v.isNone())
        return {};
    if (v.type() == Value::Type::Float)
        return std::isnan(v.toDouble()) ? std::string() : pythonFloatRepr(v.toDouble());
    return v.str();
}

} // namespace

// Tab-separated text with the row index in front. The header starts with a tab, because nothing
// stands above the index: "\tname\tvalue\tstderr", then rows such as "0\t" and the cells.
std::string clipboardText(const frame::Frame &table)
{
    std::string out;
    for (size_t c = 0; c < table.columnCount(); ++c)
        out += "\t" + table.columns().at(c).str();
    out += "\n";
    for (size_t r = 0; r < table.rowCount(); ++r) {
        out += table.index().at(r).str();
        for (size_t c = 0; c < table.columnCount(); ++c)
            out += "\t" + cellText(table.iat(r, c));
        out += "\n";
    }
    return out;
}

namespace {

// tabulate's column of formatted cells with its alignment ("decimal" for numbers, "left"
// for text), as its pipe format lays them out.
struct TabColumn {
    std::string header;
    std::vector<std::string> cells;
    bool numeric = false;
};

// The whole text must be used up by strtod, so "1.5x" is no number; "nan" and "inf" are, as strtod
// reads them.
bool isNumberText(const std::string &s)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// An optional sign followed by digits only; a sign alone is refused.
bool isIntText(const std::string &s)
{
    if (s.empty())
        return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// Counts the characters after the point, or after the exponent letter if there is no point: "1.25"
// gives 2, "1.5e-07" gives 5 and "1e-05" gives 3. Whole numbers, text, "nan" and "inf" give -1,
// which markdownTable relies on for its padding.
int afterPoint(const std::string &s)
{
    if (!isNumberText(s) || isIntText(s))
        return -1;
    size_t pos = s.rfind('.');
    if (pos == std::string::npos) {
        std::string lower = s;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        pos = lower.rfind('e');
    }
    return pos == std::string::npos ? -1 : int(s.size() - pos - 1);
}

std::string padLeft(const std::string &s, size_t w)
{
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
std::string padRight(const std::string &s, size_t w)
{
    return s.size() >= w ? s : s + std::string(w - s.size(), ' ');
}

} // namespace

std::string markdownTable(const frame::Frame &table)
{
    std::vector<TabColumn> cols;
    // The row index is laid out as a numeric column with an empty heading.
    TabColumn index{"", {}, true};
    for (size_t r = 0; r < table.rowCount(); ++r)
        index.cells.push_back(table.index().at(r).str());
    cols.push_back(index);
    for (size_t c = 0; c < table.columnCount(); ++c) {
        TabColumn col{table.columns().at(c).str(), {}, isNumericType(table.columnAt(c).dtype())};
        const bool floats = table.columnAt(c).dtype() == frame::DType::Float64 ||
                            table.columnAt(c).dtype() == frame::DType::Float32;
        for (size_t r = 0; r < table.rowCount(); ++r) {
            const Value v = table.iat(r, c);
            // Floats are shortened to six digits here only; the clipboard text keeps them in full.
            col.cells.push_back(floats ? fmtG(v.toDouble()) : v.str());
        }
        cols.push_back(col);
    }
    std::vector<size_t> widths;
    for (TabColumn &col : cols) {
        if (col.numeric) {
            // Lines up the decimal points by adding blanks on the right. With "1.25" and "3" the
            // largest count is 2, so "1.25" gets none and "3" gets 2 - (-1) = 3, one for the
            // missing point and two for the digits. maxdec is the largest count in the column, so
            // the difference cannot be negative.
            int maxdec = -1;
            for (const auto &s : col.cells)
                maxdec = std::max(maxdec, afterPoint(s));
            for (auto &s : col.cells)
                s += std::string(size_t(maxdec - afterPoint(s)), ' ');
        }
        size_t w = col.header.size() + 2; // tabulate's MIN_PADDING
        for (const auto &s : col.cells)
            w = std::max(w, s.size());
        // Done after the decimal padding, since that changes the cell lengths the width is taken
        // from.
        for (auto &s : col.cells)
            s = col.numeric ? padLeft(s, w) : padRight(s, w);
        col.header = col.numeric ? padLeft(col.header, w) : padRight(col.header, w);
        widths.push_back(w);
    }
    std::string out = "|";
    for (const auto &col : cols)
        out += " " + col.header + " |";
    out += "\n|";
    // Cells are written with a blank on either side, so a column is w + 2 characters wide: w + 1
    // dashes and one colon. The colon's side gives the alignment, right for numbers and left for
    // text.
    for (size_t c = 0; c < cols.size(); ++c)
        out += cols[c].numeric ? std::string(widths[c] + 1, '-') + ":|"
                               : ":" + std::string(widths[c] + 1, '-') + "|";
    for (size_t r = 0; r < table.rowCount(); ++r) {
        out += "\n|";
        for (const auto &col : cols)
            out += " " + col.cells[r] + " |";
    }
    return out;
}

std::string htmlTable(const frame::Frame &table)
{
    // Escapes the three characters HTML would read as markup, so a name such as "a<b" shows as
    // typed.
    auto esc = [](std::string s) {
        std::string o;
        for (char c : s)
            o += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
        return o;
    };
    std::ostringstream h;
    h << "<table border=\"1\" class=\"dataframe\">\n  <thead>\n    <tr style=\"text-align: "
         "right;\">\n      <th></th>\n";
    for (size_t c = 0; c < table.columnCount(); ++c)
        h << "      <th>" << esc(table.columns().at(c).str()) << "</th>\n";
    h << "    </tr>\n  </thead>\n  <tbody>\n";
    for (size_t r = 0; r < table.rowCount(); ++r) {
        h << "    <tr>\n      <th>" << table.index().at(r).str() << "</th>\n";
        for (size_t c = 0; c < table.columnCount(); ++c) {
            const Value v = table.iat(r, c);
            std::string cell;
            if (v.type() == Value::Type::Float) {
                const double d = v.toDouble();
                char buf[64];
                const double a = std::fabs(d);
                // Six decimals normally, exponent form for very small or large numbers: 0.00005
                // becomes 5.000000e-05 and 2000000 becomes 2.000000e+06, while 0 stays 0.000000.
                // That also bounds the length, so 64 characters are enough.
                std::snprintf(buf, sizeof buf, (a != 0 && (a < 1e-4 || a >= 1e6)) ? "%.6e" : "%.6f",
                              d);
                cell = std::isnan(d) ? "NaN" : buf;
            } else {
                cell = v.str();
            }
            h << "      <td>" << esc(cell) << "</td>\n";
        }
        h << "    </tr>\n";
    }
    h << "  </tbody>\n</table>";
    return h.str();
}

// A figure is named by its chosen object, a sheet by its two column letters: "## Fitting Report
// (col:A_B)".
std::string reportTitle(const std::string &datasource, const std::string &figobj,
                        const std::string &xcol, const std::string &ycol)
{
    if (datasource == "Figure")
        return "## Fitting Report (" + figobj + ")";
    return "## Fitting Report (col:" + xcol + "_" + ycol + ")";
}

// Reads the title, result, rsquared and table of the snapshot, so runJob calls it after all of
// these are set.
std::string buildlogText(const FitSnapshot &s)
{
    return s.title + "\n" + fit::reprHtml(s.result) + "\n" + rsquaredLine(s.rsquared, s.constantY) +
           "\n" + markdownTable(s.table);
}

frame::Frame resultBlock(const FitSnapshot &s)
{
    std::vector<frame::Frame> parts;
    // Wraps one column as a frame of its own with as many rows as it has values. The lengths can
    // differ: with a fit range set, the fitted x and y are shorter than the source pair.
    auto one = [&](frame::Column c) {
        const size_t n = c.size();
        parts.push_back(frame::Frame(std::vector<frame::Column>{std::move(c)},
                                     frame::Index::range(1), frame::Index::range(n)));
    };
    one(s.fitdata.at(0).column);
    one(s.fitdata.at(1).column);
    one(frame::Column::float64(s.result.x));
    one(frame::Column::float64(s.result.bestFit));
    one(frame::Column::float64(s.uncertainty));
    parts.push_back(s.table);
    frame::ConcatOptions opt;
    opt.axis = 1;
    frame::Frame block = frame::concat(parts, opt);
    ValueList names;
    // Eight names for five single columns and the three of the parameter table. Adding or moving a
    // part means changing this list, and the column letters applyfit asks for.
    for (const char *n : {"x", "y", "x_fit", "y_fit", "residual", "parmname", "value", "stderr"})
        names.push_back(Value(std::string(n)));
    block.setColumns(frame::Index(names));
    return block;
}

OrvArrayPtr resultSheet(const FitSnapshot &s)
{
    return std::make_shared<OrvArray>(resultBlock(s));
}

std::string fitStatusText(bool success, const std::string &message)
{
    return success ? std::string("fitting success!") : "fit not converged: " + message;
}

// Counts up from n until the name is free: with "data_fit0" and "data_fit1" in the book and n = 0
// it returns "data_fit2".
std::string nextFitSheetName(const OrvTbModel &book, const std::string &sheet, int n)
{
    const auto names = book.datalist();
    for (;; ++n) {
        std::string name = sheet + "_fit" + std::to_string(n);
        if (std::find(names.begin(), names.end(), name) == names.end())
            return name;
    }
}

// Expects a sequence of exactly two dictionaries, x first and y second, because the rest of the
// code takes them by position. A missing "name" gives an empty axis label, but missing "data" is
// an error.
FitData fitDataFromFigure(const std::string &name, const Value &entry)
{
    if (!entry.isSequence() || entry.items().size() != 2)
        throw std::invalid_argument(name + ": the figure object offers no x/y pair to fit");
    FitData out;
    for (const Value &series : entry.items()) {
        if (!series.isDict())
            throw std::invalid_argument(name + ": the figure object offers no x/y pair to fit");
        const ValueDict &d = series.dict();
        const std::string sname = d.contains("name") ? d.at("name").str() : std::string();
        if (!d.contains("data"))
            throw std::invalid_argument(name + ": the series " + sname + " holds no data");
        out.push_back({sname, frame::Column::float64(arrayDoubles(d.at("data"), name))});
    }
    return out;
}

// ---- NonlinearFitting ----

struct NonlinearFitting::Job {
    // One run of a fit, shared by the window and the worker. The GUI thread fills the inputs
    // before the handover and from then on touches only `stop`, `nfev` and `stale` until `done` is
    // set.
    explicit Job(fit::Model m) : model(std::move(m)) {}
    fit::Model model;
    fit::Parameters params;
    std::vector<double> x, y;
    std::string method;
    // The two atomics cross threads while the fit runs: the window sets `stop` and the worker
    // reads it, the worker sets `nfev` and the window shows it.
    std::atomic<bool> stop{false};
    std::atomic<int> nfev{0};
    bool stale = false; // the selection, model or range changed while it ran (GUI thread)
    // Written by the worker, read after it has finished: the snapshot and the pane's parts
    // but its translated note, so that the GUI thread only lays them out.
    FitSnapshot made;
    QString reportPart, rsquaredPart, tablePart;
    bool cancelled = false;
    std::string error;
    FitData fitdata;
    uint64_t generation = 0;
    std::string title;
    bool curveKept = false; // the earlier fit's curve stays shown while this one runs
    // Set by the worker once everything above is written.
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    void finished()
    {
        // Setting `done` under the lock is what publishes the job's plain fields: whoever sees it
        // true through waitDone or isDone also sees all that the worker wrote before.
        const std::lock_guard lock(doneLock);
        done = true;
        doneSignal.notify_all();
    }
    void waitDone()
    {
        std::unique_lock lock(doneLock);
        // The condition is checked before sleeping, so a fit that ended before the call does not
        // leave the caller waiting.
        doneSignal.wait(lock, [this] { return done; });
    }
    bool isDone()
    {
        const std::lock_guard lock(doneLock);
        return done;
    }
};

// What the fits' thread is handed: the next job, or the word to end.
struct NonlinearFitting::Runner {
    // Guards `next` and `quit`. There is one slot and no queue, which is enough because runfit
    // starts no job while another is pending.
    std::mutex lock;
    std::condition_variable wake;
    std::shared_ptr<Job> next;
    bool quit = false;
};

const std::vector<std::pair<std::string, orvfitmodel::Constructor>> &NonlinearFitting::orvmodels()
{
    return orvfitmodel::getallmodel();
}

const std::vector<std::pair<std::string, std::string>> &NonlinearFitting::orvmodelstr()
{
    return orvfitmodel::getallmodelstr();
}

NonlinearFitting::NonlinearFitting(QWidget *parent, const std::variant<OrvArrayPtr, ValueDict> &src,
                                   const ValueDict &srcinfo, const ValueDict &srctag)
    : Fittingwidget(parent), data(src), info(srcinfo), tag(srctag)
{
    gui::setTitleCaption(this, "NonlinearFitting", "Curve Fitting Tools");
    // Kept as a replaceable function, so start values can be supplied without a dialog. The dialog
    // edits the local copy; on Cancel it returns the values as they came in.
    askStartValues = [this](const fit::Parameters &p) {
        fit::Parameters edit = p;
        LMFitParmsWidget dialog(edit, this);
        return dialog.getValue().second;
    };
    // Runs before the connections below, so filling the combo boxes does not set off these
    // handlers while the window is half built. It throws if the source offers nothing to fit.
    buildui();

    const QString sel = tr("Data selection");
    gui::connectGuarded(ui->comboBox_xdata, &QComboBox::currentIndexChanged, this, sel,
                        [this] { updatetabledata(); });
    gui::connectGuarded(ui->comboBox_ydata, &QComboBox::currentIndexChanged, this, sel,
                        [this] { updatetabledata(); });
    gui::connectGuarded(ui->comboBox_figobj, &QComboBox::currentIndexChanged, this, sel,
                        [this] { updatefigobjdata(); });
    const QString mdl = tr("Fit model");
    for (QComboBox *box :
         {ui->comboBox_model, ui->comboBox_degree, ui->comboBox_mm1, ui->comboBox_mm2})
        gui::connectGuarded(box, &QComboBox::currentIndexChanged, this, mdl,
                            [this] { buildmodel(); });
    // Return on the expression builds it and asks for its start values; Fit does not ask.
    gui::connectGuarded(ui->lineEdit_func, &QLineEdit::returnPressed, this, mdl,
                        [this] { buildmodel(true); });
    gui::connectGuarded(ui->pbt_fit, &QPushButton::clicked, this, tr("Fit"), [this] { runfit(); });
    gui::connectGuarded(ui->pbt_apply, &QPushButton::clicked, this, tr("Apply"),
                        [this] { applyfit(); });
    gui::connectGuarded(ui->pbt_cancel, &QPushButton::clicked, this, tr("Cancel"),
                        [this] { close(); });
    gui::connectGuarded(ui->pushButton_4, &QPushButton::clicked, this, tr("Start values"),
                        [this] { cuntomedparm(); });
    // What the next fit would use changed: an earlier result no longer matches it.
    const QString rng = tr("Fit range");
    gui::connectGuarded(ui->checkBox_setrange, &QCheckBox::toggled, this, rng,
                        [this] { invalidateApply(); });
    gui::connectGuarded(ui->rangeFrom, &QDoubleSpinBox::valueChanged, this, rng,
                        [this] { invalidateApply(); });
    gui::connectGuarded(ui->RangeTo, &QDoubleSpinBox::valueChanged, this, rng,
                        [this] { invalidateApply(); });
    gui::connectGuarded(this, &Fittingwidget::modeltypeChanged, this, mdl,
                        [this] { invalidateApply(); });
    gui::connectGuarded(ui->lineEdit_func, &QLineEdit::textEdited, this, mdl,
                        [this] { invalidateApply(); });

    // The worker only counts; the window picks the number up every 50 ms, so quick evaluations do
    // not flood the event loop.
    m_progress.setInterval(50);
    gui::connectGuarded(&m_progress, &QTimer::timeout, this, tr("Fit progress"), [this] {
        if (m_job)
            ui->labelmsg->setText(tr("run fitting... %1 evaluations").arg(m_job->nfev.load()));
    });

    applycount = 0;
    // The preview goes first because initplot writes the idle line; after buildmodel it would wipe
    // a model error from the message label.
    initplot();
    buildmodel();
}

NonlinearFitting::~NonlinearFitting()
{
    // Closing stops the fit: the worker must not outlive the window it reports to.
    if (m_job) {
        // The flag comes before the wait; otherwise the window would sit out the whole fit.
        m_job->stop = true;
        m_job->waitDone();
    }
    if (m_thread) {
        {
            // The lock is released before the notify, so the woken worker can take it at once. The
            // thread is deleted only after wait() has seen it end.
            const std::lock_guard lock(m_runner->lock);
            m_runner->quit = true;
        }
        m_runner->wake.notify_all();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

// Only asks the fit to stop, so closing is not held up here; the waiting is left to the
// destructor.
void NonlinearFitting::closeEvent(QCloseEvent *event)
{
    gui::guarded(this, tr("Close"), [&] {
        if (m_job)
            m_job->stop = true;
    });
    Fittingwidget::closeEvent(event);
}

void NonlinearFitting::buildui()
{
    // A key that is missing from the source's info reads as empty text, so the source line still
    // shows its two underscores.
    const auto text = [&](const char *key) {
        return info.contains(key) ? info.at(key).str() : std::string();
    };
    ui->lineEdit_datasource->setText(QString::fromStdString(
        text("rootitem") + "_" + text("childitem") + "_" + text("itemname")));
    // A source that does not say it can be fitted is treated as one that cannot.
    const bool enabled = tag.contains("fitenabled") ? tag.at("fitenabled").toBool() : false;
    const std::string kind = tag.contains("widgettype") ? tag.at("widgettype").str() : "";
    if (!enabled)
        throw std::invalid_argument((kind.empty()
                                         ? tr("This window does not offer data for curve fitting")
                                         : tr("The %1 does not offer data for curve fitting")
                                               .arg(QString::fromStdString(kind)))
                                        .toStdString());
    if (kind == "Table") {
        const auto *sheet = std::get_if<OrvArrayPtr>(&data);
        // Covers both a source of the wrong kind and a handle that is empty.
        if (!sheet || !*sheet)
            throw std::invalid_argument(tr("The sheet window holds no sheet to fit").toStdString());
        const std::string sheetname = info.contains("sheetname") ? info.at("sheetname").str() : "";
        if ((*sheet)->colcount() < 2)
            throw std::invalid_argument(
                tr("The sheet %1 has %2 column(s); curve fitting needs an x and a y column")
                    .arg(QString::fromStdString(sheetname))
                    .arg((*sheet)->colcount())
                    .toStdString());
        // Locked again before each later use, since the sheet may go away while this window is
        // open.
        m_sheet = *sheet;
        datasource = "Table";
        ui->comboBox_figobj->setEnabled(false);
        ui->comboBox_xdata->setEnabled(true);
        ui->comboBox_ydata->setEnabled(true);
        for (const std::string &c : (*sheet)->columns()) {
            ui->comboBox_xdata->addItem(QString::fromStdString(c));
            ui->comboBox_ydata->addItem(QString::fromStdString(c));
        }
        // x starts on the first column and y on the second; the column count checked above makes
        // both exist.
        ui->comboBox_xdata->setCurrentIndex(0);
        ui->comboBox_ydata->setCurrentIndex(1);
        // The pair is copied now; the preview comes with the constructor's initplot.
        const auto names = (*sheet)->names();
        for (size_t i : {0, 1})
            fitdata.push_back({names.at(i), (*sheet)->data().columnAt(i)});
    } else if (kind == "figure") {
        const auto *dict = std::get_if<ValueDict>(&data);
        if (!dict || dict->empty())
            throw std::invalid_argument(
                tr("The figure has no line or histogram to fit").toStdString());
        datasource = "Figure";
        ui->comboBox_figobj->setEnabled(true);
        ui->comboBox_xdata->setEnabled(false);
        ui->comboBox_ydata->setEnabled(false);
        for (const std::string &k : dict->keys())
            ui->comboBox_figobj->addItem(QString::fromStdString(k));
        ui->comboBox_figobj->setCurrentIndex(0);
        fitdata = fitDataFromFigure(dict->keys().front(), dict->at(dict->keys().front()));
    } else {
        throw std::invalid_argument(
            tr("Curve fitting takes its data from a sheet or a figure, not from a %1 window")
                .arg(QString::fromStdString(kind))
                .toStdString());
    }
    for (QComboBox *box : {ui->comboBox_model, ui->comboBox_mm1, ui->comboBox_mm2})
        for (const auto &[name, formula] : orvmodelstr())
            box->addItem(QString::fromStdString(name));
    // The entry at index i reads i + 1, and buildmodel works from the index: entry "3" is index 2.
    for (int d = 1; d <= 7; ++d)
        ui->comboBox_degree->addItem(QString::number(d));
    ui->comboBox_degree->setCurrentIndex(0);
    // Relies on the model list having at least six entries; a change of its order changes the
    // model a new window starts on.
    ui->comboBox_model->setCurrentIndex(5);
    // Both components start on a model, so a sum of two fits without picking first.
    ui->comboBox_mm1->setCurrentIndex(5);
    ui->comboBox_mm2->setCurrentIndex(0);
}

void NonlinearFitting::updatetabledata()
{
    const auto sheet = m_sheet.lock();
    if (!sheet)
        throw std::runtime_error("the source sheet is no longer open");
    // Collected apart and moved in at the end, so a missing column throws with the previous pair
    // still in place.
    FitData pair;
    for (QComboBox *box : {ui->comboBox_xdata, ui->comboBox_ydata}) {
        const std::string letter = box->currentText().toStdString();
        // The sheet may have lost the column since the window listed it.
        const auto letters = sheet->columns();
        // If the letter is not found, this is the number of letters, which the check against
        // colcount below turns into an error.
        const size_t pos =
            size_t(std::find(letters.begin(), letters.end(), letter) - letters.begin());
        const auto names = sheet->names();
        if (pos >= sheet->colcount())
            throw std::invalid_argument("the sheet has no column " + letter);
        pair.push_back({names.at(pos), sheet->data().columnAt(pos)});
    }
    fitdata = std::move(pair);
    // Raised before initplot, which compares it with the generation on the chart and would
    // otherwise keep the old data line.
    ++m_dataGeneration;
    invalidateApply();
    initplot();
}

void NonlinearFitting::updatefigobjdata()
{
    // The combo box is filled from this dictionary's keys only in figure mode; it stays disabled
    // for a sheet.
    const auto &dict = std::get<ValueDict>(data);
    const std::string name = ui->comboBox_figobj->currentText().toStdString();
    fitdata = fitDataFromFigure(name, dict.at(name));
    ++m_dataGeneration;
    invalidateApply();
    initplot();
}

std::pair<std::vector<double>, std::vector<double>> NonlinearFitting::updatefitdata() const
{
    return cutToRange(fitdata, ui->checkBox_setrange->isChecked(), ui->rangeFrom->value(),
                      ui->RangeTo->value());
}

// Text that changes whenever another model is chosen, such as "buildinmodel|Linear|2". buildmodel
// stores it and runfit compares it, to tell whether the built model is still the chosen one.
std::string NonlinearFitting::modelKey() const
{
    const std::string t = modeltype.toStdString();
    if (t == "buildinmodel")
        return t + "|" + ui->comboBox_model->currentText().toStdString() + "|" +
               ui->comboBox_degree->currentText().toStdString();
    if (t == "multimodel")
        return t + "|" + ui->comboBox_mm1->currentText().toStdString() + "|" +
               ui->comboBox_mm2->currentText().toStdString();
    return t + "|" + ui->lineEdit_func->text().toStdString();
}

void NonlinearFitting::invalidateApply()
{
    // Apply stays off until finishFit brings a result whose inputs have not changed in the
    // meantime.
    ui->pbt_apply->setEnabled(false);
    // A fit still running was started on what has just changed: its result stays unapplied.
    if (m_job)
        m_job->stale = true;
}

namespace {

// A formula the user typed that cannot be read, or that has no x, is told in the user's
// language with where to correct it; the formula stays as it was typed.
void refuseUnreadable(const QString &formula)
{
    // Checks a typed formula before the model is built from it. Three things are refused in turn:
    // text that does not parse, a formula without x, and a bare function name. "a*x + sin" fails
    // the last test, while "a*sin(x)" passes, because there sin is called.
    std::vector<std::string> names;
    try {
        names = expr::readNames(formula.toStdString(), expr::Dialect::Numexpr);
    } catch (const expr::ExprError &e) {
        throw std::invalid_argument(
            (e.column() > 0 ? QCoreApplication::translate("NonlinearFitting",
                                                          "the formula '%1' is wrong at column %2: "
                                                          "correct it")
                                  .arg(formula)
                                  .arg(e.column())
                            : QCoreApplication::translate(
                                  "NonlinearFitting", "the formula '%1' cannot be read: correct it")
                                  .arg(formula))
                .toStdString());
    }
    if (std::find(names.begin(), names.end(), "x") == names.end())
        throw std::invalid_argument(
            QCoreApplication::translate("NonlinearFitting",
                                        "the formula '%1' has no x: write it in x")
                .arg(formula)
                .toStdString());
    // Every other name is a parameter, which a function's name cannot be.
    const auto &functions = expr::functionNames(expr::Dialect::Numexpr);
    for (const std::string &n : names)
        if (std::find(functions.begin(), functions.end(), n) != functions.end())
            throw std::invalid_argument(
                QCoreApplication::translate("NonlinearFitting",
                                            "the formula '%1' uses the function %2 as a "
                                            "parameter: call it, as %2(x), or name the "
                                            "parameter otherwise")
                    .arg(formula, QString::fromStdString(n))
                    .toStdString());
}

} // namespace

// Builds the model, its start values and the shown formula from the controls. All three are made
// in local variables and stored only when complete, so a failure returns false with a message and
// keeps the model built before. `askStart` opens the start value dialog for a typed formula;
// `forFit` lets the earlier curve stay until the new one is ready.
bool NonlinearFitting::buildmodel(bool askStart, bool forFit)
{
    try {
        // Start values are guessed from the same cut data that the fit will use.
        const auto [x, y] = updatefitdata();
        const std::string t = modeltype.toStdString();
        const auto propagate = fit::NanPolicy::Propagate;
        std::optional<fit::Model> model;
        fit::Parameters params;
        QString formula;
        // The prefix keeps the parameters of a sum apart: two components of one model would
        // otherwise share their names, and with "comp1_" and "comp2_" they do not.
        auto make = [&](const std::string &name, const std::string &prefix, int degree) {
            orvfitmodel::ModelOptions o;
            o.nan_policy = propagate;
            o.prefix = prefix;
            o.degree = degree;
            return orvfitmodel::modelConstructor(name)(o);
        };
        auto formulaOf = [&](const std::string &name) {
            for (const auto &[n, f] : orvmodelstr())
                if (n == name)
                    return QString::fromStdString(f);
            return QString();
        };
        if (t == "buildinmodel") {
            const std::string name = ui->comboBox_model->currentText().toStdString();
            const int n = ui->comboBox_degree->currentIndex();
            if (name.empty())
                throw std::invalid_argument(tr("No model is chosen").toStdString());
            // The degree box has two meanings. For "Polynomial" it is the degree, index 2 giving
            // 3; for others it is the number of components. Linear, Quadratic and Constant are not
            // summed: two straight lines add up to one, so the fit could not tell their parameters
            // apart.
            if (name == "Polynomial" || n == 0 || name == "Linear" || name == "Quadratic" ||
                name == "Constant") {
                orvfitmodel::FitModel m = make(name, "", name == "Polynomial" ? n + 1 : 3);
                params = m.guess(y, x);
                model = m.model();
                formula = formulaOf(name);
            } else {
                // Sums n + 1 components of the same model: entry "3" is n = 2 and gives comp1_,
                // comp2_ and comp3_. The parameter set and the model grow in the same step, so
                // each component has its start values.
                orvfitmodel::FitModel first = make(name, "comp1_", 3);
                fit::Model sum = first.model();
                params = first.guess(y, x);
                for (int k = 2; k <= n + 1; ++k) {
                    orvfitmodel::FitModel c = make(name, "comp" + std::to_string(k) + "_", 3);
                    params += c.guess(y, x);
                    sum = sum + c.model();
                }
                model = sum;
                QStringList parts;
                // One formula for each component, joined by plus signs to match the sum.
                for (int k = 0; k <= n; ++k)
                    parts << formulaOf(name);
                formula = parts.join('+');
            }
        } else if (t == "multimodel") {
            const std::string a = ui->comboBox_mm1->currentText().toStdString();
            const std::string b = ui->comboBox_mm2->currentText().toStdString();
            if (a.empty() || b.empty())
                throw std::invalid_argument(tr("Choose both models of the sum").toStdString());
            orvfitmodel::FitModel m1 = make(a, "comp1_", 3), m2 = make(b, "comp2_", 3);
            params = m1.guess(y, x);
            params += m2.guess(y, x);
            model = m1.model() + m2.model();
            formula = formulaOf(a) + "+" + formulaOf(b);
        } else if (t == "customedmodel") {
            const std::string expr = ui->lineEdit_func->text().toStdString();
            if (expr.empty())
                throw std::invalid_argument(tr("Type a formula in x first").toStdString());
            refuseUnreadable(ui->lineEdit_func->text().trimmed());
            model = fit::expressionModel(expr, propagate);
            // A typed formula has no guess of its own as the built-in models do, so its parameters
            // start as makeParams leaves them unless the user is asked.
            params = model->makeParams();
            if (askStart)
                params = askStartValues(params);
            formula = ui->lineEdit_func->text();
        } else {
            return false;
        }
        // From here on the window's state changes. The key is stored along with the model, so
        // runfit can tell that they belong together.
        fitmodel = std::move(model);
        parms = std::move(params);
        m_builtKey = modelKey();
        invalidateApply();
        try {
            mathText->settext(formula);
        } catch (const std::exception &e) {
            // A formula the typesetter cannot set leaves the label as it was.
            qCInfo(lcFitting, "formula not shown: %s", e.what());
        }
        // Before a fit on the pair shown, the preview is redrawn once, with the result.
        m_curveKept = forFit && m_line1 && m_plottedGeneration == m_dataGeneration;
        if (!m_curveKept)
            initplot();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcFitting, "model not built: %s", e.what());
        // A typed formula the engine refuses is told as the sheet's formulas are.
        const std::string why = modeltype == QLatin1String("customedmodel")
                                    ? formulaFault(ui->lineEdit_func->text().toStdString(), e)
                                    : std::string(e.what());
        ui->labelmsg->setText(tr("Model Error: %1").arg(QString::fromStdString(why)));
        return false;
    }
}

// Edits the start values of the built model. They last for the next fit only with Auto Parms off;
// with it on, runfit builds the model anew and replaces them.
void NonlinearFitting::cuntomedparm()
{
    if (!fitmodel)
        throw std::invalid_argument(tr("No model is built yet").toStdString());
    // Apply is disabled after the dialog even if nothing was changed in it.
    parms = askStartValues(parms);
    invalidateApply();
}

void NonlinearFitting::initplot()
{
    // The chart already shows this pair: only the fitted curve goes, so pressing Fit does not
    // rebuild a large preview.
    if (m_line1 && m_plottedGeneration == m_dataGeneration) {
        if (m_line2)
            ax->remove_artist(m_line2);
        m_line2 = nullptr;
    } else {
        // clear() removes the artists, so both line pointers are set anew here and the generation
        // is noted for the next comparison.
        figure->clear();
        ax = figure->add_subplot(1, 1, 1);
        ax->set_xlabel(fitdata.at(0).name);
        ax->set_ylabel(fitdata.at(1).name);
        m_line1 = ax->plot(fitdata.at(0).values(), fitdata.at(1).values());
        m_line2 = nullptr;
        m_plottedGeneration = m_dataGeneration;
        figure->tight_layout();
    }
    // The view is brought up to the model at once: its plottables must not outlive the
    // artists just removed, which a paint before a deferred redraw would read.
    canvas->redraw();
    // Each call resets the message line, so a caller with something to report has to write it
    // afterwards.
    ui->labelmsg->setText(QCoreApplication::translate("Fittingform", "idle..."));
}

// Draws the fitted curve of the snapshot, not of the current controls. If the user chose another
// pair while the fit ran, the chart goes back to the pair that was fitted and takes over its
// generation, so the next initplot sees the difference and draws the current pair again.
void NonlinearFitting::resultplot()
{
    if (!snapshot)
        return;
    // The data line stays when the snapshot's pair is the one shown.
    if (!m_line1 || m_plottedGeneration != snapshot->generation) {
        figure->clear();
        ax = figure->add_subplot(1, 1, 1);
        ax->set_xlabel(snapshot->fitdata.at(0).name);
        ax->set_ylabel(snapshot->fitdata.at(1).name);
        m_line1 = ax->plot(snapshot->fitdata.at(0).values(), snapshot->fitdata.at(1).values());
        m_plottedGeneration = snapshot->generation;
    } else if (m_line2) {
        // The earlier fitted curve is taken off first, or refits would pile up curves on the kept
        // axes.
        ax->remove_artist(m_line2);
    }
    // The second colour of the cycle, as on a freshly cleared axes.
    m_line2 = ax->plot(snapshot->result.x, snapshot->result.bestFit, "C1");
    figure->tight_layout();
    canvas->redraw();
}

// Starts a fit, or stops the running one, since the same button serves for both. It returns at
// once; the result arrives later through fitDone.
void NonlinearFitting::runfit()
{
    if (m_job) {
        stopfit();
        return;
    }
    if (datasource == "Table") {
        // The sheet is held by a handle: a sheet deleted meanwhile is not fitted.
        const OrvArrayPtr sheet = m_sheet.lock();
        if (!sheet || (holdsSheet && !holdsSheet(sheet.get())))
            throw std::invalid_argument(
                tr("The source sheet %1 was deleted; open the window again")
                    .arg(QString::fromStdString(
                        info.contains("sheetname") ? info.at("sheetname").str() : std::string()))
                    .toStdString());
    }
    m_curveKept = false;
    // Auto Parms: fresh start values every run. Off: the start values as edited, unless the
    // chosen model is no longer the one built.
    if (ui->checkBox->isChecked() || !fitmodel || m_builtKey != modelKey()) {
        // With a formula that has not been built yet, the start values are asked for here. Fitting
        // the same formula again with Auto Parms on rebuilds it without asking.
        const bool expression = modeltype == QLatin1String("customedmodel");
        if (!buildmodel(expression && m_builtKey != modelKey(), true))
            return;
    }
    auto [x, y] = updatefitdata();
    if (x.empty()) {
        // buildmodel may have kept the old curve for a fit that now does not take place, so it is
        // removed here. exchange also clears the flag, so it cannot leak into the next run.
        if (std::exchange(m_curveKept, false))
            initplot();
        throw std::invalid_argument(tr("No point lies in the fit range").toStdString());
    }
    // The job gets copies of model, parameters and data, so edits in the window during the run do
    // not reach the worker. They only mark the job stale.
    auto job = std::make_shared<Job>(*fitmodel);
    job->curveKept = std::exchange(m_curveKept, false);
    job->params = parms;
    job->x = std::move(x);
    job->y = std::move(y);
    job->method = ui->comboBox_methods->currentText().toStdString();
    job->fitdata = fitdata;
    job->generation = m_dataGeneration;
    // The title is made now, because the combo boxes may show other names by the time the fit
    // ends.
    job->title = reportTitle(datasource, ui->comboBox_figobj->currentText().toStdString(),
                             ui->comboBox_xdata->currentText().toStdString(),
                             ui->comboBox_ydata->currentText().toStdString());
    ui->pbt_apply->setEnabled(false);
    ui->labelmsg->setText(tr("run fitting..."));
    ui->pbt_fit->setText(tr("Stop"));
    // Set before the worker can see the job: finishFit ignores a job that is not the current one.
    m_job = job;
    // The fits run on one thread of the window's, made at the first and woken for each: a
    // thread made per fit waits for a processor as a newcomer on a busy machine.
    if (!m_thread) {
        // Held by the thread as well as the window, so the lock and the condition exist as long as
        // either uses them.
        auto runner = std::make_shared<Runner>();
        NonlinearFitting *window = this;
        m_thread = QThread::create([runner, window] {
            for (;;) {
                std::shared_ptr<Job> next;
                {
                    std::unique_lock lock(runner->lock);
                    // Sleeps until there is a job or the word to end; checking the condition first
                    // means a job stored before the thread got here is not missed. If both are
                    // set, the job is run first and the loop ends the next time round.
                    runner->wake.wait(lock, [&] { return runner->quit || runner->next; });
                    if (!runner->next)
                        return;
                    next = std::move(runner->next);
                }
                // The order matters: fitDone drops a job that is not marked done, so finished()
                // has to come before the queued call.
                runJob(*next);
                next->finished();
                // The window waits for the thread to end before it goes: it is there to be
                // told. By name, so that the call's record is Qt's own.
                QMetaObject::invokeMethod(window, "fitDone", Qt::QueuedConnection);
            }
        });
        m_thread->setObjectName(QStringLiteral("fitting"));
        // If the thread cannot start, the job ends through finishFit like a failed fit, which
        // shows the error and turns the button back to Fit. The pointer is cleared so the next run
        // tries again.
        if (!startThread(m_thread)) {
            delete m_thread;
            m_thread = nullptr;
            job->error = threadStartFailed().toStdString();
            finishFit(job);
            return;
        }
        m_runner = std::move(runner);
    }
    {
        // The job is stored under the lock the worker waits with, so the wake-up cannot fall
        // between its check and its sleep.
        const std::lock_guard lock(m_runner->lock);
        m_runner->next = job;
    }
    m_runner->wake.notify_all();
    m_progress.start();
}

// The worker's part: fits, then derives all that the window will show. It touches the job and no
// widget. An exception leaving the thread would end the program, so each kind is caught and turned
// into a flag or a text.
void NonlinearFitting::runJob(Job &jobRef)
{
    Job *job = &jobRef;
    // no barrier: a worker; every failure is kept in the job and shown by finishFit.
    try {
        fit::ModelFitOptions o;
        o.method = job->method;
        o.fit.maxNfev = kMaxNfev;
        // Called during the fit with the evaluation count. Returning false ends the fit, and the
        // stop then arrives below as FitCancelled, apart from real errors.
        o.fit.keepGoing = [job](int nfev) {
            job->nfev = nfev;
            return !job->stop.load();
        };
        FitSnapshot &s = job->made;
        // The following lines build on each other: uncertainty and rsquared need the result, the
        // table needs rsquared, and the report needs the table and the title.
        s.result = job->model.fit(job->y, job->params, job->x, o);
        s.uncertainty = fit::evalUncertainty(s.result);
        s.constantY = constantData(s.result.data);
        s.rsquared = rsquaredOf(s.result.residual, s.result.data);
        s.table = parameterTable(s.result.params, s.rsquared);
        s.title = std::move(job->title);
        s.report = buildlogText(s);
        job->reportPart = QString::fromStdString(fit::fitReport(s.result));
        job->rsquaredPart = QString::fromStdString(rsquaredLine(s.rsquared, s.constantY));
        job->tablePart = QString::fromStdString(htmlTable(s.table));
    } catch (const fit::FitCancelled &) {
        job->cancelled = true;
    } catch (const std::exception &e) {
        job->error = e.what();
    } catch (...) {
        job->error = "unknown error";
    }
}

void NonlinearFitting::fitDone()
{
    // Runs on the GUI thread from a queued call. If waitForFit has already dealt with the job,
    // m_job is empty, or is a newer one that is not done, and nothing happens.
    gui::guarded(this, tr("Fit"), [&] {
        // A copy: finishFit lets go of m_job.
        if (const std::shared_ptr<Job> job = m_job; job && job->isDone())
            finishFit(job);
    });
}

// Only sets the flag. The window stays in its running state until the worker notices and finishFit
// runs.
void NonlinearFitting::stopfit()
{
    if (m_job)
        m_job->stop = true;
}

// Blocks the GUI thread until the current fit has ended and its result is shown. The job is
// finished here directly, and the fitDone the worker queued then finds nothing to do.
void NonlinearFitting::waitForFit()
{
    if (!m_job)
        return;
    const std::shared_ptr<Job> job = m_job;
    job->waitDone();
    gui::guarded(this, tr("Fit"), [&] { finishFit(job); });
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

namespace {

// Text the pane shows as typed, one block a line: what append() inserts as plain text, with no
// character that insertText() would also take as the end of a block.
bool plainLines(const QString &part)
{
    return !Qt::mightBeRichText(part) && std::none_of(part.begin(), part.end(), [](QChar c) {
        return c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
               c == QChar(0xfdd1);
    });
}

} // namespace

// Ends a run on the GUI thread, whatever its outcome: restores the button, then shows a stop, an
// error or the result. Apply was disabled when the fit began, and only a result can enable it
// again.
void NonlinearFitting::finishFit(const std::shared_ptr<Job> &job)
{
    // One job can be reported twice, by waitForFit and by the queued fitDone; the second report
    // stops here.
    if (job != m_job)
        return;
    m_progress.stop();
    // Released before the signal, so a listener finds the window without a running job. The new
    // snapshot is not in place yet at that point.
    m_job.reset();
    ui->pbt_fit->setText(tr("Fit"));
    emit fitFinished();
    // The curve of the earlier fit, kept while this one ran, goes as it did when the fit began.
    if ((job->cancelled || !job->error.empty()) && job->curveKept &&
        m_plottedGeneration == job->generation)
        initplot();
    if (job->cancelled) {
        // A stopped fit leaves the last report and snapshot as they were.
        ui->labelmsg->setText(tr("fit stopped"));
        return;
    }
    if (!job->error.empty()) {
        std::fprintf(stdout, "%s\n", job->error.c_str());
        // The pane is about to hold the error text, so the remembered parts are dropped; the next
        // report is then written in full and not compared with lines that are gone.
        m_shownParts.clear();
        ui->textBrowser->clear();
        ui->textBrowser->append(QString::fromStdString(job->error));
        ui->labelmsg->setText(tr("Fitting Error!"));
        return;
    }
    // The job is done and the worker no longer uses it, so its large parts are moved and not
    // copied.
    FitSnapshot s = std::move(job->made);
    s.fitdata = std::move(job->fitdata);
    s.generation = job->generation;
    // The fitted values become the start values, so with Auto Parms off the next fit goes on from
    // here.
    parms = s.result.params;
    rsquared = s.rsquared;
    // The parts are made first, then shown in one edit block: the pane lays its text out
    // once, not once per part.
    const QStringList parts{
        std::move(job->reportPart), std::move(job->rsquaredPart),
        // The pane shows two coefficients of determination; they differ when the residual
        // has a mean of its own, so each is named.
        tr("rsquared: 1 - var(residual) / var(y), each variance about its own mean. "
           "R-squared under [[Fit Statistics]]: lmfit's 1 - sum(residual^2) / "
           "sum((y - mean(y))^2), which also counts a constant offset of the fit."),
        std::move(job->tablePart)};
    if (parts == m_shownParts || replaceChangedLines(parts)) {
        // A refit to the same report, or one whose lines changed in place: the pane keeps the
        // layout and pixels of the rest, and comes back to the top with no selection and the
        // cursor where a rewritten pane has it.
        QTextDocument *doc = ui->textBrowser->document();
        // The cursor is remembered as a block and a distance from that block's end, because a line
        // may have changed length. A block at position 100 with length 21 ends at 120, and a
        // distance of 0 puts the cursor there. The clamp keeps it inside the block and the
        // document.
        const QTextBlock b = doc->findBlockByNumber(m_rewrittenCursor.first);
        const int at = b.isValid()
                           ? std::clamp(b.position() + b.length() - 1 - m_rewrittenCursor.second,
                                        b.position(), doc->characterCount() - 1)
                           : 0;
        const QTextCursor cursor = ui->textBrowser->textCursor();
        if (cursor.position() != at || cursor.hasSelection()) {
            QTextCursor moved(ui->textBrowser->document());
            moved.setPosition(at);
            ui->textBrowser->setTextCursor(moved);
        }
        ui->textBrowser->verticalScrollBar()->setValue(0);
        ui->textBrowser->horizontalScrollBar()->setValue(0);
        m_shownParts = parts;
    } else {
        // The general way, for the first report, a changed number of lines or a changed HTML
        // table: all parts are written anew.
        ui->textBrowser->clear();
        QTextCursor batch(ui->textBrowser->document());
        batch.beginEditBlock();
        for (const QString &part : parts)
            ui->textBrowser->append(part);
        // The pane is drawn right after it is laid out: the blocks keep their shaped glyphs
        // instead of shaping them again to paint.
        for (QTextBlock b = ui->textBrowser->document()->begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
        batch.endEditBlock();
        m_shownParts = parts;
        const QTextCursor cursor = ui->textBrowser->textCursor();
        // Noted right after a full rewrite, as the place to which later in-place updates return
        // the cursor.
        m_rewrittenCursor = {cursor.blockNumber(), cursor.block().position() +
                                                       cursor.block().length() - 1 -
                                                       cursor.position()};
    }
    snapshot = std::move(s);
    // A result from inputs that have changed since is still shown, but it cannot be applied.
    ui->pbt_apply->setEnabled(!job->stale);
    resultplot();
    if (snapshot->result.success)
        ui->labelmsg->setText(tr("fitting success!"));
    else
        ui->labelmsg->setText(
            tr("fit not converged: %1").arg(QString::fromStdString(snapshot->result.message)));
}

// Updates the report in place when only some plain lines differ, and returns false when the pane
// has to be rewritten. All the tests come before the first edit, so false means that the pane is
// untouched.
bool NonlinearFitting::replaceChangedLines(const QStringList &parts)
{
    // Also the way out for the first report and after an error, when nothing is remembered.
    if (parts.size() != m_shownParts.size())
        return false;
    // Each part after the first begins a block: a changed part's place is known while every
    // part before it is plain text.
    struct Change {
        int block;
        QString text;
        int partFrom, partTo; // the blocks of its part
    };
    std::vector<Change> changes;
    int block = 0;
    bool placed = true; // every part so far plain, so `block` is where this one begins
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &was = m_shownParts[i], &now = parts[i];
        if (was != now) {
            if (!placed || !plainLines(was) || !plainLines(now))
                return false;
            // Lines are compared one to one, so the count must match; an added line would shift
            // all block numbers after it. In a part that begins at block 10, a change in its third
            // line belongs to block 12.
            const QStringList old = was.split(u'\n'), lines = now.split(u'\n');
            if (old.size() != lines.size())
                return false;
            for (qsizetype l = 0; l < lines.size(); ++l)
                if (old[l] != lines[l]) {
                    // A rewrite leaves the cursor after a part: within a line, it would land
                    // where the new line's length puts it.
                    if (block + int(l) == m_rewrittenCursor.first && m_rewrittenCursor.second != 0)
                        return false;
                    changes.push_back({block + int(l), lines[l], block, block + int(lines.size())});
                }
        }
        placed = placed && plainLines(was);
        // A part with three line breaks fills four blocks. The count holds for plain parts only,
        // since HTML may lay out any number of blocks; `placed` turns false after such a part, and
        // a later change is then refused.
        block += int(was.count(u'\n')) + 1;
    }
    // The pane must still hold what was written, line for line, up to the last line replaced.
    QTextDocument *doc = ui->textBrowser->document();
    // Counts from the top again, comparing the pane with the remembered text, and stops at the
    // first part that is not plain.
    block = 0;
    for (qsizetype i = 0; i < parts.size() && plainLines(m_shownParts[i]); ++i)
        for (const QString &line : m_shownParts[i].split(u'\n')) {
            const QTextBlock b = doc->findBlockByNumber(block++);
            if (!b.isValid() || b.text() != line)
                return false;
        }
    // One edit a line: each is laid out and repainted alone, not the blocks between them.
    // A plain part's text is all in the one format it was inserted in (an empty line has only
    // its block's, which the first part's first block may not share).
    const auto formatOf = [&](const Change &c) {
        // Takes the format from the first block of the part that has any text, so a line that was
        // empty gets the look of its neighbours.
        for (int k = c.partFrom; k < c.partTo; ++k) {
            const QTextBlock b = doc->findBlockByNumber(k);
            if (b.begin() != b.end())
                return b.begin().fragment().charFormat();
        }
        return doc->findBlockByNumber(c.block).charFormat();
    };
    for (const Change &change : changes) {
        const QTextBlock b = doc->findBlockByNumber(change.block);
        const QTextCharFormat format = formatOf(change);
        // Selects the text of the block without its end, so insertText replaces the line and the
        // number of blocks stays as it was for the next change.
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(change.text, format);
    }
    return true;
}

// Reads the last finished fit, which may be older than what the controls now show.
frame::Frame NonlinearFitting::copyresult() const
{
    if (!snapshot)
        throw std::invalid_argument(tr("No fit has finished yet").toStdString());
    return snapshot->table;
}

void NonlinearFitting::copyresulttoclipboard()
{
    QApplication::clipboard()->setText(QString::fromStdString(clipboardText(copyresult())));
}

std::string NonlinearFitting::buildlog() const
{
    if (!snapshot)
        throw std::invalid_argument(tr("No fit has finished yet").toStdString());
    return snapshot->report;
}

// Hands the last result to whoever listens to applysignal. All numbers come from the snapshot, so
// the controls have no say in what is applied.
void NonlinearFitting::applyfit()
{
    if (!snapshot)
        throw std::invalid_argument(tr("No fit has finished yet").toStdString());
    // The same five columns, in the same order, that resultBlock puts before the parameter table.
    resultdata = {snapshot->fitdata.at(0).column, snapshot->fitdata.at(1).column,
                  frame::Column::float64(snapshot->result.x),
                  frame::Column::float64(snapshot->result.bestFit),
                  frame::Column::float64(snapshot->uncertainty)};
    ApplyResult r;
    r.datasource = datasource;
    r.info = info;
    r.report = snapshot->report;
    r.sheet = resultSheet(*snapshot);
    if (datasource == "Figure") {
        // The letters follow resultBlock's order: A and B are the source pair, C and D the fitted
        // curve. The two lists pair up by position, so A goes with B and C with D. A figure has no
        // book to add a sheet to, so a new one is made with the report in its log.
        std::vector<OrvSeriers> xs{r.sheet->getcolitem("A"), r.sheet->getcolitem("C")};
        std::vector<OrvSeriers> ys{r.sheet->getcolitem("B"), r.sheet->getcolitem("D")};
        r.plotinput = visualization::PlotInput::fromRoles({{"X", xs}, {"Y", ys}});
        r.book = std::make_shared<OrvTbModel>();
        r.book->appendlog(r.report);
        r.book->addsheet(std::string("sheet1"), r.sheet);
    } else {
        // The first Apply on "data" suggests "data_fit0", the next "data_fit1". The number counts
        // this window's applies and does not look at the names already in a book, as
        // nextFitSheetName does.
        r.sheetname = (info.contains("sheetname") ? info.at("sheetname").str() : std::string()) +
                      "_fit" + std::to_string(applycount);
        ++applycount;
    }
    emit applysignal(r);
}

} // namespace orvane::curveFitting
