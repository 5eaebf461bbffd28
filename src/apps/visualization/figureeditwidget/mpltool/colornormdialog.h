#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class ColornormForm;
}

namespace orvane::visualization {

// "Cmap Normalization": edits one norm's settings {"normtype", "value"} (the kinds of
// basenormalize). Works on its own copy; the caller's dictionary is never written.
class Uniformcolornorm : public QDialog {
    Q_OBJECT
public:
    // Throws std::out_of_range naming the key when `normparm` lacks "normtype" or a key its
    // kind loads.
    explicit Uniformcolornorm(const ValueDict &normparm, QWidget *parent = nullptr);
    ~Uniformcolornorm() override;

    // Modal run: the fields' settings on OK, nothing on Cancel.
    std::optional<ValueDict> getValue();
    std::optional<ValueDict> getparm();
    // OK (or Return in a field) closes only on settings that read: a boundary list that does
    // not keeps the dialog open with what was typed, getparm() having said why.
    void accept() override;
    void disenableall();
    void initui();
    void updatui();

    ValueDict normparm;
    std::unique_ptr<Ui::ColornormForm> ui;
};

} // namespace orvane::visualization
