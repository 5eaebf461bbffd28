#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>

class QTableWidget;

namespace Ui {
class Colorchoiceform;
}

namespace orvane::visualization {

// The colour selector for one colour: the base, tableau and CSS colours as tables of
// swatches, an alpha slider and the chosen colour as "#rrggbbaa" text. A colour handed in
// and left alone comes back exactly as it was given (its form and type kept); a changed one
// comes back as "#rrggbbaa". The flat button shows the chosen colour and puts the given one
// back. Window-modal.
class ColorSelector : public QDialog {
    Q_OBJECT
public:
    // `color`: any colour the plotting library reads; one it cannot read is shown as text
    // and, left alone, given back as it is.
    explicit ColorSelector(const Value &color, QWidget *parent = nullptr);
    ~ColorSelector() override;

    // Modal run: the colour on OK, nothing on Cancel.
    std::optional<Value> getValue();
    // The colour the dialog now holds (the given one while nothing changed).
    Value color() const;
    bool changed() const { return m_changed; }

    // Picks a colour as a click on a swatch does (the slider's alpha applied).
    void pick(const std::string &name);

    const Value original;
    std::unique_ptr<Ui::Colorchoiceform> ui;

protected:
    void accept() override;

private:
    void fillTable(QTableWidget *table, const std::vector<std::string> &names, int columns);
    void showColor(const QString &text);
    void applyAlpha(int value);
    void typed(const QString &text);
    void restore();
    bool m_changed = false;
    bool m_filling = false;
};

} // namespace orvane::visualization
