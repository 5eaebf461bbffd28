// The artist settings panels' forms, built bare: every caption comes from one translation
// lookup under the form's own context, in the order the form creates its widgets, and lands
// on the widget, item or tab it belongs to; a second retranslation puts back whatever was
// changed since, and the shipped Chinese catalogue puts Chinese on every caption but the combo
// items the panels read back as values, the number format they read back, the "..." of a
// button and the designer's placeholder title. The host is enabled by the forms that say so and
// left alone by the others. The caption lists are written out here on their own, so a wrong entry
// in a form's table does not pass for right.
#include "../mpltools/formtranslator.h"

#include "ui_barpatchstyler.h"
#include "ui_barstyler.h"
#include "ui_boxstyler.h"
#include "ui_ellipsestyler.h"
#include "ui_errorbarstyler.h"
#include "ui_hist2dstyler.h"
#include "ui_histfitlinestyler.h"
#include "ui_histstyler.h"
#include "ui_kdepgstyler.h"
#include "ui_linefillstyler.h"
#include "ui_linestyler.h"
#include "ui_linexyerrorstyler.h"
#include "ui_lineyoffsetstyler.h"
#include "ui_pcmstyler.h"
#include "ui_piestyler.h"
#include "ui_qcsstyler.h"
#include "ui_scattermarginstyler.h"
#include "ui_sckdestyler.h"
#include "ui_stemstyler.h"
#include "ui_violinstyler.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

using namespace orvane;

namespace {

// A caption: "" for the window title, "name" for a text, "name#i" for item i of a combo
// box, "tabWidget@page" for the title of a tab.
struct Caption {
    // Points at a string literal or at a name held by items(), never at memory this struct owns,
    // so copying a Caption between tables is cheap and needs no cleanup.
    const char *target;
    // The English source text, used both as the expected lookup and as the expected display when
    // no translator is installed. In the Chinese samples the same field holds the translated text
    // instead.
    const char *text;
};

// One settings form with everything the tests expect of it. The tests treat every form alike, so
// covering another form takes a row in forms() and a matching row in chineseCaptions(), with no
// new test code.
struct Form {
    // Doubles as the data row's tag in the test output and as the key that finds the form's
    // Chinese samples, so it must be unique and spelled the same in both tables.
    const char *name;
    // The translation context every lookup of the form must carry. It is compared literally, so
    // "stemstylerForm" and "LinestylerForm" differ in their first letter's case on purpose of
    // matching.
    const char *context;
    bool enables; // the form switches its host on
    // The order matters: it is compared one to one with the recorded lookups. A text used by
    // several widgets is listed once for each, as "linewidth" is for both the stemline and the
    // baseline of the stem form.
    std::vector<Caption> captions;
    // Builds the form on the widget and returns its retranslation.
    std::function<std::function<void()>(QWidget *)> setup;
};

// Hides the form's Ui type behind a plain function, so forms of unrelated types fit in one table.
// Nothing is built here; the form comes into being when a test calls the returned function with
// its host widget.
template <class Ui> std::function<std::function<void()>(QWidget *)> builder()
{
    // Captures nothing, so one table entry can set up any number of hosts, each with its own Ui
    // object.
    return [](QWidget *w) {
        // Shared ownership is needed because the Ui object must outlive this call for a later
        // retranslation, and because std::function only accepts callables that can be copied,
        // which rules out capturing a unique_ptr.
        auto ui = std::make_shared<Ui>();
        ui->setupUi(w);
        // Holds the Ui object alive but only points at the host, so it may be called only while
        // the host exists. A test that drops the result loses just the Ui struct; the widgets
        // belong to the host and stay.
        return std::function<void()>([ui, w] { ui->retranslateUi(w); });
    };
}

// Numbers the texts from 0 in the order given: items("bltype", {"edge", "center"}) yields
// "bltype#0" with "edge" and "bltype#1" with "center". The order must therefore be that of the
// combo box itself.
std::vector<Caption> items(const char *combo, std::initializer_list<const char *> texts)
{
    // Caption keeps bare pointers, so the composed names need an owner. Entries are only ever
    // appended, never changed or removed, which keeps the pointers valid in every table built so
    // far. Each call of forms() adds its names again.
    static std::deque<QByteArray> keep; // the targets outlive the table
    std::vector<Caption> out;
    int i = 0;
    for (const char *t : texts) {
        // The number is taken before the increment, so the first text gets 0, matching the combo
        // box's own item index.
        keep.push_back(QByteArray(combo) + '#' + QByteArray::number(i++));
        // The pointer is taken from the stored entry, not from the temporary it was made from,
        // which is gone by now.
        out.push_back({keep.back().constData(), t});
    }
    return out;
}

// Concatenates the parts in argument order without sorting or dropping duplicates, since the
// result stands for a sequence of lookups. An empty part adds nothing.
std::vector<Caption> join(std::initializer_list<std::vector<Caption>> parts)
{
    std::vector<Caption> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds the whole table anew on each call. The data function and the tests call it separately and
// agree only on an index, so the rows must come out in the same order every time; nothing here may
// depend on state that changes between calls.
std::vector<Form> forms()
{
    // The marker rows of the line, scatter and error-bar forms.
    const auto markerFields = std::vector<Caption>{
        {"label_6", "style"},     {"label_7", "size"},       {"label_8", "edgewidth"},
        {"label_9", "edgecolor"}, {"label_10", "facecolor"}, {"label_11", "fillstyle"}};
    // Shared by the plain line, filled line and offset line forms. It gives 15 captions: eight up
    // to the Marker heading, six marker fields, then the button. The other two forms append their
    // extra rows after the button, reaching 17 and 16.
    const auto lineRows = join({{{"", "Form"},
                                 {"label", "Label"},
                                 {"splinesLabel_4", "Line"},
                                 {"label_3", "linewidth"},
                                 {"label_2", "linestyle"},
                                 {"label_4", "drawstyle"},
                                 {"label_5", "color"},
                                 {"splinesLabel_5", "Marker"}},
                                markerFields,
                                {{"pbt_applytoall", "Applied to all Lines"}}});
    // Takes the combo box's name because three boxes offer the same rules: one in the histogram
    // form and two in the scatter form with margins. Positions count from 0, so "scott" is item 3,
    // which the Chinese samples refer to as "binstg#3".
    const auto binRules = [](const char *combo) {
        return items(combo, {"auto", "fd", "doane", "scott", "stone", "rice", "sturges", "sqrt"});
    };
    // The same three histogram blocks share this list. Here "barstacked" is item 1 and
    // "stepfilled" item 3.
    const auto histTypes = [](const char *combo) {
        return items(combo, {"bar", "barstacked", "step", "stepfilled"});
    };
    const auto orientations = [](const char *combo) {
        return items(combo, {"vertical", "horizontal"});
    };
    // The colour-mapped forms open alike: label, colour map, norm, limits, alpha.
    const auto cmapRows = std::vector<Caption>{
        {"", "Form"},         {"label_2", "Color map"}, {"label_15", "Lut"},
        {"label_13", "Norm"}, {"norm_pbt", "..."},      {"label_4", "Color clim"},
        {"label_5", "Min"},   {"label_6", "Max"},       {"label_14", "Color Alpha"}};
    // Only the legend caption's text differs among these forms: "Label" for the scatter density
    // form, "lg Label" for the others that use this helper.
    const auto withLegend = [&](const char *legend) {
        // Works on a copy, so cmapRows stays as it is for the next form that starts from it.
        std::vector<Caption> out = cmapRows;
        // Position 1 puts the legend right behind the window title, which is looked up first. The
        // nine shared rows become ten, with "Color map" moving from second to third.
        out.insert(out.begin() + 1, {"label", legend});
        return out;
    };
    // Shared by the forms whose colour bar rows have the same widget names and creation order. The
    // scatter density form spells its rows out, because there Pad, Base and Num come in another
    // order and under other names.
    const auto tickRows = std::vector<Caption>{
        {"label_126", "BarLocator:"}, {"label_128", "Num"},      {"splinesLabel_24", "Length"},
        {"label_127", "Base"},        {"label_129", "Pad"},      {"label_125", "Color"},
        {"splinesLabel_22", "Width"}, {"label_131", "Bar fmt:"}, {"label_156", "Unit"},
        {"label_155", "Vmax"},        {"label_148", "fmt"},      {"label_25", "font"},
        {"label_26", "color"}};
    // Item 0 is "right" and item 3 "left"; the Chinese samples name single items by these
    // positions, so a change of order has to be made there as well.
    const auto barPos = items("barpos", {"right", "top", "bottom", "left"});
    const auto labelPos = items("barlabelpos", {"top", "center", "bottom"});

    // A row's place in this list is the index the data function hands to the tests. Rows may be
    // added or moved freely, but each needs a namesake in chineseCaptions(), or the catalogue test
    // fails for it.
    return {
        {"stemstyler", "stemstylerForm", true,
         join({{{"", "Form"}, {"label", "Label"}, {"splinesLabel_5", "Marker"}},
               markerFields,
               {{"splinesLabel_6", "stemline"},
                {"label_3", "linewidth"},
                {"label_2", "linestyle"},
                {"label_13", "color"},
                {"splinesLabel_7", "baseline"},
                {"label_5", "linewidth"},
                {"label_4", "linestyle"},
                {"label_14", "color"},
                {"pbt_applytoall", "Applied to all stem"}}}),
         builder<Ui::stemstylerForm>()},
        {"linestyler", "LinestylerForm", true, lineRows, builder<Ui::LinestylerForm>()},
        // The button is made before the polygon row it stands under.
        {"linefillstyler", "LinefillstylerForm", true,
         join({lineRows, {{"splinesLabel_6", "Polygon"}, {"label_12", "facecolor"}}}),
         builder<Ui::LinefillstylerForm>()},
        // The offset box's prefix is set empty without a lookup.
        {"lineyoffsetstyler", "LineyoffsetstylerForm", true,
         join({lineRows, {{"label_12", "offset"}}}), builder<Ui::LineyoffsetstylerForm>()},
        {"errorbarstyler", "errorEditerForm", true,
         join({{{"", "Form"},
                {"splinesLabel_4", "ErrorLine"},
                {"label_3", "linewidth"},
                {"label_2", "linestyle"},
                {"label_5", "color"},
                {"splinesLabel_5", "errorMarker"}},
               markerFields}),
         builder<Ui::errorEditerForm>()},
        {"linexyerrorstyler",
         "LinexyerrorstylerForm",
         true,
         {{"", "Form"}, {"pbt_applytoall", "Applied to all Linexyerror"}},
         builder<Ui::LinexyerrorstylerForm>()},
        {"histstyler", "HiststylerForm", true,
         join({{{"", "Form"}, {"label", "legend"}, {"label_2", "Bins"}, {"bincheck", "Auto"}},
               binRules("binstg"),
               {{"label_3", "binNum"},
                {"label_7", "Range"},
                {"label_13", "To"},
                {"label_12", "From"},
                {"label_8", "edgewidth"},
                {"label_14", "gapRatio"},
                {"label_9", "edgecolor"},
                {"label_10", "facecolor"},
                {"label_16", "Density"},
                {"density", "True"},
                {"label_15", "HistType"}},
               histTypes("histtype"),
               {{"label_11", "Orientation"}},
               orientations("comboBox_fs"),
               {{"pbt_applytoall", "Applied to all hist"},
                {"label_4", "Bin Width"},
                {"label_5", "Hatch"}}}),
         builder<Ui::HiststylerForm>()},
        // Two headings end in blanks that belong to their text.
        {"histfitlinestyler",
         "histfitlinestylerForm",
         true,
         {{"", "Form"},
          {"label", "BarPatch     "},
          {"label_21", "barLabel"},
          {"label_4", "linewidth"},
          {"label_12", "linestyle"},
          {"label_14", "edgecolor"},
          {"label_13", "facecolor"},
          {"label_15", "Hatch"},
          {"checkBox", "barfill"},
          {"label_2", "lineLabel"},
          {"splinesLabel_4", "Line"},
          {"label_3", "linewidth"},
          {"label_8", "linestyle"},
          {"label_17", "drawstyle"},
          {"label_5", "color"},
          {"splinesLabel_5", "Marker        "},
          {"label_6", "style"},
          {"label_7", "size"},
          {"label_16", "edgewidth"},
          {"label_9", "edgecolor"},
          {"label_10", "facecolor"},
          {"label_11", "fillstyle"},
          {"pbt_applytoall", "Applied to all hist"}},
         builder<Ui::histfitlinestylerForm>()},
        {"boxstyler",
         "FormBox",
         false,
         {{"", "Form"},
          {"splinesLabel_7", "boxs"},
          {"label_10", "linewidth"},
          {"label_11", "edgecolor"},
          {"label_12", "facecolor"},
          {"splinesLabel_8", "caps"},
          {"label_14", "linewidth"},
          {"label_15", "linecolor"},
          {"splinesLabel_9", "means"},
          {"label_6", "style"},
          {"label_7", "size"},
          {"label_16", "edgewidth"},
          {"label_17", "edgecolor"},
          {"label_18", "facecolor"},
          {"splinesLabel_6", "medians"},
          {"label_8", "linewidth"},
          {"label_9", "linecolor"},
          {"splinesLabel_10", "whiskers"},
          {"label_19", "linewidth"},
          {"label_13", "linecolor"}},
         builder<Ui::FormBox>()},
        // C++ forms share one Ui namespace, so this form cannot take the bare name "Form"
        // another form already has; its lookups follow its class name.
        {"violinstyler",
         "ViolinstylerForm",
         false,
         {{"", "Form"},
          {"splinesLabel_6", "Polygon"},
          {"label_12", "facecolor"},
          {"label_8", "edgewidth"},
          {"label_9", "edgecolor"},
          {"splinesLabel_7", "Line"},
          {"label_10", "qlinewidth"},
          {"label_11", "qlinecolor"},
          {"label_13", "clinewidth"},
          {"label_14", "clinecolor"},
          {"label_15", "centercolor"},
          {"label_16", "centersize"}},
         builder<Ui::ViolinstylerForm>()},
        // Row 1 is built first and the legend row last.
        {"kdepgstyler", "KDEPGForm", false,
         join({{{"", "Form"}, {"label_13", "eval_points"}, {"label_14", "method"}},
               items("comboBox_method", {"scott", "silverman"}),
               {{"label_12", "facecolor"},
                {"label_8", "edgewidth"},
                {"label_9", "edgecolor"},
                {"label_15", "Label"}}}),
         builder<Ui::KDEPGForm>()},
        {"hist2dstyler", "hist2dedit", false,
         join({withLegend("lg Label"),
               {{"label_20", "Bins"},
                {"label_21", "Xaxis"},
                {"label_22", "Yaxis"},
                {"label_3", "Range"},
                {"label_16", "xMin"},
                {"label_17", "xMax"},
                {"label_18", "yMin"},
                {"label_19", "yMax"},
                {"label_12", "Density"},
                {"checkBox_density", "True"}},
               tickRows,
               {{"label_9", "Bar Show"}, {"label_8", "Bar Label"}},
               labelPos,
               {{"label_24", "Loc"},
                {"label_23", "pad"},
                {"label_10", "Font"},
                {"label_11", "Color"},
                {"pbt_applytoall", "Applied to all hist2d"}},
               barPos,
               {{"label_29", "fraction"},
                {"label_27", "pos"},
                {"barvis", "Show"},
                {"label_28", "spacing"},
                {"label_30", "aspect"}}}),
         builder<Ui::hist2dedit>()},
        // The HistX density box is made after the orientation list, the HistY one in its row.
        {"scattermarginstyler", "ScattermarginstylerForm", true,
         join({{{"", "Form"}, {"label", "Label"}, {"splinesLabel_5", "Marker"}},
               markerFields,
               {{"tabWidget@Scatter", "Scatter"},
                {"label_2", "legend"},
                {"label_4", "Bins"},
                {"histxbincheck", "Auto"}},
               binRules("histxbinstg"),
               {{"label_3", "binNum"},
                {"label_20", "Range"},
                {"label_16", "From"},
                {"label_17", "To"},
                {"label_25", "edgewidth"},
                {"label_24", "gapRatio"},
                {"label_21", "edgecolor"},
                {"label_18", "facecolor"},
                {"label_22", "Density"},
                {"label_23", "HistType"}},
               histTypes("histxtype"),
               {{"label_19", "Orientation"}},
               orientations("comboBox_histxfs"),
               {{"histxdensity", "True"},
                {"label_14", "Bin Width"},
                {"tabWidget@HistX", "HistX"},
                {"label_5", "legend"},
                {"label_36", "Bins"},
                {"histybincheck", "Auto"}},
               binRules("histybinstg"),
               {{"label_30", "binNum"},
                {"label_31", "Range"},
                {"label_26", "From"},
                {"label_27", "To"},
                {"label_37", "edgewidth"},
                {"label_35", "gapRatio"},
                {"label_32", "edgecolor"},
                {"label_28", "facecolor"},
                {"label_33", "Density"},
                {"histydensity", "True"},
                {"label_34", "HistType"}},
               histTypes("histytype"),
               {{"label_29", "Orientation"}},
               orientations("comboBox_histyfs"),
               {{"label_13", "Bin Width"}, {"tabWidget@HistY", "HistY"}}}),
         builder<Ui::ScattermarginstylerForm>()},
        // The apply button comes between the bar position and the bar label.
        {"sckdestyler", "sckdeedit", false,
         join({withLegend("Label"),
               {{"label_3", "Marker Size"},
                {"label_12", "Markerstyle"},
                {"label_126", "BarLocator:"},
                {"label_136", "Pad"},
                {"label_135", "Base"},
                {"label_134", "Num"},
                {"label_137", "Color"},
                {"splinesLabel_27", "Width"},
                {"splinesLabel_26", "Length"},
                {"label_138", "Bar fmt:"},
                {"label_157", "Unit"},
                {"label_158", "Vmax"},
                {"label_149", "fmt"},
                {"label_31", "font"},
                {"label_32", "color"},
                {"label_10", "Bar Show"},
                {"label_33", "pos"},
                {"label_34", "fraction"},
                {"barvis", "Show"}},
               barPos,
               {{"pbt_applytoall", "Applied to all sckde"},
                {"label_9", "Bar Label"},
                {"label_39", "spacing"},
                {"label_40", "aspect"},
                {"label_24", "Loc"}},
               labelPos,
               {{"label_23", "pad"}, {"label_11", "Font"}, {"label_16", "Color"}}}),
         builder<Ui::sckdeedit>()},
        {"qcsstyler", "qcsedit", false,
         join({withLegend("lg Label"),
               tickRows,
               {{"label_9", "Bar Show"}, {"label_27", "pos"}, {"barvis", "Show"}},
               barPos,
               {{"label_29", "fraction"},
                {"label_28", "spacing"},
                {"label_30", "aspect"},
                {"label_8", "Bar Label"},
                {"label_24", "Loc"}},
               labelPos,
               {{"label_23", "pad"},
                {"label_10", "Font"},
                {"label_11", "Color"},
                {"label_18", "Clines:"},
                {"label_16", "clinestyle"},
                {"label_12", "linewidth"},
                {"label_3", "Clabel:"},
                {"label_17", "clabelFont"},
                {"checkBox_clabelexist", "Exist"},
                {"label_7", "fmt"},
                {"label_19", "clabelColor"}}}),
         builder<Ui::qcsedit>()},
        // The bar-show grid is made after the bar label rows.
        {"pcmstyler", "pcmedit", false,
         join({withLegend("lg Label"),
               tickRows,
               {{"label_9", "Bar Show"}, {"label_8", "Bar Label"}, {"label_24", "Loc"}},
               labelPos,
               {{"label_23", "pad"},
                {"label_10", "Font"},
                {"label_11", "Color"},
                {"label_27", "pos"},
                {"barvis", "Show"}},
               barPos,
               {{"label_29", "fraction"}, {"label_28", "spacing"}, {"label_30", "aspect"}}}),
         builder<Ui::pcmedit>()},
        // The number format's default text is a caption too.
        {"barpatchstyler", "barpatchstylerForm", true,
         join({{{"", "Form"},
                {"label_21", "Label"},
                {"label_4", "linewidth"},
                {"label_12", "linestyle"},
                {"label_14", "edgecolor"},
                {"label_13", "facecolor"},
                {"label_2", "Barwidth"},
                {"label_15", "Hatch"},
                {"checkBox", "barfill"},
                {"label_16", "BarLabel"},
                {"label", "fmt"},
                {"blshow", "Show"},
                {"fmt", "%g"},
                {"label_17", "Type"}},
               items("bltype", {"edge", "center"}),
               {{"label_18", "pad"},
                {"label_19", "BarlablFont"},
                {"label_20", "BarlablColor"},
                {"pbt_applytoall", "Applied to all hist"}}}),
         builder<Ui::barpatchstylerForm>()},
        {"ellipsestyler", "ellipsestylerForm", true,
         join({{{"", "Form"}, {"label", "Label"}, {"splinesLabel_5", "Marker"}},
               markerFields,
               {{"splinesLabel_6", "ellipse"},
                {"label_3", "linewidth"},
                {"label_2", "linestyle"},
                {"label_13", "edgecolor"},
                {"label_12", "facecolor"},
                {"pbt_applytoall", "Applied to all scatter"},
                {"label_5", "n_std"}}}),
         builder<Ui::ellipsestylerForm>()},
        // The legend row is filled after the value-label rows.
        {"barstyler", "barstylerForm", true,
         join({{{"", "Form"},
                {"label", "BarPatch     "},
                {"label_4", "linewidth"},
                {"label_12", "linestyle"},
                {"label_14", "edgecolor"},
                {"label_13", "facecolor"},
                {"label_15", "Hatch"},
                {"checkBox", "barfill"},
                {"label_16", "BarLabel"},
                {"label_18", "pad"},
                {"label_17", "Type"},
                {"blshow", "Show"}},
               items("bltype", {"edge", "center"}),
               {{"label_19", "BarlablFont"},
                {"label_20", "BarlablColor"},
                {"label_21", "Label"},
                {"splinesLabel_4", "ErrorLine"},
                {"label_3", "linewidth"},
                {"label_2", "linestyle"},
                {"label_5", "color"},
                {"splinesLabel_5", "errorMarker"}},
               markerFields,
               {{"pbt_applytoall", "Applied to all hist"}}}),
         builder<Ui::barstylerForm>()},
        {"piestyler",
         "piestylerForm",
         true,
         {{"", "Form"},
          {"splinesLabel_5", "wedgescolor"},
          {"label_14", "lablefont"},
          {"label_15", "lablecolor"},
          {"label_17", "pctfont"},
          {"label_16", "pctcolor"},
          {"pbt_applytoall", "Applied to all"}},
         builder<Ui::piestylerForm>()},
    };
}

// What the target of a caption shows, or a note when there is no such target.
QString shown(QWidget *root, const QString &target)
{
    // Must come first: an empty target means the host itself, which a search among its children
    // would not find.
    if (target.isEmpty())
        return root->windowTitle();
    if (target.contains('@')) {
        // The part before the "@" names the tab widget and the part after it the page. For
        // "tabWidget@HistX" these are "tabWidget" and "HistX", the page's object name and not the
        // title on its tab.
        auto *tabs = root->findChild<QTabWidget *>(target.section('@', 0, 0));
        auto *page = root->findChild<QWidget *>(target.section('@', 1));
        // The title belongs to the tab widget and is reached through the page's index. A page that
        // exists but sits in no tab gives index -1 and so an empty title, which matches no
        // expected text.
        return tabs && page ? tabs->tabText(tabs->indexOf(page)) : "<no tab " + target + ">";
    }
    if (target.contains('#')) {
        auto *combo = root->findChild<QComboBox *>(target.section('#', 0, 0));
        const int i = target.section('#', 1).toInt();
        // The bound check turns a combo box with too few items into a note. Surplus items are not
        // seen here; they show up in the lookup test if the form looks them up.
        return combo && i < combo->count() ? combo->itemText(i) : "<no item " + target + ">";
    }
    // Searches the whole tree below the host, so it does not matter how deeply layouts and group
    // boxes nest the widget.
    QWidget *w = root->findChild<QWidget *>(target);
    // The casts accept a null pointer and return null for it, so a missing widget falls through to
    // the note at the end, as does a widget of a kind not handled here. Push buttons and check
    // boxes both go through QAbstractButton.
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return "<no widget " + target + ">";
}

// Every caption target set to a text of its own, so a retranslation must put each one back.
void scribble(QWidget *root, const std::vector<Caption> &captions)
{
    // The same text goes everywhere, and it equals none of the expected captions. Any target the
    // retranslation skips therefore still reads "scribbled" afterwards and is reported.
    for (const Caption &c : captions) {
        const QString target = c.target;
        if (target.isEmpty())
            root->setWindowTitle("scribbled");
        else if (target.contains('@')) {
            auto *tabs = root->findChild<QTabWidget *>(target.section('@', 0, 0));
            // The tab is addressed through its page, so the title can be overwritten without
            // upsetting the search, which relies on object names alone.
            tabs->setTabText(tabs->indexOf(root->findChild<QWidget *>(target.section('@', 1))),
                             "scribbled");
        } else if (target.contains('#'))
            root->findChild<QComboBox *>(target.section('#', 0, 0))
                ->setItemText(target.section('#', 1).toInt(), "scribbled");
        else if (auto *l = root->findChild<QLabel *>(target))
            l->setText("scribbled");
        else if (auto *b = root->findChild<QAbstractButton *>(target))
            b->setText("scribbled");
        else if (auto *e = root->findChild<QLineEdit *>(target))
            e->setText("scribbled");
    }
}

// Gives one readable line for each caption that is off and an empty list when all are right.
// Collecting them all lets one run show every wrong entry of a form instead of just the first.
QStringList mismatches(QWidget *root, const std::vector<Caption> &captions)
{
    QStringList out;
    // The expected text is turned into a QString, which decodes it as UTF-8; that is what lets the
    // same comparison serve the English tables and the Chinese samples.
    for (const Caption &c : captions)
        if (shown(root, c.target) != QString(c.text))
            out << QString("%1 shows \"%2\", not \"%3\"")
                       .arg(c.target, shown(root, c.target), c.text);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. All four tests run once per form, and each builds its own host, so no form can
// disturb the next.
class PanelCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void lookupsFollowCreationOrder_data();
    void lookupsFollowCreationOrder();
    // The rows are looked up by slot name, so each test needs a _data slot of its own. Forwarding
    // to one function keeps the tests on the same set of forms.
    void captionsLandOnTheirWidgetsAndComeBack_data() { lookupsFollowCreationOrder_data(); }
    void captionsLandOnTheirWidgetsAndComeBack();
    void hostEnabledOnlyWhereTheFormSaysSo_data() { lookupsFollowCreationOrder_data(); }
    void hostEnabledOnlyWhereTheFormSaysSo();
    void chineseCatalogueCaptionsThePanels_data() { lookupsFollowCreationOrder_data(); }
    void chineseCatalogueCaptionsThePanels();
};

// Passes an index instead of the Form itself, since a custom type in a test column would have to
// be made known to Qt's meta-type system. The form's name becomes the row's tag, so a single form
// can be run on its own.
void PanelCaptionsTest::lookupsFollowCreationOrder_data()
{
    QTest::addColumn<int>("index");
    // Counts in step with the table: "stemstyler" gets 0, "linestyler" 1, and so on, the same
    // positions the tests use to fetch the form again.
    int i = 0;
    for (const Form &f : forms())
        QTest::newRow(f.name) << i++;
}

void PanelCaptionsTest::lookupsFollowCreationOrder()
{
    QFETCH(int, index);
    // Takes a copy, because the table returned by forms() is destroyed at the end of this
    // statement and a reference into it would dangle. The names inside remain valid, being
    // literals or entries kept by items().
    const Form f = forms()[size_t(index)];
    test::RecordingTranslator rec;
    // Has to be installed before the form is built, because the lookups happen during setup.
    QCoreApplication::installTranslator(&rec);
    QWidget w;
    w.setObjectName("renamed"); // the context stays the form's own
    f.setup(&w);
    // Ends the recording before the lists are compared, so the calls hold what was asked for while
    // the host and form were built.
    QCoreApplication::removeTranslator(&rec);
    QStringList got, want;
    // Qt's own widgets may look up texts as well, under contexts named after their classes, and
    // those are left out. The test is case-sensitive, so the form context "qcsedit" passes; a form
    // whose context began with a capital Q would lose all its lookups here.
    for (const auto &[context, source] : rec.calls)
        if (!context.startsWith('Q'))
            got << context + ": " + source;
    // Pairs every caption with the form's one context, combo items included. For the first stem
    // row this gives "stemstylerForm: Form".
    for (const Caption &c : f.captions)
        want << QString(f.context) + ": " + c.text;
    // Compares length, order and content in one go, so a missing, surplus, repeated or swapped
    // lookup each makes the test fail, as does a right text under the wrong context.
    QCOMPARE(got, want);
}

// Runs without a translator, so a lookup gives back its English source and the form's own caption
// list serves as the expectation. The lookup test sees only texts and their order; this one ties
// each text to its widget.
void PanelCaptionsTest::captionsLandOnTheirWidgetsAndComeBack()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    QWidget w;
    // The returned function has to be kept: it owns the Ui object through which the captions are
    // set again later.
    const auto retranslate = f.setup(&w);
    QStringList wrong = mismatches(&w, f.captions);
    // A failure leaves the test at this point, so scribble() is reached only when every target has
    // been found.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    scribble(&w, f.captions);
    // Called directly on the live form, with no rebuild and no language-change event, so what
    // follows tests the retranslation alone.
    retranslate();
    wrong = mismatches(&w, f.captions);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// The third column of the forms table against the real effect of setup: the stem form must switch
// its host on, while the box form must leave it off.
void PanelCaptionsTest::hostEnabledOnlyWhereTheFormSaysSo()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    QWidget w;
    // A fresh widget starts enabled, which would make a form that enables its host look the same
    // as one that does nothing. Starting from disabled tells them apart.
    w.setEnabled(false);
    f.setup(&w);
    QCOMPARE(w.isEnabled(), f.enables);
}

namespace {

// A few captions of each form as the Chinese catalogue shows them, written out so that a
// caption put under the wrong form or text fails; combo items and the number format must come
// back as their English source, since the panels read them back as values.
struct ChineseCaptions {
    // Must equal the Form's name; the samples are found by it and not by position.
    const char *form;
    // Targets in the same notation as the form's captions, paired with the text the catalogue must
    // put there.
    std::vector<Caption> chinese;
    // Targets that must still show their source text under the Chinese catalogue. It is empty for
    // forms where no such item is sampled.
    std::vector<Caption> english;
};

// Only samples are needed: every other caption of a form is still checked for having changed at
// all, and these rows add that it changed to the right words. The same source may need different
// words by form, as "Label" headings and legends do.
std::vector<ChineseCaptions> chineseCaptions()
{
    return {
        {"stemstyler",
         {{"label_3", "线宽"}, {"splinesLabel_6", "茎线"}, {"pbt_applytoall", "应用到所有茎图"}},
         {}},
        {"linestyler",
         {{"label_2", "线型"}, {"splinesLabel_5", "标记"}, {"label_8", "边框宽度"}},
         {}},
        {"linefillstyler", {{"splinesLabel_6", "多边形"}, {"label_12", "填充颜色"}}, {}},
        {"lineyoffsetstyler", {{"label_12", "偏移"}, {"label_4", "绘制样式"}}, {}},
        {"errorbarstyler", {{"splinesLabel_4", "误差线"}, {"splinesLabel_5", "误差标记"}}, {}},
        {"linexyerrorstyler", {{"pbt_applytoall", "应用到所有带误差棒的线条"}}, {}},
        {"histstyler",
         {{"label_2", "分箱"}, {"bincheck", "自动"}, {"density", "是"}, {"label_15", "直方图类型"}},
         {{"binstg#3", "scott"}, {"histtype#1", "barstacked"}, {"comboBox_fs#1", "horizontal"}}},
        // The headings keep the blanks that pad them.
        {"histfitlinestyler",
         {{"label", "柱形     "}, {"splinesLabel_5", "标记        "}, {"label_2", "线条标签"}},
         {}},
        {"boxstyler",
         {{"splinesLabel_10", "须线"}, {"splinesLabel_6", "中位线"}, {"label_15", "线条颜色"}},
         {}},
        {"violinstyler", {{"label_10", "四分位线宽"}, {"label_16", "中心点大小"}}, {}},
        {"kdepgstyler",
         {{"label_13", "评估点数"}, {"label_14", "带宽方法"}},
         {{"comboBox_method#0", "scott"}, {"comboBox_method#1", "silverman"}}},
        {"hist2dstyler",
         {{"label", "图例标签"},
          {"label_15", "色阶"},
          {"label_155", "满值"},
          {"checkBox_density", "是"}},
         {{"barpos#0", "right"}, {"barlabelpos#1", "center"}}},
        {"scattermarginstyler",
         {{"tabWidget@Scatter", "散点"}, {"tabWidget@HistX", "X 直方图"}, {"label_24", "间隙比例"}},
         {{"histxbinstg#1", "fd"},
          {"histytype#3", "stepfilled"},
          {"comboBox_histyfs#0", "vertical"}}},
        {"sckdestyler",
         {{"label_3", "标记大小"},
          {"label_126", "色条刻度定位："},
          {"pbt_applytoall", "应用到所有密度散点图"}},
         {{"barpos#2", "bottom"}, {"barlabelpos#0", "top"}}},
        {"qcsstyler",
         {{"label_18", "等值线："}, {"checkBox_clabelexist", "显示"}, {"label_16", "等值线线型"}},
         {{"barpos#3", "left"}}},
        {"pcmstyler",
         {{"label_2", "颜色映射"}, {"label_9", "色条显示"}, {"label_30", "长宽比"}},
         {{"barlabelpos#2", "bottom"}}},
        {"barpatchstyler",
         {{"label_2", "柱宽"}, {"label_15", "填充图案"}, {"blshow", "显示"}},
         {{"fmt", "%g"}, {"bltype#0", "edge"}}},
        {"ellipsestyler", {{"splinesLabel_6", "椭圆"}, {"label_5", "标准差倍数"}}, {}},
        {"barstyler",
         {{"label_19", "柱标签字体"}, {"splinesLabel_4", "误差线"}, {"checkBox", "填充柱体"}},
         {{"bltype#1", "center"}}},
        {"piestyler",
         {{"splinesLabel_5", "扇区颜色"},
          {"label_17", "百分比字体"},
          {"pbt_applytoall", "应用到全部"}},
         {}},
    };
}

// Captions the catalogue leaves as they are: combo items, the number format, the "..." of the
// norm button and the placeholder title that the hosts replace.
bool staysEnglish(const Caption &c)
{
    return QByteArray(c.target).contains('#') || QByteArray(c.text) == "Form" ||
           QByteArray(c.text) == "%g" || QByteArray(c.text) == "...";
}

} // namespace

// Checks each form in three ways: the sampled captions word for word, every caption for being
// translated or left alone as staysEnglish() tells, and fixed-width labels for room. All findings
// go into one list that is judged at the end.
void PanelCaptionsTest::chineseCatalogueCaptionsThePanels()
{
    QFETCH(int, index);
    const Form f = forms()[size_t(index)];
    // Kept in a variable for the whole test, because the iterator found next points into it.
    const auto samples = chineseCaptions();
    const auto sample = std::find_if(samples.begin(), samples.end(),
                                     [&](const auto &s) { return QByteArray(s.form) == f.name; });
    // Stops before the iterator is used, so a form added without samples fails with a clear
    // message.
    QVERIFY2(sample != samples.end(), "no Chinese samples for this form");
    QTranslator zh;
    // Reads the catalogue from the resources built into the program. A failed load ends the test
    // here instead of reporting every caption as untranslated.
    QVERIFY(zh.load(":/lang/zh-CN.qm"));
    // Goes in before setup so that the form takes its captions from the catalogue while it is
    // being built.
    QCoreApplication::installTranslator(&zh);
    QWidget w;
    f.setup(&w);
    // The captions were stored in the widgets during setup, so they can still be read after the
    // catalogue is gone, and the following rows start without a translator.
    QCoreApplication::removeTranslator(&zh);
    QStringList wrong = mismatches(&w, sample->chinese) + mismatches(&w, sample->english);
    for (const Caption &c : f.captions) {
        // Compared with the English source: "linewidth" shown as "线宽" gives false, an untouched
        // "..." gives true.
        const bool same = shown(&w, c.target) == QString(c.text);
        // The two flags must agree. A translated "linewidth" is false on both sides and passes;
        // left in English it is true against false and is reported as untranslated. A translated
        // combo item is false against true and is reported as well.
        if (same != staysEnglish(c))
            wrong << QString("%1 shows \"%2\"%3")
                         .arg(c.target, shown(&w, c.target),
                              same ? " untranslated" : ", translated");
        // A label held to a fixed width must not clip its caption at the usual 12 px font.
        auto *l = w.findChild<QLabel *>(c.target);
        // Skips targets that are no labels, such as buttons, and labels without a limit, since
        // QWIDGETSIZE_MAX is the maximum width a widget has until one is set.
        if (!l || l->maximumWidth() == QWIDGETSIZE_MAX)
            continue;
        // A copy of the label's font, so family and weight count while the label itself stays
        // unchanged. The size is set in pixels to keep the result independent of the screen's
        // resolution.
        QFont font = l->font();
        font.setPixelSize(12);
        const int needs = QFontMetrics(font).horizontalAdvance(l->text());
        // A text exactly as wide as the limit still fits: with a limit of 60 px, a caption needing
        // 60 passes and one needing 61 is reported.
        if (needs > l->maximumWidth())
            wrong << QString("%1 needs %2 px for \"%3\" but has %4")
                         .arg(c.target)
                         .arg(needs)
                         .arg(l->text())
                         .arg(l->maximumWidth());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// Supplies main() with the application object that widgets and translators need. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(PanelCaptionsTest)
#include "panelcaptions_test.moc"
