#include "apps/visualization/figureeditwidget/artistsetter/axesmarginalprefs.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/format.h"
#include "widget/basewidget/asker.h"

#include "ui_axmarginstyler.h"

#include <climits>
#include <stdexcept>

namespace orvane::visualization::axesmarginalprefs {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "marginal axes settings";

const QStringList kLogMinors{"LogLocator", "SymmetricalLogLocator"};
const QStringList kLinearMinors{"AutoLocator", "MaxNLocator", "LinearLocator", "NullLocator",
                                "StrCategoryLocator"};

Value colorOf(const ColorLayout *c)
{
    return Value(c->lineedit->text().toStdString());
}

void readFont(ValueDict &out, const Fontlayout *f, const std::string &suffix)
{
    const ValueDict font = f->font();
    out.set("fontname_" + suffix, font.at("family"));
    out.set("fontstyle_" + suffix, font.at("style"));
    out.set("fontweight_" + suffix, font.at("weight"));
    out.set("fontsize_" + suffix, font.at("size"));
}

void writeFont(const ValueDict &p, Fontlayout *f, const std::string &suffix, std::string_view where)
{
    const Value &family = need(p, "fontname_" + suffix, where);
    const Value &style = need(p, "fontstyle_" + suffix, where);
    const Value &weight = need(p, "fontweight_" + suffix, where);
    const Value &size = need(p, "fontsize_" + suffix, where);
    named("fontname_" + suffix + " .. fontsize_" + suffix,
          [&] { f->initFont(family, style, weight, size); });
}

QString textAt(const ValueDict &p, const std::string &k, std::string_view where)
{
    return QString::fromStdString(text(need(p, k, where), k));
}

int lineStyleIndex(const Value &code, std::string_view where)
{
    const int i =
        code.isText()
            ? int(AxesmarginalEdit::linestyle().first.indexOf(QString::fromStdString(code.text())))
            : -1;
    if (i < 0)
        throw std::invalid_argument(std::string(where) + ", \"gridls\": " + code.repr() +
                                    " is none of the line styles '-', '--', '-.', ':', 'None'");
    return i;
}

} // namespace

// One main axis page.
struct AxesmarginalEdit::Axis {
    char letter;
    QComboBox *major, *minor, *fmt;
    QSpinBox *locNum, *locBase, *mlNum, *mlBase, *vmax, *tldeg;
    QLineEdit *tlfmt, *tlunit, *labeledit;
    QDoubleSpinBox *limmin, *limmax;
    QComboBox *labelloc, *tickpos, *tickstyle;
    QDoubleSpinBox *lpad, *ticklength, *tickwidth, *tickspad;
    Fontlayout *lfont, *tlfont;
    ColorLayout *lcolor, *tcolor, *tlcolor;
    std::string k(std::string_view pattern) const { return key(letter, pattern); }
};

// One marginal page: the axes' frame and its one edited axis (`letter`).
struct AxesmarginalEdit::Margin {
    char letter;
    ColorLayout *fc, *spline, *grid;
    QCheckBox *leftVis, *bottomVis, *rightVis, *topVis;
    QComboBox *lefttype, *bottomtype, *righttype, *toptype;
    QDoubleSpinBox *leftpos, *bottompos, *rightpos, *toppos;
    QDoubleSpinBox *spWidth, *gridlw;
    QCheckBox *gridshow;
    QComboBox *gridls;
    QLineEdit *labeledit;
    QComboBox *labelloc;
    QDoubleSpinBox *lpad;
    Fontlayout *lfont;
    ColorLayout *lcolor;
    QDoubleSpinBox *limmin, *limmax;
    QComboBox *tickpos, *tickstyle;
    QDoubleSpinBox *ticklength, *tickwidth, *tickspad;
    ColorLayout *tcolor;
    QComboBox *major;
    QSpinBox *locNum, *locBase;
    QComboBox *fmt;
    QLineEdit *tlfmt, *tlunit;
    QSpinBox *vmax, *tldeg;
    Fontlayout *tlfont;
    ColorLayout *tlcolor;
    bool enablesChoices; // the right marginal's loader enables its choices before the tests
    std::string k(std::string_view pattern) const { return key(letter, pattern); }
};

AxesmarginalEdit::Axis AxesmarginalEdit::axis(char letter) const
{
    Ui::AxesMarginalEditerForm &f = *ui;
    if (letter == 'x')
        return Axis{'x',           f.xmajorlocator, f.xminorlocator, f.xtformatter,
                    f.xlocatorNum, f.xlocatorBase,  f.xmlNum,        f.xmlBase,
                    f.xtlvmax,     f.xtldeg,        f.xtlfmt,        f.xtlunit,
                    f.xlabeledit,  f.xlimmin,       f.xlimmax,       f.xlabelloc,
                    f.xtickpos,    f.xtickstyle,    f.xlpad,         f.xticklength,
                    f.xtickwidth,  f.xtickspad,     xlfont,          xtlfont,
                    xlcolor,       xtcolor,         xtlcolor};
    return Axis{'y',           f.ymajorlocator, f.yminorlocator, f.ytformatter,
                f.ylocatorNum, f.ylocatorBase,  f.ymlNum,        f.ymlBase,
                f.ytlvmax,     f.ytldeg,        f.ytlfmt,        f.ytlunit,
                f.ylabeledit,  f.ylimmin,       f.ylimmax,       f.ylabelloc,
                f.ytickpos,    f.ytickstyle,    f.ylpad,         f.yticklength,
                f.ytickwidth,  f.ytickspad,     ylfont,          ytlfont,
                ylcolor,       ytcolor,         ytlcolor};
}

AxesmarginalEdit::Margin AxesmarginalEdit::margin(char which) const
{
    Ui::AxesMarginalEditerForm &f = *ui;
    if (which == 'X')
        return Margin{'y',
                      mxfccolor,
                      mxsplinecolor,
                      mxgridcolor,
                      f.checkBox_mxspleft,
                      f.checkBox_mxspBottom,
                      f.checkBox_mxspRight,
                      f.checkBox_mxspTop,
                      f.mxleftpostype,
                      f.mxbottompostype,
                      f.mxrightpostype,
                      f.mxtoppostype,
                      f.mxleftpossite,
                      f.mxbottompossite,
                      f.mxrightpossite,
                      f.mxtoppossite,
                      f.mxspWidth,
                      f.mxgridlw,
                      f.mxgridshow,
                      f.mxgridls,
                      f.mxylabeledit,
                      f.mxylabelloc,
                      f.mxylpad,
                      mxylfont,
                      mxylcolor,
                      f.mxylimmin,
                      f.mxylimmax,
                      f.mxytickpos,
                      f.mxytickstyle,
                      f.mxyticklength,
                      f.mxytickwidth,
                      f.mxytickspad,
                      mxytcolor,
                      f.mxymajorlocator,
                      f.mxylocatorNum,
                      f.mxylocatorBase,
                      f.mxytformatter,
                      f.mxytlfmt,
                      f.mxytlunit,
                      f.mxytlvmax,
                      f.mxytldeg,
                      mxytlfont,
                      mxytlcolor,
                      false};
    return Margin{'x',
                  myfccolor,
                  mysplinecolor,
                  mygridcolor,
                  f.checkBox_myspleft,
                  f.checkBox_myspBottom,
                  f.checkBox_myspRight,
                  f.checkBox_myspTop,
                  f.myleftpostype,
                  f.mybottompostype,
                  f.myrightpostype,
                  f.mytoppostype,
                  f.myleftpossite,
                  f.mybottompossite,
                  f.myrightpossite,
                  f.mytoppossite,
                  f.myspWidth,
                  f.mygridlw,
                  f.mygridshow,
                  f.mygridls,
                  f.myxlabeledit,
                  f.myxlabelloc,
                  f.myxlpad,
                  myxlfont,
                  myxlcolor,
                  f.myxlimmin,
                  f.myxlimmax,
                  f.myxtickpos,
                  f.myxtickstyle,
                  f.myxticklength,
                  f.myxtickwidth,
                  f.myxtickspad,
                  myxtcolor,
                  f.myxmajorlocator,
                  f.myxlocatorNum,
                  f.myxlocatorBase,
                  f.myxtformatter,
                  f.myxtlfmt,
                  f.myxtlunit,
                  f.myxtlvmax,
                  f.myxtldeg,
                  myxtlfont,
                  myxtlcolor,
                  true};
}

AxesmarginalEdit::AxesmarginalEdit(Value axesprefs_)
    : QWidget(nullptr), axesprefs(std::move(axesprefs_)),
      ui(std::make_unique<Ui::AxesMarginalEditerForm>())
{
    ui->setupUi(this);
    ui->tabWidget->setTabPosition(QTabWidget::West);
    for (QComboBox *c : {ui->gridls, ui->mxgridls, ui->mygridls})
        c->addItems(linestyle().second);
    // Limits are shown and read as the doubles they are: the form's four decimals would turn
    // a limit of 1e-05 (a current in amperes) into 0.
    makeExact(ui->xlimmin, ui->formLayout_5);
    makeExact(ui->xlimmax, ui->formLayout_5);
    makeExact(ui->ylimmin, ui->formLayout_4);
    makeExact(ui->ylimmax, ui->formLayout_4);
    makeExact(ui->mxylimmin, ui->formLayout_9);
    makeExact(ui->mxylimmax, ui->formLayout_9);
    makeExact(ui->myxlimmin, ui->formLayout_10);
    makeExact(ui->myxlimmax, ui->formLayout_10);
    // A spine position may be negative or large on every side.
    for (QDoubleSpinBox *box :
         {ui->mxleftpossite, ui->mxrightpossite, ui->mxbottompossite, ui->mxtoppossite,
          ui->myleftpossite, ui->myrightpossite, ui->mybottompossite, ui->mytoppossite})
        box->setRange(-1e29, 1e29);
    // A percent formatter's 100 % may stand for any count, not only up to the form's 100.
    for (QSpinBox *box : {ui->xtlvmax, ui->ytlvmax, ui->mxytlvmax, ui->myxtlvmax})
        box->setMaximum(INT_MAX);

    auto make = [](auto *field) {
        field->setFixedHeight(25);
        return field;
    };
    auto row = [](QFormLayout *l, int r, QWidget *w) {
        l->setWidget(r, QFormLayout::FieldRole, w);
    };
    titlefont = make(new Fontlayout);
    row(ui->formLayout_3, 1, titlefont);
    titlecolor = make(new ColorLayout);
    row(ui->formLayout_3, 2, titlecolor);
    axfc = make(new ColorLayout);
    row(ui->formLayout_3, 3, axfc);
    splinecolor = make(new ColorLayout);
    ui->gridLayout_2->addWidget(splinecolor, 1, 1, 1, 1);
    lgfont = make(new Fontlayout);
    row(ui->formLayout_3, 13, lgfont);
    lgcolor = make(new ColorLayout);
    row(ui->formLayout_3, 14, lgcolor);
    gridcolor = make(new ColorLayout);
    row(ui->formLayout_3, 19, gridcolor);
    xlfont = make(new Fontlayout);
    row(ui->formLayout_5, 2, xlfont);
    xlcolor = make(new ColorLayout);
    row(ui->formLayout_5, 3, xlcolor);
    xtcolor = make(new ColorLayout);
    ui->gridLayout_8->addWidget(xtcolor, 1, 1, 1, 1);
    xtlfont = make(new Fontlayout);
    row(ui->formLayout_5, 19, xtlfont);
    xtlcolor = make(new ColorLayout);
    row(ui->formLayout_5, 20, xtlcolor);
    ylfont = make(new Fontlayout);
    row(ui->formLayout_4, 2, ylfont);
    ylcolor = make(new ColorLayout);
    row(ui->formLayout_4, 3, ylcolor);
    ytcolor = make(new ColorLayout);
    ui->gridLayout_7->addWidget(ytcolor, 1, 1, 1, 1);
    ytlfont = make(new Fontlayout);
    row(ui->formLayout_4, 19, ytlfont);
    ytlcolor = make(new ColorLayout);
    row(ui->formLayout_4, 20, ytlcolor);

    ui->xmajorlocator->addItems(locator);
    ui->xminorlocator->addItems(locator);
    ui->ymajorlocator->addItems(locator.mid(0, 6));
    ui->yminorlocator->addItems(locator.mid(0, 6));
    ui->xtformatter->addItems(formatter + logformatter);
    ui->ytformatter->addItems(formatter + logformatter);

    const QString what = tr("Marginal axes settings");
    auto link = [&](QComboBox *combo, void (AxesmarginalEdit::*handler)()) {
        gui::connectGuarded(combo, &QComboBox::currentIndexChanged, this, what,
                            [this, handler] { (this->*handler)(); });
    };
    link(ui->xmajorlocator, &AxesmarginalEdit::updatextmajor);
    link(ui->xminorlocator, &AxesmarginalEdit::updatextminor);
    link(ui->xtformatter, &AxesmarginalEdit::updatexfmt);
    link(ui->ymajorlocator, &AxesmarginalEdit::updateytmajor);
    link(ui->yminorlocator, &AxesmarginalEdit::updateytminor);
    link(ui->ytformatter, &AxesmarginalEdit::updateyfmt);

    mxfccolor = make(new ColorLayout);
    row(ui->formLayout_9, 0, mxfccolor);
    mxsplinecolor = make(new ColorLayout);
    ui->gridLayout_57->addWidget(mxsplinecolor, 0, 3, 1, 1);
    mxgridcolor = make(new ColorLayout);
    ui->gridLayout->addWidget(mxgridcolor, 0, 3, 1, 1);
    mxylfont = make(new Fontlayout);
    row(ui->formLayout_9, 7, mxylfont);
    mxylcolor = make(new ColorLayout);
    row(ui->formLayout_9, 8, mxylcolor);
    mxytcolor = make(new ColorLayout);
    ui->gridLayout_32->addWidget(mxytcolor, 1, 1, 1, 1);
    mxytlfont = make(new Fontlayout);
    row(ui->formLayout_9, 22, mxytlfont);
    mxytlcolor = make(new ColorLayout);
    row(ui->formLayout_9, 23, mxytlcolor);
    myfccolor = make(new ColorLayout);
    row(ui->formLayout_10, 0, myfccolor);
    mysplinecolor = make(new ColorLayout);
    ui->gridLayout_43->addWidget(mysplinecolor, 0, 3, 1, 1);
    mygridcolor = make(new ColorLayout);
    ui->gridLayout_16->addWidget(mygridcolor, 0, 3, 1, 1);
    myxlfont = make(new Fontlayout);
    row(ui->formLayout_10, 9, myxlfont);
    myxlcolor = make(new ColorLayout);
    row(ui->formLayout_10, 10, myxlcolor);
    myxtcolor = make(new ColorLayout);
    ui->gridLayout_37->addWidget(myxtcolor, 1, 1, 1, 1);
    myxtlfont = make(new Fontlayout);
    row(ui->formLayout_10, 24, myxtlfont);
    myxtlcolor = make(new ColorLayout);
    row(ui->formLayout_10, 25, myxtlcolor);

    for (QComboBox *c : {ui->mxymajorlocator, ui->myxmajorlocator})
        c->addItems(locator.mid(0, 6));
    for (QComboBox *c : {ui->mxytformatter, ui->myxtformatter})
        c->addItems(formatter + logformatter);
    link(ui->mxymajorlocator, &AxesmarginalEdit::updateaxhistXtmajor);
    link(ui->mxytformatter, &AxesmarginalEdit::updateaxhistXfmt);
    link(ui->myxmajorlocator, &AxesmarginalEdit::updateaxhistYmajor);
    link(ui->myxtformatter, &AxesmarginalEdit::updateaxhistYfmt);

    for (QComboBox *c : {ui->xmajorlocator, ui->xminorlocator, ui->xtformatter, ui->ymajorlocator,
                         ui->yminorlocator, ui->ytformatter, ui->mxymajorlocator, ui->mxytformatter,
                         ui->myxmajorlocator, ui->myxtformatter})
        m_unlisted.watch(c, this);
}

AxesmarginalEdit::~AxesmarginalEdit() = default;

std::pair<QStringList, QStringList> AxesmarginalEdit::linestyle()
{
    return {{"-", "--", "-.", ":", "None"}, {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

// ---- handlers ----

void AxesmarginalEdit::updatextmajor()
{
    updatemajor(axis('x'));
}
void AxesmarginalEdit::updatextminor()
{
    updateminor(axis('x'));
}
void AxesmarginalEdit::updatexfmt()
{
    updatefmt(ui->xtformatter, ui->xtlfmt, ui->xtlunit, ui->xtlvmax);
}
void AxesmarginalEdit::updateytmajor()
{
    updatemajor(axis('y'));
}
void AxesmarginalEdit::updateytminor()
{
    updateminor(axis('y'));
}
void AxesmarginalEdit::updateyfmt()
{
    updatefmt(ui->ytformatter, ui->ytlfmt, ui->ytlunit, ui->ytlvmax);
}
void AxesmarginalEdit::updateaxhistXtmajor()
{
    updatemarginmajor(margin('X'));
}
void AxesmarginalEdit::updateaxhistXfmt()
{
    updatefmt(ui->mxytformatter, ui->mxytlfmt, ui->mxytlunit, ui->mxytlvmax);
}
void AxesmarginalEdit::updateaxhistYmajor()
{
    updatemarginmajor(margin('Y'));
}
void AxesmarginalEdit::updateaxhistYfmt()
{
    updatefmt(ui->myxtformatter, ui->myxtlfmt, ui->myxtlunit, ui->myxtlvmax);
}

void AxesmarginalEdit::updatemajor(const Axis &a)
{
    const QString m = a.major->currentText();
    a.fmt->clear();
    a.minor->clear();
    if (isOneOf(m, {"LogLocator", "SymmetricalLogLocator"})) {
        a.fmt->addItems(logformatter);
        selectText(a.fmt, QStringLiteral("LogFormatterSciNotation"));
        a.locNum->setEnabled(true);
        a.locBase->setEnabled(true);
        a.minor->addItems(kLogMinors);
        selectText(a.minor, m);
        a.minor->setEnabled(false);
        return;
    }
    a.fmt->addItems(formatter + logformatter);
    selectText(a.fmt, QStringLiteral("ScalarFormatter"));
    a.minor->addItems(kLinearMinors);
    selectText(a.minor, m);
    a.minor->setEnabled(true);
    if (isOneOf(m, {"AutoLocator", "NullLocator", "StrCategoryLocator"})) {
        a.locNum->setEnabled(false);
        a.locBase->setEnabled(false);
    } else if (isOneOf(m, {"MaxNLocator", "LinearLocator"})) {
        a.locNum->setEnabled(true);
        a.locBase->setEnabled(false);
    }
}

void AxesmarginalEdit::updateminor(const Axis &a)
{
    const QString m = a.minor->currentText();
    if (isOneOf(m, {"LogLocator", "SymmetricalLogLocator", "AutoLocator", "NullLocator",
                    "StrCategoryLocator"})) {
        a.mlNum->setEnabled(false);
        a.mlBase->setEnabled(false);
    } else if (isOneOf(m, {"MaxNLocator", "LinearLocator"})) {
        a.mlNum->setEnabled(true);
        a.mlBase->setEnabled(false);
    }
}

void AxesmarginalEdit::updatefmt(QComboBox *fmt, QWidget *tlfmt, QWidget *tlunit, QWidget *vmax)
{
    const QString f = fmt->currentText();
    auto set = [&](bool a, bool b, bool c) {
        tlfmt->setEnabled(a);
        tlunit->setEnabled(b);
        vmax->setEnabled(c);
    };
    if (isOneOf(f, {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter"}) ||
        logformatter.contains(f))
        set(false, false, false);
    else if (f == QLatin1String("StrMethodFormatter"))
        set(true, false, false);
    else if (f == QLatin1String("EngFormatter"))
        set(false, true, false);
    else if (f == QLatin1String("PercentFormatter"))
        set(false, false, true);
}

void AxesmarginalEdit::updatemarginmajor(const Margin &m)
{
    const QString kind = m.major->currentText();
    m.fmt->clear();
    if (isOneOf(kind, {"LogLocator", "SymmetricalLogLocator"})) {
        m.fmt->addItems(logformatter);
        selectText(m.fmt, QStringLiteral("LogFormatterSciNotation"));
        m.locNum->setEnabled(true);
        m.locBase->setEnabled(true);
        return;
    }
    m.fmt->addItems(formatter + logformatter);
    selectText(m.fmt, QStringLiteral("ScalarFormatter"));
    if (isOneOf(kind, {"AutoLocator", "NullLocator", "StrCategoryLocator"})) {
        m.locNum->setEnabled(false);
        m.locBase->setEnabled(false);
    } else if (isOneOf(kind, {"MaxNLocator", "LinearLocator"})) {
        m.locNum->setEnabled(true);
        m.locBase->setEnabled(false);
    }
}

// ---- writing ----

void AxesmarginalEdit::writesetting()
{
    // The whole setting is checked before any widget changes.
    if (!axesprefs.isSequence())
        throw std::invalid_argument(std::string(kWhere) + ": " + axesprefs.typeName() +
                                    " in place of a list of three dictionaries");
    const ValueList parts = axesprefs.items();
    if (parts.size() != 3)
        throw std::invalid_argument(std::string(kWhere) + ": " + std::to_string(parts.size()) +
                                    " entries in place of three (main, top and right axes)");
    const char *names[] = {"main axes", "top marginal axes", "right marginal axes"};
    for (size_t i = 0; i < 3; ++i)
        asDict(parts[i], std::string(kWhere) + ", " + names[i]);
    writeaxsetting(parts[0]);
    writeaxhistXsetting(parts[1]);
    writeaxhistYsetting(parts[2]);
}

void AxesmarginalEdit::writeaxsetting(const Value &axesprefs_)
{
    const std::string where = std::string(kWhere) + ", main axes";
    const ValueDict &p = asDict(axesprefs_, where);
    auto at = [&](std::string_view k) -> const Value & { return need(p, k, where); };

    initColor(axfc, at("axfc"), "axfc");
    m_numbers.setSpin(ui->spWidth, at("bottomwidth"), "bottomwidth");
    initColor(splinecolor, at("bottomcolor"), "bottomcolor");
    m_mainSpines = SpineMemo{true, ui->spWidth->value(), splinecolor->lineedit->text(), {}};
    for (const char *k :
         {"topwidth", "leftwidth", "rightwidth", "topcolor", "leftcolor", "rightcolor"})
        if (const Value *v = p.find(k))
            m_mainSpines.stored.set(k, *v);
    ui->legendshow->setChecked(at("lengedShow").toBool());
    const Value &loc = at("lengedloc");
    if (loc.isInt()) {
        const int64_t code = loc.toInt();
        // A code the list lacks selects nothing rather than another location.
        ui->comboBox_legendloc->setCurrentIndex(
            code >= 0 && code < ui->comboBox_legendloc->count() ? int(code) : -1);
    } else {
        ui->comboBox_legendloc->setCurrentIndex(11);
    }
    ui->frameonShow->setChecked(at("lgframeon").toBool());
    writeFont(p, lgfont, "lg", where);
    initColor(lgcolor, at("lgcolor"), "lgcolor");
    m_numbers.setSpin(ui->lgncol, at("lgncol"), "lgncol");
    ui->gridshow->setChecked(at("gridshow").toBool());
    m_numbers.setSpin(ui->gridlw, at("gridlw"), "gridlw");
    ui->gridls->setCurrentIndex(lineStyleIndex(at("gridls"), where));
    initColor(gridcolor, at("gridlc"), "gridlc");
    writeAxis(p, axis('x'));
    writeAxis(p, axis('y'));
}

void AxesmarginalEdit::writeAxis(const ValueDict &p, const Axis &a)
{
    const std::string where = std::string(kWhere) + ", main axes";
    const bool isX = a.letter == 'x';
    auto at = [&](std::string_view pattern) -> const Value & {
        return need(p, a.k(pattern), where);
    };
    auto str = [&](std::string_view pattern) { return textAt(p, a.k(pattern), where); };
    auto param = [&](std::string_view dict, const char *name) -> const Value & {
        return need(needDict(p, a.k(dict), where), name, a.k(dict));
    };
    auto select = [&](QComboBox *c, const QString &kind) {
        m_unlisted.selected(c, kind, selectText(c, kind));
    };

    a.labeledit->setText(str("@label"));
    m_numbers.setSpin(a.lpad, at("pad_@l"), a.k("pad_@l"));
    writeFont(p, a.lfont, a.k("@l"), where);
    initColor(a.lcolor, at("fontcolor_@l"), a.k("fontcolor_@l"));
    const std::string lim = a.k("@lim");
    m_numbers.setSpin(a.limmin, needItem(p, lim, 0, where), lim + "[0]");
    m_numbers.setSpin(a.limmax, needItem(p, lim, 1, where), lim + "[1]");
    selectText(a.tickpos, str("@axisPos"));
    selectText(a.tickstyle, str("direction_major@t"));
    m_numbers.setSpin(a.ticklength, at("length_major@t"), a.k("length_major@t"));
    m_numbers.setSpin(a.tickwidth, at("width_major@t"), a.k("width_major@t"));
    initColor(a.tcolor, at("color_major@t"), a.k("color_major@t"));
    m_numbers.setSpin(a.tickspad, at("pad_major@t"), a.k("pad_major@t"));

    const QString major = str("@locator");
    select(a.major, major);
    if (isX)
        a.major->setEnabled(true);
    const std::string lct = a.k("@lctvalue");
    if (major == QLatin1String("StrCategoryLocator")) {
        a.major->setEnabled(false);
        a.locNum->setEnabled(false);
        a.locBase->setEnabled(false);
    } else if (isOneOf(major, {"AutoLocator", "NullLocator"})) {
        a.locNum->setEnabled(false);
        a.locBase->setEnabled(false);
    } else if (major == QLatin1String("MaxNLocator")) {
        a.locNum->setEnabled(true);
        m_numbers.setSpin(a.locNum, param("@lctvalue", "nbins"), lct + ".nbins");
        a.locBase->setEnabled(false);
    } else if (major == QLatin1String("LinearLocator")) {
        a.locNum->setEnabled(true);
        m_numbers.setSpin(a.locNum, param("@lctvalue", "numticks"), lct + ".numticks");
        a.locBase->setEnabled(false);
    } else if (isOneOf(major, {"LogLocator", "SymmetricalLogLocator"})) {
        selectText(a.minor, major);
        a.minor->setEnabled(false);
        a.locNum->setEnabled(true);
        m_numbers.setSpin(a.locNum, param("@lctvalue", "numticks"), lct + ".numticks");
        a.locBase->setEnabled(true);
        m_numbers.setSpin(a.locBase, param("@lctvalue", "base"), lct + ".base");
    }

    const QString minor = str("@mlocator");
    select(a.minor, minor);
    if (isX)
        a.minor->setEnabled(true);
    const std::string mlct = a.k("@mlctvalue");
    if (minor == QLatin1String("StrCategoryLocator")) {
        a.minor->setEnabled(false);
        a.mlNum->setEnabled(false);
        a.mlBase->setEnabled(false);
    } else if (isOneOf(minor,
                       {"AutoLocator", "NullLocator", "LogLocator", "SymmetricalLogLocator"})) {
        a.mlNum->setEnabled(false);
        a.mlBase->setEnabled(false);
    } else if (minor == QLatin1String("MaxNLocator")) {
        a.mlNum->setEnabled(true);
        m_numbers.setSpin(a.mlNum, param("@mlctvalue", "nbins"), mlct + ".nbins");
        a.mlBase->setEnabled(false);
    } else if (minor == QLatin1String("LinearLocator")) {
        a.mlNum->setEnabled(true);
        m_numbers.setSpin(a.mlNum, param("@mlctvalue", "numticks"), mlct + ".numticks");
        a.mlBase->setEnabled(false);
    }

    const QString fmt = str("@fmt");
    select(a.fmt, fmt);
    if (isX)
        a.fmt->setEnabled(true);
    const std::string fv = a.k("@fmtvalue");
    if (fmt == QLatin1String("StrCategoryFormatter")) {
        a.fmt->setEnabled(false);
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(false);
    } else if (isOneOf(fmt, {"NullFormatter", "ScalarFormatter"})) {
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(false);
    } else if (fmt == QLatin1String("StrMethodFormatter")) {
        a.tlfmt->setEnabled(true);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(false);
        a.tlfmt->setText(QString::fromStdString(text(param("@fmtvalue", "fmt"), fv + ".fmt")));
    } else if (fmt == QLatin1String("EngFormatter")) {
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(true);
        a.vmax->setEnabled(false);
        a.tlunit->setText(QString::fromStdString(text(param("@fmtvalue", "unit"), fv + ".unit")));
    } else if (fmt == QLatin1String("PercentFormatter")) {
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(true);
        m_numbers.setSpin(a.vmax, param("@fmtvalue", "xmax"), fv + ".xmax");
    }

    writeFont(p, a.tlfont, a.k("@tl"), where);
    initColor(a.tlcolor, at("color_@tl"), a.k("color_@tl"));
    m_numbers.setSpin(a.tldeg, at("@tl_deg"), a.k("@tl_deg"));
}

void AxesmarginalEdit::writeaxhistXsetting(const Value &axesprefs_)
{
    writeMargin(asDict(axesprefs_, std::string(kWhere) + ", top marginal axes"), margin('X'));
}

void AxesmarginalEdit::writeaxhistYsetting(const Value &axesprefs_)
{
    writeMargin(asDict(axesprefs_, std::string(kWhere) + ", right marginal axes"), margin('Y'));
}

void AxesmarginalEdit::writeMargin(const ValueDict &p, const Margin &m)
{
    const std::string where =
        std::string(kWhere) + (m.letter == 'y' ? ", top marginal axes" : ", right marginal axes");
    auto at = [&](std::string_view pattern) -> const Value & {
        return need(p, m.k(pattern), where);
    };
    auto str = [&](std::string_view pattern) { return textAt(p, m.k(pattern), where); };
    auto param = [&](std::string_view dict, const char *name) -> const Value & {
        return need(needDict(p, m.k(dict), where), name, m.k(dict));
    };

    initColor(m.fc, at("axfc"), "axfc");
    struct Spine {
        const char *name;
        QCheckBox *vis;
        QComboBox *type;
        QDoubleSpinBox *amount;
    };
    for (const Spine &s : {Spine{"left", m.leftVis, m.lefttype, m.leftpos},
                           Spine{"bottom", m.bottomVis, m.bottomtype, m.bottompos},
                           Spine{"right", m.rightVis, m.righttype, m.rightpos},
                           Spine{"top", m.topVis, m.toptype, m.toppos}}) {
        const std::string name = s.name;
        s.vis->setChecked(at(name + "Vis").toBool());
        const std::string loc = name + "loc";
        selectText(s.type, QString::fromStdString(text(needItem(p, loc, 0, where), loc + "[0]")));
        m_numbers.setSpin(s.amount, needItem(p, loc, 1, where), loc + "[1]");
    }
    m_numbers.setSpin(m.spWidth, at("leftwidth"), "leftwidth");
    initColor(m.spline, at("leftcolor"), "leftcolor");
    SpineMemo &memo = m.letter == 'y' ? m_mxSpines : m_mySpines;
    memo = SpineMemo{true, m.spWidth->value(), m.spline->lineedit->text(), {}};
    for (const char *k :
         {"bottomwidth", "topwidth", "rightwidth", "bottomcolor", "topcolor", "rightcolor"})
        if (const Value *v = p.find(k))
            memo.stored.set(k, *v);
    m.gridshow->setChecked(at("gridshow").toBool());
    m_numbers.setSpin(m.gridlw, at("gridlw"), "gridlw");
    m.gridls->setCurrentIndex(lineStyleIndex(at("gridls"), where));
    initColor(m.grid, at("gridlc"), "gridlc");
    m.labeledit->setText(str("@label"));
    m_numbers.setSpin(m.lpad, at("pad_@l"), m.k("pad_@l"));
    writeFont(p, m.lfont, m.k("@l"), where);
    initColor(m.lcolor, at("fontcolor_@l"), m.k("fontcolor_@l"));
    const std::string lim = m.k("@lim");
    m_numbers.setSpin(m.limmin, needItem(p, lim, 0, where), lim + "[0]");
    m_numbers.setSpin(m.limmax, needItem(p, lim, 1, where), lim + "[1]");
    selectText(m.tickpos, str("@axisPos"));
    selectText(m.tickstyle, str("direction_major@t"));
    m_numbers.setSpin(m.ticklength, at("length_major@t"), m.k("length_major@t"));
    m_numbers.setSpin(m.tickwidth, at("width_major@t"), m.k("width_major@t"));
    initColor(m.tcolor, at("color_major@t"), m.k("color_major@t"));
    m_numbers.setSpin(m.tickspad, at("pad_major@t"), m.k("pad_major@t"));

    const QString major = str("@locator");
    m_unlisted.selected(m.major, major, selectText(m.major, major));
    if (m.enablesChoices)
        m.major->setEnabled(true);
    if (major == QLatin1String("StrCategoryLocator"))
        m.major->setEnabled(false);
    const std::string lct = m.k("@lctvalue");
    if (isOneOf(major, {"AutoLocator", "NullLocator", "StrCategoryLocator"})) {
        m.locNum->setEnabled(false);
        m.locBase->setEnabled(false);
    } else if (major == QLatin1String("MaxNLocator")) {
        m.locNum->setEnabled(true);
        m_numbers.setSpin(m.locNum, param("@lctvalue", "nbins"), lct + ".nbins");
        m.locBase->setEnabled(false);
    } else if (major == QLatin1String("LinearLocator")) {
        m.locNum->setEnabled(true);
        m_numbers.setSpin(m.locNum, param("@lctvalue", "numticks"), lct + ".numticks");
        m.locBase->setEnabled(false);
    } else if (isOneOf(major, {"LogLocator", "SymmetricalLogLocator"})) {
        m.locNum->setEnabled(true);
        m_numbers.setSpin(m.locNum, param("@lctvalue", "numticks"), lct + ".numticks");
        m.locBase->setEnabled(true);
        m_numbers.setSpin(m.locBase, param("@lctvalue", "base"), lct + ".base");
    }

    const QString fmt = str("@fmt");
    m_unlisted.selected(m.fmt, fmt, selectText(m.fmt, fmt));
    if (m.enablesChoices)
        m.fmt->setEnabled(true);
    if (fmt == QLatin1String("StrCategoryFormatter"))
        m.fmt->setEnabled(false);
    const std::string fv = m.k("@fmtvalue");
    if (isOneOf(fmt, {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter"})) {
        m.tlfmt->setEnabled(false);
        m.tlunit->setEnabled(false);
        m.vmax->setEnabled(false);
    } else if (fmt == QLatin1String("StrMethodFormatter")) {
        m.tlfmt->setEnabled(true);
        m.tlunit->setEnabled(false);
        m.vmax->setEnabled(false);
        m.tlfmt->setText(QString::fromStdString(text(param("@fmtvalue", "fmt"), fv + ".fmt")));
    } else if (fmt == QLatin1String("EngFormatter")) {
        m.tlfmt->setEnabled(false);
        m.tlunit->setEnabled(true);
        m.vmax->setEnabled(false);
        m.tlunit->setText(QString::fromStdString(text(param("@fmtvalue", "unit"), fv + ".unit")));
    } else if (fmt == QLatin1String("PercentFormatter")) {
        m.tlfmt->setEnabled(false);
        m.tlunit->setEnabled(false);
        m.vmax->setEnabled(true);
        m_numbers.setSpin(m.vmax, param("@fmtvalue", "xmax"), fv + ".xmax");
    }
    writeFont(p, m.tlfont, m.k("@tl"), where);
    initColor(m.tlcolor, at("color_@tl"), m.k("color_@tl"));
    m_numbers.setSpin(m.tldeg, at("@tl_deg"), m.k("@tl_deg"));
}

// ---- reading ----

namespace {

ValueDict locatorParameters(const QString &kind, const QComboBox *combo, const QSpinBox *num,
                            const QSpinBox *base, const StoredNumbers &numbers)
{
    if (isOneOf(kind, {"AutoLocator", "NullLocator", "StrCategoryLocator", "FixedLocator"}))
        return {};
    if (kind == QLatin1String("MaxNLocator"))
        return {{"nbins", numbers.read(num)}};
    if (kind == QLatin1String("LinearLocator"))
        return {{"numticks", numbers.read(num)}};
    if (isOneOf(kind, {"LogLocator", "SymmetricalLogLocator"}))
        return {{"numticks", numbers.read(num)}, {"base", numbers.read(base)}};
    throw std::invalid_argument(combo->objectName().toStdString() + ": no locator chosen");
}

ValueDict formatterParameters(const QString &kind, const QComboBox *combo, const QLineEdit *fmt,
                              const QLineEdit *unit, const QSpinBox *vmax, const QSpinBox *base,
                              const QStringList &logformatter, const StoredNumbers &numbers)
{
    if (isOneOf(kind,
                {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter", "FuncFormatter"}))
        return {};
    if (kind == QLatin1String("StrMethodFormatter"))
        return {{"fmt", fmt->text().toStdString()}};
    if (kind == QLatin1String("EngFormatter"))
        return {{"unit", unit->text().toStdString()}};
    if (kind == QLatin1String("PercentFormatter"))
        return {{"xmax", numbers.read(vmax)}};
    if (logformatter.contains(kind))
        return {{"base", numbers.read(base)}};
    throw std::invalid_argument(combo->objectName().toStdString() + ": no formatter chosen");
}

std::string gridCode(const QComboBox *gridls)
{
    const int i = gridls->currentIndex();
    const QStringList codes = AxesmarginalEdit::linestyle().first;
    if (i < 0 || i >= codes.size())
        throw std::invalid_argument(gridls->objectName().toStdString() + ": no line style chosen");
    return codes.at(i).toStdString();
}

} // namespace

Value AxesmarginalEdit::readsetting() const
{
    return Value::list({Value(readaxsetting()), Value(readaxXsetting()), Value(readaxYsetting())});
}

ValueDict AxesmarginalEdit::readaxsetting() const
{
    ValueDict out;
    out.set("axfc", colorOf(axfc));
    const double width = ui->spWidth->value();
    const Value common = colorOf(splinecolor);
    // The per-spine values stay as stored while the common fields show what was loaded.
    const bool widthKept = m_mainSpines.written && m_mainSpines.width == width;
    const bool colorKept =
        m_mainSpines.written && m_mainSpines.color == splinecolor->lineedit->text();
    for (const char *s : {"bottom", "top", "left", "right"}) {
        const std::string name = s;
        const Value *w = m_mainSpines.stored.find(name + "width");
        const Value *c = m_mainSpines.stored.find(name + "color");
        out.set(name + "width", widthKept && w ? *w : m_numbers.read(ui->spWidth));
        out.set(name + "color", colorKept && c ? *c : common);
    }
    out.set("lengedShow", ui->legendshow->isChecked());
    const int loc = ui->comboBox_legendloc->currentIndex();
    if (loc >= 0 && loc < 11) {
        out.set("lengedloc", loc);
    } else {
        // "customed", or a stored code the list lacks: the kept location as it was stored.
        const std::string where = std::string(kWhere) + ", main axes";
        if (!axesprefs.isSequence() || axesprefs.items().empty())
            throw std::invalid_argument(std::string(kWhere) +
                                        ": no stored legend location for \"customed\"");
        out.set("lengedloc", need(asDict(axesprefs.items()[0], where), "lengedloc", where));
    }
    out.set("lgframeon", ui->frameonShow->isChecked());
    readFont(out, lgfont, "lg");
    out.set("lgcolor", colorOf(lgcolor));
    out.set("lgncol", m_numbers.read(ui->lgncol));
    out.set("gridshow", ui->gridshow->isChecked());
    out.set("gridlw", m_numbers.read(ui->gridlw));
    out.set("gridls", gridCode(ui->gridls));
    out.set("gridlc", colorOf(gridcolor));
    readAxis(axis('x'), out);
    readAxis(axis('y'), out);
    return out;
}

void AxesmarginalEdit::readAxis(const Axis &a, ValueDict &out) const
{
    auto set = [&](std::string_view pattern, Value v) { out.set(a.k(pattern), std::move(v)); };
    const QString major = m_unlisted.kind(a.major);
    const QString minor = m_unlisted.kind(a.minor);
    const QString fmt = m_unlisted.kind(a.fmt);
    ValueDict lct = locatorParameters(major, a.major, a.locNum, a.locBase, m_numbers);
    ValueDict mlct;
    if (isOneOf(minor, {"MaxNLocator"}))
        mlct = {{"nbins", m_numbers.read(a.mlNum)}};
    else if (isOneOf(minor, {"LinearLocator"}))
        mlct = {{"numticks", m_numbers.read(a.mlNum)}};
    else if (!isOneOf(minor, {"AutoLocator", "NullLocator", "StrCategoryLocator", "LogLocator",
                              "SymmetricalLogLocator", "FixedLocator"}))
        throw std::invalid_argument(a.minor->objectName().toStdString() + ": no locator chosen");
    ValueDict fv = formatterParameters(fmt, a.fmt, a.tlfmt, a.tlunit, a.vmax, a.locBase,
                                       logformatter, m_numbers);

    set("@label", a.labeledit->text().toStdString());
    set("@labelloc", a.labelloc->currentText().toStdString());
    set("pad_@l", m_numbers.read(a.lpad));
    readFont(out, a.lfont, a.k("@l"));
    set("fontcolor_@l", colorOf(a.lcolor));
    set("@lim", Value::tuple({a.limmin->value(), a.limmax->value()}));
    set("@axisPos", a.tickpos->currentText().toStdString());
    set("@locator", major.toStdString());
    set("@lctvalue", Value(std::move(lct)));
    set("@mlocator", minor.toStdString());
    set("@mlctvalue", Value(std::move(mlct)));
    set("@fmt", fmt.toStdString());
    set("@fmtvalue", Value(std::move(fv)));
    readFont(out, a.tlfont, a.k("@tl"));
    const std::string direction = a.tickstyle->currentText().toStdString();
    set("direction_major@t", direction);
    set("length_major@t", m_numbers.read(a.ticklength));
    set("width_major@t", m_numbers.read(a.tickwidth));
    set("color_major@t", colorOf(a.tcolor));
    set("pad_major@t", m_numbers.read(a.tickspad));
    // No minor tick fields: they follow the major ticks, shorter by matplotlib's ratio 2 : 3.5.
    set("direction_minor@t", direction);
    set("length_minor@t", a.ticklength->value() * 2 / 3.5);
    set("width_minor@t", a.tickwidth->value());
    set("color_minor@t", colorOf(a.tcolor));
    set("@tl_deg", m_numbers.read(a.tldeg));
    set("color_@tl", colorOf(a.tlcolor));
}

ValueDict AxesmarginalEdit::readaxXsetting() const
{
    return readMargin(margin('X'));
}

ValueDict AxesmarginalEdit::readaxYsetting() const
{
    return readMargin(margin('Y'));
}

ValueDict AxesmarginalEdit::readMargin(const Margin &m) const
{
    const SpineMemo &memo = m.letter == 'y' ? m_mxSpines : m_mySpines;
    const QString major = m_unlisted.kind(m.major);
    const QString fmt = m_unlisted.kind(m.fmt);
    ValueDict lct = locatorParameters(major, m.major, m.locNum, m.locBase, m_numbers);
    ValueDict fv = formatterParameters(fmt, m.fmt, m.tlfmt, m.tlunit, m.vmax, m.locBase,
                                       logformatter, m_numbers);

    ValueDict out;
    auto set = [&](std::string_view pattern, Value v) { out.set(m.k(pattern), std::move(v)); };
    out.set("axfc", colorOf(m.fc));
    const double width = m.spWidth->value();
    const Value common = colorOf(m.spline);
    const bool widthKept = memo.written && memo.width == width;
    const bool colorKept = memo.written && memo.color == m.spline->lineedit->text();
    struct Spine {
        const char *name;
        QCheckBox *vis;
        QComboBox *type;
        QDoubleSpinBox *amount;
    };
    for (const Spine &s : {Spine{"bottom", m.bottomVis, m.bottomtype, m.bottompos},
                           Spine{"top", m.topVis, m.toptype, m.toppos},
                           Spine{"left", m.leftVis, m.lefttype, m.leftpos},
                           Spine{"right", m.rightVis, m.righttype, m.rightpos}}) {
        const std::string name = s.name;
        const Value *w = memo.stored.find(name + "width");
        const Value *c = memo.stored.find(name + "color");
        out.set(name + "width", widthKept && w ? *w : m_numbers.read(m.spWidth));
        out.set(name + "color", colorKept && c ? *c : common);
        out.set(name + "Vis", s.vis->isChecked());
        out.set(name + "loc",
                Value::tuple({s.type->currentText().toStdString(), m_numbers.read(s.amount)}));
    }
    out.set("gridshow", m.gridshow->isChecked());
    out.set("gridlw", m_numbers.read(m.gridlw));
    out.set("gridls", gridCode(m.gridls));
    out.set("gridlc", colorOf(m.grid));
    set("@label", m.labeledit->text().toStdString());
    set("@labelloc", m.labelloc->currentText().toStdString());
    set("pad_@l", m_numbers.read(m.lpad));
    readFont(out, m.lfont, m.k("@l"));
    set("fontcolor_@l", colorOf(m.lcolor));
    set("@lim", Value::tuple({m.limmin->value(), m.limmax->value()}));
    set("@axisPos", m.tickpos->currentText().toStdString());
    set("@locator", major.toStdString());
    set("@lctvalue", Value(std::move(lct)));
    set("@fmt", fmt.toStdString());
    set("@fmtvalue", Value(std::move(fv)));
    readFont(out, m.tlfont, m.k("@tl"));
    const std::string direction = m.tickstyle->currentText().toStdString();
    set("direction_major@t", direction);
    set("length_major@t", m_numbers.read(m.ticklength));
    set("width_major@t", m_numbers.read(m.tickwidth));
    set("color_major@t", colorOf(m.tcolor));
    set("pad_major@t", m_numbers.read(m.tickspad));
    set("direction_minor@t", direction);
    set("length_minor@t", m.ticklength->value() * 2 / 3.5);
    set("width_minor@t", m.tickwidth->value());
    set("color_minor@t", colorOf(m.tcolor));
    set("@tl_deg", m_numbers.read(m.tldeg));
    set("color_@tl", colorOf(m.tlcolor));
    return out;
}

void AxesmarginalEdit::applytoall()
{
    const Value settings = readsetting();
    // A format text reaches the plot only if the format interpreter reads it.
    const std::vector<std::tuple<size_t, char, const char *>> fields{
        {0, 'x', "xtlfmt"}, {0, 'y', "ytlfmt"}, {1, 'y', "mxytlfmt"}, {2, 'x', "myxtlfmt"}};
    for (const auto &[part, letter, field] : fields) {
        const ValueDict &d = settings.items()[part].dict();
        if (d.at(key(letter, "@fmt")).text() != "StrMethodFormatter")
            continue;
        const std::string fmt = d.at(key(letter, "@fmtvalue")).dict().at("fmt").text();
        try {
            formatString(fmt, {}, ValueDict{{"x", 1.0}, {"pos", 0}});
        } catch (const std::exception &e) {
            throw std::invalid_argument(std::string(field) + ": \"" + fmt +
                                        "\" is no format for a tick value: " + e.what());
        }
    }
    emit applyall(settings);
}

} // namespace orvane::visualization::axesmarginalprefs
