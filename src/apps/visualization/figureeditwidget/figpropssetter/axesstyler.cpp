/*
 * Edits the settings of the frame and of the x, y and z axes on the tabs of one form. The
 * constructor places fields only for the parts the given dictionary holds and disables the tabs of
 * the rest; writesetting then fills the placed parts from the stored copy, and readsetting returns
 * a dictionary of the same parts. Both directions share m_fields, which keeps stored kinds the
 * choice lists lack until the user picks another. Signal handlers find their axis by its letter,
 * and one button sends the settings read from the form out through applyall.
 */
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/base/tickformatter.h"
#include "lib/value/format.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_axisstyler.h"

#include <QDoubleValidator>

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization::axesstyler {

using namespace axisfields;

namespace {

QStringList qlist(const std::vector<std::string> &v)
{
    QStringList out;
    for (const std::string &s : v)
        out << q(s);
    return out;
}

bool present(const ValueDict &prefs, const std::string &part)
{
    // A key stored as none counts as absent, just like a missing key, so a none "zaxisparm"
    // disables the z tab.
    const Value *v = prefs.find(part);
    return v && !v->isNone();
}

QDoubleValidator *numberValidator(QObject *parent, int decimals)
{
    // The parent owns the validator, so it goes with its field. It restricts typing only:
    // QLineEdit::setText is not checked by it.
    auto *v = new QDoubleValidator(parent);
    v->setDecimals(decimals);
    return v;
}

const auto &at = KeepingCodec::at;
const auto &dictAt = KeepingCodec::dictAt;

} // namespace

AxesEdit::AxesEdit(const ValueDict &prefs, const QString &obname, QWidget *parent)
    : QWidget(parent), locator(figureticks::kLocators), formatter(figureticks::kFormatters),
      logformatter(figureticks::kLogFormatters), ui(std::make_unique<Ui::AxesstylerForm>()),
      m_fields(std::make_unique<KeepingCodec>()), m_frame(this, 'x')
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // applytoall sends this name along with the settings, so it tells listeners which editor they
    // come from.
    setObjectName(obname);
    ui->tabWidget->setTabPosition(QTabWidget::North);
    // The deep copy cuts the nested dictionaries loose from the caller's, so later changes there
    // do not reach this editor.
    axesprefs = Value(prefs).deepCopy().dict();
    for (QTabWidget *stack : {ui->tabWidget_2, ui->tabWidget_3, ui->tabWidget_4, ui->tabWidget_5})
        stack->tabBar()->hide();
    for (QTabWidget *stack : {ui->tabWidget_2, ui->tabWidget_3, ui->tabWidget_4, ui->tabWidget_5})
        stack->setFixedHeight(35);
    // The order x, y, z is relied on: page() indexes by it, and placeAxis takes tab and layouts
    // from the position. All three pages exist even when their part is absent.
    m_pages.push_back({Page(this, 'x'), "xaxisparm", "", true, ui->tabWidget_2, ui->tabWidget_4});
    m_pages.push_back(
        {Page(this, 'y'), "yaxisparm", "_y", false, ui->tabWidget_3, ui->tabWidget_5});
    m_pages.push_back(
        {Page(this, 'z'), "zaxisparm", "_z", false, ui->tabWidget_6, ui->tabWidget_7});

    placeFunctionFields();
    // A "data" or "axes" spine position may be negative on every side, not only on the left;
    // a clamped one would move the spine on an untouched apply.
    for (QDoubleSpinBox *box :
         {ui->leftpossite, ui->bottompossite, ui->rightpossite, ui->toppossite})
        box->setRange(-1e29, 1e29);
    // Looked up on each call rather than now, as the settings may come without "faceparm", the
    // case placeFrame handles.
    m_fields->storedLegendPlace = [this] {
        return at(dictAt(axesprefs, "axes settings", "faceparm"), "faceparm", "lengedloc");
    };

    placeFrame();
    for (AxisPage &p : m_pages)
        placeAxis(p);
    for (AxisPage &p : m_pages)
        for (const char *name : {"@limmin", "@limmax"}) {
            auto *lim = p.get<QLineEdit>(name);
            lim->setValidator(numberValidator(lim, 4));
        }
    allfont = new Fontlayout;
    allfont->setFixedHeight(25);
    ui->gridLayout->addWidget(allfont, 1, 0, 1, 1);
    connectKinds();
}

AxesEdit::~AxesEdit() = default;

// The function formatter's choices and the number validators of the locator fields.
void AxesEdit::placeFunctionFields()
{
    QStringList funcs;
    for (const auto &entry : orvfuncformater())
        funcs << q(entry.first);
    funcs << QStringLiteral("None");
    for (AxisPage &p : m_pages) {
        // The form names the x page's separator field apart from the others'.
        p.fields.place("@tlseq", p.fields.widget(p.fields.letter() == 'x' ? "@tlseq" : "@xtlseq"));
        // Filled before the signal is connected: adding items to an empty box makes the first one
        // current, which would otherwise run updateFuncEditor during construction.
        p.get<QComboBox>("comboBox_@func")->addItems(funcs);
        // The handler keeps the letter and looks the page up when it runs, so it holds no
        // reference into m_pages.
        const char letter = p.fields.letter();
        gui::connectGuarded(p.get<QComboBox>("comboBox_@func"), &QComboBox::currentIndexChanged,
                            this, QT_TRANSLATE_NOOP("Barrier", "Axes editor: function formatter"),
                            [this, letter] { updateFuncEditor(page(letter)); });
    }
    for (AxisPage &p : m_pages) {
        auto *base = p.get<QLineEdit>("lineEdit_@MultipleLocatorbase");
        base->setValidator(numberValidator(base, 2));
    }
}

void AxesEdit::placeFrame()
{
    // Without a frame part hasface stays false and titlefont stays null; writefaceparm and
    // readfaceparm throw on that null.
    if (!present(axesprefs, "faceparm")) {
        ui->tabWidget->setTabEnabled(0, false);
        return;
    }
    hasface = true;
    ui->gridls->addItems(lineStyleCaptions());
    QFormLayout *frame = ui->formLayout_3;
    titlefont = place(m_frame, "titlefont", new Fontlayout, frame, 1);
    titlecolor = place(m_frame, "titlecolor", new ColorLayout, frame, 2);
    axfc = place(m_frame, "axfc", new ColorLayout, frame, 3);
    splinecolor = place(m_frame, "%splinecolor", new ColorLayout, frame, 8);
    lgfont = place(m_frame, "lgfont", new Fontlayout, frame, 14);
    lgcolor = place(m_frame, "lgcolor", new ColorLayout, frame, 15);
    gridcolor = place(m_frame, "%gridcolor", new ColorLayout, frame, 20);
}

void AxesEdit::placeAxis(AxisPage &p)
{
    // The page must be an element of m_pages itself, not a copy, because its position is taken
    // from its address. The y page gives 1, and since tab 0 is the frame, its tab is 2.
    const int i = int(&p - m_pages.data());
    // The z page's turn sets the y page's tick choices, because they depend on whether a z axis
    // exists. It stands before the early return so that a 2-D axes still gets "left" and "right".
    if (p.fields.letter() == 'z') {
        // Every axis of a 3-D axes puts its ticks "top" or "bottom".
        ui->ytickpos->clear();
        if (present(axesprefs, "zaxisparm"))
            ui->ytickpos->addItems({QStringLiteral("top"), QStringLiteral("bottom")});
        else
            ui->ytickpos->addItems({QStringLiteral("left"), QStringLiteral("right")});
    }
    if (!present(axesprefs, p.part)) {
        ui->tabWidget->setTabEnabled(i + 1, false);
        return;
    }
    p.present = true;
    QFormLayout *forms[] = {ui->formLayout_5, ui->formLayout_4, ui->formLayout_6};
    QGridLayout *grids[] = {ui->gridLayout_8, ui->gridLayout_7, ui->gridLayout_11};
    const AxisMade m = placeAxisFields(p.fields, forms[i], 2, grids[i], 19);
    // Each row points at the members of one axis, so the assignment below fills them without a
    // branch per letter. Row, tie and make_tuple must list the parts in the same order: lfont and
    // tlfont share a type, so a swap would compile and mix up the fields.
    const std::array<std::tuple<bool *, Fontlayout **, ColorLayout **, ColorLayout **,
                                Fontlayout **, ColorLayout **>,
                     3>
        members{{{&hasxaxis, &xlfont, &xlcolor, &xtcolor, &xtlfont, &xtlcolor},
                 {&hasyaxis, &ylfont, &ylcolor, &ytcolor, &ytlfont, &ytlcolor},
                 {&haszaxis, &zlfont, &zlcolor, &ztcolor, &ztlfont, &ztlcolor}}};
    const auto [flag, lfont, lcolor, tcolor, tlfont, tlcolor] = members[size_t(i)];
    std::tie(*flag, *lfont, *lcolor, *tcolor, *tlfont, *tlcolor) =
        std::make_tuple(true, m.lfont, m.lcolor, m.tcolor, m.tlfont, m.tlcolor);
    p.get<QComboBox>("@majorlocator")->addItems(qlist(locator));
    p.get<QComboBox>("@minorlocator")->addItems(qlist(locator));
    // The entries of logformatter follow those of formatter in the added list, so its index
    // formatter.size() is the first of them.
    p.get<QComboBox>("@tformatter")->addItems(qlist(formatter) + qlist(logformatter));
    const char letter = p.fields.letter();
    gui::connectGuarded(p.get<QComboBox>("@majorlocator"), &QComboBox::currentIndexChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Axes editor: major locator"),
                        [this, letter] { updateMajor(page(letter)); });
    gui::connectGuarded(p.get<QComboBox>("@minorlocator"), &QComboBox::currentIndexChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Axes editor: minor locator"),
                        [this, letter] { updateMinor(page(letter)); });
    gui::connectGuarded(p.get<QComboBox>("@tformatter"), &QComboBox::currentIndexChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Axes editor: tick formatter"),
                        [this, letter] { updateFmt(page(letter)); });
}

void AxesEdit::connectKinds()
{
    // A kind the user picks replaces whatever stored kind the list lacked.
    std::vector<QComboBox *> boxes{ui->aspecttype, ui->leftpostype, ui->bottompostype,
                                   ui->rightpostype, ui->toppostype};
    for (const AxisPage &p : m_pages)
        for (const char *name : {"@tickpos", "@tickstyle"})
            boxes.push_back(p.get<QComboBox>(name));
    boxes.push_back(ui->comboBox_legendloc);
    for (const AxisPage &p : m_pages)
        boxes.push_back(p.get<QComboBox>("@labelloc"));
    for (const AxisPage &p : m_pages)
        for (const char *name : {"@majorlocator", "@minorlocator", "@tformatter"})
            boxes.push_back(p.get<QComboBox>(name));
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so loading
    // settings does not discard the stored kinds kept in m_fields.
    for (QComboBox *box : boxes)
        // no barrier: erasing a map entry cannot throw
        connect(box, &QComboBox::activated, this, [this, box] { m_fields->forget(box); });

    gui::connectGuarded(ui->applyaxset, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Apply to all axes"),
                        [this] { applytoall(); });
    for (const AxisPage &p : m_pages) {
        const char letter = p.fields.letter();
        gui::connectGuarded(
            p.get<QPushButton>("pbt_reverse" + std::string(1, char(std::toupper(letter)))),
            &QPushButton::clicked, this,
            QT_TRANSLATE_NOOP("Barrier", "Axes editor: reverse limits"),
            [this, letter] { reverseLim(page(letter)); });
    }
}

const AxesEdit::AxisPage &AxesEdit::page(char letter) const
{
    // Any letter other than 'x' and 'y' gives the z page.
    return m_pages[letter == 'x' ? 0 : letter == 'y' ? 1 : 2];
}

std::pair<std::vector<std::string>, std::vector<std::string>> AxesEdit::linestyle()
{
    // Repeats the codes and captions of styletables::linestyle() as plain strings, so a change
    // meant for both lists has to be made twice.
    return {{"-", "--", "-.", ":", "None"}, {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

// ---- scale-factor editors and limit reversal ----

void AxesEdit::updateFuncEditor(const AxisPage &p)
{
    if (p.get<QComboBox>("comboBox_@func")->currentText() != QLatin1String("Scale Factor"))
        return;
    auto *parm = p.get<QLineEdit>("lineEdit_@funcparm");
    // setValidator does not delete the validator it replaces, so repeated picks of "Scale Factor"
    // would pile them up as children of the field. validator() returns a const pointer, hence the
    // cast; the parent check spares a validator owned elsewhere.
    QValidator *old = const_cast<QValidator *>(parm->validator());
    parm->setValidator(numberValidator(parm, 4));
    if (old && old->parent() == parm)
        old->deleteLater();
}

void AxesEdit::reverseLim(const AxisPage &p)
{
    auto *low = p.get<QLineEdit>("@limmin");
    auto *high = p.get<QLineEdit>("@limmax");
    // Both texts are read before either is written; otherwise one limit would end up in both
    // fields. Limits 0 and 10 become 10 and 0, and a second click restores them.
    const QString lo = low->text(), hi = high->text();
    low->setText(hi);
    high->setText(lo);
}

// ---- writing ----

void AxesEdit::writesetting()
{
    // The flags keep the write functions from being called for a part without fields, where they
    // throw. If a later part throws, the earlier ones stay loaded.
    if (hasface)
        writefaceparm(dictAt(axesprefs, "axes settings", "faceparm"));
    if (hasxaxis)
        writexaxisparm(dictAt(axesprefs, "axes settings", "xaxisparm"));
    if (hasyaxis)
        writeyaxisparm(dictAt(axesprefs, "axes settings", "yaxisparm"));
    if (haszaxis)
        writezaxisparm(dictAt(axesprefs, "axes settings", "zaxisparm"));
}

void AxesEdit::writeAxis(const AxisPage &p, const ValueDict &d)
{
    if (!p.present)
        throw std::logic_error(p.part + ": the axes editor was built without this axis");
    const Scope scope{p.part, {}};
    // The groups of kAxisFields are loaded in stretches, with the label place, the locators and
    // the formatter in between. At the end m_minor is given the same dictionary, and readAxis
    // later turns to it for the affixes and minor ticks.
    load(kAxisFields, 0, 0, p.fields, d, *m_fields, scope);
    loadLabelPlace(p.fields, d, *m_fields, scope);
    load(kAxisFields, 2, 2, p.fields, d, *m_fields, scope);
    figureticks::writeLocators(p, d, *m_fields);
    figureticks::writeFormatter(p, d, *m_fields);
    load(kAxisFields, 3, 5, p.fields, d, *m_fields, scope);
    m_minor.remember(p.fields, d);
}

void AxesEdit::writefaceparm(const ValueDict &f)
{
    if (!titlefont)
        throw std::logic_error("faceparm: the axes editor was built without a frame page");
    const Scope scope{"faceparm", {}};
    load(kTitleFields, 0, 3, m_frame, f, *m_fields, scope);
    // The page shows the left spine; the other sides' widths and colours, when given, come
    // back as they were unless the common fields are edited.
    loadSpines(m_frame, f, *m_fields, scope, true, "left", true, m_spines);
    load(kLegendFields, 0, 0, m_frame, f, *m_fields, scope);
    load(kGridFields, 0, 0, m_frame, f, *m_fields, scope);
}

// ---- reading ----

ValueDict AxesEdit::readsetting() const
{
    ValueDict out;
    if (hasface)
        out.set("faceparm", readfaceparm());
    if (hasxaxis)
        out.set("xaxisparm", readxaxisparm());
    if (hasyaxis)
        out.set("yaxisparm", readyaxisparm());
    if (haszaxis)
        out.set("zaxisparm", readzaxisparm());
    return out;
}

ValueDict AxesEdit::readAxis(const AxisPage &p) const
{
    if (!p.present)
        throw std::logic_error(p.part + ": the axes editor was built without this axis");
    ValueDict out;
    // The kinds are read ahead of the walk but held aside; the callback adds them when the walk
    // reaches the step "kinds". Step names not handled in the callback pass without effect.
    const ValueDict kinds = figureticks::readKinds(p, axesprefs, *m_fields, out);
    read(kAxisFields, p.fields, *m_fields, {p.part, {}}, out, [&](std::string_view step) {
        if (step == "kinds")
            for (const auto &[k, v] : kinds)
                out.set(k, v);
        else if (step == "affixes")
            m_minor.readAffixes(p.fields, out);
        else if (step == "minor ticks")
            m_minor.read(p.fields, *m_fields, out);
    });
    return out;
}

ValueDict AxesEdit::readfaceparm() const
{
    if (!titlefont)
        throw std::logic_error("faceparm: the axes editor was built without a frame page");
    const Scope scope{"faceparm", {}};
    ValueDict out;
    // The sections follow the order in which writefaceparm loads them, and readSpines gets the
    // same m_spines that was handed to loadSpines there.
    read(kTitleFields, m_frame, *m_fields, scope, out);
    readSpines(m_frame, *m_fields, scope, true, m_spines, out);
    read(kLegendFields, m_frame, *m_fields, scope, out);
    read(kGridFields, m_frame, *m_fields, scope, out);
    return out;
}

// ---- tick handlers ----

void AxesEdit::applytoall()
{
    // The whole editor is read before the signal goes out: if a part throws, no listener gets a
    // partial dictionary.
    const ValueDict settings = readsetting();
    emit applyall(objectName(), settings);
}

} // namespace orvane::visualization::axesstyler
