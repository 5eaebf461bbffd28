/*
 * Shows one flat settings dictionary in the widgets of a generated form and reads the widgets back
 * into a new dictionary. Both directions walk shared field tables over three pages, one for the
 * frame and one for each axis, where '@' in a pattern stands for the page's letter, so one routine
 * serves x and y. Loading also fills two memories, for tick kinds a combo doesn't list and for the
 * spines, which reading consults again. The constructor must have placed the fields and filled the
 * combos before either direction runs. Applying reads, checks the format texts and then emits the
 * result as a signal.
 */
#include "apps/visualization/figureeditwidget/artistsetter/axesprefs.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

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

using namespace axisfields;
using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "flat axes settings";

const Scope &scope()
{
    // Built on the first call and kept, so the loads and reads of this panel all name the same
    // place in their messages.
    static const Scope s{std::string(kWhere), {}};
    return s;
}

// A row of captioned fields put where a parameter stack of the form stood.
QWidget *strip(QWidget *parent, std::initializer_list<std::pair<QString, QWidget *>> fields)
{
    // Moves existing fields as well as new ones: a field that already sits in a parent's layout is
    // taken out of it first, and addWidget() then makes it a child of `w`. A field that has no
    // parent yet skips the removal.
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, field] : fields) {
        if (QWidget *home = field->parentWidget(); home && home->layout())
            home->layout()->removeWidget(field);
        row->addWidget(new QLabel(caption, w));
        // Stretch 1 lets the fields share the spare width equally while the captions keep their
        // natural size.
        row->addWidget(field, 1);
    }
    return w;
}

QSpinBox *wholeField(const char *name, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    // The range has to come before the value. A new QSpinBox spans 0 to 99, so setting 100, as for
    // xtlvmax, would be clamped to 99 if the two lines were swapped.
    box->setRange(0, INT_MAX);
    box->setValue(value);
    return box;
}

} // namespace

// The order of the steps matters: setupUi() creates the layouts the fields go into, and the
// whole-number fields must exist before placeParameterFields() hands them to the pages.
AxesEdit::AxesEdit(Value axesprefs_)
    : QWidget(nullptr), axesprefs(std::move(axesprefs_)),
      ui(std::make_unique<Ui::AxesstylerForm>()), m_frame(this, 'x'), m_x(this, 'x'), m_y(this, 'y')
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    ui->tabWidget->setTabPosition(QTabWidget::West);
    ui->gridls->addItems(lineStyleCaptions());
    // A spine position may be negative or large on every side, as on the left one.
    for (QDoubleSpinBox *box :
         {ui->leftpossite, ui->rightpossite, ui->bottompossite, ui->toppossite})
        box->setRange(-1e29, 1e29);

    QFormLayout *frame = ui->formLayout_3;
    titlefont = place(m_frame, "titlefont", new Fontlayout, frame, 1);
    titlecolor = place(m_frame, "titlecolor", new ColorLayout, frame, 2);
    axfc = place(m_frame, "axfc", new ColorLayout, frame, 3);
    splinecolor = place(m_frame, "%splinecolor", new ColorLayout, frame, 8);
    lgfont = place(m_frame, "lgfont", new Fontlayout, frame, 14);
    lgcolor = place(m_frame, "lgcolor", new ColorLayout, frame, 15);
    gridcolor = place(m_frame, "%gridcolor", new ColorLayout, frame, 20);
    const AxisMade x = placeAxisFields(m_x, ui->formLayout_5, 2, ui->gridLayout_8, 19);
    // Copies the pointers out of AxisMade into the public members, so a member such as xlfont and
    // the page's entry are the same widget.
    std::tie(xlfont, xlcolor, xtcolor, xtlfont, xtlcolor) =
        std::tie(x.lfont, x.lcolor, x.tcolor, x.tlfont, x.tlcolor);
    const AxisMade y = placeAxisFields(m_y, ui->formLayout_4, 2, ui->gridLayout_7, 19);
    std::tie(ylfont, ylcolor, ytcolor, ytlfont, ytlcolor) =
        std::tie(y.lfont, y.lcolor, y.tcolor, y.tlfont, y.tlcolor);
    allfont = new Fontlayout;
    allfont->setFixedHeight(25);
    ui->gridLayout->addWidget(allfont, 1, 0, 1, 1);

    // These starting values can outlive a load: a log locator stored without its parameters leaves
    // the count at 5 and the base at 10 if nothing has changed them before.
    xlocatorNum = wholeField("xlocatorNum", 5);
    xlocatorBase = wholeField("xlocatorBase", 10);
    xtlvmax = wholeField("xtlvmax", 100);
    ylocatorNum = wholeField("ylocatorNum", 5);
    ylocatorBase = wholeField("ylocatorBase", 10);
    ytlvmax = wholeField("ytlvmax", 100);
    placeParameterFields(m_x);
    placeParameterFields(m_y);

    connectChoices();
    // Looks the value up when the codec calls it, not now, so it follows whatever `axesprefs`
    // holds at that time. Construction therefore succeeds even with a value that is no dictionary.
    // The key must stay spelled exactly as the dictionary has it.
    m_codec.storedLegendPlace = [this] {
        return panelfields::need(asDict(axesprefs, kWhere), "lengedloc", kWhere);
    };
}

// Defined here because the unique_ptr needs the complete form type to delete it, and the header
// only declares that type.
AxesEdit::~AxesEdit() = default;

// The choices of the tick kinds, their handlers and the buttons.
void AxesEdit::connectChoices()
{
    // The combos are filled before any handler is linked. Adding items to an empty combo moves its
    // index from -1 to 0, which would otherwise run the tick handlers during construction.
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
    // The six combos that hold a tick kind. Loading reports to m_unlisted whether each stored kind
    // was found in its list, and readsetting() passes m_unlisted on when it reads the kinds back.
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

// This panel never turns the pages of the form's parameter stacks; the fields it edits take
// the stacks' rows instead, so that all of them stay in sight.
void AxesEdit::placeParameterFields(Page &a)
{
    const bool isX = a.letter() == 'x';
    QTabWidget *locStack = isX ? ui->tabWidget_2 : ui->tabWidget_3;
    QTabWidget *fmtStack = isX ? ui->tabWidget_4 : ui->tabWidget_5;
    QFormLayout *form = isX ? ui->formLayout_5 : ui->formLayout_4;
    // The page must know these fields before the strips are built, because strip() gets them
    // through a.widget().
    a.place("%@locatorNum", isX ? xlocatorNum : ylocatorNum);
    a.place("%@locatorBase", isX ? xlocatorBase : ylocatorBase);
    a.place("%@tlvmax", isX ? xtlvmax : ytlvmax);
    QWidget *page = locStack->parentWidget();
    QWidget *locs = strip(
        page, {{tr("Num"), a.widget("%@locatorNum")}, {tr("Base"), a.widget("%@locatorBase")}});
    locs->setObjectName(QString::fromStdString(a.key("@locatorParameters")));
    // replaceWidget() hands back the layout item of the stack, which the caller owns, hence the
    // delete. The stack itself remains a child of the page without a layout place, so it is hidden
    // to keep it from being drawn over the other fields.
    delete form->replaceWidget(locStack, locs);
    locStack->hide();
    // Building the strip gives these fields a new parent before the stack is hidden; a field still
    // inside the stack would disappear with it.
    QWidget *fmts = strip(page, {{tr("fmt"), a.widget("%@tlfmt")},
                                 {tr("Unit"), a.widget("%@tlunit")},
                                 {tr("vmax"), a.widget("%@tlvmax")}});
    fmts->setObjectName(QString::fromStdString(a.key("@formatterParameters")));
    delete form->replaceWidget(fmtStack, fmts);
    fmtStack->hide();
}

void AxesEdit::reverseXlim()
{
    // Both texts are taken before either field changes, so 0 and 10 become 10 and 0 and not the
    // same text twice. The swap is purely textual, so an empty field moves across too, and
    // `axesprefs` is not touched.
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
    return {lineStyleCodes(), lineStyleCaptions()};
}

// ---- tick handlers ----

void AxesEdit::updatextmajor()
{
    panelticks::updateMajor(m_x, true, formatter, logformatter);
}
void AxesEdit::updatextminor()
{
    panelticks::updateMinor(m_x);
}
void AxesEdit::updatexfmt()
{
    panelticks::updateFormatter(m_x);
}
void AxesEdit::updateytmajor()
{
    panelticks::updateMajor(m_y, true, formatter, logformatter);
}
void AxesEdit::updateytminor()
{
    panelticks::updateMinor(m_y);
}
void AxesEdit::updateyfmt()
{
    panelticks::updateFormatter(m_y);
}

// ---- writing ----

void AxesEdit::writesetting()
{
    // `p` refers to the dictionary inside `axesprefs`, so that member must not be replaced while
    // the load runs.
    const ValueDict &p = asDict(axesprefs, kWhere);
    load(kTitleFields, 0, 3, m_frame, p, m_codec, scope());
    loadSpines(m_frame, p, m_codec, scope(), true, "left", false, m_spines);
    load(kLegendFields, 0, 0, m_frame, p, m_codec, scope());
    load(kGridFields, 0, 0, m_frame, p, m_codec, scope());
    writeAxis(p, m_x);
    writeAxis(p, m_y);
}

void AxesEdit::writeAxis(const ValueDict &p, const Page &a)
{
    // The table is loaded in three calls so that the label place, the locators and the formatter
    // fall between them. The order shows on failure: an absent formatter key leaves the locators
    // already showing the new values. Locators come before the formatter because the major
    // locator's handler is given the formatter lists and could disturb a formatter chosen earlier.
    load(kAxisFields, 0, 0, a, p, m_codec, scope());
    loadLabelPlace(a, p, m_codec, scope());
    load(kAxisFields, 2, 2, a, p, m_codec, scope());
    writeLocators(p, a);
    writeFormatter(p, a);
    load(kAxisFields, 3, 5, a, p, m_codec, scope());
}

// The y page leaves its combos' enabled state as it was where the x page sets it.
void AxesEdit::writeLocators(const ValueDict &p, const Page &a)
{
    const bool isX = a.letter() == 'x';
    auto *majorBox = a.get<QComboBox>("%@majorlocator");
    auto *minorBox = a.get<QComboBox>("%@minorlocator");
    // Passes on the result of the selection, so that a kind the combo doesn't offer is noted and
    // not silently lost.
    auto select = [&](QComboBox *c, const QString &kind) {
        m_unlisted.selected(c, kind, selectText(c, kind));
    };
    auto kindAt = [&](const char *pattern) {
        return QString::fromStdString(text(need(p, a.key(pattern), kWhere), a.key(pattern)));
    };
    const std::string lct = a.key("@lctvalue");
    // Deferred on purpose: the parameter dictionary is demanded only when loadParams() asks for
    // it, so an AutoLocator loads even if that key is absent.
    auto lctDict = [&]() -> const ValueDict & { return needDict(p, lct, kWhere); };

    const QString major = kindAt("@locator");
    select(majorBox, major);
    if (isX)
        majorBox->setEnabled(true);
    // These kinds can't be edited here, so the combo and both fields are switched off. They match
    // no branch of the chain below, and their parameters are not read.
    if (isOneOf(major, {"StrCategoryLocator", "FixedLocator"})) {
        majorBox->setEnabled(false);
        enable(a, {{"%@locatorNum", false}, {"%@locatorBase", false}});
    }
    if (isOneOf(major, {"AutoLocator", "NullLocator"})) {
        enable(a, {{"%@locatorNum", false}, {"%@locatorBase", false}});
    } else if (isOneOf(major, {"MaxNLocator", "LinearLocator"})) {
        // Only the count is editable for these two kinds. The base is disabled after the load, so
        // if loadParams() throws, it keeps its previous state.
        enable(a, {{"%@locatorNum", true}});
        loadParams(panelticks::locators(), major, a, lctDict, m_codec, {lct, lct + "."});
        enable(a, {{"%@locatorBase", false}});
    } else if (isOneOf(major, {"LogLocator", "SymmetricalLogLocator"})) {
        // Makes the minor combo follow the logarithmic major, but only for the moment:
        // writeMinor() at the end selects the stored minor kind, and on the x page it enables the
        // combo again.
        selectText(minorBox, major);
        minorBox->setEnabled(false);
        enable(a, {{"%@locatorNum", true}});
        if (!isX)
            enable(a, {{"%@locatorBase", true}});
        // A log locator's parameters are optional: what is missing keeps the field's value.
        try {
            if (isX)
                enable(a, {{"%@locatorBase", true}});
            // lctDict runs inside this call, so a wholly absent dictionary ends in the catch just
            // like a single missing parameter. Both fields are enabled by then and stay editable.
            loadParams(panelticks::locators(), major, a, lctDict, m_codec, {lct, lct + "."});
        } catch (const std::exception &) {
        }
    }
    writeMinor(p, a);
}

void AxesEdit::writeMinor(const ValueDict &p, const Page &a)
{
    const bool isX = a.letter() == 'x';
    auto *minorBox = a.get<QComboBox>("%@minorlocator");
    const std::string mlct = a.key("@mlctvalue");
    const QString minor =
        QString::fromStdString(text(need(p, a.key("@mlocator"), kWhere), a.key("@mlocator")));
    m_unlisted.selected(minorBox, minor, selectText(minorBox, minor));
    if (isX)
        minorBox->setEnabled(true);
    if (isOneOf(minor, {"StrCategoryLocator", "FixedLocator"})) {
        minorBox->setEnabled(false);
        enable(a, {{"%@mlNum", false}, {"%@mlBase", false}});
    }
    // As a minor locator, a logarithmic kind has no editable fields, unlike as a major one. Only
    // MaxNLocator and LinearLocator below require the parameter dictionary.
    if (isOneOf(minor, {"AutoLocator", "NullLocator", "LogLocator", "SymmetricalLogLocator"})) {
        enable(a, {{"%@mlNum", false}, {"%@mlBase", false}});
    } else if (isOneOf(minor, {"MaxNLocator", "LinearLocator"})) {
        enable(a, {{"%@mlNum", true}});
        loadParams(panelticks::minors(), minor, a,
                   [&]() -> const ValueDict & { return needDict(p, mlct, kWhere); }, m_codec,
                   {mlct, mlct + "."});
        enable(a, {{"%@mlBase", false}});
    }
}

// On the y page a category or function formatter leaves the format field as it was.
void AxesEdit::writeFormatter(const ValueDict &p, const Page &a)
{
    const bool isX = a.letter() == 'x';
    auto *box = a.get<QComboBox>("%@tformatter");
    const std::string fv = a.key("@fmtvalue");
    const QString fmt = QString::fromStdString(text(need(p, a.key("@fmt"), kWhere), a.key("@fmt")));
    m_unlisted.selected(box, fmt, selectText(box, fmt));
    if (isX)
        box->setEnabled(true);
    if (isOneOf(fmt, {"StrCategoryFormatter", "FuncFormatter"})) {
        box->setEnabled(false);
        if (isX)
            enable(a, {{"%@tlfmt", false}});
        enable(a, {{"%@tlunit", false}, {"%@tlvmax", false}});
    }
    // Only the listed kinds but FuncFormatter load their fields; the rest leave them alone.
    if (formatter.contains(fmt) && fmt != QLatin1String("FuncFormatter")) {
        // The dictionary of format values is requested only from here, so a kind that fails the
        // test above loads without that key.
        panelticks::showFormatterFields(a, fmt);
        loadParams(panelticks::formatters(), fmt, a,
                   [&]() -> const ValueDict & { return needDict(p, fv, kWhere); }, m_codec,
                   {fv, fv + "."});
    }
}

// ---- reading ----

ValueDict AxesEdit::readsetting() const
{
    // Every field is read before anything is stored, so a failure leaves no partial result.
    ValueDict xKinds, yKinds;
    // The kinds are kept aside for now; readAxis() stores them when the field table reaches their
    // step.
    panelticks::readKinds(m_x, true, m_unlisted, m_codec, xKinds);
    panelticks::readKinds(m_y, true, m_unlisted, m_codec, yKinds);

    ValueDict out;
    read(kTitleFields, m_frame, m_codec, scope(), out);
    // Takes the memo that loadSpines() filled in writesetting(), so the two calls must keep
    // sharing m_spines.
    readSpines(m_frame, m_codec, scope(), true, m_spines, out);
    read(kLegendFields, m_frame, m_codec, scope(), out);
    read(kGridFields, m_frame, m_codec, scope(), out);
    readAxis(m_x, xKinds, out);
    readAxis(m_y, yKinds, out);
    return out;
}

void AxesEdit::readAxis(const Page &a, const ValueDict &kinds, ValueDict &out) const
{
    // read() calls back with the name of each special step in the table. The two names must match
    // the table's text exactly, since an unknown step is passed over without an error and its keys
    // would be absent from `out`.
    read(kAxisFields, a, m_codec, scope(), out, [&](std::string_view step) {
        if (step == "kinds")
            for (const auto &[k, v] : kinds)
                out.set(k, v);
        else if (step == "minor ticks")
            panelticks::readMinorTicks(a, out);
    });
}

void AxesEdit::applytoall()
{
    // Read once, so the dictionary that is checked is the one that is emitted. Both axes are
    // checked before the signal, so a refused y format also holds back the x settings.
    const ValueDict settings = readsetting();
    // A format text reaches the plot only if the format interpreter reads it.
    for (char letter : {'x', 'y'})
        panelticks::checkFormat(settings, letter, key(letter, "@tlfmt"));
    emit applyall(settings);
}

} // namespace orvane::visualization::axesprefs
