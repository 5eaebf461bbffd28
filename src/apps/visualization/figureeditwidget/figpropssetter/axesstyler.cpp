#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/base/tickformatter.h"
#include "lib/value/format.h"
#include "widget/basewidget/asker.h"

#include "ui_axisstyler.h"

#include <QDoubleValidator>

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization::axesstyler {

using namespace axisfields;

// One axis page. The three pages share every rule; the x page differs from the y and z pages
// in which choices its writer enables.
struct AxesEdit::AxisPage {
    Page fields;
    std::string part;  // "xaxisparm"
    QString fmtSuffix; // formatter pages are found by name: "", "_y", "_z"
    bool enablesChoices = false;
    QTabWidget *locStack, *fmtStack;
    bool present = false;

    template <class W> W *get(std::string_view name) const { return fields.get<W>(name); }
    std::string key(std::string_view pattern) const { return fields.key(pattern); }
};

namespace {

const char *const kLocators[] = {"AutoLocator", "LinearLocator",      "MultipleLocator",
                                 "MaxNLocator", "LogLocator",         "SymmetricalLogLocator",
                                 "NullLocator", "StrCategoryLocator", "FixedLocator"};
const char *const kFormatters[] = {"ScalarFormatter", "NullFormatter",    "StrMethodFormatter",
                                   "EngFormatter",    "PercentFormatter", "StrCategoryFormatter",
                                   "FuncFormatter",   "FixedFormatter"};
const char *const kLogFormatters[] = {"LogFormatterSciNotation", "LogFormatterMathtext",
                                      "LogFormatterExponent"};

// The parameters each kind keeps in its own fields, in the order they are read.
const Param kLocatorParams[] = {
    {"LinearLocator", "numticks", "spinBox_@linelocator_numticks", Shown::Number},
    {"MultipleLocator", "base", "lineEdit_@MultipleLocatorbase", Shown::Decimal},
    {"MaxNLocator", "nbins", "spinBox_@maxlocator_nbins", Shown::Number},
    {"MaxNLocator", "integer", "checkBox_@maxlocator_int", Shown::Check},
    {"LogLocator", "numticks", "spinbox_@loglocator_numticks", Shown::Number},
    {"LogLocator", "base", "spinbox_@loglocator_base", Shown::Number},
    {"SymmetricalLogLocator", "numticks", "spinbox_@symloglocator_numticks", Shown::Number},
    {"SymmetricalLogLocator", "base", "spinbox_@symloglocator_base", Shown::Number},
    {"SymmetricalLogLocator", "linthresh", "spinbox_@symloglocator_linthresh", Shown::Number},
};
const Param kMinorParams[] = {
    {"MaxNLocator", "nbins", "@mlNum", Shown::Number},
    {"LinearLocator", "numticks", "@mlNum", Shown::Number},
};
const Param kFormatterParams[] = {
    {"StrMethodFormatter", "fmt", "@tlfmt", Shown::Text},
    {"EngFormatter", "unit", "@tlunit", Shown::Text},
    {"EngFormatter", "sep", "@tlseq", Shown::Text},
    {"PercentFormatter", "xmax", "@tlxmax", Shown::Number},
    {"PercentFormatter", "decimals", "@tldecimals", Shown::Number},
};

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

QStringList qlist(const std::vector<std::string> &v)
{
    QStringList out;
    for (const std::string &s : v)
        out << q(s);
    return out;
}

bool oneOf(const QString &s, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return s == n; });
}

bool present(const ValueDict &prefs, const std::string &part)
{
    const Value *v = prefs.find(part);
    return v && !v->isNone();
}

QDoubleValidator *numberValidator(QObject *parent, int decimals)
{
    auto *v = new QDoubleValidator(parent);
    v->setDecimals(decimals);
    return v;
}

const auto &at = KeepingCodec::at;
const auto &dictAt = KeepingCodec::dictAt;
const auto &textAt = KeepingCodec::textAt;

} // namespace

class AxesEdit::Fields : public KeepingCodec {};

AxesEdit::AxesEdit(const ValueDict &prefs, const QString &obname, QWidget *parent)
    : QWidget(parent), locator(std::begin(kLocators), std::end(kLocators)),
      formatter(std::begin(kFormatters), std::end(kFormatters)),
      logformatter(std::begin(kLogFormatters), std::end(kLogFormatters)),
      ui(std::make_unique<Ui::AxesstylerForm>()), m_fields(std::make_unique<Fields>()),
      m_frame(this, 'x')
{
    ui->setupUi(this);
    setObjectName(obname);
    ui->tabWidget->setTabPosition(QTabWidget::North);
    axesprefs = Value(prefs).deepCopy().dict();
    for (QTabWidget *stack : {ui->tabWidget_2, ui->tabWidget_3, ui->tabWidget_4, ui->tabWidget_5})
        stack->tabBar()->hide();
    for (QTabWidget *stack : {ui->tabWidget_2, ui->tabWidget_3, ui->tabWidget_4, ui->tabWidget_5})
        stack->setFixedHeight(35);
    m_pages.push_back({Page(this, 'x'), "xaxisparm", "", true, ui->tabWidget_2, ui->tabWidget_4});
    m_pages.push_back(
        {Page(this, 'y'), "yaxisparm", "_y", false, ui->tabWidget_3, ui->tabWidget_5});
    m_pages.push_back(
        {Page(this, 'z'), "zaxisparm", "_z", false, ui->tabWidget_6, ui->tabWidget_7});

    QStringList funcs;
    for (const auto &entry : orvfuncformater())
        funcs << q(entry.first);
    funcs << QStringLiteral("None");
    for (AxisPage &p : m_pages) {
        // The form names the x page's separator field apart from the others'.
        p.fields.place("@tlseq", p.fields.widget(p.fields.letter() == 'x' ? "@tlseq" : "@xtlseq"));
        p.get<QComboBox>("comboBox_@func")->addItems(funcs);
        const char letter = p.fields.letter();
        gui::connectGuarded(p.get<QComboBox>("comboBox_@func"), &QComboBox::currentIndexChanged,
                            this, QStringLiteral("Axes editor: function formatter"),
                            [this, letter] { updateFuncEditor(page(letter)); });
    }
    for (AxisPage &p : m_pages) {
        auto *base = p.get<QLineEdit>("lineEdit_@MultipleLocatorbase");
        base->setValidator(numberValidator(base, 2));
    }
    // A "data" or "axes" spine position may be negative on every side, not only on the left;
    // a clamped one would move the spine on an untouched apply.
    for (QDoubleSpinBox *box :
         {ui->leftpossite, ui->bottompossite, ui->rightpossite, ui->toppossite})
        box->setRange(-1e29, 1e29);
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

void AxesEdit::placeFrame()
{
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
    const int i = int(&p - m_pages.data());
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
    p.get<QComboBox>("@tformatter")->addItems(qlist(formatter) + qlist(logformatter));
    const char letter = p.fields.letter();
    gui::connectGuarded(p.get<QComboBox>("@majorlocator"), &QComboBox::currentIndexChanged, this,
                        QStringLiteral("Axes editor: major locator"),
                        [this, letter] { updateMajor(page(letter)); });
    gui::connectGuarded(p.get<QComboBox>("@minorlocator"), &QComboBox::currentIndexChanged, this,
                        QStringLiteral("Axes editor: minor locator"),
                        [this, letter] { updateMinor(page(letter)); });
    gui::connectGuarded(p.get<QComboBox>("@tformatter"), &QComboBox::currentIndexChanged, this,
                        QStringLiteral("Axes editor: tick formatter"),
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
    for (QComboBox *box : boxes)
        // no barrier: erasing a map entry cannot throw
        connect(box, &QComboBox::activated, this, [this, box] { m_fields->forget(box); });

    gui::connectGuarded(ui->applyaxset, &QPushButton::clicked, this,
                        QStringLiteral("Apply to all axes"), [this] { applytoall(); });
    for (const AxisPage &p : m_pages) {
        const char letter = p.fields.letter();
        gui::connectGuarded(
            p.get<QPushButton>("pbt_reverse" + std::string(1, char(std::toupper(letter)))),
            &QPushButton::clicked, this, QStringLiteral("Axes editor: reverse limits"),
            [this, letter] { reverseLim(page(letter)); });
    }
}

const AxesEdit::AxisPage &AxesEdit::page(char letter) const
{
    return m_pages[letter == 'x' ? 0 : letter == 'y' ? 1 : 2];
}

std::pair<std::vector<std::string>, std::vector<std::string>> AxesEdit::linestyle()
{
    return {{"-", "--", "-.", ":", "None"}, {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

// ---- scale-factor editors and limit reversal ----

void AxesEdit::updateFuncEditor(const AxisPage &p)
{
    if (p.get<QComboBox>("comboBox_@func")->currentText() != QLatin1String("Scale Factor"))
        return;
    auto *parm = p.get<QLineEdit>("lineEdit_@funcparm");
    QValidator *old = const_cast<QValidator *>(parm->validator());
    parm->setValidator(numberValidator(parm, 4));
    if (old && old->parent() == parm)
        old->deleteLater();
}

void AxesEdit::updatexfuncediter()
{
    updateFuncEditor(page('x'));
}
void AxesEdit::updateyfuncediter()
{
    updateFuncEditor(page('y'));
}
void AxesEdit::updatezfuncediter()
{
    updateFuncEditor(page('z'));
}

void AxesEdit::reverseLim(const AxisPage &p)
{
    auto *low = p.get<QLineEdit>("@limmin");
    auto *high = p.get<QLineEdit>("@limmax");
    const QString lo = low->text(), hi = high->text();
    low->setText(hi);
    high->setText(lo);
}

void AxesEdit::reverseXlim()
{
    reverseLim(page('x'));
}
void AxesEdit::reverseYlim()
{
    reverseLim(page('y'));
}
void AxesEdit::reverseZlim()
{
    reverseLim(page('z'));
}

// ---- writing ----

void AxesEdit::writesetting()
{
    if (hasface)
        writefaceparm(dictAt(axesprefs, "axes settings", "faceparm"));
    if (hasxaxis)
        writexaxisparm(dictAt(axesprefs, "axes settings", "xaxisparm"));
    if (hasyaxis)
        writeyaxisparm(dictAt(axesprefs, "axes settings", "yaxisparm"));
    if (haszaxis)
        writezaxisparm(dictAt(axesprefs, "axes settings", "zaxisparm"));
}

void AxesEdit::writexaxisparm(const ValueDict &xaxisparm)
{
    writeAxis(page('x'), xaxisparm);
}
void AxesEdit::writeyaxisparm(const ValueDict &yaxisparm)
{
    writeAxis(page('y'), yaxisparm);
}
void AxesEdit::writezaxisparm(const ValueDict &zaxisparm)
{
    writeAxis(page('z'), zaxisparm);
}

void AxesEdit::writeAxis(const AxisPage &p, const ValueDict &d)
{
    if (!p.present)
        throw std::logic_error(p.part + ": the axes editor was built without this axis");
    const Scope scope{p.part, {}};
    load(kAxisFields, 0, 0, p.fields, d, *m_fields, scope);
    // The label place is read back, so a stored one is shown too (a dictionary from the
    // figure may lack it).
    if (d.find(p.key("@labelloc")))
        load(kAxisFields, 1, 1, p.fields, d, *m_fields, scope);
    load(kAxisFields, 2, 2, p.fields, d, *m_fields, scope);
    writeLocators(p, d);
    writeFormatter(p, d);
    load(kAxisFields, 3, 5, p.fields, d, *m_fields, scope);
    keepMinorTicks(p, d);
}

// The major locator, its fields, then the handler that refits the other choices; then the
// minor locator among the refitted choices.
void AxesEdit::writeLocators(const AxisPage &p, const ValueDict &d)
{
    auto *major = p.get<QComboBox>("@majorlocator");
    auto *minor = p.get<QComboBox>("@minorlocator");
    const QString kind = textAt(d, p.part, p.key("@locator"));
    major->setCurrentText(kind);
    if (p.enablesChoices)
        major->setEnabled(true);
    const ValueDict &lct = dictAt(d, p.part, p.key("@lctvalue"));
    m_fields->keepKind(major, kind, lct);
    const Scope lctScope{p.part + "." + p.key("@lctvalue"), {}};
    loadParams(
        kLocatorParams, kind, p.fields, [&]() -> const ValueDict & { return lct; }, *m_fields,
        lctScope);
    if (kind == "FixedLocator") {
        const Value &nbins = at(lct, lctScope.where, "nbins");
        auto *box = p.get<QSpinBox>("spinBox_@fixlocator_nbins");
        if (nbins.isNone()) {
            m_fields->forget(box);
            box->setValue(0);
        } else {
            m_fields->setSpin(box, nbins);
        }
        major->setEnabled(false);
    } else if (kind == "StrCategoryLocator") {
        major->setEnabled(false);
        if (p.enablesChoices)
            minor->setEnabled(false);
    }
    updateMajor(p);

    const QString mkind = textAt(d, p.part, p.key("@mlocator"));
    minor->setCurrentText(mkind);
    if (p.enablesChoices)
        minor->setEnabled(true);
    const ValueDict &mlct = dictAt(d, p.part, p.key("@mlctvalue"));
    m_fields->keepKind(minor, mkind, mlct);
    if (oneOf(mkind, {"StrCategoryLocator", "FixedLocator"})) {
        minor->setEnabled(false);
        enable(p.fields, {{"@mlNum", false}, {"@mlBase", false}});
    }
    if (oneOf(mkind, {"AutoLocator", "NullLocator", "LogLocator", "SymmetricalLogLocator"})) {
        enable(p.fields, {{"@mlNum", false}, {"@mlBase", false}});
    } else if (oneOf(mkind, {"MaxNLocator", "LinearLocator"})) {
        enable(p.fields, {{"@mlNum", true}});
        loadParams(kMinorParams, mkind, p.fields, [&]() -> const ValueDict & { return mlct; },
                   *m_fields, {p.part + "." + p.key("@mlctvalue"), {}});
        enable(p.fields, {{"@mlBase", false}});
    }
}

void AxesEdit::writeFormatter(const AxisPage &p, const ValueDict &d)
{
    auto *box = p.get<QComboBox>("@tformatter");
    const QString fmt = textAt(d, p.part, p.key("@fmt"));
    box->setCurrentText(fmt);
    box->setEnabled(true);
    const ValueDict &fv = dictAt(d, p.part, p.key("@fmtvalue"));
    m_fields->keepKind(box, fmt, fv);
    const std::string fvPart = p.part + "." + p.key("@fmtvalue");
    if (oneOf(fmt, {"StrCategoryFormatter", "FixedFormatter"}))
        box->setEnabled(false);
    loadParams(kFormatterParams, fmt, p.fields, [&]() -> const ValueDict & { return fv; },
               *m_fields, {fvPart, {}});
    if (fmt != "FuncFormatter")
        return;
    const Value &func = at(fv, fvPart, "func");
    auto *funcBox = p.get<QComboBox>("comboBox_@func");
    auto *parm = p.get<QLineEdit>("lineEdit_@funcparm");
    if (func.isText() && func.text() == "Scale Factor") {
        funcBox->setCurrentText(QStringLiteral("Scale Factor"));
        const ValueDict &scale = dictAt(fv, fvPart, "parm");
        parm->setText(q(at(scale, fvPart + ".parm", "scalfactor").str()));
    } else if (func.isNone()) {
        funcBox->setCurrentText(QStringLiteral("None"));
        funcBox->setEnabled(false);
        parm->setEnabled(false);
    }
}

void AxesEdit::keepMinorTicks(const AxisPage &p, const ValueDict &d)
{
    MinorTicks minorTicks;
    for (const char *k : {"direction_minor", "length_minor", "width_minor", "color_minor"})
        if (const Value *v = d.find(p.key(std::string(k) + "@t")))
            minorTicks.stored.set(k, *v);
    // The tick-label prefix and suffix have no fields the panel reads; they come back as given.
    for (const char *k : {"prefix_@tl", "suffix_@tl"})
        if (const Value *v = d.find(p.key(k)))
            minorTicks.affixes.set(p.key(k), *v);
    minorTicks.direction = p.get<QComboBox>("@tickstyle")->currentIndex();
    minorTicks.length = p.get<QDoubleSpinBox>("@ticklength")->value();
    minorTicks.width = p.get<QDoubleSpinBox>("@tickwidth")->value();
    minorTicks.color = p.get<ColorLayout>("@tcolor")->lineedit->text();
    m_minor[p.fields.letter()] = minorTicks;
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

ValueDict AxesEdit::readxaxisparm() const
{
    return readAxis(page('x'));
}
ValueDict AxesEdit::readyaxisparm() const
{
    return readAxis(page('y'));
}
ValueDict AxesEdit::readzaxisparm() const
{
    return readAxis(page('z'));
}

ValueDict AxesEdit::readAxis(const AxisPage &p) const
{
    if (!p.present)
        throw std::logic_error(p.part + ": the axes editor was built without this axis");
    ValueDict out;
    const ValueDict kinds = readKinds(p, out);
    const auto mk = m_minor.find(p.fields.letter());
    read(kAxisFields, p.fields, *m_fields, {p.part, {}}, out, [&](std::string_view step) {
        if (step == "kinds")
            for (const auto &[k, v] : kinds)
                out.set(k, v);
        else if (step == "affixes" && mk != m_minor.end())
            for (const auto &[k, v] : mk->second.affixes)
                out.set(k, v);
        else if (step == "minor ticks")
            readMinorTicks(p, out);
    });
    return out;
}

// The locator and formatter kinds with their parameters; a fixed locator's ticks go first
// into `out`.
ValueDict AxesEdit::readKinds(const AxisPage &p, ValueDict &out) const
{
    const QString major = p.get<QComboBox>("@majorlocator")->currentText();
    ValueDict lct = readParams(kLocatorParams, major, p.fields, *m_fields, {p.part, {}});
    if (major == "FixedLocator") {
        const Value *kept = axesprefs.find(p.part);
        if (kept && kept->isDict())
            if (const Value *ticks = kept->dict().find(p.key("@ticks")))
                out.set(p.key("@ticks"), *ticks);
        const Value nbins = m_fields->readSpin(p.fields.widget("spinBox_@fixlocator_nbins"));
        lct.set("nbins", nbins == Value(0) ? Value() : nbins);
    }
    const QString minor = p.get<QComboBox>("@minorlocator")->currentText();
    const ValueDict mlct = readParams(kMinorParams, minor, p.fields, *m_fields, {p.part, {}});
    const ValueDict fv = readFormatter(p, major);

    // A stored kind the list lacked comes back with its parameters while its choice is
    // untouched.
    ValueDict kinds;
    auto kind = [&](const char *combo, const char *nameKey, const char *valueKey,
                    const QString &name, const ValueDict &params) {
        if (const ValueDict *kept = m_fields->keptKind(p.get<QComboBox>(combo))) {
            kinds.set(p.key(nameKey), kept->at("name"));
            kinds.set(p.key(valueKey), kept->at("value").deepCopy());
        } else {
            kinds.set(p.key(nameKey), name.toStdString());
            kinds.set(p.key(valueKey), params);
        }
    };
    kind("@majorlocator", "@locator", "@lctvalue", major, lct);
    kind("@minorlocator", "@mlocator", "@mlctvalue", minor, mlct);
    kind("@tformatter", "@fmt", "@fmtvalue", p.get<QComboBox>("@tformatter")->currentText(), fv);
    return kinds;
}

ValueDict AxesEdit::readFormatter(const AxisPage &p, const QString &major) const
{
    const QString fmt = p.get<QComboBox>("@tformatter")->currentText();
    ValueDict fv = readParams(kFormatterParams, fmt, p.fields, *m_fields, {p.part, {}});
    if (fmt == "StrMethodFormatter") {
        const std::string text = fv.at("fmt").text();
        // The format goes to the plot through the safe interpreter; one it refuses is
        // refused here, before anything is applied.
        try {
            (void)formatString(text, {}, ValueDict{{"x", 1.0}, {"pos", 0}});
        } catch (const std::exception &e) {
            throw std::invalid_argument(
                p.part + ": \"" + p.fields.widget("@tlfmt")->objectName().toStdString() +
                "\": " + pythonTextRepr(text) + " is not a tick format: " + e.what());
        }
    } else if (oneOf(fmt,
                     {"LogFormatterSciNotation", "LogFormatterMathtext", "LogFormatterExponent"})) {
        fv.set("base", m_fields->readSpin(p.fields.widget(major == "LogLocator"
                                                              ? "spinbox_@loglocator_base"
                                                              : "spinbox_@symloglocator_base")));
    } else if (fmt == "FuncFormatter") {
        if (p.get<QComboBox>("comboBox_@func")->currentText() == "Scale Factor") {
            const auto *parm = p.get<QLineEdit>("lineEdit_@funcparm");
            fv.set("func", "Scale Factor");
            fv.set("parm", ValueDict{{"scalfactor", KeepingCodec::pyFloat(parm->text(), p.part,
                                                                          parm->objectName())}});
        } else {
            fv.set("func", Value());
        }
    }
    return fv;
}

// The minor ticks follow the major fields; while a field is untouched, the minor value it
// was given comes back.
void AxesEdit::readMinorTicks(const AxisPage &p, ValueDict &out) const
{
    const auto mk = m_minor.find(p.fields.letter());
    const bool written = mk != m_minor.end();
    const auto *style = p.get<QComboBox>("@tickstyle");
    const auto *length = p.get<QDoubleSpinBox>("@ticklength");
    const auto *width = p.get<QDoubleSpinBox>("@tickwidth");
    const auto *color = p.get<ColorLayout>("@tcolor");
    auto minorTick = [&](const char *k, bool untouched, const Value &derived) {
        const Value *kept = written && untouched ? mk->second.stored.find(k) : nullptr;
        out.set(p.key(std::string(k) + "@t"), kept ? *kept : derived);
    };
    const Value l = m_fields->readSpin(length);
    minorTick("direction_minor", written && style->currentIndex() == mk->second.direction,
              m_fields->readText(style));
    minorTick("length_minor", written && length->value() == mk->second.length,
              l.isNumber() ? Value(l.toDouble() * 2 / 3.5) : l);
    minorTick("width_minor", written && width->value() == mk->second.width,
              m_fields->readSpin(width));
    minorTick("color_minor", written && color->lineedit->text() == mk->second.color,
              color->color());
}

ValueDict AxesEdit::readfaceparm() const
{
    if (!titlefont)
        throw std::logic_error("faceparm: the axes editor was built without a frame page");
    const Scope scope{"faceparm", {}};
    ValueDict out;
    read(kTitleFields, m_frame, *m_fields, scope, out);
    readSpines(m_frame, *m_fields, scope, true, m_spines, out);
    read(kLegendFields, m_frame, *m_fields, scope, out);
    read(kGridFields, m_frame, *m_fields, scope, out);
    return out;
}

// ---- tick handlers ----

void AxesEdit::updateMajor(const AxisPage &p)
{
    auto *major = p.get<QComboBox>("@majorlocator");
    auto *minor = p.get<QComboBox>("@minorlocator");
    auto *fmt = p.get<QComboBox>("@tformatter");
    const QString t = major->currentText();
    // The refilled choices replace whatever stored kinds they lacked.
    m_fields->forget(minor);
    m_fields->forget(fmt);
    p.locStack->setCurrentIndex(major->currentIndex());
    p.locStack->setVisible(!oneOf(t, {"AutoLocator", "StrCategoryLocator", "NullLocator"}));
    fmt->clear();
    minor->clear();
    const bool log = t == "LogLocator" || t == "SymmetricalLogLocator";
    fmt->addItems(log ? qlist(logformatter) : qlist(formatter) + qlist(logformatter));
    if (log)
        fmt->setCurrentText(QStringLiteral("LogFormatterSciNotation"));
    else if (!(t == "StrCategoryLocator" || t == "FixedLocator"))
        fmt->setCurrentText(QStringLiteral("ScalarFormatter"));
    minor->addItems(
        log ? QStringList{QStringLiteral("LogLocator"), QStringLiteral("SymmetricalLogLocator")}
            : qlist(locator));
    minor->setCurrentText(t);
    minor->setEnabled(!log && !(t == "StrCategoryLocator" || t == "FixedLocator"));
}

void AxesEdit::updateMinor(const AxisPage &p)
{
    const QString m = p.get<QComboBox>("@minorlocator")->currentText();
    if (oneOf(m, {"LogLocator", "SymmetricalLogLocator", "AutoLocator", "NullLocator",
                  "StrCategoryLocator"}))
        enable(p.fields, {{"@mlNum", false}, {"@mlBase", false}});
    else if (oneOf(m, {"MaxNLocator", "LinearLocator"}))
        enable(p.fields, {{"@mlNum", true}, {"@mlBase", false}});
}

void AxesEdit::updateFmt(const AxisPage &p)
{
    const QString f = p.get<QComboBox>("@tformatter")->currentText();
    // An empty name would match any unnamed child.
    if (!f.isEmpty()) {
        const QString name = f + p.fmtSuffix;
        for (int i = 0; i < p.fmtStack->count(); ++i)
            if (p.fmtStack->widget(i)->objectName() == name) {
                p.fmtStack->setCurrentIndex(i);
                break;
            }
    }
    p.fmtStack->setVisible(!oneOf(f, {"ScalarFormatter", "NullFormatter", "StrCategoryFormatter",
                                      "LogFormatterSciNotation", "LogFormatterMathtext",
                                      "LogFormatterExponent", "FixedFormatter"}));
}

void AxesEdit::updatextmajor()
{
    updateMajor(page('x'));
}
void AxesEdit::updatextminor()
{
    updateMinor(page('x'));
}
void AxesEdit::updatexfmt()
{
    updateFmt(page('x'));
}
void AxesEdit::updateytmajor()
{
    updateMajor(page('y'));
}
void AxesEdit::updateytminor()
{
    updateMinor(page('y'));
}
void AxesEdit::updateyfmt()
{
    updateFmt(page('y'));
}
void AxesEdit::updateztmajor()
{
    updateMajor(page('z'));
}
void AxesEdit::updateztminor()
{
    updateMinor(page('z'));
}
void AxesEdit::updatezfmt()
{
    updateFmt(page('z'));
}

void AxesEdit::applytoall()
{
    const ValueDict settings = readsetting();
    emit applyall(objectName(), settings);
}

} // namespace orvane::visualization::axesstyler
