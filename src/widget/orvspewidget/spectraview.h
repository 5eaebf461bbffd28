#pragma once

// The spectrum view window: the spectrum window base plus the extraction of mean or summed
// spectra (whole image or drawn region, current or every frame, on a wavelength, Raman-shift or
// wavenumber axis, optionally minus the reference region) into a new workbook of one sheet.

#include "lib/value/value.h"
#include "widget/orvspewidget/spectrawindow.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvane {
class OrvTbModel;
}

namespace orvane::gui {

class Spectraview : public Spectrawindow {
    Q_OBJECT
public:
    explicit Spectraview(QWidget *parent = nullptr);

    // Asks for the options, extracts, and hands the workbook on through transdatasignal.
    void getroidata() override;
    // The workbook of one extraction with `options` as the options dialog gives them. Throws
    // std::invalid_argument naming the option or the region that makes it impossible.
    std::shared_ptr<OrvTbModel> extract(const ValueDict &options) const;

    // Asks for the extraction options (tests answer in its place); nothing on Cancel.
    static std::function<std::optional<ValueDict>(QWidget *parent)> askOptions;

signals:
    void transdatasignal(const orvane::ValueDict &info,
                         std::shared_ptr<orvane::OrvTbModel> workbook);
};

} // namespace orvane::gui
