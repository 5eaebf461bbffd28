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
    void updatexfuncediter();
    void updateyfuncediter();
    void updatezfuncediter();
    // Swap the texts of the axis' two limit fields.
    void reverseXlim();
    void reverseYlim();
    void reverseZlim();

    // Shows every part whose flag is set, from `axesprefs`.
    void writesetting();
    void writexaxisparm(const ValueDict &xaxisparm);
    void writeyaxisparm(const ValueDict &yaxisparm);
    void writezaxisparm(const ValueDict &zaxisparm);
    void writefaceparm(const ValueDict &faceparm);
    // A new dictionary of the parts whose flag is set, read from the pages.
    ValueDict readsetting() const;
    ValueDict readfaceparm() const;
    ValueDict readxaxisparm() const;
    ValueDict readyaxisparm() const;
    ValueDict readzaxisparm() const;
    // (codes, captions) of the grid line styles.
    static std::pair<std::vector<std::string>, std::vector<std::string>> linestyle();

    // Tick handlers: keep each axis page in step with its locator and formatter choices.
    void updatextmajor();
    void updatextminor();
    void updatexfmt();
    void updateytmajor();
    void updateytminor();
    void updateyfmt();
    void updateztmajor();
    void updateztminor();
    void updatezfmt();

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
    struct AxisPage;
    class Fields;

    const AxisPage &page(char letter) const;
    void placeFrame();
    void placeAxis(AxisPage &p);
    void connectKinds();
    void writeAxis(const AxisPage &p, const ValueDict &d);
    void writeLocators(const AxisPage &p, const ValueDict &d);
    void writeFormatter(const AxisPage &p, const ValueDict &d);
    void keepMinorTicks(const AxisPage &p, const ValueDict &d);
    ValueDict readAxis(const AxisPage &p) const;
    ValueDict readKinds(const AxisPage &p, ValueDict &out) const;
    ValueDict readFormatter(const AxisPage &p, const QString &major) const;
    void readMinorTicks(const AxisPage &p, ValueDict &out) const;
    void updateMajor(const AxisPage &p);
    void updateMinor(const AxisPage &p);
    void updateFmt(const AxisPage &p);
    void updateFuncEditor(const AxisPage &p);
    void reverseLim(const AxisPage &p);

    // The minor-tick style an axis page was given, with what its major-tick fields showed:
    // the page has no minor fields, so an untouched major field gives the minor value back.
    struct MinorTicks {
        ValueDict stored;
        // The tick-label prefix and suffix as given, which no field shows.
        ValueDict affixes;
        int direction = -1;
        double length = 0, width = 0;
        QString color;
    };

    std::unique_ptr<Fields> m_fields;
    axisfields::Page m_frame;
    std::vector<AxisPage> m_pages;
    std::map<char, MinorTicks> m_minor;
    // Per-spine widths and colours as last written, with what the common fields showed.
    axisfields::SpineMemo m_spines;
};

} // namespace orvane::visualization::axesstyler
