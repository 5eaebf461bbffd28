/*
 * Edits the settings of a main axes with one marginal axes on top and one at the right, held as a
 * list of three dictionaries in that order. writesetting() checks the list and loads it into the
 * form, readsetting() collects the widgets into a new list, and applytoall() checks the format
 * texts and emits that list. Each page (m_frame, m_x, m_y, m_mx, m_my) fills name patterns for its
 * part of the form, so the same field tables and helpers serve the main and the marginal axes. The
 * spine memos and m_unlisted pass from loading to reading.
 */
#include "apps/visualization/figureeditwidget/artistsetter/axesmarginalprefs.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_axmarginstyler.h"

#include <climits>
#include <stdexcept>

namespace orvane::visualization::axesmarginalprefs {

using namespace axisfields;
using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "marginal axes settings";

std::string named(const char *axes)
{
    return std::string(kWhere) + ", " + axes;
}

} // namespace

// Builds the form but loads no setting into it; that is left to writesetting(). The top axes' page
// has the letter y and the right axes' page the letter x, since each margin edits only that one
// axis.
AxesmarginalEdit::AxesmarginalEdit(Value axesprefs_)
    : QWidget(nullptr), axesprefs(std::move(axesprefs_)),
      ui(std::make_unique<Ui::AxesMarginalEditerForm>()), m_frame(this, 'x'), m_x(this, 'x'),
      m_y(this, 'y'), m_mx(this, 'y', "mx"), m_my(this, 'x', "my")
{
    // Creates the widgets that the steps below reach through ui, so it has to come first.
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    ui->tabWidget->setTabPosition(QTabWidget::West);
    for (QComboBox *c : {ui->gridls, ui->mxgridls, ui->mygridls})
        c->addItems(lineStyleCaptions());
    // Limits are shown and read as the doubles they are: the form's four decimals would turn
    // a limit of 1e-05 (a current in amperes) into 0.
    for (auto [box, form] : {std::pair{&ui->xlimmin, ui->formLayout_5},
                             {&ui->xlimmax, ui->formLayout_5},
                             {&ui->ylimmin, ui->formLayout_4},
                             {&ui->ylimmax, ui->formLayout_4},
                             {&ui->mxylimmin, ui->formLayout_9},
                             {&ui->mxylimmax, ui->formLayout_9},
                             {&ui->myxlimmin, ui->formLayout_10},
                             {&ui->myxlimmax, ui->formLayout_10}})
        makeExact(*box, form);
    // A spine position may be negative or large on every side.
    for (QDoubleSpinBox *box :
         {ui->mxleftpossite, ui->mxrightpossite, ui->mxbottompossite, ui->mxtoppossite,
          ui->myleftpossite, ui->myrightpossite, ui->mybottompossite, ui->mytoppossite})
        box->setRange(-1e29, 1e29);
    // A percent formatter's 100 % may stand for any count, not only up to the form's 100.
    for (QSpinBox *box : {ui->xtlvmax, ui->ytlvmax, ui->mxytlvmax, ui->myxtlvmax})
        box->setMaximum(INT_MAX);
    placeFields();

    connectChoices();
    // Looks in axesprefs when the codec calls it, not when it is set here, so it returns the
    // location of the setting held at that moment. Entry 0 is the main axes. "lengedloc" is the
    // key as the settings spell it.
    m_codec.storedLegendPlace = [this] {
        if (!axesprefs.isSequence() || axesprefs.items().empty())
            throw std::invalid_argument(std::string(kWhere) +
                                        ": no stored legend location for \"customed\"");
        const std::string where = named("main axes");
        return need(asDict(axesprefs.items()[0], where), "lengedloc", where);
    };
}

// Defined where the ui_ header makes the form's type complete, which the unique_ptr needs to
// delete it.
AxesmarginalEdit::~AxesmarginalEdit() = default;

// The choices of the tick kinds, their handlers and the buttons.
void AxesmarginalEdit::connectChoices()
{
    const QString what = tr("Marginal axes settings");
    // The inner lambda copies `handler`, because the connection outlives this call of link(); a
    // reference to the parameter would dangle.
    auto link = [&](QComboBox *combo, void (AxesmarginalEdit::*handler)()) {
        gui::connectGuarded(combo, &QComboBox::currentIndexChanged, this, what,
                            [this, handler] { (this->*handler)(); });
    };
    // The items go in before the handlers are linked: the first item added to an empty combo box
    // changes its current index, which would otherwise run a handler while the form is still being
    // built.
    ui->xmajorlocator->addItems(locator);
    ui->xminorlocator->addItems(locator);
    // The y axis is offered only the first six locator kinds, while x gets the full list. The
    // marginal axes get the same six further down.
    ui->ymajorlocator->addItems(locator.mid(0, 6));
    ui->yminorlocator->addItems(locator.mid(0, 6));
    ui->xtformatter->addItems(formatter + logformatter);
    ui->ytformatter->addItems(formatter + logformatter);
    link(ui->xmajorlocator, &AxesmarginalEdit::updatextmajor);
    link(ui->xminorlocator, &AxesmarginalEdit::updatextminor);
    link(ui->xtformatter, &AxesmarginalEdit::updatexfmt);
    link(ui->ymajorlocator, &AxesmarginalEdit::updateytmajor);
    link(ui->yminorlocator, &AxesmarginalEdit::updateytminor);
    link(ui->ytformatter, &AxesmarginalEdit::updateyfmt);
    for (QComboBox *c : {ui->mxymajorlocator, ui->myxmajorlocator})
        c->addItems(locator.mid(0, 6));
    for (QComboBox *c : {ui->mxytformatter, ui->myxtformatter})
        c->addItems(formatter + logformatter);
    link(ui->mxymajorlocator, &AxesmarginalEdit::updateaxhistXtmajor);
    link(ui->mxytformatter, &AxesmarginalEdit::updateaxhistXfmt);
    link(ui->myxmajorlocator, &AxesmarginalEdit::updateaxhistYmajor);
    link(ui->myxtformatter, &AxesmarginalEdit::updateaxhistYfmt);
    // Every combo box that shows a locator or formatter kind is listed here. writeLocators() and
    // writeFormatter() report their selections to the same object, so a kind box added to the form
    // belongs in this list too.
    for (QComboBox *c : {ui->xmajorlocator, ui->xminorlocator, ui->xtformatter, ui->ymajorlocator,
                         ui->yminorlocator, ui->ytformatter, ui->mxymajorlocator, ui->mxytformatter,
                         ui->myxmajorlocator, ui->myxtformatter})
        m_unlisted.watch(c, this);
}

// The font and colour fields, in the order the pages are built.
void AxesmarginalEdit::placeFields()
{
    // In the names, % stands for the page's prefix: "%gridcolor" is gridcolor on m_frame, which
    // has none, and mxgridcolor on m_mx.
    QFormLayout *frame = ui->formLayout_3;
    titlefont = place(m_frame, "titlefont", new Fontlayout, frame, 1);
    titlecolor = place(m_frame, "titlecolor", new ColorLayout, frame, 2);
    axfc = place(m_frame, "axfc", new ColorLayout, frame, 3);
    splinecolor = place(m_frame, "%splinecolor", new ColorLayout, ui->gridLayout_2, 1, 1);
    lgfont = place(m_frame, "lgfont", new Fontlayout, frame, 13);
    lgcolor = place(m_frame, "lgcolor", new ColorLayout, frame, 14);
    gridcolor = place(m_frame, "%gridcolor", new ColorLayout, frame, 19);
    const AxisMade x = placeAxisFields(m_x, ui->formLayout_5, 2, ui->gridLayout_8, 19);
    // The pointers are paired by position, so both lists must keep the same order; two swapped
    // entries of one type would still compile.
    std::tie(xlfont, xlcolor, xtcolor, xtlfont, xtlcolor) =
        std::tie(x.lfont, x.lcolor, x.tcolor, x.tlfont, x.tlcolor);
    const AxisMade y = placeAxisFields(m_y, ui->formLayout_4, 2, ui->gridLayout_7, 19);
    std::tie(ylfont, ylcolor, ytcolor, ytlfont, ytlcolor) =
        std::tie(y.lfont, y.lcolor, y.tcolor, y.tlfont, y.tlcolor);

    mxfccolor = place(m_mx, "axfc", new ColorLayout, ui->formLayout_9, 0);
    mxsplinecolor = place(m_mx, "%splinecolor", new ColorLayout, ui->gridLayout_57, 0, 3);
    mxgridcolor = place(m_mx, "%gridcolor", new ColorLayout, ui->gridLayout, 0, 3);
    const AxisMade mx = placeAxisFields(m_mx, ui->formLayout_9, 7, ui->gridLayout_32, 22);
    std::tie(mxylfont, mxylcolor, mxytcolor, mxytlfont, mxytlcolor) =
        std::tie(mx.lfont, mx.lcolor, mx.tcolor, mx.tlfont, mx.tlcolor);
    myfccolor = place(m_my, "axfc", new ColorLayout, ui->formLayout_10, 0);
    mysplinecolor = place(m_my, "%splinecolor", new ColorLayout, ui->gridLayout_43, 0, 3);
    mygridcolor = place(m_my, "%gridcolor", new ColorLayout, ui->gridLayout_16, 0, 3);
    const AxisMade my = placeAxisFields(m_my, ui->formLayout_10, 9, ui->gridLayout_37, 24);
    std::tie(myxlfont, myxlcolor, myxtcolor, myxtlfont, myxtlcolor) =
        std::tie(my.lfont, my.lcolor, my.tcolor, my.tlfont, my.tlcolor);
}

std::pair<QStringList, QStringList> AxesmarginalEdit::linestyle()
{
    return {lineStyleCodes(), lineStyleCaptions()};
}

// ---- handlers ----

void AxesmarginalEdit::updatextmajor()
{
    panelticks::updateMajor(m_x, true, formatter, logformatter);
}
void AxesmarginalEdit::updatextminor()
{
    panelticks::updateMinor(m_x);
}
void AxesmarginalEdit::updatexfmt()
{
    panelticks::updateFormatter(m_x);
}
void AxesmarginalEdit::updateytmajor()
{
    panelticks::updateMajor(m_y, true, formatter, logformatter);
}
void AxesmarginalEdit::updateytminor()
{
    panelticks::updateMinor(m_y);
}
void AxesmarginalEdit::updateyfmt()
{
    panelticks::updateFormatter(m_y);
}
void AxesmarginalEdit::updateaxhistXtmajor()
{
    // False for the two marginal pages and true for m_x and m_y, the same split as withMinor in
    // writeLocators(): the margins have no minor locator box.
    panelticks::updateMajor(m_mx, false, formatter, logformatter);
}
void AxesmarginalEdit::updateaxhistXfmt()
{
    panelticks::updateFormatter(m_mx);
}
void AxesmarginalEdit::updateaxhistYmajor()
{
    panelticks::updateMajor(m_my, false, formatter, logformatter);
}
void AxesmarginalEdit::updateaxhistYfmt()
{
    panelticks::updateFormatter(m_my);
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
    // asDict() is called for its check alone and the result is dropped. A wrong third entry is
    // thus reported under its own name before the first one is loaded.
    for (size_t i = 0; i < 3; ++i)
        asDict(parts[i], named(names[i]));
    // Positions 0, 1 and 2 are the main, top and right axes, the order in which readsetting()
    // builds its list.
    writeaxsetting(parts[0]);
    writeaxhistXsetting(parts[1]);
    writeaxhistYsetting(parts[2]);
}

void AxesmarginalEdit::writeaxsetting(const Value &axesprefs_)
{
    const std::string where = named("main axes");
    const ValueDict &p = asDict(axesprefs_, where);
    const Scope scope{where, {}};
    // Takes the single table entry at index 3. readaxsetting() uses the same slice, so the field
    // loaded here is the one read back; change both together.
    load(std::span(kTitleFields).subspan(3, 1), 3, 3, m_frame, p, m_codec, scope);
    // The memo filled for these spines is handed to readSpines() later, so each axes needs its
    // own.
    loadSpines(m_frame, p, m_codec, scope, false, "bottom", false, m_mainSpines);
    load(kLegendFields, 0, 0, m_frame, p, m_codec, scope);
    load(kGridFields, 0, 0, m_frame, p, m_codec, scope);
    writeAxis(p, m_x, where);
    writeAxis(p, m_y, where);
}

// Loads one axis of the main axes. The axis table is loaded in three calls, with the label place
// and the tick kinds between them; writeMargin() keeps the same sequence.
void AxesmarginalEdit::writeAxis(const ValueDict &p, const Page &a, const std::string &where)
{
    const bool isX = a.letter() == 'x';
    load(kAxisFields, 0, 0, a, p, m_codec, {where, {}});
    loadLabelPlace(a, p, m_codec, {where, {}});
    load(kAxisFields, 2, 2, a, p, m_codec, {where, {}});
    // isX is passed as `enables`, so of the two main pages only x switches its kind boxes on
    // again.
    writeLocators(p, a, true, isX, where);
    writeFormatter(p, a, isX, where);
    load(kAxisFields, 3, 5, a, p, m_codec, {where, {}});
}

// `enables`: the page enables its choices before it looks at the kinds.
void AxesmarginalEdit::writeLocators(const ValueDict &p, const Page &a, bool withMinor,
                                     bool enables, const std::string &where)
{
    auto kindAt = [&](const char *pattern) {
        return QString::fromStdString(text(need(p, a.key(pattern), where), a.key(pattern)));
    };
    // Selects the kind and tells m_unlisted what selectText() returned; readAxes() hands that same
    // object to readKinds() when the form is read.
    auto select = [&](QComboBox *c, const QString &kind) {
        m_unlisted.selected(c, kind, selectText(c, kind));
    };
    auto params = [&](std::span<const Param> table, const QString &kind, const char *pattern) {
        const std::string k = a.key(pattern);
        // The parameter dictionary is looked up only if loadParams() calls this function. The
        // explicit return type keeps it a reference; without it the lambda would return a copy.
        loadParams(table, kind, a, [&]() -> const ValueDict & { return needDict(p, k, where); },
                   m_codec, {k, k + "."});
    };
    auto *majorBox = a.get<QComboBox>("%@majorlocator");
    const QString major = kindAt("@locator");
    select(majorBox, major);
    // Switching on comes before the category test, so a box that an earlier setting switched off
    // opens again, and StrCategoryLocator then closes it.
    if (enables)
        majorBox->setEnabled(true);
    if (major == QLatin1String("StrCategoryLocator"))
        majorBox->setEnabled(false);
    // Three groups of kinds: no parameter, a number, or a number and a base. For MaxNLocator on
    // m_x the number field is switched on and filled from the dictionary under "xlctvalue", and
    // the base field is switched off. A kind in none of the groups leaves both fields as they are.
    if (isOneOf(major, {"AutoLocator", "NullLocator", "StrCategoryLocator"})) {
        enable(a, {{"%@locatorNum", false}, {"%@locatorBase", false}});
    } else if (isOneOf(major, {"MaxNLocator", "LinearLocator"})) {
        enable(a, {{"%@locatorNum", true}});
        params(panelticks::locators(), major, "@lctvalue");
        enable(a, {{"%@locatorBase", false}});
    } else if (isOneOf(major, {"LogLocator", "SymmetricalLogLocator"})) {
        if (withMinor) {
            selectText(a.get<QComboBox>("%@minorlocator"), major);
            a.widget("%@minorlocator")->setEnabled(false);
        }
        enable(a, {{"%@locatorNum", true}, {"%@locatorBase", true}});
        params(panelticks::locators(), major, "@lctvalue");
    }
    // The marginal axes end here, so their dictionaries need no minor locator key.
    if (!withMinor)
        return;

    auto *minorBox = a.get<QComboBox>("%@minorlocator");
    const QString minor = kindAt("@mlocator");
    select(minorBox, minor);
    if (enables)
        minorBox->setEnabled(true);
    if (minor == QLatin1String("StrCategoryLocator"))
        minorBox->setEnabled(false);
    // Unlike the major locator, a logarithmic minor one takes no parameters here: LogLocator
    // enables both fields above but disables both in this branch.
    if (isOneOf(minor, {"StrCategoryLocator", "AutoLocator", "NullLocator", "LogLocator",
                        "SymmetricalLogLocator"})) {
        enable(a, {{"%@mlNum", false}, {"%@mlBase", false}});
    } else if (isOneOf(minor, {"MaxNLocator", "LinearLocator"})) {
        enable(a, {{"%@mlNum", true}});
        params(panelticks::minors(), minor, "@mlctvalue");
        enable(a, {{"%@mlBase", false}});
    }
}

void AxesmarginalEdit::writeFormatter(const ValueDict &p, const Page &a, bool enables,
                                      const std::string &where)
{
    auto *box = a.get<QComboBox>("%@tformatter");
    // fv is the key of the formatter's parameter dictionary, "xfmtvalue" for the letter x. It is
    // looked up only for a kind in the formatter list, so a log formatter does not need it.
    const std::string fmtKey = a.key("@fmt"), fv = a.key("@fmtvalue");
    const QString fmt = QString::fromStdString(text(need(p, fmtKey, where), fmtKey));
    m_unlisted.selected(box, fmt, selectText(box, fmt));
    if (enables)
        box->setEnabled(true);
    if (fmt == QLatin1String("StrCategoryFormatter"))
        box->setEnabled(false);
    // Only the listed kinds load their fields; a log formatter leaves them as they are.
    if (formatter.contains(fmt)) {
        panelticks::showFormatterFields(a, fmt);
        loadParams(panelticks::formatters(), fmt, a,
                   [&]() -> const ValueDict & { return needDict(p, fv, where); }, m_codec,
                   {fv, fv + "."});
    }
}

void AxesmarginalEdit::writeaxhistXsetting(const Value &axesprefs_)
{
    const std::string where = named("top marginal axes");
    // The top axes passes false for `enables` and the right axes true, which matches the main
    // axes, where the x page alone passes true.
    writeMargin(asDict(axesprefs_, where), m_mx, false, where, m_mxSpines);
}

void AxesmarginalEdit::writeaxhistYsetting(const Value &axesprefs_)
{
    const std::string where = named("right marginal axes");
    writeMargin(asDict(axesprefs_, where), m_my, true, where, m_mySpines);
}

// Loads a marginal axes from its one page, which serves as frame and axis at once. Legend and
// minor locator are left out, and the spines are loaded with other arguments than those of the
// main axes, which readSpines() has to match in readMargin().
void AxesmarginalEdit::writeMargin(const ValueDict &p, const Page &m, bool enables,
                                   const std::string &where, SpineMemo &memo)
{
    const Scope scope{where, {}};
    load(std::span(kTitleFields).subspan(3, 1), 3, 3, m, p, m_codec, scope);
    loadSpines(m, p, m_codec, scope, true, "left", false, memo);
    load(kGridFields, 0, 0, m, p, m_codec, scope);
    load(kAxisFields, 0, 0, m, p, m_codec, scope);
    loadLabelPlace(m, p, m_codec, scope);
    load(kAxisFields, 2, 2, m, p, m_codec, scope);
    writeLocators(p, m, false, enables, where);
    writeFormatter(p, m, enables, where);
    load(kAxisFields, 3, 5, m, p, m_codec, scope);
}

// ---- reading ----

Value AxesmarginalEdit::readsetting() const
{
    // Builds a new list from the widgets and leaves axesprefs alone. If one of the three readers
    // throws, no list comes back.
    return Value::list({Value(readaxsetting()), Value(readaxXsetting()), Value(readaxYsetting())});
}

ValueDict AxesmarginalEdit::readaxsetting() const
{
    const Scope scope{named("main axes"), {}};
    ValueDict out;
    read(std::span(kTitleFields).subspan(3, 1), m_frame, m_codec, scope, out);
    readSpines(m_frame, m_codec, scope, false, m_mainSpines, out);
    read(kLegendFields, m_frame, m_codec, scope, out);
    read(kGridFields, m_frame, m_codec, scope, out);
    // The axis keys follow the title, spine, legend and grid keys, x before y.
    for (const auto &[k, v] : readAxes(m_x, true))
        out.set(k, v);
    for (const auto &[k, v] : readAxes(m_y, true))
        out.set(k, v);
    return out;
}

// One axis page's keys; the tick kinds are read first, so a failure leaves no partial result.
ValueDict AxesmarginalEdit::readAxes(const Page &a, bool withMinor) const
{
    ValueDict kinds, out;
    panelticks::readKinds(a, withMinor, m_unlisted, m_codec, kinds);
    // read() calls back with the name of a step, and the keys that come from elsewhere go in at
    // that point, so they take their place among the table's keys. withMinor governs only the
    // kinds read above; the minor tick step does not look at it.
    read(kAxisFields, a, m_codec, {}, out, [&](std::string_view step) {
        if (step == "kinds")
            for (const auto &[k, v] : kinds)
                out.set(k, v);
        else if (step == "minor ticks")
            panelticks::readMinorTicks(a, out);
    });
    return out;
}

ValueDict AxesmarginalEdit::readaxXsetting() const
{
    return readMargin(m_mx, m_mxSpines);
}

ValueDict AxesmarginalEdit::readaxYsetting() const
{
    return readMargin(m_my, m_mySpines);
}

ValueDict AxesmarginalEdit::readMargin(const Page &m, const SpineMemo &memo) const
{
    // Read before anything else, so a tick kind that cannot be read ends the call at once, but
    // added last, after the title, spine and grid keys.
    const ValueDict axis = readAxes(m, false);
    ValueDict out;
    read(std::span(kTitleFields).subspan(3, 1), m, m_codec, {}, out);
    readSpines(m, m_codec, {}, true, memo, out);
    read(kGridFields, m, m_codec, {}, out);
    for (const auto &[k, v] : axis)
        out.set(k, v);
    return out;
}

void AxesmarginalEdit::applytoall()
{
    // One snapshot is both checked and emitted, so what the receivers get is exactly what passed.
    const Value settings = readsetting();
    // A format text reaches the plot only if the format interpreter reads it.
    const std::tuple<size_t, char, const char *> fields[] = {
        {0, 'x', "xtlfmt"}, {0, 'y', "ytlfmt"}, {1, 'y', "mxytlfmt"}, {2, 'x', "myxtlfmt"}};
    // Each row gives the list position, the axis letter and the field name: {2, 'x', "myxtlfmt"}
    // checks the x format in the dictionary of the right axes. checkFormat() can stop the loop
    // only by throwing, and since all four run before the signal, a refused format leaves nothing
    // applied.
    for (const auto &[part, letter, field] : fields)
        panelticks::checkFormat(settings.items()[part].dict(), letter, field);
    emit applyall(settings);
}

} // namespace orvane::visualization::axesmarginalprefs
