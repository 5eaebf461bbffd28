#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/axisfields_p.h"
#include "lib/value/value.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>

class QComboBox;

namespace Ui {
class AxesMarginalEditerForm;
}

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

namespace axesmarginalprefs {

// The settings panel of a marginal figure: the main axes (Frame, Xaxis, Yaxis pages), the top
// marginal axes (its y axis, page marginX) and the right marginal axes (its x axis, page
// marginY), shown from and read back into a list of three dictionaries (84, 50, 50 keys).
class AxesmarginalEdit : public QWidget {
    Q_OBJECT
public:
    // Keeps `axesprefs` itself (a list shares its dictionaries); checked by writesetting().
    explicit AxesmarginalEdit(Value axesprefs);
    ~AxesmarginalEdit() override;

    // Shows the three dictionaries. A value that is no list or tuple of three dictionaries is
    // refused before any widget changes; a missing or unusable key stops the load there,
    // naming the key, with the earlier widgets loaded.
    void writesetting();
    void writeaxsetting(const Value &axesprefs);
    void writeaxhistXsetting(const Value &axesprefs);
    void writeaxhistYsetting(const Value &axesprefs);
    // The list of the three dictionaries as the widgets stand.
    Value readsetting() const;
    ValueDict readaxsetting() const;
    ValueDict readaxXsetting() const;
    ValueDict readaxYsetting() const;
    static std::pair<QStringList, QStringList> linestyle();
    void updatextmajor();
    void updatextminor();
    void updatexfmt();
    void updateytmajor();
    void updateytminor();
    void updateyfmt();
    void updateaxhistXtmajor();
    void updateaxhistXfmt();
    void updateaxhistYmajor();
    void updateaxhistYfmt();
    // Emits applyall with readsetting(); a format text the plot cannot apply is refused first.
    void applytoall();

    Ui::AxesMarginalEditerForm *form() const { return ui.get(); }

    Value axesprefs;
    const QStringList locator = axisfields::panelticks::locatorChoices(false);
    const QStringList formatter = axisfields::panelticks::formatterChoices(false);
    const QStringList logformatter = axisfields::panelticks::logFormatterChoices();

    Fontlayout *titlefont = nullptr;
    ColorLayout *titlecolor = nullptr;
    ColorLayout *axfc = nullptr;
    ColorLayout *splinecolor = nullptr;
    Fontlayout *lgfont = nullptr;
    ColorLayout *lgcolor = nullptr;
    ColorLayout *gridcolor = nullptr;
    Fontlayout *xlfont = nullptr;
    ColorLayout *xlcolor = nullptr;
    ColorLayout *xtcolor = nullptr;
    Fontlayout *xtlfont = nullptr;
    ColorLayout *xtlcolor = nullptr;
    Fontlayout *ylfont = nullptr;
    ColorLayout *ylcolor = nullptr;
    ColorLayout *ytcolor = nullptr;
    Fontlayout *ytlfont = nullptr;
    ColorLayout *ytlcolor = nullptr;
    ColorLayout *mxfccolor = nullptr;
    ColorLayout *mxsplinecolor = nullptr;
    ColorLayout *mxgridcolor = nullptr;
    Fontlayout *mxylfont = nullptr;
    ColorLayout *mxylcolor = nullptr;
    ColorLayout *mxytcolor = nullptr;
    Fontlayout *mxytlfont = nullptr;
    ColorLayout *mxytlcolor = nullptr;
    ColorLayout *myfccolor = nullptr;
    ColorLayout *mysplinecolor = nullptr;
    ColorLayout *mygridcolor = nullptr;
    Fontlayout *myxlfont = nullptr;
    ColorLayout *myxlcolor = nullptr;
    ColorLayout *myxtcolor = nullptr;
    Fontlayout *myxtlfont = nullptr;
    ColorLayout *myxtlcolor = nullptr;

signals:
    // The list of the three dictionaries, as one value.
    void applyall(const orvane::Value &settings);

private:
    void placeFields();
    void connectChoices();
    void writeAxis(const ValueDict &p, const axisfields::Page &page, const std::string &where);
    void writeLocators(const ValueDict &p, const axisfields::Page &page, bool withMinor,
                       bool enables, const std::string &where);
    void writeFormatter(const ValueDict &p, const axisfields::Page &page, bool enables,
                        const std::string &where);
    void writeMargin(const ValueDict &p, const axisfields::Page &page, bool enables,
                     const std::string &where, axisfields::SpineMemo &memo);
    ValueDict readAxes(const axisfields::Page &page, bool withMinor) const;
    ValueDict readMargin(const axisfields::Page &page, const axisfields::SpineMemo &memo) const;

    std::unique_ptr<Ui::AxesMarginalEditerForm> ui;
    // The main axes' frame and axes, the top marginal's y axis, the right marginal's x axis.
    axisfields::Page m_frame, m_x, m_y, m_mx, m_my;
    panelfields::UnlistedKinds m_unlisted;
    axisfields::PanelCodec m_codec;
    axisfields::SpineMemo m_mainSpines, m_mxSpines, m_mySpines;
};

} // namespace axesmarginalprefs
} // namespace orvane::visualization
