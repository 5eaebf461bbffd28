#pragma once

#include "lib/value/value.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace Ui {
class PsdForm;
}

namespace orvane::visualization {

// "PSD Parm": the options of a power-spectral-density plot, {"Fs" (int), "sides" (text),
// "NFFT" (int), "detrend" (text), "window" (text)}, keyed as the plot call's arguments;
// choices are the items' texts. OK is refused, with a message naming the field, while the
// frequency or the FFT length is no whole number (empty or a lone sign).
class Spectraldensitydialog : public QDialog {
    Q_OBJECT
public:
    explicit Spectraldensitydialog(QWidget *parent = nullptr, int fs = 256);
    ~Spectraldensitydialog() override;

    // The window names offered, in the signal library's order (its windows list).
    static const QStringList &windowNames();
    // The reference page that the title bar's What's-This button opens.
    static QUrl helpUrl();

    // Modal run: getparm() on OK, nothing on Cancel, Escape or the close button.
    std::optional<ValueDict> getValue();
    // Throws std::invalid_argument naming the field whose text is no whole number.
    ValueDict getparm() const;

    std::unique_ptr<Ui::PsdForm> ui;

    // What's-This mode opens the reference page (through the asker) and then goes on as usual.
    bool event(QEvent *e) override;
    // Refused, with a message naming the field, while a number field is unfinished.
    void accept() override;
};

} // namespace orvane::visualization
