/*
 * Walks the object list of a JSON fixture, compares each entry with the live widget tree and
 * gathers one text line per difference, so an empty list means a match. formMismatches drives the
 * work: it finds an object by name, checks its parent or page, has placeOf describe its cell and
 * checkStartState test its defaults, then goes through the properties the entry sets. Afterwards
 * it looks the other way, from the tree to the fixture, and compares the order of siblings.
 * tabOrderAfter stands apart and reads only the focus chain. The form itself is not changed.
 */
#pragma once

// Compares a form built by its uic class with the fixture that tools/formgen wrote from the
// form's table (tests/data/figure/forms/<form>.json): every object by name and class, its
// parent, its cell, the properties the table sets and the captions; that nothing else is
// named; and that siblings were created in the table's order.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaEnum>
#include <QScrollArea>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <map>

namespace orvane::test {

// A file that cannot be opened and one that is not a JSON object both give an empty object, which
// formMismatches reports as "no fixture".
inline QJsonObject readFormFixture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

namespace formfixture_detail {

// Reads a [width, height] pair. A missing value reads as 0 by 0, so a size that the fixture leaves
// out is compared with that and not skipped.
inline QSize sizeOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return {a.at(0).toInt(), a.at(1).toInt()};
}

// Turns key names into the enum's number. Several flags may be joined with a bar, as in
// "AlignLeft|AlignVCenter".
template <typename Enum> int enumValue(const QString &keys)
{
    bool ok = false;
    const int v = QMetaEnum::fromType<Enum>().keysToValue(keys.toLatin1().constData(), &ok);
    // An unknown key becomes -1 rather than 0, because 0 is a real value in many Qt enums and
    // could match by accident.
    return ok ? v : -1;
}

// Check boxes are covered by the button case. An object of any other class gives a marker instead
// of an empty string, so it cannot pass for one whose text is empty.
inline QString textOf(QObject *o)
{
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    return QStringLiteral("<no text>");
}

// The cell of a widget or layout in a layout, as the fixture writes it.
inline QJsonObject placeOf(QLayout *layout, QObject *o)
{
    // The caller compares the whole object with the fixture's, so the keys matter as much as the
    // values: row and role for a form, row, column and both spans for a grid, and index for any
    // other layout.
    QJsonObject place{{"layout", layout->objectName()}};
    auto *w = qobject_cast<QWidget *>(o);
    auto *l = qobject_cast<QLayout *>(o);
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        // The row stays -1 when the object is not in this form layout, which no cell in a fixture
        // can match.
        int row = -1;
        QFormLayout::ItemRole role{};
        if (w)
            form->getWidgetPosition(w, &row, &role);
        else
            form->getLayoutPosition(l, &row, &role);
        place["row"] = row;
        place["role"] = role == QFormLayout::LabelRole   ? "label"
                        : role == QFormLayout::FieldRole ? "field"
                                                         : "span";
        return place;
    }
    // A QLayout is both a QObject and a QLayoutItem. The cast selects the overload of indexOf that
    // looks for a nested layout, and the result is -1 when the object is not in the layout.
    const int index = w ? layout->indexOf(w) : layout->indexOf(static_cast<QLayoutItem *>(l));
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int r = -1, c = -1, rs = -1, cs = -1;
        // With no index there is no cell to ask for, so all four numbers keep their -1.
        if (index >= 0)
            grid->getItemPosition(index, &r, &c, &rs, &cs);
        place["row"] = r;
        place["column"] = c;
        place["rowSpan"] = rs;
        place["columnSpan"] = cs;
        return place;
    }
    place["index"] = index;
    return place;
}

} // namespace formfixture_detail

// The directions a spacer of the table grows in: its orientation (uic's default is
// horizontal) when its size type expands (uic's default does).
inline Qt::Orientations spacerGrows(const QJsonObject &props)
{
    // A missing type counts as expanding. An entry with only the orientation Vertical therefore
    // grows vertically, while one of type Fixed grows in no direction, whatever its orientation.
    const QString type = props["type"].toString();
    if (!type.isEmpty() && type != "Expanding" && type != "MinimumExpanding")
        return {};
    return props["orient"].toString() == "Vertical" ? Qt::Vertical : Qt::Horizontal;
}

// What the table leaves unset keeps Qt's default; the start value follows from the range.
inline void checkStartState(const QString &name, QObject *o, const QJsonObject &props,
                            QStringList &out)
{
    using formfixture_detail::textOf;
    // The comparison is exact. The message prints 17 significant digits, enough to tell any two
    // different doubles apart, so both numbers never look the same in a reported difference.
    const auto expect = [&](const char *what, double got, double want) {
        if (got != want)
            out << QStringLiteral("%1: starts with %2 %3, not %4")
                       .arg(name, what)
                       .arg(got, 0, 'g', 17)
                       .arg(want, 0, 'g', 17);
    };
    // Gives the table's number when there is one and otherwise the default that Qt is expected to
    // have kept.
    const auto given = [&props](const char *key, double fallback) {
        return props.contains(key) ? props[key].toDouble() : fallback;
    };
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(o)) {
        // The two kinds of spin box differ in their default upper bound: 99 for whole numbers and
        // 99.99 for decimals.
        const bool whole = qobject_cast<QSpinBox *>(o) != nullptr;
        const double lo = given("minimum", 0), hi = given("maximum", whole ? 99 : 99.99);
        expect("minimum", o->property("minimum").toDouble(), lo);
        expect("maximum", o->property("maximum").toDouble(), hi);
        // Without a given value, the box starts at the number in its range that is nearest to 0. A
        // minimum of 1 gives a start of 1, and a range from -5 to -1 would give -1. The minimum
        // must not exceed the maximum.
        expect("value", o->property("value").toDouble(), given("value", std::clamp(0.0, lo, hi)));
        expect("step", o->property("singleStep").toDouble(), given("step", 1));
        // Only a plain QDoubleSpinBox is held to two decimals, since a derived class may choose
        // its own precision.
        if (!whole && !props.contains("decimals") &&
            QByteArray(o->metaObject()->className()) == "QDoubleSpinBox")
            expect("decimals", o->property("decimals").toDouble(), 2);
        // This catches a box that is disabled although the table does not ask for it. The opposite
        // case is found under the enabled property.
        if (!spin->isEnabled() && props["enabled"].toString() != "false")
            out << name + ": starts disabled";
    } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
        const int items = props["items"].toArray().size();
        expect("item count", combo->count(), items);
        // Qt selects the first item as soon as a list gets one, so the default index is 0 with
        // items and -1 without.
        expect("current index", combo->currentIndex(), given("current", items ? 0 : -1));
        if (combo->isEditable())
            out << name + ": editable";
    } else if (auto *check = qobject_cast<QCheckBox *>(o)) {
        // A missing entry reads as an empty string, which is not "true", so a check box the table
        // says nothing about has to start unchecked.
        if (check->isChecked() != (props["checked"].toString() == "true"))
            out << name + ": starts " + (check->isChecked() ? "checked" : "unchecked");
    } else if (qobject_cast<QLabel *>(o) || qobject_cast<QLineEdit *>(o)) {
        // Only unexpected texts are looked for here. A text that the table gives is compared with
        // the other properties.
        if (!props.contains("text") && !textOf(o).isEmpty())
            out << name + ": has a text the table does not give";
    }
}

// Every difference between the built form and its fixture, one line each ("name: what").
inline QStringList formMismatches(QWidget *root, const QJsonObject &fixture)
{
    using namespace formfixture_detail;
    QStringList out;
    if (fixture.isEmpty())
        return {QStringLiteral("no fixture")};
    const QJsonObject fonts = fixture["fonts"].toObject();
    // Both values go through QVariant, so sizes, numbers and strings share one message form.
    const auto bad = [&out](const QString &name, const QString &what, const QVariant &got,
                            const QVariant &want) {
        out << QStringLiteral("%1: %2 is %3, table says %4")
                   .arg(name, what, got.toString(), want.toString());
    };
    const QJsonObject formProps = fixture["form"].toObject()["props"].toObject();
    if (root->size() != sizeOf(formProps["size"]))
        bad(root->objectName(), "size", root->size().width(), sizeOf(formProps["size"]).width());
    if (root->minimumSize() != sizeOf(formProps["min"]))
        out << root->objectName() + ": minimum size";
    if (root->maximumSize() != sizeOf(formProps["max"]))
        out << root->objectName() + ": maximum size";
    if (root->windowTitle() != formProps["windowTitle"].toString())
        bad(root->objectName(), "window title", root->windowTitle(), formProps["windowTitle"]);

    // findChildren does not include the root, so the root is tested first. No match and several
    // matches both give null, because a name that occurs twice cannot say which object is meant.
    const auto byName = [root](const QString &name) -> QObject * {
        if (name == root->objectName())
            return root;
        const auto found = root->findChildren<QObject *>(name);
        return found.size() == 1 ? found.front() : nullptr;
    };
    // Indexing the map creates a counter at 0, so the first page met for a tab widget is expected
    // at index 0 and the second at 1. The fixture therefore has to list pages in tab order.
    std::map<QString, int> pagesSeen;   // pages of each tab widget, in order
    // Filled while the entries are read and compared at the end, once the full list of siblings is
    // known for each parent.
    std::map<QString, QStringList> kin; // widgets created in each parent, in order
    QSet<QString> named;
    for (const auto &value : fixture["objects"].toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry["name"].toString();
        const QString cls = entry["class"].toString();
        const QJsonObject props = entry["props"].toObject();
        const QJsonObject place = entry["place"].toObject();
        QObject *parent = byName(entry["parent"].toString());
        if (cls == "QSpacerItem") {
            // A spacer is not a QObject and cannot be found by name, so it is identified by its
            // grid cell. The fixture's name for it appears only in messages, and the entry ends
            // here because the later checks need an object.
            auto *grid = qobject_cast<QGridLayout *>(byName(place["layout"].toString()));
            QLayoutItem *item =
                grid ? grid->itemAtPosition(place["row"].toInt(), place["column"].toInt())
                     : nullptr;
            QSpacerItem *spacer = item ? item->spacerItem() : nullptr;
            if (!spacer)
                out << name + ": no spacer in its cell";
            else if (spacer->sizeHint() != sizeOf(props["hint"]) ||
                     spacer->expandingDirections() != spacerGrows(props))
                out << name + QStringLiteral(": spacer %1x%2 expanding %3")
                                  .arg(spacer->sizeHint().width())
                                  .arg(spacer->sizeHint().height())
                                  .arg(int(spacer->expandingDirections()));
            continue;
        }
        // The name is noted before the lookup, so an object that occurs twice is reported once as
        // such and not again as being outside the table.
        named.insert(name);
        QObject *o = byName(name);
        if (!o) {
            out << name + ": missing or named twice";
            continue;
        }
        // The exact class is compared, so a derived class in place of the listed one is a
        // difference even though it would behave alike.
        if (QString::fromLatin1(o->metaObject()->className()) != cls)
            bad(name, "class", o->metaObject()->className(), cls);
        auto *w = qobject_cast<QWidget *>(o);
        auto *l = qobject_cast<QLayout *>(o);
        auto *tabs = qobject_cast<QTabWidget *>(parent);
        auto *scroll = qobject_cast<QScrollArea *>(parent);
        if (w && tabs) {
            // QTabWidget keeps its pages in an inner stacked widget, so a page's parentWidget is
            // not the tab widget itself. Its index is compared instead.
            const int index = pagesSeen[tabs->objectName()]++;
            if (tabs->indexOf(w) != index)
                bad(name, "tab index", tabs->indexOf(w), index);
            if (props.contains("title") && tabs->tabText(index) != props["title"].toString())
                bad(name, "tab title", tabs->tabText(index), props["title"]);
        } else if (w && scroll) {
            // The content widget is a child of the scroll area's viewport, so here too the
            // ownership is asked from the area and not from the parent.
            if (scroll->widget() != w)
                out << name + ": not the widget of " + scroll->objectName();
        } else if (w) {
            // For an ordinary widget the direct parent has to match. Being placed in a layout does
            // not change this, because a layout never is the parent of a widget.
            if (w->parentWidget() != parent)
                bad(name, "parent", w->parentWidget() ? w->parentWidget()->objectName() : "none",
                    entry["parent"]);
            kin[entry["parent"].toString()] << name;
        } else if (l && place.isEmpty()) {
            // A layout without a cell has to be the top layout of its parent widget. A nested one
            // has a place and is checked just below.
            auto *pw = qobject_cast<QWidget *>(parent);
            if (!pw || pw->layout() != l)
                out << name + ": not the layout of " + entry["parent"].toString();
        }
        if (!place.isEmpty()) {
            auto *layout = qobject_cast<QLayout *>(byName(place["layout"].toString()));
            // When the named layout cannot be found, the empty object differs from any place the
            // fixture gives, so the entry is still reported.
            const QJsonObject got = layout ? placeOf(layout, o) : QJsonObject{};
            if (got != place)
                out << name + ": cell " + QJsonDocument(got).toJson(QJsonDocument::Compact) +
                           ", table says " + QJsonDocument(place).toJson(QJsonDocument::Compact);
        }
        checkStartState(name, o, props, out);
        // Sizes, geometry, font, policy and direction are read through w, and plain spacing and
        // margins through l, without a null test. The fixture must give the first group only to
        // widgets and the second only to layouts.
        for (auto it = props.begin(); it != props.end(); ++it) {
            const QString key = it.key();
            const QJsonValue want = it.value();
            if (key == "title") {
                continue; // checked with the page
            } else if (key == "min" || key == "max") {
                const QSize got = key == "min" ? w->minimumSize() : w->maximumSize();
                if (got != sizeOf(want))
                    bad(name, key + " size",
                        QStringLiteral("%1x%2").arg(got.width()).arg(got.height()),
                        QStringLiteral("%1x%2")
                            .arg(sizeOf(want).width())
                            .arg(sizeOf(want).height()));
            } else if (key == "geom") {
                // A resizable scroll area fits its widget at once; only the position stays.
                const QJsonArray g = want.toArray();
                // The array is x, y, width and height. It is the geometry set by setupUi, so the
                // comparison has to run before the form is shown and the layouts move things.
                if (!scroll &&
                    w->geometry() != QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt()))
                    out << name + ": initial geometry";
            } else if (key == "font") {
                // The property holds the name of an entry in the fixture's font list. An entry
                // without a bold setting means not bold, while a missing size is not checked.
                const QJsonObject spec = fonts[want.toString()].toObject();
                const QFont f = w->font();
                // A font without a family takes the form's own.
                if ((spec.contains("family") &&
                     f.families() != QStringList{spec["family"].toString()}) ||
                    f.bold() != spec["bold"].toBool() ||
                    (spec.contains("size") && f.pointSize() != spec["size"].toInt()))
                    bad(name, "font", f.toString(), want);
            } else if (key == "align") {
                auto *label = qobject_cast<QLabel *>(o);
                if (!label || int(label->alignment()) != enumValue<Qt::Alignment>(want.toString()))
                    bad(name, "alignment", label ? int(label->alignment()) : -1, want);
            } else if (key == "policy") {
                // The string is the horizontal and the vertical policy with a comma between them,
                // for example "Expanding,Preferred". Both parts are required, and both stretch
                // factors have to be 0.
                const QStringList hv = want.toString().split(',');
                const QSizePolicy p = w->sizePolicy();
                if (p.horizontalPolicy() != enumValue<QSizePolicy::Policy>(hv[0]) ||
                    p.verticalPolicy() != enumValue<QSizePolicy::Policy>(hv[1]) ||
                    p.horizontalStretch() != 0 || p.verticalStretch() != 0)
                    out << name + ": size policy";
            } else if (key == "dir") {
                if (w->layoutDirection() != enumValue<Qt::LayoutDirection>(want.toString()))
                    out << name + ": layout direction";
            } else if (key == "text") {
                if (textOf(o) != want.toString())
                    bad(name, "text", textOf(o), want);
            } else if (key == "prefix") {
                auto *spin = qobject_cast<QDoubleSpinBox *>(o);
                if (!spin || spin->prefix() != want.toString())
                    bad(name, "prefix", spin ? spin->prefix() : QString(), want);
            } else if (key == "items") {
                auto *combo = qobject_cast<QComboBox *>(o);
                QStringList got;
                // An object that is not a combo box gives an empty list, which shows as a
                // difference as soon as the table has items.
                for (int i = 0; combo && i < combo->count(); ++i)
                    got << combo->itemText(i);
                QStringList wanted;
                for (const auto &item : want.toArray())
                    wanted << item.toString();
                if (got != wanted)
                    bad(name, "items", got.join('|'), wanted.join('|'));
            } else if (key == "decimals" || key == "minimum" || key == "maximum" ||
                       key == "value" || key == "step" || key == "current" || key == "linewidth") {
                // Maps the table's keys to Qt's property names. Reading by property lets spin
                // boxes, combo boxes and frames share one branch, and an object that lacks the
                // property gives an invalid value and is reported.
                static const std::map<QString, const char *> qtName{
                    {"decimals", "decimals"},  {"minimum", "minimum"}, {"maximum", "maximum"},
                    {"value", "value"},        {"step", "singleStep"}, {"current", "currentIndex"},
                    {"linewidth", "lineWidth"}};
                const QVariant got = o->property(qtName.at(key));
                if (!got.isValid() || got.toDouble() != want.toDouble())
                    bad(name, key, got, want.toVariant());
            } else if (key == "frame" || key == "shadow") {
                auto *frame = qobject_cast<QFrame *>(o);
                const int got = !frame           ? -1
                                : key == "frame" ? int(frame->frameShape())
                                                 : int(frame->frameShadow());
                const int wanted = key == "frame" ? enumValue<QFrame::Shape>(want.toString())
                                                  : enumValue<QFrame::Shadow>(want.toString());
                if (got != wanted)
                    bad(name, key, got, want);
            } else if (key == "tabpos") {
                auto *tabs = qobject_cast<QTabWidget *>(o);
                if (!tabs ||
                    tabs->tabPosition() != enumValue<QTabWidget::TabPosition>(want.toString()))
                    bad(name, key, tabs ? int(tabs->tabPosition()) : -1, want);
            } else if (key == "resizable") {
                auto *area = qobject_cast<QScrollArea *>(o);
                if (!area || area->widgetResizable() != (want.toString() == "true"))
                    out << name + ": widget resizable";
            } else if (key == "readonly") {
                // Going through the property covers line edits and spin boxes alike, although
                // their classes are unrelated.
                const QVariant got = o->property("readOnly");
                if (!got.isValid() || got.toBool() != (want.toString() == "true"))
                    out << name + ": read-only";
            } else if (key == "buttons") {
                auto *spin = qobject_cast<QAbstractSpinBox *>(o);
                if (!spin || spin->buttonSymbols() !=
                                 enumValue<QAbstractSpinBox::ButtonSymbols>(want.toString()))
                    bad(name, key, spin ? int(spin->buttonSymbols()) : -1, want);
            } else if (key == "orient") {
                auto *slider = qobject_cast<QAbstractSlider *>(o);
                if (!slider || slider->orientation() != enumValue<Qt::Orientation>(want.toString()))
                    bad(name, key, slider ? int(slider->orientation()) : -1, want);
            } else if (key == "ticks") {
                auto *slider = qobject_cast<QSlider *>(o);
                if (!slider ||
                    slider->tickPosition() != enumValue<QSlider::TickPosition>(want.toString()))
                    bad(name, key, slider ? int(slider->tickPosition()) : -1, want);
            } else if (key == "pagestep" || key == "sliderpos" || key == "tickinterval" ||
                       key == "tracking" || key == "invappearance" || key == "invcontrols") {
                static const std::map<QString, const char *> qtName{
                    {"pagestep", "pageStep"},
                    {"sliderpos", "sliderPosition"},
                    {"tickinterval", "tickInterval"},
                    {"tracking", "tracking"},
                    {"invappearance", "invertedAppearance"},
                    {"invcontrols", "invertedControls"}};
                const QVariant got = o->property(qtName.at(key));
                // The fixture writes switches as the strings "true" and "false" and amounts as
                // numbers. Both are compared as integers, so "true" matches a property value of 1.
                const QVariant wanted =
                    want.isString() ? QVariant(want.toString() == "true") : QVariant(want.toInt());
                if (!got.isValid() || got.toInt() != wanted.toInt())
                    bad(name, key, got, wanted);
            } else if (key == "enabled") {
                if (!w || w->isEnabled() != (want.toString() == "true"))
                    out << name + (w && w->isEnabled() ? ": starts enabled" : ": starts disabled");
            } else if (key == "checked") {
                continue; // checked with the start state
            } else if (key == "maxvisible") {
                auto *combo = qobject_cast<QComboBox *>(o);
                if (!combo || combo->maxVisibleItems() != want.toInt())
                    bad(name, "visible items", combo ? combo->maxVisibleItems() : -1, want.toInt());
            } else if (key == "spacing" || key == "hspacing" || key == "vspacing") {
                auto *grid = qobject_cast<QGridLayout *>(l);
                auto *form = qobject_cast<QFormLayout *>(l);
                // The value -2 stands for a layout that is neither a grid nor a form. Plain
                // spacing of those two is the common value of both directions and reads as -1 when
                // they differ, so unequal spacings need the separate keys.
                const int got = key == "hspacing"   ? (grid   ? grid->horizontalSpacing()
                                                       : form ? form->horizontalSpacing()
                                                              : -2)
                                : key == "vspacing" ? (grid   ? grid->verticalSpacing()
                                                       : form ? form->verticalSpacing()
                                                              : -2)
                                                    : l->spacing();
                if (got != want.toInt())
                    bad(name, key, got, want.toInt());
            } else if (key == "margins") {
                // The order is left, top, right, bottom, and -1 means that the table leaves a side
                // open. With [0, -1, 0, -1] only left and right are compared.
                const QJsonArray m = want.toArray();
                const QMargins got = l->contentsMargins();
                const int sides[] = {got.left(), got.top(), got.right(), got.bottom()};
                for (int i = 0; i < 4; ++i)
                    if (m[i].toInt() != -1 && sides[i] != m[i].toInt())
                        out << name + ": contents margins";
            } else {
                // An unknown key is a failure, so a property newly added to the table cannot pass
                // unnoticed until a branch for it exists here.
                out << name + ": the test knows no property " + key;
            }
        }
    }
    // Nothing named beyond the table (Qt's own parts are named qt_...).
    const auto insideQt = [root](QObject *o) {
        // The walk starts at the object itself and stops below the root, so an object counts as
        // Qt's own when its name or that of any ancestor in between starts with qt_.
        for (QObject *p = o; p && p != root; p = p->parent())
            if (p->objectName().startsWith("qt_"))
                return true;
        return false;
    };
    for (QObject *o : root->findChildren<QObject *>()) {
        const QString n = o->objectName();
        if (!n.isEmpty() && !insideQt(o) && !named.contains(n))
            out << n + ": not in the table";
    }
    // Siblings were created in the table's order: a widget's children list keeps it.
    for (const auto &[parentName, names] : kin) {
        QObject *parent = byName(parentName);
        QStringList got;
        // Layouts and widgets outside the list are skipped, so helpers that Qt puts in between do
        // not disturb the comparison. Calling raise or lower on a child reorders this list, so it
        // reflects creation only on a form left as built.
        for (QObject *child : parent->children())
            if (child->isWidgetType() && names.contains(child->objectName()))
                got << child->objectName();
        // The order matters to users as well: without an explicit tab order, focus moves through
        // the fields as they were created.
        if (got != names)
            out << parentName + ": children created as " + got.join(',') + ", table says " +
                       names.join(',');
    }
    return out;
}

// The next focusable named widgets after a field, in Tab order.
inline QStringList tabOrderAfter(QWidget *from, int count)
{
    QStringList names;
    // The chain is a ring, so coming back to the starting widget ends the walk. The result is then
    // shorter than count, which the caller sees as a difference.
    for (QWidget *w = from->nextInFocusChain(); w && w != from && names.size() < count;
         w = w->nextInFocusChain()) {
        const QString n = w->objectName();
        // The prefix test drops inner parts such as the line edit of a spin box, and the policy
        // test drops labels and fields that take focus only by clicking. Visibility is not
        // considered, so fields on closed pages are listed too.
        if (!n.isEmpty() && !n.startsWith("qt_") && (w->focusPolicy() & Qt::TabFocus))
            names << n;
    }
    return names;
}

} // namespace orvane::test
