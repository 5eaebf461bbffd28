/*
 * Computes one statistic of a table and offers it through a dialog whose parameter rows change
 * with the chosen function. Choosing a function makes buildui replace those rows and store, for
 * each new one, a reader that fetches its field's value. On OK, compute collects the readers'
 * values and passes them with the stored table to evalstatistic. That function turns the columns
 * into doubles and calls reduce once per column, once per row, or once for all cells. The readers
 * hold plain pointers to the fields, so rows and readers have to be replaced together.
 */
#include "widget/tablewidget/tabletool/formulaengine.h"

#include "widget/basewidget/asker.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvane::gui {
namespace {

// Takes its own copy of the values because it removes and sorts them. q is a percentage and counts
// for "percentile" only.
double reduce(std::vector<double> v, const std::string &callback, double q)
{
    // NaN has to go before the sort, where it would break the ordering. If nothing remains the
    // result is NaN, not an error.
    std::erase_if(v, [](double x) { return std::isnan(x); });
    if (v.empty())
        return std::nan("");
    const double n = double(v.size());
    if (callback == "ptp") {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return *hi - *lo;
    }
    if (callback == "percentile" || callback == "median") {
        std::sort(v.begin(), v.end());
        // p is a fractional position in the sorted values. For 1, 2, 4, 8 and q 25 it is 0.75, so
        // the result lies three quarters of the way from 1 to 2, at 1.75; the median has p 1.5 and
        // gives 3.
        const double p = (callback == "median" ? 0.5 : q / 100.0) * (n - 1);
        const auto k = size_t(std::floor(p));
        // Reached with q 100 or a single value, where there is no right-hand neighbour to read.
        if (k + 1 >= v.size())
            return v.back();
        return v[k] + (p - double(k)) * (v[k + 1] - v[k]);
    }
    double mean = 0;
    for (double x : v)
        mean += x;
    mean /= n;
    if (callback == "mean")
        return mean;
    double ss = 0;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    // Divides by n, not n - 1: for 2 and 6 the mean is 4 and ss is 8, so the variance is 4 and std
    // is 2.
    return callback == "std" ? std::sqrt(ss / n) : ss / n;
}

} // namespace

StatResult evalstatistic(const frame::Frame &data, const std::string &callback,
                         std::optional<int> axis, const QString &q)
{
    double qv = 0;
    std::string name = callback == "var" ? "variance" : callback;
    if (callback == "percentile") {
        // An empty q fails the conversion and is refused here, before any column is read.
        bool ok = false;
        qv = q.toDouble(&ok);
        if (!ok || qv < 0 || qv > 100)
            throw std::invalid_argument("q: '" + q.toStdString() +
                                        "' is not a percentage between 0 and 100");
        name = "percentile_" + q.toStdString();
    }
    // All columns are converted first, so a single text column stops the whole computation,
    // whichever axis was asked for. The conversion error is replaced by one that names the column.
    std::vector<std::vector<double>> cols;
    for (size_t c = 0; c < data.columnCount(); ++c) {
        try {
            cols.push_back(data.columnAt(c).toDoubles());
        } catch (const std::invalid_argument &) {
            throw std::invalid_argument("column " + data.columns().at(c).str() +
                                        " holds text, not numbers");
        }
    }
    StatResult r;
    r.name = name;
    r.axis = axis;
    const size_t rows = data.rowCount();
    // An empty optional equals neither 0 nor 1, so "no axis" falls through to the last branch.
    if (axis == 0) {
        for (size_t c = 0; c < cols.size(); ++c) {
            r.values.push_back(reduce(cols[c], callback, qv));
            r.labels.push_back(data.columns().at(c).str());
        }
    } else if (axis == 1) {
        for (size_t i = 0; i < rows; ++i) {
            std::vector<double> row;
            for (const auto &col : cols)
                row.push_back(col[i]);
            r.values.push_back(reduce(row, callback, qv));
            r.labels.push_back(data.index().at(i).str());
        }
    } else {
        // Pools the cells of all columns into one value and leaves labels empty. A table without
        // columns gives NaN.
        std::vector<double> all;
        for (const auto &col : cols)
            all.insert(all.end(), col.begin(), col.end());
        r.values.push_back(reduce(all, callback, qv));
    }
    return r;
}

// The order matters: the constructor fills the chooser from this table, and buildui uses the
// chooser's index to look up the entry.
const std::vector<SimpleEval::Entry> &SimpleEval::formuladict()
{
    static const std::vector<Entry> table{
        {"peakTopeakValue", "ptp", false},   {"qthpercentile", "percentile", true},
        {"median", "median", false},         {"mean", "mean", false},
        {"standarddeviation", "std", false}, {"variance", "var", false}};
    return table;
}

SimpleEval::SimpleEval(frame::Frame table, QWidget *parent) : QDialog(parent)
{
    // The statistics dialog shows its texts as they stand in every language.
    setWindowTitle(QStringLiteral("Statics"));
    setMinimumWidth(300);
    vb = new QVBoxLayout(this);
    formLayout = new QFormLayout;
    formLayout2 = new QFormLayout;
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    vb->addLayout(formLayout);
    vb->addLayout(formLayout2);
    vb->addWidget(buttonBox);
    label = new QLabel("formula", this);
    label->setObjectName("label1");
    label->setMinimumSize(0, 25);
    label->setMaximumSize(16777215, 25);
    formLayout->setWidget(0, QFormLayout::LabelRole, label);
    formula = new QComboBox(this);
    formula->setObjectName("formula");
    formula->setMinimumHeight(25);
    formula->setMaximumHeight(25);
    for (const Entry &e : formuladict())
        formula->addItem(e.key);
    formLayout->setWidget(0, QFormLayout::FieldRole, formula);
    // Connected only after the entries are added, so filling the chooser does not trigger a
    // rebuild. The first rows therefore need the direct buildui call below.
    connectGuarded(formula, &QComboBox::currentIndexChanged, this, windowTitle(),
                   [this] { buildui(); });
    buildui();
    // Can come last because buildui does not touch the table; compute is what reads it.
    data = std::move(table);
}

// Always takes row 0, as the rows below move up. takeRow hands back the layout items without
// deleting the widgets, so both are disposed of here: the widget leaves the dialog at once and is
// deleted later by the event loop, the item immediately.
void SimpleEval::removeoldui()
{
    while (formLayout2->rowCount() > 0) {
        const QFormLayout::TakeRowResult row = formLayout2->takeRow(0);
        for (QLayoutItem *item : {row.labelItem, row.fieldItem}) {
            if (!item)
                continue;
            if (QWidget *w = item->widget()) {
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
    }
}

void SimpleEval::buildui()
{
    removeoldui();
    // The old readers point to fields now waiting for deletion and must not be called again.
    parmwidget.clear();
    // A combo box without a current entry reports -1, which is raised to 0 to keep the lookup in
    // range.
    const Entry &entry = formuladict().at(size_t(std::max(0, formula->currentIndex())));
    callback = entry.callback;
    int row = 0;
    if (entry.hasQ) {
        // One validator for every dialog: it only limits what can be typed.
        static QDoubleValidator qValidator(0.0, 1.0, 2);
        // With a q row, q takes row 0 and axis row 1; otherwise axis takes row 0. The names stored
        // here are the keys compute looks up.
        parmwidget.emplace_back("q", create_lineedit("q", &qValidator, row++).reader);
    }
    parmwidget.emplace_back(
        "axis", create_combox("axis", ValueList{Value(0), Value(1), Value()}, row).reader);
}

namespace {

QLabel *rowLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(name, parent);
    l->setObjectName(name);
    l->setMinimumSize(0, 25);
    l->setMaximumSize(16777215, 25);
    return l;
}

} // namespace

SimpleEval::ParmRow SimpleEval::create_combox(const QString &name, const ValueList &data, int index)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name + "combox");
    combo->setMinimumHeight(25);
    combo->setMaximumHeight(25);
    for (const Value &v : data)
        combo->addItem(QString::fromStdString(v.isText() ? v.text() : v.repr()),
                       v.isNone() ? QVariant() : QVariant(qlonglong(v.toInt())));
    QLabel *label = rowLabel(this, name);
    formLayout2->setWidget(index, QFormLayout::LabelRole, label);
    formLayout2->setWidget(index, QFormLayout::FieldRole, combo);
    // The reader fetches the choice when called, not now, and is usable only while this combo box
    // exists.
    return {label, combo, [combo] {
                const QVariant v = combo->currentData();
                return v.isValid() ? Value(int64_t(v.toLongLong())) : Value();
            }};
}

SimpleEval::ParmRow SimpleEval::create_lineedit(const QString &name, const QValidator *data,
                                                int index)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name + "lineedit");
    edit->setMinimumHeight(25);
    edit->setMaximumHeight(25);
    edit->setValidator(data);
    QLabel *label = rowLabel(this, name);
    formLayout2->setWidget(index, QFormLayout::LabelRole, label);
    formLayout2->setWidget(index, QFormLayout::FieldRole, edit);
    // Hands on the text as typed; evalstatistic parses it and also puts it in the result's name,
    // so "50" and "50.0" give different names.
    return {label, edit, [edit] { return Value(edit->text().toStdString()); }};
}

// This and the five functions below only fix the statistic's name. The dialog does not use them:
// compute passes callback directly.
StatResult SimpleEval::ptp(const frame::Frame &data, std::optional<int> axis)
{
    return evalstatistic(data, "ptp", axis);
}

StatResult SimpleEval::percentile(const frame::Frame &data, const QString &q,
                                  std::optional<int> axis)
{
    return evalstatistic(data, "percentile", axis, q);
}

StatResult SimpleEval::median(const frame::Frame &data, std::optional<int> axis)
{
    return evalstatistic(data, "median", axis);
}

StatResult SimpleEval::mean(const frame::Frame &data, std::optional<int> axis)
{
    return evalstatistic(data, "mean", axis);
}

StatResult SimpleEval::std(const frame::Frame &data, std::optional<int> axis)
{
    return evalstatistic(data, "std", axis);
}

StatResult SimpleEval::var(const frame::Frame &data, std::optional<int> axis)
{
    return evalstatistic(data, "var", axis);
}

ValueDict SimpleEval::getparm() const
{
    ValueDict d;
    for (const auto &[name, reader] : parmwidget)
        d.set(name, reader());
    return d;
}

StatResult SimpleEval::compute() const
{
    const ValueDict parm = getparm();
    // Dereferenced without a check because buildui adds an axis row for every function.
    const Value &axis = *parm.find("axis");
    const Value *q = parm.find("q");
    return evalstatistic(data, callback,
                         axis.isNone() ? std::nullopt : std::optional<int>(int(axis.toInt())),
                         q ? QString::fromStdString(q->text()) : QString());
}

std::optional<StatResult> SimpleEval::getvalue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    // The fields outlive the closed dialog window, so the readers still work here.
    return compute();
}

} // namespace orvane::gui
