#pragma once

#include "lib/value/value.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QCompleter;
class QEvent;
class QMenu;
class QStandardItemModel;
class QTabWidget;

namespace Ui {
class DateEvalDialog;
class DenoiseDialog;
class DialogBaseline;
class DialogIV;
class Dialog_dataspan;
class Dialog_dropdata;
class FDialog;
} // namespace Ui

namespace orvane::orvdatawidget {

// Asks for the voltage and current channels of an IV curve and its range. Modal, one use.
class IvCurve : public QDialog {
    Q_OBJECT
public:
    // chns: the channel names of the sweep on view (at least two).
    explicit IvCurve(QWidget *parent = nullptr, const QStringList &chns = {});
    ~IvCurve() override;
    // Runs the dialog: {"vch", "Ich", "dataspan"} on OK, none otherwise.
    std::optional<ValueDict> getValue();
    // The record as the fields stand.
    ValueDict value() const;

    std::unique_ptr<Ui::DialogIV> ui;
};

// Asks for the range of a sweep concatenation. Modal, one use.
class DataSelect : public QDialog {
    Q_OBJECT
public:
    explicit DataSelect(QWidget *parent = nullptr);
    ~DataSelect() override;
    // Runs the dialog: true for the span between the cursors, false for whole sweeps, none
    // when cancelled.
    std::optional<bool> getValue();
    bool value() const;

    std::unique_ptr<Ui::Dialog_dataspan> ui;
};

// The denoise dialog: method, range and the method's page. Non-modal; Preview sends -1,
// Apply 1 (then closes), Cancel 0 with none (then closes). Only discrete wavelets are
// offered, and the level is automatic or at least 2: level 1 would zero the whole trace.
class Denoise : public QDialog {
    Q_OBJECT
public:
    explicit Denoise(QWidget *parent = nullptr);
    ~Denoise() override;

    // {"method", "index", "parm"}; "parm" only for the five methods. Throws
    // std::invalid_argument naming a field whose value the method cannot take.
    ValueDict getValue() const;
    void accept() override;
    void reject() override;
    void apply();

    std::unique_ptr<Ui::DenoiseDialog> ui;

signals:
    void applysignal(int flag, const std::optional<orvane::ValueDict> &parm);

private:
    int m_level = 0; // last level shown, to step over 1
};

// The channel expression dialog: range, expression line with a completer and menus of the
// evaluator's functions, operators and the sweep's channels. Modal, one use.
class DataEvalDia : public QDialog {
    Q_OBJECT
public:
    static const QStringList &operators();
    // The evaluator's function names, in its table's order.
    static QStringList functionNames();

    explicit DataEvalDia(QWidget *parent = nullptr, const QIcon &ico = {},
                         const QStringList &localvar = {});
    ~DataEvalDia() override;

    // Runs the dialog: {"index", "expr"} on OK, none otherwise.
    std::optional<ValueDict> getValue();
    ValueDict value() const;
    void buildui();
    void addfunc(QAction *ac);

    std::unique_ptr<Ui::DateEvalDialog> ui;
    QStringList localvar;
    QStandardItemModel *compModel = nullptr;
    QCompleter *linecompleter = nullptr;
    QMenu *funmenu = nullptr;
    QMenu *opmenu = nullptr;
    QMenu *varmenu = nullptr;

protected:
    bool event(QEvent *e) override;
};

// Stays open while the viewer's delete mode marks ranges: "Add Data Range" asks for one more,
// OK applies the marks and Cancel drops them.
class WaitDropdata : public QDialog {
    Q_OBJECT
public:
    explicit WaitDropdata(const QString &text, QWidget *parent = nullptr);
    ~WaitDropdata() override;

    void adddataspan();
    void accept() override;
    void reject() override;

    std::unique_ptr<Ui::Dialog_dropdata> ui;

signals:
    void applysignal(bool apply);
    void addsignal(bool add);
};

// The filter dialog: its lists are what the channel filter OrvFilter accepts. Non-modal;
// Preview sends -1, Apply 1, Cancel 0 with none.
class DataFilter : public QDialog {
    Q_OBJECT
public:
    explicit DataFilter(QWidget *parent = nullptr);
    ~DataFilter() override;

    // {"filtertype", "padmethod", "btype", "low", "high", "order", "index"}. Throws
    // std::invalid_argument naming a cut-off the band cannot have.
    ValueDict getValue() const;
    void accept() override;
    void reject() override;
    void apply();

    std::unique_ptr<Ui::FDialog> ui;

signals:
    void applysignal(int flag, const std::optional<orvane::ValueDict> &parm);
};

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
