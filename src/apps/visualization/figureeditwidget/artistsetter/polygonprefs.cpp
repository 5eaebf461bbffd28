/*
 * Holds the panels for polygon artists, and the quoting that lets several labels share one line
 * edit. Each panel follows the same path: the constructor places colour fields in free rows of its
 * form, writesetting() loads them from settingparm, and readsetting() builds a new dictionary from
 * the widgets. Where a panel reports "alpha", it is derived from the face colour and checked
 * against the stored opacity, so settingparm still matters after loading. The tabbed list wraps
 * one Polygonstyler2 per entry and merges their results into its own copy.
 */
#include "apps/visualization/figureeditwidget/artistsetter/polygonprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/plot/color.h"
#include "widget/basewidget/formtexts.h"

#include "ui_kdepgstyler.h"
#include "ui_polygonstyler.h"
#include "ui_polygonstyler2.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

// The opacity of a colour as matplotlib's to_rgba gives it; `what` names the key in the error.
double alphaOf(const Value &color, const std::string &what)
{
    // Any standard exception from the colour parser becomes std::invalid_argument, the type the
    // panels use for refused values.
    try {
        return plot::toRgba(color).a;
    } catch (const std::exception &e) {
        throw std::invalid_argument(what + ": " + e.what());
    }
}

// The opacity to give back with `color`: the colour's own, except that a stored opacity the
// colour's alpha byte stands for is kept, so that an untouched panel hands back 0.5 rather
// than 128/255 and the artist draws as before.
double opacityFor(const Value &color, const ValueDict &stored, const std::string &what)
{
    const double own = alphaOf(color, what);
    if (const Value *given = stored.find("alpha"); given && given->isNumber()) {
        const double a = given->toDouble();
        // Both opacities are compared as bytes. A stored 0.5 gives lround(127.5) = 128, and a
        // colour with alpha 128/255 also gives 128, so 0.5 is returned. If the user picks an
        // opaque colour, 255 differs from 128 and the colour's own 1.0 wins. A stored value
        // outside 0 to 1 is never kept.
        if (a >= 0 && a <= 1 && std::lround(a * 255) == std::lround(own * 255))
            return a;
    }
    return own;
}

void setColors(ColorListLayout *field, const Value &colors, const std::string &key)
{
    named(key, [&] { field->setColor(colors); });
}

} // namespace

// Only labels that would be misread are quoted. The labels a, b,c and "x" become a,"b,c","""x"""
// on the line, while 5" stays bare because a quote matters only at the start of a label.
QString joinLabels(const QStringList &labels)
{
    QStringList parts;
    parts.reserve(labels.size());
    for (const QString &l : labels) {
        if (l.contains(',') || l.startsWith('"'))
            parts << '"' + QString(l).replace('"', QStringLiteral("\"\"")) + '"';
        else
            parts << l;
    }
    return parts.join(',');
}

// Reads one label per pass, with `i` as the position in the line. For a,"b,c" the first pass stops
// at the comma and yields a; the second sees the opening quote, takes b,c with its comma, and ends
// at the end of the line. Without a closing quote, the rest of the line belongs to that label,
// commas included.
QStringList splitLabels(const QString &line)
{
    QStringList out;
    int i = 0;
    const int n = int(line.size());
    while (true) {
        QString label;
        if (i < n && line[i] == '"') {
            // A quoted label runs to its closing quote; text after it up to the next comma is
            // kept as typed.
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    // A doubled quote stands for one quote inside the label; a single one closes
                    // it.
                    if (i + 1 < n && line[i + 1] == '"') {
                        label += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                label += line[i++];
            }
        }
        while (i < n && line[i] != ',')
            label += line[i++];
        out << label;
        // The end is tested after the label is stored, so a trailing comma counts: "a," gives a
        // and an empty label.
        if (i >= n)
            break;
        ++i; // the comma
    }
    return out;
}

// ---- KDEPolygonstyler ----------------------------------------------------------------------

KDEPolygonstyler::KDEPolygonstyler(const ValueDict &polygonprefs, QWidget *parent)
    : SettingPanel(polygonprefs, parent), ui(std::make_unique<Ui::KDEPGForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // QFormLayout does not replace a widget already in a cell, so rows 3 and 5 must have empty
    // field cells in the form.
    polygonfccolor = new ColorListLayout(this);
    ui->formLayout->setWidget(3, QFormLayout::FieldRole, polygonfccolor);
    polygonedgecolor = new ColorListLayout(this);
    ui->formLayout->setWidget(5, QFormLayout::FieldRole, polygonedgecolor);
}

KDEPolygonstyler::~KDEPolygonstyler() = default;

void KDEPolygonstyler::writesetting()
{
    constexpr std::string_view where = "polygon settings";
    const ValueDict &p = settingparm;
    const Value &label = need(p, "label", where);
    if (!label.isSequence())
        throw std::invalid_argument("label: " + label.repr() + " is no list of texts");
    QStringList labels;
    for (const Value &l : label.items())
        labels << QString::fromStdString(text(l, "label"));
    ui->lineEdit->setText(joinLabels(labels));
    setColors(polygonfccolor, need(p, "fc", where), "fc");
    setSpin(ui->edgewidth, need(p, "edgewidth", where), "edgewidth");
    setColors(polygonedgecolor, need(p, "ec", where), "ec");
    // The presence of "bw_method" tells densities from stacked areas. readsetting() makes the same
    // test, so the two must stay in step. Once it is present, "num" is required too.
    if (p.contains("bw_method")) {
        selectText(ui->comboBox_method,
                   QString::fromStdString(text(p.at("bw_method"), "bw_method")));
        setSpin(ui->spinBox_evnum, need(p, "num", where), "num");
    } else {
        // Stacked areas have no density estimate: its two rows show nothing.
        ui->comboBox_method->hide();
        ui->spinBox_evnum->hide();
        ui->label_14->hide();
        ui->label_13->hide();
    }
}

ValueDict KDEPolygonstyler::readsetting() const
{
    ValueDict d;
    ValueList labels;
    for (const QString &l : splitLabels(ui->lineEdit->text()))
        labels.emplace_back(l.toStdString());
    d.set("label", Value::list(std::move(labels)));
    const Value fc = polygonfccolor->color();
    d.set("fc", fc);
    d.set("edgewidth", ui->edgewidth->value());
    d.set("ec", polygonedgecolor->color());
    // The opacity comes from one colour: the first of a list, or the value itself when the field
    // gives no sequence. An empty list becomes None and is refused below, since there is no colour
    // to read.
    const Value first = fc.isSequence() ? (fc.items().empty() ? Value() : fc.items().front()) : fc;
    if (first.isNone())
        throw std::invalid_argument("fc: no face colour to take the opacity from");
    d.set("alpha", opacityFor(first, settingparm, "fc"));
    if (settingparm.contains("bw_method")) {
        d.set("bw_method", ui->comboBox_method->currentText().toStdString());
        d.set("num", ui->spinBox_evnum->value());
    }
    return d;
}

// ---- Polygonstyler2 ------------------------------------------------------------------------

Polygonstyler2::Polygonstyler2(const ValueDict &polygonprefs, QWidget *parent)
    : SettingPanel(polygonprefs, parent), ui(std::make_unique<Ui::Polygonstyler2Form>())
{
    // The form names the panel "Form", as the violin panel's does; the class is named apart
    // so that the two form classes can live in one program (see Violinstyler).
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    polygonfccolor = new ColorLayout(this);
    ui->formLayout->setWidget(1, QFormLayout::FieldRole, polygonfccolor);
    polygonedgecolor = new ColorLayout(this);
    ui->formLayout->setWidget(3, QFormLayout::FieldRole, polygonedgecolor);
}

Polygonstyler2::~Polygonstyler2() = default;

void Polygonstyler2::writesetting()
{
    constexpr std::string_view where = "polygon settings";
    const ValueDict &p = settingparm;
    ui->lineEdit->setText(QString::fromStdString(text(need(p, "label", where), "label")));
    initColor(polygonfccolor, need(p, "pygonfc", where), "pygonfc");
    setSpin(ui->edgewidth, need(p, "edgewidth", where), "edgewidth");
    initColor(polygonedgecolor, need(p, "edgecolor", where), "edgecolor");
}

ValueDict Polygonstyler2::readsetting() const
{
    return ValueDict{{"label", ui->lineEdit->text().toStdString()},
                     {"pygonfc", polygonfccolor->color()},
                     {"edgewidth", ui->edgewidth->value()},
                     {"edgecolor", polygonedgecolor->color()}};
}

// ---- Polygonstylerlist ---------------------------------------------------------------------

Polygonstylerlist::Polygonstylerlist(const ValueDict &parm, QWidget *parent)
    : QWidget(parent), settingparm(Value(parm).deepCopy().dict())
{
    // settingparm is a deep copy because readsetting() writes into its entries, which must not
    // alter the caller's dictionary. Panels load during construction, so a bad entry throws from
    // here.
    initUI();
}

void Polygonstylerlist::initUI()
{
    // The tabs fill the panel.
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    tabwidget = new QTabWidget(this);
    box->addWidget(tabwidget);
    for (const auto &[name, entry] : settingparm) {
        // The panel is created without a parent and addTab takes ownership; barstylers only keeps
        // a pointer for the read-back. asDict names the entry if it is no dictionary.
        auto *panel = new Polygonstyler2(asDict(entry, name));
        panel->writesetting();
        barstylers[name] = panel;
        tabwidget->addTab(panel, QString::fromStdString(name));
    }
}

ValueDict Polygonstylerlist::readsetting()
{
    ValueDict out;
    for (auto &[name, entry] : settingparm) {
        // Not const, because the merge changes settingparm itself. The panel's four keys overwrite
        // those in the entry and other keys survive. An entry added to settingparm after
        // construction has no panel, and at() throws std::out_of_range for it.
        entry.dict().update(barstylers.at(name)->readsetting());
        out.set(name, entry);
    }
    return out;
}

// ---- Polygonstyler -------------------------------------------------------------------------

Polygonstyler::Polygonstyler(const ValueDict &polygonprefs, QWidget *parent)
    : SettingPanel(polygonprefs, parent), ui(std::make_unique<Ui::PolygonstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    pgfc = new ColorLayout(this);
    ui->formLayout->setWidget(0, QFormLayout::FieldRole, pgfc);
}

Polygonstyler::~Polygonstyler() = default;

void Polygonstyler::writesetting()
{
    initColor(pgfc, need(settingparm, "fc", "polygon settings"), "fc");
}

ValueDict Polygonstyler::readsetting() const
{
    // The field is read once so that "fc" and "alpha" describe the same colour.
    const Value fc = pgfc->color();
    return ValueDict{{"fc", fc}, {"alpha", opacityFor(fc, settingparm, "fc")}};
}

} // namespace orvane::visualization
