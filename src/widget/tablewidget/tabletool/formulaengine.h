#pragma once

// "Statics": one simple statistic (peak to peak, percentile, median, mean, standard
// deviation, variance) of a table along an axis, computed on OK.

#include "lib/frame/frame.h"
#include "lib/value/value.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QValidator;
class QVBoxLayout;

namespace orvane::gui {

struct StatResult {
    std::vector<double> values;
    std::vector<std::string> labels; // column letters (axis 0), row labels (axis 1), or none
    std::string name;                // "ptp", "percentile_<q as typed>", "median", ...
    std::optional<int> axis;         // 0, 1, or none: over every cell
};

// The statistic `callback` ("ptp", "percentile", "median", "mean", "std", "var") of the
// numbers of `data`; missing cells are left out, as pandas' reductions do. std and var divide
// by n. Throws std::invalid_argument naming a column that holds text, or a bad q.
StatResult evalstatistic(const frame::Frame &data, const std::string &callback,
                         std::optional<int> axis, const QString &q = {});

class SimpleEval : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString key;          // shown in the chooser
        std::string callback; // the statistic
        bool hasQ;            // a "q" row above "axis"
    };
    static const std::vector<Entry> &formuladict();

    explicit SimpleEval(frame::Frame data, QWidget *parent = nullptr);

    void buildui();
    void removeoldui();
    // One parameter row at `index` of formLayout2: the label named `name` and its field, with
    // the reader of the field's value. A chooser of `data` (shown as written, 0, 1, None),
    // named `name` + "combox"; a line edit limited by `data` (not owned), `name` + "lineedit".
    struct ParmRow {
        QLabel *label;
        QWidget *field;
        std::function<Value()> reader;
    };
    ParmRow create_combox(const QString &name, const ValueList &data, int index);
    ParmRow create_lineedit(const QString &name, const QValidator *data, int index);
    // The statistics by name, each the result and its name (evalstatistic()).
    static StatResult ptp(const frame::Frame &data, std::optional<int> axis);
    static StatResult percentile(const frame::Frame &data, const QString &q,
                                 std::optional<int> axis);
    static StatResult median(const frame::Frame &data, std::optional<int> axis);
    static StatResult mean(const frame::Frame &data, std::optional<int> axis);
    static StatResult std(const frame::Frame &data, std::optional<int> axis);
    static StatResult var(const frame::Frame &data, std::optional<int> axis);
    // "q" (text as typed) when the function has it, then "axis" (0, 1 or none).
    ValueDict getparm() const;
    // Computed on OK; none on Cancel. A failing computation throws (the window reports it).
    std::optional<StatResult> getvalue();
    StatResult compute() const;

    frame::Frame data;
    // The statistic of the function shown ("ptp", "percentile", ...).
    std::string callback;
    QVBoxLayout *vb;
    QFormLayout *formLayout;
    QFormLayout *formLayout2;
    QLabel *label;
    QComboBox *formula;
    QDialogButtonBox *buttonBox;
    std::vector<std::pair<std::string, std::function<Value()>>> parmwidget;
};

} // namespace orvane::gui
