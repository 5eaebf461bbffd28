#pragma once

#include "apps/curveFitting/fitparmmodel.h"
#include "lib/fit/parameters.h"

#include <QDialog>

#include <memory>
#include <utility>

class QDialogButtonBox;
class QLabel;
class QTableView;
class QVBoxLayout;

namespace orvane::curveFitting {

// "Curve Parms Setting": the start values and bounds of a parameter set in a table. Edits go
// to the given set at once; `parmdata` keeps the set as it was when the dialog was built.
class LMFitParmsWidget : public QDialog {
    Q_OBJECT
public:
    explicit LMFitParmsWidget(fit::Parameters &parms, QWidget *parent = nullptr);

    // Runs the dialog: (true, the edited set) on Ok, (false, the copy taken before any edit)
    // otherwise.
    std::pair<bool, fit::Parameters> getValue();
    // What getValue returns once the dialog has finished with `accepted`.
    std::pair<bool, fit::Parameters> valueFor(bool accepted) const;

    fit::Parameters parmdata;
    QTableView *view = nullptr;
    QDialogButtonBox *buttons = nullptr;
    QVBoxLayout *layout = nullptr;
    QLabel *message = nullptr; // why the last edit was refused
    std::unique_ptr<LMFPModel> model;

signals:
    void closeSignal(const QString &text);
};

} // namespace orvane::curveFitting
