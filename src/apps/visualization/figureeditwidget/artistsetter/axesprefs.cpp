#include "apps/visualization/figureeditwidget/artistsetter/axesprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/format.h"
#include "widget/basewidget/asker.h"

#include "ui_axisstyler.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <climits>
#include <stdexcept>

namespace orvane::visualization::axesprefs {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "flat axes settings";

const QStringList kLogMinors{"LogLocator", "SymmetricalLogLocator"};
const QStringList kLinearMinors{"AutoLocator", "MaxNLocator", "LinearLocator", "NullLocator",
                                "StrCategoryLocator"};

Value fontPart(const Fontlayout *f, const char *part)
{
    return f->font().at(part);
}

// A row of captioned fields put where a parameter stack of the form stood.
QWidget *strip(QWidget *parent, std::initializer_list<std::pair<QString, QWidget *>> fields)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, field] : fields) {
        if (QWidget *home = field->parentWidget(); home && home->layout())
            home->layout()->removeWidget(field);
        row->addWidget(new QLabel(caption, w));
        row->addWidget(field, 1);
    }
    return w;
}

QSpinBox *wholeField(const char *name, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, INT_MAX);
    box->setValue(value);
    return box;
}

} // namespace

// The widgets of one axis page, so that x and y run the same code.
struct AxesEdit::Axis {
    char letter;
    QComboBox *major, *minor, *fmt;
    QSpinBox *locNum, *locBase, *mlNum, *mlBase, *vmax, *tldeg;
    QLineEdit *tlfmt, *tlunit, *labeledit, *limmin, *limmax;
    QComboBox *labelloc, *tickpos, *tickstyle;
    QDoubleSpinBox *lpad, *ticklength, *tickwidth, *tickspad;
    Fontlayout *lfont, *tlfont;
    ColorLayout *lcolor, *tcolor, *tlcolor;
    QTabWidget *locStack, *fmtStack;
    QFormLayout *page;
    std::string k(std::string_view pattern) const { return key(letter, pattern); }
};

AxesEdit::Axis AxesEdit::axis(char letter) const
{
    Ui::AxesstylerForm &f = *ui;
    if (letter == 'x')
        return Axis{'x',          f.xmajorlocator, f.xminorlocator, f.xtformatter, xlocatorNum,
                    xlocatorBase, f.xmlNum,        f.xmlBase,       xtlvmax,       f.xtldeg,
                    f.xtlfmt,     f.xtlunit,       f.xlabeledit,    f.xlimmin,     f.xlimmax,
                    f.xlabelloc,  f.xtickpos,      f.xtickstyle,    f.xlpad,       f.xticklength,
                    f.xtickwidth, f.xtickspad,     xlfont,          xtlfont,       xlcolor,
                    xtcolor,      xtlcolor,        f.tabWidget_2,   f.tabWidget_4, f.formLayout_5};
    return Axis{'y',          f.ymajorlocator, f.yminorlocator, f.ytformatter, ylocatorNum,
                ylocatorBase, f.ymlNum,        f.ymlBase,       ytlvmax,       f.ytldeg,
                f.ytlfmt,     f.ytlunit,       f.ylabeledit,    f.ylimmin,     f.ylimmax,
                f.ylabelloc,  f.ytickpos,      f.ytickstyle,    f.ylpad,       f.yticklength,
                f.ytickwidth, f.ytickspad,     ylfont,          ytlfont,       ylcolor,
                ytcolor,      ytlcolor,        f.tabWidget_3,   f.tabWidget_5, f.formLayout_4};
}

AxesEdit::AxesEdit(Value axesprefs_)
    : QWidget(nullptr), axesprefs(std::move(axesprefs_)), ui(std::make_unique<Ui::AxesstylerForm>())
{
    ui->setupUi(this);
    ui->tabWidget->setTabPosition(QTabWidget::West);
    ui->gridls->addItems(linestyle().second);
    // A spine position may be negative or large on every side, as on the left one.
    for (QDoubleSpinBox *box :
         {ui->leftpossite, ui->rightpossite, ui->bottompossite, ui->toppossite})
        box->setRange(-1e29, 1e29);

    auto make = [](auto *field) {
        field->setFixedHeight(25);
        return field;
    };
    titlefont = make(new Fontlayout);
    ui->formLayout_3->setWidget(1, QFormLayout::FieldRole, titlefont);
    titlecolor = make(new ColorLayout);
    ui->formLayout_3->setWidget(2, QFormLayout::FieldRole, titlecolor);
    axfc = make(new ColorLayout);
    ui->formLayout_3->setWidget(3, QFormLayout::FieldRole, axfc);
    splinecolor = make(new ColorLayout);
    ui->formLayout_3->setWidget(8, QFormLayout::FieldRole, splinecolor);
    lgfont = make(new Fontlayout);
    ui->formLayout_3->setWidget(14, QFormLayout::FieldRole, lgfont);
    lgcolor = make(new ColorLayout);
    ui->formLayout_3->setWidget(15, QFormLayout::FieldRole, lgcolor);
    gridcolor = make(new ColorLayout);
    ui->formLayout_3->setWidget(20, QFormLayout::FieldRole, gridcolor);
    xlfont = make(new Fontlayout);
    ui->formLayout_5->setWidget(2, QFormLayout::FieldRole, xlfont);
    xlcolor = make(new ColorLayout);
    ui->formLayout_5->setWidget(3, QFormLayout::FieldRole, xlcolor);
    xtcolor = make(new ColorLayout);
    ui->gridLayout_8->addWidget(xtcolor, 1, 1, 1, 1);
    xtlfont = make(new Fontlayout);
    ui->formLayout_5->setWidget(19, QFormLayout::FieldRole, xtlfont);
    xtlcolor = make(new ColorLayout);
    ui->formLayout_5->setWidget(20, QFormLayout::FieldRole, xtlcolor);
    ylfont = make(new Fontlayout);
    ui->formLayout_4->setWidget(2, QFormLayout::FieldRole, ylfont);
    ylcolor = make(new ColorLayout);
    ui->formLayout_4->setWidget(3, QFormLayout::FieldRole, ylcolor);
    ytcolor = make(new ColorLayout);
    ui->gridLayout_7->addWidget(ytcolor, 1, 1, 1, 1);
    ytlfont = make(new Fontlayout);
    ui->formLayout_4->setWidget(19, QFormLayout::FieldRole, ytlfont);
    ytlcolor = make(new ColorLayout);
    ui->formLayout_4->setWidget(20, QFormLayout::FieldRole, ytlcolor);
    allfont = make(new Fontlayout);
    ui->gridLayout->addWidget(allfont, 1, 0, 1, 1);

    xlocatorNum = wholeField("xlocatorNum", 5);
    xlocatorBase = wholeField("xlocatorBase", 10);
    xtlvmax = wholeField("xtlvmax", 100);
    ylocatorNum = wholeField("ylocatorNum", 5);
    ylocatorBase = wholeField("ylocatorBase", 10);
    ytlvmax = wholeField("ytlvmax", 100);
    placeParameterFields('x');
    placeParameterFields('y');

    for (QComboBox *c :
         {ui->xmajorlocator, ui->xminorlocator, ui->ymajorlocator, ui->yminorlocator})
        c->addItems(locator);
    for (QComboBox *c : {ui->xtformatter, ui->ytformatter})
        c->addItems(formatter + logformatter);

    const QString what = tr("Axes settings");
    auto link = [&](QComboBox *combo, void (AxesEdit::*handler)()) {
        gui::connectGuarded(combo, &QComboBox::currentIndexChanged, this, what,
                            [this, handler] { (this->*handler)(); });
    };
    link(ui->xmajorlocator, &AxesEdit::updatextmajor);
    link(ui->xminorlocator, &AxesEdit::updatextminor);
    link(ui->xtformatter, &AxesEdit::updatexfmt);
    link(ui->ymajorlocator, &AxesEdit::updateytmajor);
    link(ui->yminorlocator, &AxesEdit::updateytminor);
    link(ui->ytformatter, &AxesEdit::updateyfmt);
    for (QComboBox *c : {ui->xmajorlocator, ui->xminorlocator, ui->xtformatter, ui->ymajorlocator,
                         ui->yminorlocator, ui->ytformatter})
        m_unlisted.watch(c, this);
    gui::connectGuarded(ui->applyaxset, &QPushButton::clicked, this, ui->applyaxset->text(),
                        [this] { applytoall(); });
    gui::connectGuarded(ui->pbt_reverseX, &QPushButton::clicked, this, what,
                        [this] { reverseXlim(); });
    gui::connectGuarded(ui->pbt_reverseY, &QPushButton::clicked, this, what,
                        [this] { reverseYlim(); });
}

AxesEdit::~AxesEdit() = default;

// This panel never turns the pages of the form's parameter stacks; the fields it edits take
// the stacks' rows instead, so that all of them stay in sight.
void AxesEdit::placeParameterFields(char letter)
{
    const Axis a = axis(letter);
    QWidget *page = a.locStack->parentWidget();
    QWidget *locs = strip(page, {{tr("Num"), a.locNum}, {tr("Base"), a.locBase}});
    locs->setObjectName(QString::fromStdString(a.k("@locatorParameters")));
    delete a.page->replaceWidget(a.locStack, locs);
    a.locStack->hide();
    QWidget *fmts =
        strip(page, {{tr("fmt"), a.tlfmt}, {tr("Unit"), a.tlunit}, {tr("vmax"), a.vmax}});
    fmts->setObjectName(QString::fromStdString(a.k("@formatterParameters")));
    delete a.page->replaceWidget(a.fmtStack, fmts);
    a.fmtStack->hide();
}

void AxesEdit::reverseXlim()
{
    const QString low = ui->xlimmin->text();
    const QString high = ui->xlimmax->text();
    ui->xlimmin->setText(high);
    ui->xlimmax->setText(low);
}

void AxesEdit::reverseYlim()
{
    const QString low = ui->ylimmin->text();
    const QString high = ui->ylimmax->text();
    ui->ylimmin->setText(high);
    ui->ylimmax->setText(low);
}

std::pair<QStringList, QStringList> AxesEdit::linestyle()
{
    return {{"-", "--", "-.", ":", "None"}, {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

// ---- tick handlers ----

void AxesEdit::updatextmajor()
{
    updatemajor(axis('x'));
}
void AxesEdit::updatextminor()
{
    updateminor(axis('x'));
}
void AxesEdit::updatexfmt()
{
    updatefmt(axis('x'));
}
void AxesEdit::updateytmajor()
{
    updatemajor(axis('y'));
}
void AxesEdit::updateytminor()
{
    updateminor(axis('y'));
}
void AxesEdit::updateyfmt()
{
    updatefmt(axis('y'));
}

// The minor and formatter lists follow the major class; each clear and fill runs the other
// two handlers at once, as the combos report their changes.
void AxesEdit::updatemajor(const Axis &a)
{
    const QString m = a.major->currentText();
    a.fmt->clear();
    a.minor->clear();
    if (m == QLatin1String("LogLocator") || m == QLatin1String("SymmetricalLogLocator")) {
        a.fmt->addItems(logformatter);
        selectText(a.fmt, QStringLiteral("LogFormatterSciNotation"));
        a.locNum->setEnabled(true);
        a.locBase->setEnabled(true);
        a.minor->addItems(kLogMinors);
        selectText(a.minor, m);
        a.minor->setEnabled(false);
    } else {
        a.fmt->addItems(formatter + logformatter);
        selectText(a.fmt, QStringLiteral("ScalarFormatter"));
        a.minor->addItems(kLinearMinors);
        selectText(a.minor, m);
        a.minor->setEnabled(true);
    }
    if (isOneOf(m, {"AutoLocator", "NullLocator", "StrCategoryLocator"})) {
        a.locNum->setEnabled(false);
        a.locBase->setEnabled(false);
    } else if (isOneOf(m, {"MaxNLocator", "LinearLocator"})) {
        a.locNum->setEnabled(true);
        a.locBase->setEnabled(false);
    }
}

void AxesEdit::updateminor(const Axis &a)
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

void AxesEdit::updatefmt(const Axis &a)
{
    const QString f = a.fmt->currentText();
    auto set = [&](bool fmt, bool unit, bool vmax) {
        a.tlfmt->setEnabled(fmt);
        a.tlunit->setEnabled(unit);
        a.vmax->setEnabled(vmax);
    };
    if (isOneOf(f, {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter"}))
        set(false, false, false);
    else if (f == QLatin1String("StrMethodFormatter"))
        set(true, false, false);
    else if (f == QLatin1String("EngFormatter"))
        set(false, true, false);
    else if (f == QLatin1String("PercentFormatter"))
        set(false, false, true);
    else if (logformatter.contains(f))
        set(false, false, false);
}

// ---- writing ----

void AxesEdit::writesetting()
{
    const ValueDict &p = asDict(axesprefs, kWhere);
    auto at = [&](std::string_view k) -> const Value & { return need(p, k, kWhere); };
    auto str = [&](std::string_view k) {
        return QString::fromStdString(text(at(k), std::string(k)));
    };
    auto font = [&](Fontlayout *f, std::string_view suffix) {
        const std::string s(suffix);
        const Value &family = at("fontname_" + s), &style = at("fontstyle_" + s),
                    &weight = at("fontweight_" + s), &size = at("fontsize_" + s);
        named("fontname_" + s + " .. fontsize_" + s,
              [&] { f->initFont(family, style, weight, size); });
    };

    ui->axtitleEdit->setText(str("title"));
    font(titlefont, "tl");
    initColor(titlecolor, at("titleColor"), "titleColor");
    initColor(axfc, at("axfc"), "axfc");
    selectText(ui->aspecttype, str("aspecttype"));
    m_numbers.setSpin(ui->acpectvalue, at("aspectvalue"), "aspectvalue");
    struct Spine {
        const char *name;
        QCheckBox *vis;
        QComboBox *type;
        QDoubleSpinBox *amount;
    };
    for (const Spine &s :
         {Spine{"left", ui->checkBox_spleft, ui->leftpostype, ui->leftpossite},
          Spine{"bottom", ui->checkBox_spBottom, ui->bottompostype, ui->bottompossite},
          Spine{"right", ui->checkBox_spRight, ui->rightpostype, ui->rightpossite},
          Spine{"top", ui->checkBox_spTop, ui->toppostype, ui->toppossite}}) {
        const std::string name = s.name;
        s.vis->setChecked(at(name + "Vis").toBool());
        const std::string loc = name + "loc";
        selectText(s.type, QString::fromStdString(text(needItem(p, loc, 0, kWhere), loc + "[0]")));
        m_numbers.setSpin(s.amount, needItem(p, loc, 1, kWhere), loc + "[1]");
    }
    m_numbers.setSpin(ui->spWidth, at("leftwidth"), "leftwidth");
    initColor(splinecolor, at("leftcolor"), "leftcolor");
    // The per-spine values the common fields stand for, given back while those are unedited.
    m_shownSpineWidth = ui->spWidth->value();
    m_shownSpineColor = splinecolor->lineedit->text();
    m_storedSpines = ValueDict{};
    for (const char *k :
         {"bottomwidth", "rightwidth", "topwidth", "bottomcolor", "rightcolor", "topcolor"})
        if (const Value *v = p.find(k))
            m_storedSpines.set(k, *v);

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
    font(lgfont, "lg");
    initColor(lgcolor, at("lgcolor"), "lgcolor");
    m_numbers.setSpin(ui->lgncol, at("lgncol"), "lgncol");
    ui->gridshow->setChecked(at("gridshow").toBool());
    m_numbers.setSpin(ui->gridlw, at("gridlw"), "gridlw");
    const Value &ls = at("gridls");
    const int lsIndex =
        ls.isText() ? int(linestyle().first.indexOf(QString::fromStdString(ls.text()))) : -1;
    if (lsIndex < 0)
        throw std::invalid_argument(std::string(kWhere) + ", \"gridls\": " + ls.repr() +
                                    " is none of the line styles '-', '--', '-.', ':', 'None'");
    ui->gridls->setCurrentIndex(lsIndex);
    initColor(gridcolor, at("gridlc"), "gridlc");

    writeAxis(p, axis('x'));
    writeAxis(p, axis('y'));
}

void AxesEdit::writeAxis(const ValueDict &p, const Axis &a)
{
    const bool isX = a.letter == 'x';
    auto at = [&](std::string_view pattern) -> const Value & {
        return need(p, a.k(pattern), kWhere);
    };
    auto str = [&](std::string_view pattern) {
        return QString::fromStdString(text(at(pattern), a.k(pattern)));
    };
    auto font = [&](Fontlayout *f, std::string_view suffix) {
        const std::string s(suffix);
        const Value &family = at("fontname_" + s), &style = at("fontstyle_" + s),
                    &weight = at("fontweight_" + s), &size = at("fontsize_" + s);
        named("fontname_" + s + " .. fontsize_" + s,
              [&] { f->initFont(family, style, weight, size); });
    };

    a.labeledit->setText(str("@label"));
    m_numbers.setSpin(a.lpad, at("pad_@l"), a.k("pad_@l"));
    font(a.lfont, a.k("@l"));
    initColor(a.lcolor, at("fontcolor_@l"), a.k("fontcolor_@l"));
    const std::string lim = a.k("@lim");
    a.limmin->setText(numberText(number(needItem(p, lim, 0, kWhere), lim + "[0]")));
    a.limmax->setText(numberText(number(needItem(p, lim, 1, kWhere), lim + "[1]")));
    selectText(a.tickpos, str("@axisPos"));
    selectText(a.tickstyle, str("direction_major@t"));
    m_numbers.setSpin(a.ticklength, at("length_major@t"), a.k("length_major@t"));
    m_numbers.setSpin(a.tickwidth, at("width_major@t"), a.k("width_major@t"));
    initColor(a.tcolor, at("color_major@t"), a.k("color_major@t"));
    m_numbers.setSpin(a.tickspad, at("pad_major@t"), a.k("pad_major@t"));

    // Major locator. The y page leaves its combos' enabled state as it was (no step b there).
    auto select = [&](QComboBox *c, const QString &kind) {
        m_unlisted.selected(c, kind, selectText(c, kind));
    };
    const QString major = str("@locator");
    select(a.major, major);
    if (isX)
        a.major->setEnabled(true);
    if (isOneOf(major, {"StrCategoryLocator", "FixedLocator"})) {
        a.major->setEnabled(false);
        a.locNum->setEnabled(false);
        a.locBase->setEnabled(false);
    }
    const std::string lct = a.k("@lctvalue");
    if (isOneOf(major, {"AutoLocator", "NullLocator"})) {
        a.locNum->setEnabled(false);
        a.locBase->setEnabled(false);
    } else if (major == QLatin1String("MaxNLocator")) {
        a.locNum->setEnabled(true);
        m_numbers.setSpin(a.locNum, need(needDict(p, lct, kWhere), "nbins", lct), lct + ".nbins");
        a.locBase->setEnabled(false);
    } else if (major == QLatin1String("LinearLocator")) {
        a.locNum->setEnabled(true);
        m_numbers.setSpin(a.locNum, need(needDict(p, lct, kWhere), "numticks", lct),
                          lct + ".numticks");
        a.locBase->setEnabled(false);
    } else if (isOneOf(major, {"LogLocator", "SymmetricalLogLocator"})) {
        selectText(a.minor, major);
        a.minor->setEnabled(false);
        a.locNum->setEnabled(true);
        if (!isX)
            a.locBase->setEnabled(true);
        // A log locator's parameters are optional: what is missing keeps the field's value.
        try {
            if (isX)
                a.locBase->setEnabled(true);
            const ValueDict &v = needDict(p, lct, kWhere);
            m_numbers.setSpin(a.locNum, need(v, "numticks", lct), lct + ".numticks");
            m_numbers.setSpin(a.locBase, need(v, "base", lct), lct + ".base");
        } catch (const std::exception &) {
        }
    }

    // Minor locator.
    const QString minor = str("@mlocator");
    select(a.minor, minor);
    if (isX)
        a.minor->setEnabled(true);
    if (isOneOf(minor, {"StrCategoryLocator", "FixedLocator"})) {
        a.minor->setEnabled(false);
        a.mlNum->setEnabled(false);
        a.mlBase->setEnabled(false);
    }
    const std::string mlct = a.k("@mlctvalue");
    if (isOneOf(minor, {"AutoLocator", "NullLocator", "LogLocator", "SymmetricalLogLocator"})) {
        a.mlNum->setEnabled(false);
        a.mlBase->setEnabled(false);
    } else if (minor == QLatin1String("MaxNLocator")) {
        a.mlNum->setEnabled(true);
        m_numbers.setSpin(a.mlNum, need(needDict(p, mlct, kWhere), "nbins", mlct), mlct + ".nbins");
        a.mlBase->setEnabled(false);
    } else if (minor == QLatin1String("LinearLocator")) {
        a.mlNum->setEnabled(true);
        m_numbers.setSpin(a.mlNum, need(needDict(p, mlct, kWhere), "numticks", mlct),
                          mlct + ".numticks");
        a.mlBase->setEnabled(false);
    }

    // Formatter. On the y page a category or function formatter leaves the format field as it was.
    const QString fmt = str("@fmt");
    select(a.fmt, fmt);
    if (isX)
        a.fmt->setEnabled(true);
    if (isOneOf(fmt, {"StrCategoryFormatter", "FuncFormatter"})) {
        a.fmt->setEnabled(false);
        if (isX)
            a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(false);
    }
    const std::string fv = a.k("@fmtvalue");
    if (isOneOf(fmt, {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter"})) {
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(false);
    } else if (fmt == QLatin1String("StrMethodFormatter")) {
        a.tlfmt->setEnabled(true);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(false);
        a.tlfmt->setText(
            QString::fromStdString(text(need(needDict(p, fv, kWhere), "fmt", fv), fv + ".fmt")));
    } else if (fmt == QLatin1String("EngFormatter")) {
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(true);
        a.vmax->setEnabled(false);
        a.tlunit->setText(
            QString::fromStdString(text(need(needDict(p, fv, kWhere), "unit", fv), fv + ".unit")));
    } else if (fmt == QLatin1String("PercentFormatter")) {
        a.tlfmt->setEnabled(false);
        a.tlunit->setEnabled(false);
        a.vmax->setEnabled(true);
        m_numbers.setSpin(a.vmax, need(needDict(p, fv, kWhere), "xmax", fv), fv + ".xmax");
    }

    font(a.tlfont, a.k("@tl"));
    initColor(a.tlcolor, at("color_@tl"), a.k("color_@tl"));
    m_numbers.setSpin(a.tldeg, at("@tl_deg"), a.k("@tl_deg"));
}

// ---- reading ----

ValueDict AxesEdit::readTicks(const Axis &a) const
{
    // A stored kind the list lacks reads back as itself while its choice is left alone.
    const QString major = m_unlisted.kind(a.major);
    ValueDict lct;
    if (isOneOf(major, {"AutoLocator", "NullLocator", "StrCategoryLocator", "FixedLocator"})) {
    } else if (major == QLatin1String("MaxNLocator")) {
        lct.set("nbins", m_numbers.read(a.locNum));
    } else if (major == QLatin1String("LinearLocator")) {
        lct.set("numticks", m_numbers.read(a.locNum));
    } else if (isOneOf(major, {"LogLocator", "SymmetricalLogLocator"})) {
        lct.set("numticks", m_numbers.read(a.locNum));
        lct.set("base", m_numbers.read(a.locBase));
    } else {
        throw std::invalid_argument(a.major->objectName().toStdString() + ": no locator chosen");
    }
    const QString minor = m_unlisted.kind(a.minor);
    ValueDict mlct;
    if (isOneOf(minor, {"AutoLocator", "NullLocator", "StrCategoryLocator", "LogLocator",
                        "SymmetricalLogLocator", "FixedLocator"})) {
    } else if (minor == QLatin1String("MaxNLocator")) {
        mlct.set("nbins", m_numbers.read(a.mlNum));
    } else if (minor == QLatin1String("LinearLocator")) {
        mlct.set("numticks", m_numbers.read(a.mlNum));
    } else {
        throw std::invalid_argument(a.minor->objectName().toStdString() + ": no locator chosen");
    }
    const QString fmt = m_unlisted.kind(a.fmt);
    ValueDict fv;
    if (isOneOf(fmt,
                {"NullFormatter", "ScalarFormatter", "StrCategoryFormatter", "FuncFormatter"})) {
    } else if (fmt == QLatin1String("StrMethodFormatter")) {
        fv.set("fmt", a.tlfmt->text().toStdString());
    } else if (fmt == QLatin1String("EngFormatter")) {
        fv.set("unit", a.tlunit->text().toStdString());
    } else if (fmt == QLatin1String("PercentFormatter")) {
        fv.set("xmax", m_numbers.read(a.vmax));
    } else if (logformatter.contains(fmt)) {
        fv.set("base", m_numbers.read(a.locBase));
    } else {
        throw std::invalid_argument(a.fmt->objectName().toStdString() + ": no formatter chosen");
    }
    return ValueDict{{"major", major.toStdString()}, {"lct", Value(std::move(lct))},
                     {"minor", minor.toStdString()}, {"mlct", Value(std::move(mlct))},
                     {"fmt", fmt.toStdString()},     {"fv", Value(std::move(fv))}};
}

ValueDict AxesEdit::readsetting() const
{
    // Every field is read before anything is stored, so a failure leaves no partial result.
    const ValueDict xTicks = readTicks(axis('x'));
    const ValueDict yTicks = readTicks(axis('y'));

    ValueDict out;
    auto color = [](const ColorLayout *c) { return Value(c->lineedit->text().toStdString()); };
    auto font = [&](const Fontlayout *f, const std::string &suffix) {
        out.set("fontname_" + suffix, fontPart(f, "family"));
        out.set("fontstyle_" + suffix, fontPart(f, "style"));
        out.set("fontweight_" + suffix, fontPart(f, "weight"));
        out.set("fontsize_" + suffix, fontPart(f, "size"));
    };
    out.set("title", ui->axtitleEdit->text().toStdString());
    out.set("titleColor", color(titlecolor));
    font(titlefont, "tl");
    out.set("axfc", color(axfc));
    out.set("aspecttype", ui->aspecttype->currentText().toStdString());
    out.set("aspectvalue", m_numbers.read(ui->acpectvalue));

    const double width = ui->spWidth->value();
    const Value common = color(splinecolor);
    const bool widthKept = m_shownSpineWidth && *m_shownSpineWidth == width;
    const bool colorKept = m_shownSpineWidth && splinecolor->lineedit->text() == m_shownSpineColor;
    struct Spine {
        const char *name;
        QCheckBox *vis;
        QComboBox *type;
        QDoubleSpinBox *amount;
    };
    for (const Spine &s :
         {Spine{"bottom", ui->checkBox_spBottom, ui->bottompostype, ui->bottompossite},
          Spine{"top", ui->checkBox_spTop, ui->toppostype, ui->toppossite},
          Spine{"left", ui->checkBox_spleft, ui->leftpostype, ui->leftpossite},
          Spine{"right", ui->checkBox_spRight, ui->rightpostype, ui->rightpossite}}) {
        const std::string name = s.name;
        const Value *storedWidth = m_storedSpines.find(name + "width");
        const Value *storedColor = m_storedSpines.find(name + "color");
        out.set(name + "width",
                widthKept && storedWidth ? *storedWidth : m_numbers.read(ui->spWidth));
        out.set(name + "color", colorKept && storedColor ? *storedColor : common);
        out.set(name + "Vis", s.vis->isChecked());
        out.set(name + "loc",
                Value::tuple({s.type->currentText().toStdString(), m_numbers.read(s.amount)}));
    }

    out.set("lengedShow", ui->legendshow->isChecked());
    const int loc = ui->comboBox_legendloc->currentIndex();
    if (loc >= 0 && loc < 11) {
        out.set("lengedloc", loc);
    } else {
        // "customed", or a stored code the list lacks: the kept location as it was stored.
        out.set("lengedloc", need(asDict(axesprefs, kWhere), "lengedloc", kWhere));
    }
    out.set("lgframeon", ui->frameonShow->isChecked());
    font(lgfont, "lg");
    out.set("lgcolor", color(lgcolor));
    out.set("lgncol", m_numbers.read(ui->lgncol));
    out.set("gridshow", ui->gridshow->isChecked());
    out.set("gridlw", m_numbers.read(ui->gridlw));
    const int ls = ui->gridls->currentIndex();
    if (ls < 0 || ls >= linestyle().first.size())
        throw std::invalid_argument("gridls: no line style chosen");
    out.set("gridls", linestyle().first.at(ls).toStdString());
    out.set("gridlc", color(gridcolor));

    readAxis(axis('x'), out, xTicks);
    readAxis(axis('y'), out, yTicks);
    return out;
}

void AxesEdit::readAxis(const Axis &a, ValueDict &out, const ValueDict &ticks) const
{
    auto set = [&](std::string_view pattern, Value v) { out.set(a.k(pattern), std::move(v)); };
    auto color = [](const ColorLayout *c) { return Value(c->lineedit->text().toStdString()); };
    auto font = [&](const Fontlayout *f, std::string_view suffix) {
        const std::string s(suffix);
        set("fontname_" + s, fontPart(f, "family"));
        set("fontstyle_" + s, fontPart(f, "style"));
        set("fontweight_" + s, fontPart(f, "weight"));
        set("fontsize_" + s, fontPart(f, "size"));
    };
    set("@label", a.labeledit->text().toStdString());
    set("@labelloc", a.labelloc->currentText().toStdString());
    set("pad_@l", m_numbers.read(a.lpad));
    font(a.lfont, "@l");
    set("fontcolor_@l", color(a.lcolor));
    set("@lim", Value::tuple({parseFloat(a.limmin->text(), a.limmin->objectName()),
                              parseFloat(a.limmax->text(), a.limmax->objectName())}));
    set("@axisPos", a.tickpos->currentText().toStdString());
    set("@locator", ticks.at("major"));
    set("@lctvalue", ticks.at("lct"));
    set("@mlocator", ticks.at("minor"));
    set("@mlctvalue", ticks.at("mlct"));
    set("@fmt", ticks.at("fmt"));
    set("@fmtvalue", ticks.at("fv"));
    font(a.tlfont, "@tl");
    const std::string direction = a.tickstyle->currentText().toStdString();
    set("direction_major@t", direction);
    set("length_major@t", m_numbers.read(a.ticklength));
    set("width_major@t", m_numbers.read(a.tickwidth));
    set("color_major@t", color(a.tcolor));
    set("pad_major@t", m_numbers.read(a.tickspad));
    // No minor tick fields: they follow the major ticks, shorter by matplotlib's ratio 2 : 3.5.
    set("direction_minor@t", direction);
    set("length_minor@t", a.ticklength->value() * 2 / 3.5);
    set("width_minor@t", a.tickwidth->value());
    set("color_minor@t", color(a.tcolor));
    set("@tl_deg", m_numbers.read(a.tldeg));
    set("color_@tl", color(a.tlcolor));
}

void AxesEdit::applytoall()
{
    const ValueDict settings = readsetting();
    // A format text reaches the plot only if the format interpreter reads it.
    for (char letter : {'x', 'y'}) {
        if (settings.at(key(letter, "@fmt")).text() != "StrMethodFormatter")
            continue;
        const std::string fmt = settings.at(key(letter, "@fmtvalue")).dict().at("fmt").text();
        try {
            formatString(fmt, {}, ValueDict{{"x", 1.0}, {"pos", 0}});
        } catch (const std::exception &e) {
            throw std::invalid_argument(key(letter, "@tlfmt") + ": \"" + fmt +
                                        "\" is no format for a tick value: " + e.what());
        }
    }
    emit applyall(settings);
}

} // namespace orvane::visualization::axesprefs
