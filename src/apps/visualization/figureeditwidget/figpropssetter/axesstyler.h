#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/axisfields_p.h"
#include "lib/value/value.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace Ui {
class AxesstylerForm;
}

namespace orvane::visualization {
class ColorLayout;
class Fontlayout;
} // namespace orvane::visualization

// The figure editor's settings panel of one axes (2-D, twin or 3-D). The flat panel of the
// artist setters has a class of the same name, hence the module's own namespace.
namespace orvane::visualization::axesstyler {

// Shows and edits one axes settings dictionary ("faceparm", "xaxisparm", "yaxisparm" and,
// for 3-D axes, "zaxisparm") on the axes editor form. Works on a deep copy: nothing done
// through the panel reaches the caller's dictionary, and no edit reaches `axesprefs`.
// Writers and readers throw, naming the part and the key or field, on a missing key, an
// entry of the wrong kind or a field that holds no number; what was written before stays.
// GUI thread only. No undo.
class AxesEdit : public QWidget {
    Q_OBJECT
public:
    // The pages of absent parts (missing or none) are disabled and get no fields.
    explicit AxesEdit(const ValueDict &axesprefs, const QString &obname = {},
                      QWidget *parent = nullptr);
    ~AxesEdit() override;

    // Scale-factor editors: a 4-decimal number validator on the parameter field while the
    // function choice shows "Scale Factor".
    void updatexfuncediter() { updateFuncEditor(page('x')); }
    void updateyfuncediter() { updateFuncEditor(page('y')); }
    void updatezfuncediter() { updateFuncEditor(page('z')); }
    // Swap the texts of the axis' two limit fields.
    void reverseXlim() { reverseLim(page('x')); }
    void reverseYlim() { reverseLim(page('y')); }
    void reverseZlim() { reverseLim(page('z')); }

    // Shows every part whose flag is set, from `axesprefs`.
    void writesetting();
    void writexaxisparm(const ValueDict &xaxisparm) { writeAxis(page('x'), xaxisparm); }
    void writeyaxisparm(const ValueDict &yaxisparm) { writeAxis(page('y'), yaxisparm); }
    void writezaxisparm(const ValueDict &zaxisparm) { writeAxis(page('z'), zaxisparm); }
    void writefaceparm(const ValueDict &faceparm);
    // A new dictionary of the parts whose flag is set, read from the pages.
    ValueDict readsetting() const;
    ValueDict readfaceparm() const;
    ValueDict readxaxisparm() const { return readAxis(page('x')); }
    ValueDict readyaxisparm() const { return readAxis(page('y')); }
    ValueDict readzaxisparm() const { return readAxis(page('z')); }
    // (codes, captions) of the grid line styles.
    static std::pair<std::vector<std::string>, std::vector<std::string>> linestyle();

    // Tick handlers: keep each axis page in step with its locator and formatter choices.
    void updatextmajor() { updateMajor(page('x')); }
    void updatextminor() { updateMinor(page('x')); }
    void updatexfmt() { updateFmt(page('x')); }
    void updateytmajor() { updateMajor(page('y')); }
    void updateytminor() { updateMinor(page('y')); }
    void updateyfmt() { updateFmt(page('y')); }
    void updateztmajor() { updateMajor(page('z')); }
    void updateztminor() { updateMinor(page('z')); }
    void updatezfmt() { updateFmt(page('z')); }

    // Reads the pages and emits applyall(objectName(), settings); throws (and emits nothing)
    // when a page cannot be read.
    void applytoall();

    ValueDict axesprefs;
    bool hasface = false;
    bool hasxaxis = false;
    bool hasyaxis = false;
    bool haszaxis = false;
    const std::vector<std::string> locator;
    const std::vector<std::string> formatter;
    const std::vector<std::string> logformatter;

    std::unique_ptr<Ui::AxesstylerForm> ui;
    // Colour and font fields; null when their page's part is absent (allfont always exists).
    Fontlayout *titlefont = nullptr;
    ColorLayout *titlecolor = nullptr;
    ColorLayout *axfc = nullptr;
    ColorLayout *splinecolor = nullptr;
    Fontlayout *lgfont = nullptr;
    ColorLayout *lgcolor = nullptr;
    ColorLayout *gridcolor = nullptr;
    Fontlayout *xlfont = nullptr, *xtlfont = nullptr;
    ColorLayout *xlcolor = nullptr, *xtcolor = nullptr, *xtlcolor = nullptr;
    Fontlayout *ylfont = nullptr, *ytlfont = nullptr;
    ColorLayout *ylcolor = nullptr, *ytcolor = nullptr, *ytlcolor = nullptr;
    Fontlayout *zlfont = nullptr, *ztlfont = nullptr;
    ColorLayout *zlcolor = nullptr, *ztcolor = nullptr, *ztlcolor = nullptr;
    Fontlayout *allfont = nullptr;

signals:
    void applyall(const QString &obname, const orvane::ValueDict &settings);
    // Emitted nowhere; kept for hosts that connect to it.
    void readsignal(const QString &obname, const orvane::ValueDict &settings);

private:
    using AxisPage = axisfields::figureticks::AxisPage;

    const AxisPage &page(char letter) const;
    void placeFrame();
    void placeFunctionFields();
    void placeAxis(AxisPage &p);
    void connectKinds();
    void writeAxis(const AxisPage &p, const ValueDict &d);
    ValueDict readAxis(const AxisPage &p) const;
    void updateMajor(const AxisPage &p) { axisfields::figureticks::updateMajor(p, *m_fields); }
    void updateMinor(const AxisPage &p) const { axisfields::panelticks::updateMinor(p.fields); }
    void updateFmt(const AxisPage &p) { axisfields::figureticks::updateFormatter(p); }
    void updateFuncEditor(const AxisPage &p);
    void reverseLim(const AxisPage &p);

    std::unique_ptr<axisfields::KeepingCodec> m_fields;
    axisfields::Page m_frame;
    std::vector<AxisPage> m_pages;
    axisfields::MinorTickMemo m_minor;
    // Per-spine widths and colours as last written, with what the common fields showed.
    axisfields::SpineMemo m_spines;
};

} // namespace orvane::visualization::axesstyler
