#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/base/tickformatter.h"
#include "lib/value/format.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"

#include "ui_axisstyler.h"

#include <QDoubleValidator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace orvane::visualization::axesstyler {

// The widgets of one axis page. The three pages share every rule; the x page differs from
// the y and z pages in which choices its writer enables.
struct AxesEdit::AxisPage {
    char letter = 'x';
    std::string part;  // "xaxisparm"
    QString fmtSuffix; // formatter pages are found by name: "", "_y", "_z"
    bool enablesChoices = false;
    QLineEdit *labeledit, *limmin, *limmax;
    QComboBox *labelloc, *tickpos, *tickstyle;
    QDoubleSpinBox *lpad, *ticklength, *tickwidth, *tickspad;
    QComboBox *majorlocator, *minorlocator, *tformatter;
    QTabWidget *locStack, *fmtStack;
    QSpinBox *linenumticks;
    QLineEdit *multiplebase;
    QSpinBox *maxnbins;
    QCheckBox *maxint;
    QSpinBox *logbase, *lognumticks, *symbase, *symnumticks;
    QDoubleSpinBox *symlinthresh;
    QSpinBox *fixnbins, *mlNum, *mlBase;
    QLineEdit *tlfmt, *tlunit, *tlseq;
    QSpinBox *tlxmax, *tldecimals;
    QComboBox *func;
    QLineEdit *funcparm;
    QSpinBox *tldeg;
    Fontlayout *lfont = nullptr, *tlfont = nullptr;
    ColorLayout *lcolor = nullptr, *tcolor = nullptr, *tlcolor = nullptr;

    std::string key(const char *pre, const char *post = "") const
    {
        return pre + std::string(1, letter) + post;
    }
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

const Value &need(const ValueDict &d, const std::string &part, const std::string &key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range(part + ": missing key \"" + key + "\"");
    return *v;
}

const ValueDict &needDict(const ValueDict &d, const std::string &part, const std::string &key)
{
    const Value &v = need(d, part, key);
    if (!v.isDict())
        throw std::invalid_argument(part + ": \"" + key + "\" must be a dictionary, not " +
                                    v.typeName());
    return v.dict();
}

QString needText(const ValueDict &d, const std::string &part, const std::string &key)
{
    const Value &v = need(d, part, key);
    if (!v.isText())
        throw std::invalid_argument(part + ": \"" + key + "\" must be a text, not " + v.typeName() +
                                    " " + v.repr());
    return q(v.text());
}

// Python's str() of a number; a text as it is.
QString numberText(const Value &v)
{
    return q(v.str());
}

// Python's float() of a field's text: blanks around the number, nothing else.
double pyFloat(const QString &text, const std::string &part, const char *field)
{
    const QByteArray raw = text.trimmed().toUtf8();
    const bool hex = raw.contains('x') || raw.contains('X');
    char *end = nullptr;
    errno = 0;
    const double v = raw.isEmpty() || hex ? 0.0 : std::strtod(raw.constData(), &end);
    if (raw.isEmpty() || hex || end != raw.constData() + raw.size())
        throw std::invalid_argument(
            part + ": \"" + field +
            "\": could not convert string to float: " + pythonTextRepr(text.toStdString()));
    return v;
}

Value fontPart(const Fontlayout *f, const char *key)
{
    return f->font().at(key);
}

Value colorOf(const ColorLayout *c)
{
    return c->color();
}

void initFont(Fontlayout *f, const ValueDict &d, const std::string &part, const std::string &tail)
{
    f->initFont(need(d, part, "fontname_" + tail), need(d, part, "fontstyle_" + tail),
                need(d, part, "fontweight_" + tail), need(d, part, "fontsize_" + tail));
}

void readFont(ValueDict &out, const Fontlayout *f, const std::string &tail)
{
    out.set("fontname_" + tail, fontPart(f, "family"));
    out.set("fontstyle_" + tail, fontPart(f, "style"));
    out.set("fontweight_" + tail, fontPart(f, "weight"));
    out.set("fontsize_" + tail, fontPart(f, "size"));
}

QDoubleValidator *numberValidator(QObject *parent, int decimals)
{
    auto *v = new QDoubleValidator(parent);
    v->setDecimals(decimals);
    return v;
}

} // namespace

AxesEdit::AxesEdit(const ValueDict &prefs, const QString &obname, QWidget *parent)
    : QWidget(parent), locator(std::begin(kLocators), std::end(kLocators)),
      formatter(std::begin(kFormatters), std::end(kFormatters)),
      logformatter(std::begin(kLogFormatters), std::end(kLogFormatters)),
      ui(std::make_unique<Ui::AxesstylerForm>())
{
    ui->setupUi(this);
    setObjectName(obname);
    ui->tabWidget->setTabPosition(QTabWidget::North);
    axesprefs = Value(prefs).deepCopy().dict();

    for (QTabWidget *stack : {ui->tabWidget_2, ui->tabWidget_3, ui->tabWidget_4, ui->tabWidget_5})
        stack->tabBar()->hide();
    for (QTabWidget *stack : {ui->tabWidget_2, ui->tabWidget_3, ui->tabWidget_4, ui->tabWidget_5})
        stack->setFixedHeight(35);

    auto present = [&](const char *part) {
        const Value *v = axesprefs.find(part);
        return v && !v->isNone();
    };
    auto place = [](QWidget *w, QFormLayout *form, int row) {
        w->setFixedHeight(25);
        form->setWidget(row, QFormLayout::FieldRole, w);
    };
    auto placeGrid = [](QWidget *w, QGridLayout *grid, int row, int col) {
        w->setFixedHeight(25);
        grid->addWidget(w, row, col, 1, 1);
    };

    m_pages.resize(3);
    AxisPage &px = m_pages[0], &py = m_pages[1], &pz = m_pages[2];
    px = AxisPage{'x',
                  "xaxisparm",
                  "",
                  true,
                  ui->xlabeledit,
                  ui->xlimmin,
                  ui->xlimmax,
                  ui->xlabelloc,
                  ui->xtickpos,
                  ui->xtickstyle,
                  ui->xlpad,
                  ui->xticklength,
                  ui->xtickwidth,
                  ui->xtickspad,
                  ui->xmajorlocator,
                  ui->xminorlocator,
                  ui->xtformatter,
                  ui->tabWidget_2,
                  ui->tabWidget_4,
                  ui->spinBox_xlinelocator_numticks,
                  ui->lineEdit_xMultipleLocatorbase,
                  ui->spinBox_xmaxlocator_nbins,
                  ui->checkBox_xmaxlocator_int,
                  ui->spinbox_xloglocator_base,
                  ui->spinbox_xloglocator_numticks,
                  ui->spinbox_xsymloglocator_base,
                  ui->spinbox_xsymloglocator_numticks,
                  ui->spinbox_xsymloglocator_linthresh,
                  ui->spinBox_xfixlocator_nbins,
                  ui->xmlNum,
                  ui->xmlBase,
                  ui->xtlfmt,
                  ui->xtlunit,
                  ui->xtlseq,
                  ui->xtlxmax,
                  ui->xtldecimals,
                  ui->comboBox_xfunc,
                  ui->lineEdit_xfuncparm,
                  ui->xtldeg};
    py = AxisPage{'y',
                  "yaxisparm",
                  "_y",
                  false,
                  ui->ylabeledit,
                  ui->ylimmin,
                  ui->ylimmax,
                  ui->ylabelloc,
                  ui->ytickpos,
                  ui->ytickstyle,
                  ui->ylpad,
                  ui->yticklength,
                  ui->ytickwidth,
                  ui->ytickspad,
                  ui->ymajorlocator,
                  ui->yminorlocator,
                  ui->ytformatter,
                  ui->tabWidget_3,
                  ui->tabWidget_5,
                  ui->spinBox_ylinelocator_numticks,
                  ui->lineEdit_yMultipleLocatorbase,
                  ui->spinBox_ymaxlocator_nbins,
                  ui->checkBox_ymaxlocator_int,
                  ui->spinbox_yloglocator_base,
                  ui->spinbox_yloglocator_numticks,
                  ui->spinbox_ysymloglocator_base,
                  ui->spinbox_ysymloglocator_numticks,
                  ui->spinbox_ysymloglocator_linthresh,
                  ui->spinBox_yfixlocator_nbins,
                  ui->ymlNum,
                  ui->ymlBase,
                  ui->ytlfmt,
                  ui->ytlunit,
                  ui->yxtlseq,
                  ui->ytlxmax,
                  ui->ytldecimals,
                  ui->comboBox_yfunc,
                  ui->lineEdit_yfuncparm,
                  ui->ytldeg};
    pz = AxisPage{'z',
                  "zaxisparm",
                  "_z",
                  false,
                  ui->zlabeledit,
                  ui->zlimmin,
                  ui->zlimmax,
                  ui->zlabelloc,
                  ui->ztickpos,
                  ui->ztickstyle,
                  ui->zlpad,
                  ui->zticklength,
                  ui->ztickwidth,
                  ui->ztickspad,
                  ui->zmajorlocator,
                  ui->zminorlocator,
                  ui->ztformatter,
                  ui->tabWidget_6,
                  ui->tabWidget_7,
                  ui->spinBox_zlinelocator_numticks,
                  ui->lineEdit_zMultipleLocatorbase,
                  ui->spinBox_zmaxlocator_nbins,
                  ui->checkBox_zmaxlocator_int,
                  ui->spinbox_zloglocator_base,
                  ui->spinbox_zloglocator_numticks,
                  ui->spinbox_zsymloglocator_base,
                  ui->spinbox_zsymloglocator_numticks,
                  ui->spinbox_zsymloglocator_linthresh,
                  ui->spinBox_zfixlocator_nbins,
                  ui->zmlNum,
                  ui->zmlBase,
                  ui->ztlfmt,
                  ui->ztlunit,
                  ui->zxtlseq,
                  ui->ztlxmax,
                  ui->ztldecimals,
                  ui->comboBox_zfunc,
                  ui->lineEdit_zfuncparm,
                  ui->ztldeg};

    QStringList funcs;
    for (const auto &entry : orvfuncformater())
        funcs << q(entry.first);
    funcs << QStringLiteral("None");
    for (AxisPage &p : m_pages) {
        p.func->addItems(funcs);
        const char letter = p.letter;
        gui::connectGuarded(p.func, &QComboBox::currentIndexChanged, this,
                            QStringLiteral("Axes editor: function formatter"),
                            [this, letter] { updateFuncEditor(page(letter)); });
    }
    for (AxisPage &p : m_pages)
        p.multiplebase->setValidator(numberValidator(p.multiplebase, 2));
    // A "data" or "axes" spine position may be negative on every side, not only on the left;
    // a clamped one would move the spine on an untouched apply.
    for (QDoubleSpinBox *box :
         {ui->leftpossite, ui->bottompossite, ui->rightpossite, ui->toppossite})
        box->setRange(-1e29, 1e29);

    if (present("faceparm")) {
        hasface = true;
        ui->gridls->addItems(qlist(linestyle().second));
        place(titlefont = new Fontlayout, ui->formLayout_3, 1);
        place(titlecolor = new ColorLayout, ui->formLayout_3, 2);
        place(axfc = new ColorLayout, ui->formLayout_3, 3);
        place(splinecolor = new ColorLayout, ui->formLayout_3, 8);
        place(lgfont = new Fontlayout, ui->formLayout_3, 14);
        place(lgcolor = new ColorLayout, ui->formLayout_3, 15);
        place(gridcolor = new ColorLayout, ui->formLayout_3, 20);
    } else {
        ui->tabWidget->setTabEnabled(0, false);
    }

    struct Cells {
        QFormLayout *form;
        QGridLayout *grid;
        Fontlayout **lfont, **tlfont;
        ColorLayout **lcolor, **tcolor, **tlcolor;
    };
    const Cells cells[3] = {
        {ui->formLayout_5, ui->gridLayout_8, &xlfont, &xtlfont, &xlcolor, &xtcolor, &xtlcolor},
        {ui->formLayout_4, ui->gridLayout_7, &ylfont, &ytlfont, &ylcolor, &ytcolor, &ytlcolor},
        {ui->formLayout_6, ui->gridLayout_11, &zlfont, &ztlfont, &zlcolor, &ztcolor, &ztlcolor},
    };
    bool *flags[3] = {&hasxaxis, &hasyaxis, &haszaxis};
    for (int i = 0; i < 3; ++i) {
        AxisPage &p = m_pages[i];
        const Cells &c = cells[i];
        if (p.letter == 'z') {
            // Every axis of a 3-D axes puts its ticks "top" or "bottom".
            ui->ytickpos->clear();
            if (present("zaxisparm"))
                ui->ytickpos->addItems({QStringLiteral("top"), QStringLiteral("bottom")});
            else
                ui->ytickpos->addItems({QStringLiteral("left"), QStringLiteral("right")});
        }
        if (!present(p.part.c_str())) {
            ui->tabWidget->setTabEnabled(i + 1, false);
            continue;
        }
        *flags[i] = true;
        place(*c.lfont = p.lfont = new Fontlayout, c.form, 2);
        place(*c.lcolor = p.lcolor = new ColorLayout, c.form, 3);
        placeGrid(*c.tcolor = p.tcolor = new ColorLayout, c.grid, 1, 1);
        place(*c.tlfont = p.tlfont = new Fontlayout, c.form, 19);
        place(*c.tlcolor = p.tlcolor = new ColorLayout, c.form, 20);
        p.majorlocator->addItems(qlist(locator));
        p.minorlocator->addItems(qlist(locator));
        p.tformatter->addItems(qlist(formatter) + qlist(logformatter));
        const char letter = p.letter;
        gui::connectGuarded(p.majorlocator, &QComboBox::currentIndexChanged, this,
                            QStringLiteral("Axes editor: major locator"),
                            [this, letter] { updateMajor(page(letter)); });
        gui::connectGuarded(p.minorlocator, &QComboBox::currentIndexChanged, this,
                            QStringLiteral("Axes editor: minor locator"),
                            [this, letter] { updateMinor(page(letter)); });
        gui::connectGuarded(p.tformatter, &QComboBox::currentIndexChanged, this,
                            QStringLiteral("Axes editor: tick formatter"),
                            [this, letter] { updateFmt(page(letter)); });
    }

    for (AxisPage &p : m_pages) {
        p.limmin->setValidator(numberValidator(p.limmin, 4));
        p.limmax->setValidator(numberValidator(p.limmax, 4));
    }

    allfont = new Fontlayout;
    allfont->setFixedHeight(25);
    ui->gridLayout->addWidget(allfont, 1, 0, 1, 1);

    // A kind the user picks replaces whatever stored kind the list lacked.
    for (QComboBox *box :
         {ui->aspecttype, ui->leftpostype, ui->bottompostype, ui->rightpostype, ui->toppostype,
          ui->xtickpos, ui->xtickstyle, ui->ytickpos, ui->ytickstyle, ui->ztickpos, ui->ztickstyle,
          ui->comboBox_legendloc, ui->xlabelloc, ui->ylabelloc, ui->zlabelloc})
        // no barrier: erasing a map entry cannot throw
        connect(box, &QComboBox::activated, this, [this, box] { m_kept.erase(box); });
    for (const AxisPage &p : m_pages)
        for (QComboBox *box : {p.majorlocator, p.minorlocator, p.tformatter})
            // no barrier: erasing a map entry cannot throw
            connect(box, &QComboBox::activated, this, [this, box] { m_kept.erase(box); });

    gui::connectGuarded(ui->applyaxset, &QPushButton::clicked, this,
                        QStringLiteral("Apply to all axes"), [this] { applytoall(); });
    gui::connectGuarded(ui->pbt_reverseX, &QPushButton::clicked, this,
                        QStringLiteral("Axes editor: reverse limits"), [this] { reverseXlim(); });
    gui::connectGuarded(ui->pbt_reverseY, &QPushButton::clicked, this,
                        QStringLiteral("Axes editor: reverse limits"), [this] { reverseYlim(); });
    gui::connectGuarded(ui->pbt_reverseZ, &QPushButton::clicked, this,
                        QStringLiteral("Axes editor: reverse limits"), [this] { reverseZlim(); });
}

AxesEdit::~AxesEdit() = default;

const AxesEdit::AxisPage &AxesEdit::page(char letter) const
{
    return m_pages[letter == 'x' ? 0 : letter == 'y' ? 1 : 2];
}

std::pair<std::vector<std::string>, std::vector<std::string>> AxesEdit::linestyle()
{
    return {{"-", "--", "-.", ":", "None"}, {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

// ---- kept values ----

void AxesEdit::selectText(QComboBox *box, const Value &text, const std::string &part,
                          const std::string &key)
{
    if (!text.isText())
        throw std::invalid_argument(part + ": \"" + key + "\" must be a text, not " +
                                    text.typeName() + " " + text.repr());
    m_kept.erase(box);
    const QString t = q(text.text());
    if (box->findText(t) >= 0)
        box->setCurrentText(t);
    else
        m_kept[box] = Kept{text, box->currentIndex()};
}

Value AxesEdit::readText(const QComboBox *box) const
{
    const auto it = m_kept.find(box);
    if (it != m_kept.end() && it->second.shown == QVariant(box->currentIndex()))
        return it->second.stored;
    return Value(box->currentText().toStdString());
}

void AxesEdit::keepKind(QComboBox *box, const QString &name, const ValueDict &params)
{
    m_kept.erase(box);
    if (box->findText(name) < 0)
        m_kept[box] =
            Kept{ValueDict{{"name", name.toStdString()}, {"value", params}}, box->currentIndex()};
}

const ValueDict *AxesEdit::keptKind(const QComboBox *box) const
{
    const auto it = m_kept.find(box);
    if (it == m_kept.end() || it->second.shown != QVariant(box->currentIndex()))
        return nullptr;
    return &it->second.stored.dict();
}

void AxesEdit::setSpin(QSpinBox *box, const Value &v, const std::string &part,
                       const std::string &key)
{
    m_kept.erase(box);
    if (v.isNumber() && !v.isBool()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::abs(d) < 2e9) {
            box->setValue(int(std::lround(d)));
            // A fraction shows rounded and 0.0 as 0; untouched, either reads back as given.
            // One outside the range is clamped, as the range means.
            if (d != std::round(d) || (d >= box->minimum() && d <= box->maximum()))
                m_kept[box] = Kept{v, box->value()};
            return;
        }
    }
    // A word ("auto"), none or a number the box cannot hold: the box keeps what it shows.
    m_kept[box] = Kept{v, box->value()};
}

void AxesEdit::setSpin(QDoubleSpinBox *box, const Value &v, const std::string &part,
                       const std::string &key)
{
    m_kept.erase(box);
    if (v.isNumber() && !v.isBool()) {
        const double d = v.toDouble();
        box->setValue(d);
        // Within the range a value reads back as given, whole numbers as whole numbers and
        // what the box rounds to its decimals unrounded; one outside is clamped, as the box's
        // range means.
        if (!(d < box->minimum() || d > box->maximum()))
            m_kept[box] = Kept{v, box->value()};
        return;
    }
    m_kept[box] = Kept{v, box->value()};
}

Value AxesEdit::readSpin(const QSpinBox *box) const
{
    const auto it = m_kept.find(box);
    if (it != m_kept.end() && it->second.shown == QVariant(box->value()))
        return it->second.stored;
    return Value(box->value());
}

Value AxesEdit::readSpin(const QDoubleSpinBox *box) const
{
    const auto it = m_kept.find(box);
    if (it != m_kept.end() && it->second.shown == QVariant(box->value()))
        return it->second.stored;
    return Value(box->value());
}

// ---- scale-factor editors and limit reversal ----

void AxesEdit::updateFuncEditor(const AxisPage &p)
{
    if (p.func->currentText() != QLatin1String("Scale Factor"))
        return;
    QValidator *old = const_cast<QValidator *>(p.funcparm->validator());
    p.funcparm->setValidator(numberValidator(p.funcparm, 4));
    if (old && old->parent() == p.funcparm)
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
    const QString lo = p.limmin->text(), hi = p.limmax->text();
    p.limmin->setText(hi);
    p.limmax->setText(lo);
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
        writefaceparm(needDict(axesprefs, "axes settings", "faceparm"));
    if (hasxaxis)
        writexaxisparm(needDict(axesprefs, "axes settings", "xaxisparm"));
    if (hasyaxis)
        writeyaxisparm(needDict(axesprefs, "axes settings", "yaxisparm"));
    if (haszaxis)
        writezaxisparm(needDict(axesprefs, "axes settings", "zaxisparm"));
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
    const std::string &part = p.part;
    if (!p.lfont)
        throw std::logic_error(part + ": the axes editor was built without this axis");
    auto at = [&](const std::string &k) -> const Value & { return need(d, part, k); };
    const std::string L(1, p.letter);

    p.labeledit->setText(needText(d, part, L + "label"));
    // The label place is read back, so a stored one is shown too (a dictionary from the
    // figure may lack it).
    if (const Value *loc = d.find(L + "labelloc"))
        selectText(p.labelloc, *loc, part, L + "labelloc");
    setSpin(p.lpad, at(p.key("pad_", "l")), part, p.key("pad_", "l"));
    initFont(p.lfont, d, part, L + "l");
    p.lcolor->_initsetcolor(at(p.key("fontcolor_", "l")));
    const Value &lim = at(L + "lim");
    if (!lim.isSequence() || lim.items().size() != 2)
        throw std::invalid_argument(part + ": \"" + L + "lim\" must be a pair of numbers, not " +
                                    lim.repr());
    p.limmin->setText(numberText(lim.items()[0]));
    p.limmax->setText(numberText(lim.items()[1]));
    selectText(p.tickpos, at(L + "axisPos"), part, L + "axisPos");
    selectText(p.tickstyle, at(p.key("direction_major", "t")), part, p.key("direction_major", "t"));
    setSpin(p.ticklength, at(p.key("length_major", "t")), part, p.key("length_major", "t"));
    setSpin(p.tickwidth, at(p.key("width_major", "t")), part, p.key("width_major", "t"));
    p.tcolor->_initsetcolor(at(p.key("color_major", "t")));
    setSpin(p.tickspad, at(p.key("pad_major", "t")), part, p.key("pad_major", "t"));

    // 12-14: the major locator, its fields, then the handler that refits the other choices.
    const QString major = needText(d, part, L + "locator");
    p.majorlocator->setCurrentText(major);
    if (p.enablesChoices)
        p.majorlocator->setEnabled(true);
    const ValueDict &lct = needDict(d, part, L + "lctvalue");
    keepKind(p.majorlocator, major, lct);
    const std::string lctKey = L + "lctvalue";
    auto lv = [&](const char *k) -> const Value & { return need(lct, part + "." + lctKey, k); };
    if (major == "LinearLocator") {
        setSpin(p.linenumticks, lv("numticks"), part, "numticks");
    } else if (major == "MultipleLocator") {
        p.multiplebase->setText(numberText(lv("base")));
    } else if (major == "MaxNLocator") {
        setSpin(p.maxnbins, lv("nbins"), part, "nbins");
        p.maxint->setChecked(lv("integer").toBool());
    } else if (major == "LogLocator") {
        setSpin(p.logbase, lv("base"), part, "base");
        setSpin(p.lognumticks, lv("numticks"), part, "numticks");
    } else if (major == "SymmetricalLogLocator") {
        setSpin(p.symbase, lv("base"), part, "base");
        setSpin(p.symnumticks, lv("numticks"), part, "numticks");
        setSpin(p.symlinthresh, lv("linthresh"), part, "linthresh");
    } else if (major == "FixedLocator") {
        const Value &nbins = lv("nbins");
        if (nbins.isNone()) {
            m_kept.erase(p.fixnbins);
            p.fixnbins->setValue(0);
        } else {
            setSpin(p.fixnbins, nbins, part, "nbins");
        }
        p.majorlocator->setEnabled(false);
    } else if (major == "StrCategoryLocator") {
        p.majorlocator->setEnabled(false);
        if (p.enablesChoices)
            p.minorlocator->setEnabled(false);
    }
    updateMajor(p);

    // 15-16: the minor locator among the refitted choices.
    const QString minor = needText(d, part, L + "mlocator");
    p.minorlocator->setCurrentText(minor);
    if (p.enablesChoices)
        p.minorlocator->setEnabled(true);
    const ValueDict &mlct = needDict(d, part, L + "mlctvalue");
    keepKind(p.minorlocator, minor, mlct);
    if (minor == "StrCategoryLocator" || minor == "FixedLocator") {
        p.minorlocator->setEnabled(false);
        p.mlNum->setEnabled(false);
        p.mlBase->setEnabled(false);
    }
    const std::string mlctPart = part + "." + L + "mlctvalue";
    if (minor == "AutoLocator" || minor == "NullLocator") {
        p.mlNum->setEnabled(false);
        p.mlBase->setEnabled(false);
    } else if (minor == "MaxNLocator" || minor == "LinearLocator") {
        p.mlNum->setEnabled(true);
        const char *k = minor == "MaxNLocator" ? "nbins" : "numticks";
        setSpin(p.mlNum, need(mlct, mlctPart, k), part, k);
        p.mlBase->setEnabled(false);
    } else if (minor == "LogLocator" || minor == "SymmetricalLogLocator") {
        p.mlNum->setEnabled(false);
        p.mlBase->setEnabled(false);
    }

    // 17-18: the formatter and its fields.
    const QString fmt = needText(d, part, L + "fmt");
    p.tformatter->setCurrentText(fmt);
    p.tformatter->setEnabled(true);
    const ValueDict &fv = needDict(d, part, L + "fmtvalue");
    keepKind(p.tformatter, fmt, fv);
    const std::string fvPart = part + "." + L + "fmtvalue";
    auto fval = [&](const char *k) -> const Value & { return need(fv, fvPart, k); };
    if (fmt == "StrCategoryFormatter" || fmt == "FixedFormatter") {
        p.tformatter->setEnabled(false);
    } else if (fmt == "StrMethodFormatter") {
        p.tlfmt->setText(needText(fv, fvPart, "fmt"));
    } else if (fmt == "EngFormatter") {
        p.tlunit->setText(needText(fv, fvPart, "unit"));
        p.tlseq->setText(needText(fv, fvPart, "sep"));
    } else if (fmt == "PercentFormatter") {
        setSpin(p.tlxmax, fval("xmax"), part, "xmax");
        setSpin(p.tldecimals, fval("decimals"), part, "decimals");
    } else if (fmt == "FuncFormatter") {
        const Value &func = fval("func");
        if (func.isText() && func.text() == "Scale Factor") {
            p.func->setCurrentText(QStringLiteral("Scale Factor"));
            const ValueDict &parm = needDict(fv, fvPart, "parm");
            p.funcparm->setText(numberText(need(parm, fvPart + ".parm", "scalfactor")));
        } else if (func.isNone()) {
            p.func->setCurrentText(QStringLiteral("None"));
            p.func->setEnabled(false);
            p.funcparm->setEnabled(false);
        }
    }

    initFont(p.tlfont, d, part, L + "tl");
    p.tlcolor->_initsetcolor(at(p.key("color_", "tl")));
    setSpin(p.tldeg, at(L + "tl_deg"), part, L + "tl_deg");

    MinorTicks minorTicks;
    for (const char *k : {"direction_minor", "length_minor", "width_minor", "color_minor"})
        if (const Value *v = d.find(p.key(k, "t")))
            minorTicks.stored.set(k, *v);
    // The tick-label prefix and suffix have no fields the panel reads; they come back as given.
    for (const char *k : {"prefix_", "suffix_"})
        if (const Value *v = d.find(p.key(k, "tl")))
            minorTicks.affixes.set(p.key(k, "tl"), *v);
    minorTicks.direction = p.tickstyle->currentIndex();
    minorTicks.length = p.ticklength->value();
    minorTicks.width = p.tickwidth->value();
    minorTicks.color = p.tcolor->lineedit->text();
    m_minor[p.letter] = minorTicks;
}

void AxesEdit::writefaceparm(const ValueDict &f)
{
    const std::string part = "faceparm";
    if (!titlefont)
        throw std::logic_error("faceparm: the axes editor was built without a frame page");
    auto at = [&](const char *k) -> const Value & { return need(f, part, k); };

    ui->axtitleEdit->setText(needText(f, part, "title"));
    initFont(titlefont, f, part, "tl");
    titlecolor->_initsetcolor(at("titleColor"));
    axfc->_initsetcolor(at("axfc"));
    selectText(ui->aspecttype, at("aspecttype"), part, "aspecttype");
    setSpin(ui->acpectvalue, at("aspectvalue"), part, "aspectvalue");

    struct Side {
        const char *name;
        QCheckBox *vis;
        QComboBox *type;
        QDoubleSpinBox *amount;
    };
    const Side sides[] = {
        {"left", ui->checkBox_spleft, ui->leftpostype, ui->leftpossite},
        {"bottom", ui->checkBox_spBottom, ui->bottompostype, ui->bottompossite},
        {"right", ui->checkBox_spRight, ui->rightpostype, ui->rightpossite},
        {"top", ui->checkBox_spTop, ui->toppostype, ui->toppossite},
    };
    for (const Side &s : sides) {
        const std::string n = s.name;
        s.vis->setChecked(need(f, part, n + "Vis").toBool());
        const Value &loc = need(f, part, n + "loc");
        if (!loc.isSequence() || loc.items().size() != 2)
            throw std::invalid_argument(part + ": \"" + n +
                                        "loc\" must be a pair (position type, amount), not " +
                                        loc.repr());
        selectText(s.type, loc.items()[0], part, n + "loc");
        setSpin(s.amount, loc.items()[1], part, n + "loc");
    }
    setSpin(ui->spWidth, at("leftwidth"), part, "leftwidth");
    splinecolor->_initsetcolor(at("leftcolor"));
    // The page shows the left spine; the other sides' widths and colours, when given, come
    // back as they were unless the common fields are edited.
    m_spines = ValueDict{};
    for (const char *n : {"bottom", "top", "left", "right"})
        for (const char *what : {"width", "color"}) {
            const std::string k = std::string(n) + what;
            if (const Value *v = f.find(k))
                m_spines.set(k, *v);
        }
    m_spineWidthShown = ui->spWidth->value();
    m_spineColorShown = splinecolor->lineedit->text();
    m_spinesWritten = true;

    ui->legendshow->setChecked(at("lengedShow").toBool());
    const Value &loc = at("lengedloc");
    m_kept.erase(ui->comboBox_legendloc);
    // A location code outside the list leaves no current item; any other kind of place (a
    // pair of axes fractions) is "customed".
    int index = 11;
    if (loc.isInt())
        index = loc.toInt() >= 0 && loc.toInt() < ui->comboBox_legendloc->count() ? int(loc.toInt())
                                                                                  : -1;
    ui->comboBox_legendloc->setCurrentIndex(index);
    ui->frameonShow->setChecked(at("lgframeon").toBool());
    initFont(lgfont, f, part, "lg");
    lgcolor->_initsetcolor(at("lgcolor"));
    setSpin(ui->lgncol, at("lgncol"), part, "lgncol");

    ui->gridshow->setChecked(at("gridshow").toBool());
    setSpin(ui->gridlw, at("gridlw"), part, "gridlw");
    const Value &ls = at("gridls");
    const std::vector<std::string> codes = linestyle().first;
    const auto it = ls.isText() ? std::find(codes.begin(), codes.end(), ls.text()) : codes.end();
    if (it == codes.end())
        throw std::invalid_argument(part + ": \"gridls\": " + ls.repr() +
                                    " is not a line style; expected '-', '--', '-.', ':' or "
                                    "'None'");
    ui->gridls->setCurrentIndex(int(it - codes.begin()));
    gridcolor->_initsetcolor(at("gridlc"));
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
    const std::string &part = p.part;
    if (!p.lfont)
        throw std::logic_error(part + ": the axes editor was built without this axis");
    const std::string L(1, p.letter);
    ValueDict out;

    const QString major = p.majorlocator->currentText();
    ValueDict lct;
    if (major == "LinearLocator") {
        lct.set("numticks", readSpin(p.linenumticks));
    } else if (major == "MultipleLocator") {
        lct.set("base", pyFloat(p.multiplebase->text(), part,
                                p.multiplebase->objectName().toUtf8().constData()));
    } else if (major == "MaxNLocator") {
        lct.set("nbins", readSpin(p.maxnbins));
        lct.set("integer", p.maxint->isChecked());
    } else if (major == "LogLocator") {
        lct.set("numticks", readSpin(p.lognumticks));
        lct.set("base", readSpin(p.logbase));
    } else if (major == "SymmetricalLogLocator") {
        lct.set("numticks", readSpin(p.symnumticks));
        lct.set("base", readSpin(p.symbase));
        lct.set("linthresh", readSpin(p.symlinthresh));
    } else if (major == "FixedLocator") {
        const Value *kept = axesprefs.find(part);
        if (kept && kept->isDict())
            if (const Value *ticks = kept->dict().find(L + "ticks"))
                out.set(L + "ticks", *ticks);
        const Value nbins = readSpin(p.fixnbins);
        lct.set("nbins", nbins == Value(0) ? Value() : nbins);
    }

    const QString minor = p.minorlocator->currentText();
    ValueDict mlct;
    if (minor == "MaxNLocator")
        mlct.set("nbins", readSpin(p.mlNum));
    else if (minor == "LinearLocator")
        mlct.set("numticks", readSpin(p.mlNum));

    const QString fmt = p.tformatter->currentText();
    ValueDict fv;
    if (fmt == "StrMethodFormatter") {
        const std::string text = p.tlfmt->text().toStdString();
        // The format goes to the plot through the safe interpreter; one it refuses is
        // refused here, before anything is applied.
        try {
            (void)formatString(text, {}, ValueDict{{"x", 1.0}, {"pos", 0}});
        } catch (const std::exception &e) {
            throw std::invalid_argument(part + ": \"" + p.tlfmt->objectName().toStdString() +
                                        "\": " + pythonTextRepr(text) +
                                        " is not a tick format: " + e.what());
        }
        fv.set("fmt", text);
    } else if (fmt == "EngFormatter") {
        fv.set("unit", p.tlunit->text().toStdString());
        fv.set("sep", p.tlseq->text().toStdString());
    } else if (fmt == "PercentFormatter") {
        fv.set("xmax", readSpin(p.tlxmax));
        fv.set("decimals", readSpin(p.tldecimals));
    } else if (oneOf(fmt,
                     {"LogFormatterSciNotation", "LogFormatterMathtext", "LogFormatterExponent"})) {
        fv.set("base", readSpin(major == "LogLocator" ? p.logbase : p.symbase));
    } else if (fmt == "FuncFormatter") {
        if (p.func->currentText() == "Scale Factor") {
            fv.set("func", "Scale Factor");
            fv.set("parm", ValueDict{{"scalfactor",
                                      pyFloat(p.funcparm->text(), part,
                                              p.funcparm->objectName().toUtf8().constData())}});
        } else {
            fv.set("func", Value());
        }
    }

    out.set(L + "label", p.labeledit->text().toStdString());
    out.set(L + "labelloc", readText(p.labelloc));
    out.set(p.key("pad_", "l"), readSpin(p.lpad));
    readFont(out, p.lfont, L + "l");
    out.set(p.key("fontcolor_", "l"), colorOf(p.lcolor));
    const double lo = pyFloat(p.limmin->text(), part, p.limmin->objectName().toUtf8().constData());
    const double hi = pyFloat(p.limmax->text(), part, p.limmax->objectName().toUtf8().constData());
    out.set(L + "lim", Value::tuple({lo, hi}));
    out.set(L + "axisPos", readText(p.tickpos));
    // A stored kind the list lacked comes back with its parameters while its choice is
    // untouched.
    auto kind = [&](const QComboBox *box, const char *nameKey, const char *valueKey,
                    const QString &name, const ValueDict &params) {
        if (const ValueDict *kept = keptKind(box)) {
            out.set(L + nameKey, kept->at("name"));
            out.set(L + valueKey, kept->at("value").deepCopy());
        } else {
            out.set(L + nameKey, name.toStdString());
            out.set(L + valueKey, params);
        }
    };
    kind(p.majorlocator, "locator", "lctvalue", major, lct);
    kind(p.minorlocator, "mlocator", "mlctvalue", minor, mlct);
    kind(p.tformatter, "fmt", "fmtvalue", fmt, fv);
    readFont(out, p.tlfont, L + "tl");
    const auto mk = m_minor.find(p.letter);
    if (mk != m_minor.end())
        for (const auto &[k, v] : mk->second.affixes)
            out.set(k, v);
    const Value direction = readText(p.tickstyle);
    const Value length = readSpin(p.ticklength);
    const Value width = readSpin(p.tickwidth);
    const Value color = colorOf(p.tcolor);
    out.set(p.key("direction_major", "t"), direction);
    out.set(p.key("length_major", "t"), length);
    out.set(p.key("width_major", "t"), width);
    out.set(p.key("color_major", "t"), color);
    out.set(p.key("pad_major", "t"), readSpin(p.tickspad));
    // The minor ticks follow the major fields; while a field is untouched, the minor value
    // it was given comes back.
    auto minorTick = [&](const char *k, bool untouched, const Value &derived) {
        const Value *kept = mk != m_minor.end() && untouched ? mk->second.stored.find(k) : nullptr;
        out.set(p.key(k, "t"), kept ? *kept : derived);
    };
    const bool written = mk != m_minor.end();
    minorTick("direction_minor", written && p.tickstyle->currentIndex() == mk->second.direction,
              direction);
    minorTick("length_minor", written && p.ticklength->value() == mk->second.length,
              length.isNumber() ? Value(length.toDouble() * 2 / 3.5) : length);
    minorTick("width_minor", written && p.tickwidth->value() == mk->second.width, width);
    minorTick("color_minor", written && p.tcolor->lineedit->text() == mk->second.color, color);
    out.set(L + "tl_deg", readSpin(p.tldeg));
    out.set(p.key("color_", "tl"), colorOf(p.tlcolor));
    return out;
}

ValueDict AxesEdit::readfaceparm() const
{
    const std::string part = "faceparm";
    if (!titlefont)
        throw std::logic_error("faceparm: the axes editor was built without a frame page");
    ValueDict out;
    out.set("title", ui->axtitleEdit->text().toStdString());
    out.set("titleColor", colorOf(titlecolor));
    readFont(out, titlefont, "tl");
    out.set("axfc", colorOf(axfc));
    out.set("aspecttype", readText(ui->aspecttype));
    out.set("aspectvalue", readSpin(ui->acpectvalue));

    const Value width = readSpin(ui->spWidth);
    const Value color = colorOf(splinecolor);
    const bool widthKept = m_spinesWritten && ui->spWidth->value() == m_spineWidthShown;
    const bool colorKept = m_spinesWritten && splinecolor->lineedit->text() == m_spineColorShown;
    struct Side {
        const char *name;
        const QCheckBox *vis;
        const QComboBox *type;
        const QDoubleSpinBox *amount;
    };
    const Side sides[] = {
        {"bottom", ui->checkBox_spBottom, ui->bottompostype, ui->bottompossite},
        {"top", ui->checkBox_spTop, ui->toppostype, ui->toppossite},
        {"left", ui->checkBox_spleft, ui->leftpostype, ui->leftpossite},
        {"right", ui->checkBox_spRight, ui->rightpostype, ui->rightpossite},
    };
    for (const Side &s : sides) {
        const std::string n = s.name;
        const Value *w = widthKept ? m_spines.find(n + "width") : nullptr;
        const Value *c = colorKept ? m_spines.find(n + "color") : nullptr;
        out.set(n + "width", w ? *w : width);
        out.set(n + "color", c ? *c : color);
        out.set(n + "Vis", s.vis->isChecked());
        out.set(n + "loc", Value::tuple({readText(s.type), readSpin(s.amount)}));
    }

    out.set("lengedShow", ui->legendshow->isChecked());
    const int loc = ui->comboBox_legendloc->currentIndex();
    if (loc == 11 || loc == -1) {
        // "customed" (or a code the list lacks): the stored place, unchanged.
        const ValueDict &face = needDict(axesprefs, "axes settings", "faceparm");
        out.set("lengedloc", need(face, part, "lengedloc"));
    } else {
        out.set("lengedloc", loc);
    }
    out.set("lgframeon", ui->frameonShow->isChecked());
    readFont(out, lgfont, "lg");
    out.set("lgcolor", colorOf(lgcolor));
    out.set("lgncol", readSpin(ui->lgncol));
    out.set("gridshow", ui->gridshow->isChecked());
    out.set("gridlw", readSpin(ui->gridlw));
    const int ls = ui->gridls->currentIndex();
    const std::vector<std::string> codes = linestyle().first;
    if (ls < 0 || ls >= int(codes.size()))
        throw std::invalid_argument(part + ": \"gridls\": no line style is chosen");
    out.set("gridls", codes[size_t(ls)]);
    out.set("gridlc", colorOf(gridcolor));
    return out;
}

// ---- tick handlers ----

void AxesEdit::updateMajor(const AxisPage &p)
{
    const QString t = p.majorlocator->currentText();
    // The refilled choices replace whatever stored kinds they lacked.
    m_kept.erase(p.minorlocator);
    m_kept.erase(p.tformatter);
    p.locStack->setCurrentIndex(p.majorlocator->currentIndex());
    p.locStack->setVisible(!oneOf(t, {"AutoLocator", "StrCategoryLocator", "NullLocator"}));
    p.tformatter->clear();
    p.minorlocator->clear();
    if (t == "LogLocator" || t == "SymmetricalLogLocator") {
        p.tformatter->addItems(qlist(logformatter));
        p.tformatter->setCurrentText(QStringLiteral("LogFormatterSciNotation"));
        p.minorlocator->addItems(
            {QStringLiteral("LogLocator"), QStringLiteral("SymmetricalLogLocator")});
        p.minorlocator->setCurrentText(t);
        p.minorlocator->setEnabled(false);
    } else if (t == "StrCategoryLocator" || t == "FixedLocator") {
        p.tformatter->addItems(qlist(formatter) + qlist(logformatter));
        p.minorlocator->addItems(qlist(locator));
        p.minorlocator->setCurrentText(t);
        p.minorlocator->setEnabled(false);
    } else {
        p.tformatter->addItems(qlist(formatter) + qlist(logformatter));
        p.tformatter->setCurrentText(QStringLiteral("ScalarFormatter"));
        p.minorlocator->addItems(qlist(locator));
        p.minorlocator->setCurrentText(t);
        p.minorlocator->setEnabled(true);
    }
}

void AxesEdit::updateMinor(const AxisPage &p)
{
    const QString m = p.minorlocator->currentText();
    if (oneOf(m, {"LogLocator", "SymmetricalLogLocator", "AutoLocator", "NullLocator",
                  "StrCategoryLocator"})) {
        p.mlNum->setEnabled(false);
        p.mlBase->setEnabled(false);
    } else if (oneOf(m, {"MaxNLocator", "LinearLocator"})) {
        p.mlNum->setEnabled(true);
        p.mlBase->setEnabled(false);
    }
}

void AxesEdit::updateFmt(const AxisPage &p)
{
    const QString f = p.tformatter->currentText();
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
