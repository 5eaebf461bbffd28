/*
 * Fills one tab per bar group from a nested settings dictionary and turns the tabs back into a
 * dictionary of the same shape. The panel compares the group names in its settings with the tabs
 * it has, rebuilds the tabs when they differ, and passes each group's dictionary to its tab;
 * reading collects the tabs under the same names. Within a tab, loading notes the original value
 * of a combo or spin box beside what the widget then showed. Reading hands that original back
 * while the widget still shows the same, so a tab must be loaded before it is read.
 */
#include "apps/visualization/figureeditwidget/artistsetter/barpatchstyler.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_barstyler.h"

#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

// The row numbers passed in are tied to the form's layout: QFormLayout refuses a cell that is
// already taken, so a row moved in the form must be moved in the constructor as well.
ColorLayout *colorRow(QWidget *panel, QFormLayout *form, int row)
{
    auto *field = new ColorLayout(panel);
    form->setWidget(row, QFormLayout::FieldRole, field);
    return field;
}

// The line-style names the plotting library reports, as the codes the list shows.
Value lineCode(const Value &style)
{
    // "dashed" becomes "--", for example. Other text, a code such as "--" itself, and values that
    // are no text pass through unchanged.
    if (style.isText()) {
        const std::string &s = style.text();
        if (s == "solid")
            return Value("-");
        if (s == "dashed")
            return Value("--");
        if (s == "dashdot")
            return Value("-.");
        if (s == "dotted")
            return Value(":");
    }
    return style;
}

// Wraps the hatch captions as codes, so that hatches go through choose() and chosen() like line
// styles. The combo is filled from the same list, so an index means the same hatch in both.
std::vector<Value> hatchCodes()
{
    std::vector<Value> out;
    for (const QString &h : styletables::hatchstyle())
        out.emplace_back(h.toStdString());
    return out;
}

} // namespace

BarSetGroup::BarSetGroup(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::barstylerForm>()),
      m_linestyles(styletables::linestyle().codes), m_markers(styletables::markerstyle().codes),
      m_hatches(hatchCodes())
{
    ui->setupUi(this);
    // Must follow setupUi, which creates the widgets and the layouts used from here on.
    gui::followLanguage(this, *ui);
    barec = colorRow(this, ui->formLayout_2, 4);
    barfc = colorRow(this, ui->formLayout_2, 5);
    // Made without a parent; setWidget on the next line hands it to the widget that owns the
    // layout.
    blfont = new Fontlayout;
    ui->formLayout_2->setWidget(8, QFormLayout::FieldRole, blfont);
    blcolor = colorRow(this, ui->formLayout_2, 9);
    errcolor = colorRow(this, ui->formLayout, 3);
    eccolor = colorRow(this, ui->formLayout, 8);
    fccolor = colorRow(this, ui->formLayout, 9);
    const QStringList lines = styletables::linestyle().captions;
    styletables::fillChoices(ui->barls, lines);
    styletables::fillChoices(ui->barhatch, styletables::hatchstyle());
    styletables::fillChoices(ui->errls, lines);
    styletables::fillMarkerChoices(ui->comboBox_markerstyle);
    styletables::fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

// Defined here because unique_ptr needs the complete Ui::barstylerForm to delete it, and the
// header only declares that class.
BarSetGroup::~BarSetGroup() = default;

// Selects a code and remembers it with the index then shown. A code the table lacks leaves the
// selection alone but is still remembered: if index 2 was showing, the entry is {code, 2}, and
// chosen() returns that code until the index changes.
void BarSetGroup::choose(QComboBox *combo, const std::vector<Value> &codes, const Value &code)
{
    const int i = styletables::codeIndex(codes, code);
    if (i >= 0)
        combo->setCurrentIndex(i);
    m_kept[combo] = Kept{code, combo->currentIndex()};
}

// Shows a number and remembers the whole value it came from. An empty sequence has no first item
// and goes to setSpin as it is.
void BarSetGroup::number(QDoubleSpinBox *box, const Value &v, const std::string &key)
{
    // A sequence of widths (what a line collection reports) shows its first.
    const Value &shown = v.isSequence() && !v.items().empty() ? v.items().front() : v;
    setSpin(box, shown, key);
    // Stores what the box holds after setSpin, not the number passed in, because a spin box rounds
    // to its decimals. If 1.234 shows as 1.23, then 1.23 is what numberOf() compares with and
    // 1.234 is what it returns.
    m_kept[box] = Kept{v, -1, box->value()};
}

// Going to another entry and back to the loaded one counts as no edit, since the index alone is
// compared. A combo without a remembered entry gives the table's code for its current index.
Value BarSetGroup::chosen(const QComboBox *combo, const std::vector<Value> &codes) const
{
    const auto it = m_kept.find(combo);
    if (it != m_kept.end() && it->second.index == combo->currentIndex())
        return it->second.loaded;
    return styletables::codeAt(combo, codes);
}

// The exact comparison of doubles holds because both numbers come from the same box. With widths
// [1.5, 2] loaded the box shows 1.5: untouched it returns the whole list, set to 3 it returns the
// single number 3.
Value BarSetGroup::numberOf(const QDoubleSpinBox *box) const
{
    const auto it = m_kept.find(box);
    if (it != m_kept.end() && it->second.value == box->value())
        return it->second.loaded;
    return Value(box->value());
}

void BarSetGroup::load(const ValueDict &group, const std::string &name)
{
    const std::string barWhere = name + "/barparm";
    const ValueDict &bar = needDict(group, "barparm", name);
    ui->barlabel->setText(QString::fromStdString(text(need(bar, "label", barWhere), "label")));
    number(ui->barlw, need(bar, "linewidth", barWhere), "linewidth");
    const Value &ls = need(bar, "linestyle", barWhere);
    choose(ui->barls, m_linestyles, lineCode(ls));
    // choose() has remembered the translated code; this puts the reported spelling back, so an
    // untouched "solid" returns as "solid" and not as "-".
    m_kept[ui->barls].loaded = ls;
    initColor(barfc, need(bar, "fccolor", barWhere), "fccolor");
    initColor(barec, need(bar, "egcolor", barWhere), "egcolor");
    const Value &hatch = need(bar, "hatch", barWhere);
    choose(ui->barhatch, m_hatches, hatch.isNone() ? Value("") : hatch);
    // None was looked up under a text code. Restoring the loaded value here makes an untouched
    // choice return None again.
    m_kept[ui->barhatch].loaded = hatch;
    ui->checkBox->setChecked(need(bar, "fill", barWhere).toBool());
    // The width is optional. None marks its absence, and assigning on every load keeps the width
    // of an earlier group from being carried over.
    const Value *width = bar.find("width");
    m_width = width ? *width : Value();

    const std::string labelWhere = name + "/barlabelparm";
    const ValueDict &labels = needDict(group, "barlabelparm", name);
    ui->blshow->setChecked(need(labels, "exist", labelWhere).toBool());
    named("fontdict", [&] { blfont->setfont(need(labels, "fontdict", labelWhere)); });
    styletables::selectText(ui->bltype, need(labels, "label_type", labelWhere));
    number(ui->blpad, need(labels, "padding", labelWhere), "padding");
    initColor(blcolor, need(labels, "color", labelWhere), "color");
    // The form has no format field: the format goes back as it came.
    m_fmt = need(labels, "fmt", labelWhere);

    // Decides for read() as well whether the group has an "errorparm". Without one, the error
    // widgets keep whatever they showed before, but they are hidden and read() passes them by.
    m_hasError = group.contains("errorparm");
    ui->errlinewidget->setVisible(m_hasError);
    if (!m_hasError)
        return;
    const std::string errWhere = name + "/errorparm";
    const ValueDict &err = needDict(group, "errorparm", name);
    const ValueDict &line = needDict(err, "errorline", errWhere);
    number(ui->errlw, need(line, "linewidth", errWhere + "/errorline"), "linewidth");
    const Value &els = need(line, "linestyle", errWhere + "/errorline");
    choose(ui->errls, m_linestyles, lineCode(els));
    m_kept[ui->errls].loaded = els;
    initColor(errcolor, need(line, "linecolor", errWhere + "/errorline"), "linecolor");
    const std::string markWhere = errWhere + "/errormarker";
    const ValueDict &marker = needDict(err, "errormarker", errWhere);
    choose(ui->comboBox_markerstyle, m_markers, need(marker, "markerstyle", markWhere));
    number(ui->markersize, need(marker, "markersize", markWhere), "markersize");
    number(ui->markeredgewidth, need(marker, "markeredgewidth", markWhere), "markeredgewidth");
    initColor(eccolor, need(marker, "markeredgecolor", markWhere), "markeredgecolor");
    initColor(fccolor, need(marker, "markerfacecolor", markWhere), "markerfacecolor");
    styletables::selectText(ui->comboBox_fs, need(marker, "fillstyle", markWhere));
}

// Mirrors load(): combos and spin boxes with a remembered value go through chosen() and
// numberOf(), while colours, flags and texts are taken straight from their widgets.
ValueDict BarSetGroup::read() const
{
    ValueDict bar{{"label", ui->barlabel->text().toStdString()},
                  {"linewidth", numberOf(ui->barlw)},
                  {"linestyle", chosen(ui->barls, m_linestyles)},
                  {"fccolor", barfc->color()},
                  {"egcolor", barec->color()},
                  {"hatch", chosen(ui->barhatch, m_hatches)},
                  {"fill", ui->checkBox->isChecked()}};
    // Keeps the dictionary's shape: a group loaded without a width gets no such key.
    if (!m_width.isNone())
        bar.set("width", m_width);
    ValueDict labels{{"exist", ui->blshow->isChecked()},
                     {"fontdict", Value(blfont->font())},
                     {"label_type", ui->bltype->currentText().toStdString()},
                     {"padding", numberOf(ui->blpad)},
                     {"color", blcolor->color()},
                     {"fmt", m_fmt}};
    ValueDict group{{"barparm", std::move(bar)}, {"barlabelparm", std::move(labels)}};
    if (m_hasError) {
        ValueDict line{{"linewidth", numberOf(ui->errlw)},
                       {"linestyle", chosen(ui->errls, m_linestyles)},
                       {"linecolor", errcolor->color()}};
        ValueDict marker{{"markerstyle", chosen(ui->comboBox_markerstyle, m_markers)},
                         {"markersize", numberOf(ui->markersize)},
                         {"markeredgewidth", numberOf(ui->markeredgewidth)},
                         {"markeredgecolor", eccolor->color()},
                         {"markerfacecolor", fccolor->color()},
                         {"fillstyle", ui->comboBox_fs->currentText().toStdString()}};
        group.set("errorparm",
                  ValueDict{{"errorline", std::move(line)}, {"errormarker", std::move(marker)}});
    }
    return group;
}

// Creates just the empty tab widget; the tabs appear with the first writesetting().
BarPatchSetsEditer::BarPatchSetsEditer(const ValueDict &barsets, QWidget *parent)
    : SettingPanel(barsets, parent)
{
    setObjectName(QStringLiteral("barstylerForm"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    tabwidget = new QTabWidget(this);
    box->addWidget(tabwidget);
}

void BarPatchSetsEditer::writesetting()
{
    std::vector<std::string> names = settingparm.keys();
    std::vector<std::string> shown;
    for (const auto &g : groups)
        shown.push_back(g.first);
    // Compares names and order, so the same names in another order also rebuild the tabs. Deleting
    // a page also takes it out of the tab widget, which is why the loop deletes index 0 until the
    // count is zero.
    if (names != shown) {
        // Another set of groups: their tabs anew.
        while (tabwidget->count())
            delete tabwidget->widget(0);
        // These pointers refer to the pages just deleted and must go before anything walks the
        // list.
        groups.clear();
        for (const std::string &name : names) {
            // Has no parent yet; addTab makes the tab widget its owner, and `groups` keeps a plain
            // pointer.
            auto *g = new BarSetGroup;
            offerApplyToAll(g->form()->pbt_applytoall);
            tabwidget->addTab(g, QString::fromStdString(name));
            groups.emplace_back(name, g);
        }
    }
    // Runs for kept tabs too, which refreshes the remembered values that read() compares with.
    for (auto &[name, g] : groups)
        g->load(asDict(settingparm.at(name), name), name);
}

// Walks the tabs, not the settings, so before the first writesetting() the result is empty.
ValueDict BarPatchSetsEditer::readsetting() const
{
    ValueDict out;
    for (const auto &[name, g] : groups)
        out.set(name, g->read());
    return out;
}

} // namespace orvane::visualization
