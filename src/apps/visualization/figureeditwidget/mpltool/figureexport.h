#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FigureexportForm;
}

namespace orvane::visualization {

// "Figure Export": how the checked figures of the project are written: each under its own
// name or under one file name, the target folder, dpi, format and transparency.
class Figureexport : public QDialog {
    Q_OBJECT
public:
    // `defaultsPath`: the folder proposed in the path field.
    explicit Figureexport(const QString &defaultsPath, QWidget *parent = nullptr);
    ~Figureexport() override;

    // Modal run: {"path", "fname" ("" for each figure's own name), "format" (the suffix with
    // its dot; ".orvfig" is the figure file), "dpi", "transparent"} on OK, nothing on Cancel.
    std::optional<ValueDict> getValue();
    ValueDict values() const;
    void choosePath();
    // Puts `dir` into the read-only folder field.
    void showFolder(const QString &dir);

    std::unique_ptr<Ui::FigureexportForm> ui;
};

} // namespace orvane::visualization
