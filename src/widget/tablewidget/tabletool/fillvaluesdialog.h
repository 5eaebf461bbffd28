#pragma once

// The series the fill command writes into the selected columns: evenly or logarithmically
// spaced from Start by Step, or standard-normal values.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

namespace Ui {
class Dialog_fillvalues;
}

namespace orvane::gui {

enum class FillKind { Linspace, Logspace, Random };

// `colNum` columns of `size` values each (one per selected column, in selection order).
// Random values come from the process-wide stream of the example tables (numpy's legacy
// generator, seeded with 0 at start, so a session's draws repeat from start to start).
std::vector<std::vector<double>> fillseries(FillKind kind, double start, double step, int64_t size,
                                            int64_t colNum);
// Restarts the process-wide stream at `seed` (numpy's random.seed).
void seedfillstream(uint32_t seed);

class Fillvalues : public QDialog {
    Q_OBJECT
public:
    explicit Fillvalues(QWidget *parent = nullptr);
    ~Fillvalues() override;

    FillKind kind() const;
    std::vector<std::vector<double>> getparm(int64_t size, int64_t colNum) const;
    std::optional<std::vector<std::vector<double>>> getValue(int64_t size, int64_t colNum);

    std::unique_ptr<Ui::Dialog_fillvalues> ui;
};

} // namespace orvane::gui
