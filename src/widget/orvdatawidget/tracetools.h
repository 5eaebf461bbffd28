#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

class QEvent;
class QTabWidget;

namespace Ui {
class DialogBaseline;
}

namespace orvane::orvdatawidget {

// One parameter of a baseline method: the key the engine is given and the form field it is
// read from. Shared rows (method empty) hold for every method of the category.
struct BaselineParam {
    enum Kind {
        Whole,         // spin box value
        WholeOrNone0,  // spin box value, 0 sends none (the library's own default)
        WholeOrNoneM1, // spin box value, -1 sends none
        Real,          // decimal spin box value
        Truth,         // check box state
        Text,          // combo box current text
        TextWhole,     // combo box current text read as a whole number
    };
    const char *category;
    const char *method; // "" for a key the whole category shares
    const char *key;
    const char *field; // object name in the form
    Kind kind;
};

// The baseline-fit dialog: category and method from the baseline engine's table, data range,
// segment length, subtract or keep, and one page of fields per method. Non-modal; Preview
// sends flag -1 and stays open, Apply (the OK button) sends 1 and closes, Cancel sends 0 and
// closes, each with a fresh parameter dictionary.
class Baselineadjust : public QDialog {
    Q_OBJECT
public:
    // Every method's keys, in the order they are sent; shared rows first in each category.
    static const std::vector<BaselineParam> &paramtable();

    explicit Baselineadjust(QWidget *parent = nullptr);
    ~Baselineadjust() override;

    // The parameter dictionary: method, func, index, applyremove, segment, then the chosen
    // method's keys. None for a category outside the table. Throws std::invalid_argument
    // naming the segment field when its text is not a whole number.
    std::optional<ValueDict> getValue() const;

    void updatefunc();
    void updatetabwidget();
    void accept() override;
    void reject() override;
    void apply();

    std::unique_ptr<Ui::DialogBaseline> ui;

signals:
    void applysignal(int flag, const orvane::ValueDict &parm);

protected:
    bool event(QEvent *e) override;

private:
    void emitValue(int flag);
    std::vector<std::pair<QString, QTabWidget *>> tabdict;
};

} // namespace orvane::orvdatawidget
