// The histogram, box-plot, violin, kernel-density and polygon forms: each built tree against a
// table of its objects (class, cell, sizes, captions), the number fields' ranges, the choice
// items, the focus order, a given object name kept and the captions' translation context.
#include "ui_barpatchstyler.h"
#include "ui_barstyler.h"
#include "ui_boxstyler.h"
#include "ui_ellipsestyler.h"
#include "ui_histfitlinestyler.h"
#include "ui_histstyler.h"
#include "ui_kdepgstyler.h"
#include "ui_piestyler.h"
#include "ui_polygonstyler.h"
#include "ui_polygonstyler2.h"
#include "ui_violinstyler.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Qt's default maximum width and height for a widget (QWIDGETSIZE_MAX). A table row with {kMax,
// kMax} therefore asserts that the form leaves the maximum size alone, just as {0, 0} asserts that
// no minimum is set.
constexpr int kMax = 16777215;

// One object of a form: its class, its cell in formLayout ('L' label, 'F' field, 'S' both,
// 'g' inside a nested grid), its size limits (-1: none set) and its caption.
struct Obj {
    // Looked up with a recursive findChild, so a name has to be unique within its form, even when
    // the form has several blocks.
    const char *name;
    // Compared with the exact run-time class name, so naming a base class here would fail.
    const char *cls;
    int row;
    // A fifth value, 'v', marks an item of the box layout at the top of the form. Such an object
    // has no form-layout cell, so its row is written as 0 and is not read.
    char role;
    QSize min;
    QSize max;
    // A null caption means the text is not compared; containers, line edits and number fields
    // leave it out.
    const char *text = nullptr;
    // This is the object name of a QFormLayout, found anywhere below the form widget. The default
    // suits forms with a single form layout; the bar rows override it with "formLayout_2".
    const char *layout = "formLayout"; // the form layout the cell belongs to
};

// The usual limits of a row: the height is pinned to 25 because minimum and maximum agree, while
// the width stays free from 0 up to Qt's own limit.
const QSize h25min{0, 25}, h25max{kMax, 25};

// Limits and start value of one number field. Both kinds of box share the double members; a
// negative decimals value makes the check look for a QSpinBox and cast the numbers to int.
struct Range {
    const char *name;
    double minimum, maximum;
    int decimals; // -1 for a whole-number box
    double value;
};

// The full expectation for one form. objectName is what setup gives a widget that had no name, and
// it can differ from the translation context: the violin form is named "Form" but asks for its
// captions under "ViolinstylerForm".
struct Form {
    // The key that formNamed() searches for; it is also the data row name in the tests.
    const char *file;
    QString objectName;
    QSize size;
    // Has to list each named widget, containers included, because the test compares the number of
    // named children with the length of this list. The order is free, except that the first entry
    // with a caption serves as the sample for the translation check.
    std::vector<Obj> objects;
    std::vector<Range> ranges;
    // An empty list is a check too: the combo box must then hold no items and have no current
    // index.
    std::vector<std::pair<const char *, QStringList>> items;
    QStringList focus; // the focusable widgets in creation order
    const char *context;
    // Runs the form's setupUi on the given widget. It can be called again with another widget, as
    // the translation check does.
    std::function<void(QWidget *)> setup;
};

// Owns a form's Ui struct for as long as the widget it was set up on lives.
template <class Ui> struct UiOwner : QObject {
    // Passing the widget as parent hands over ownership: Qt deletes the owner, and the Ui struct
    // in it, together with the widget. Being a plain QObject, it does not show up when the tests
    // collect QWidget children.
    explicit UiOwner(QObject *parent) : QObject(parent) {}
    Ui ui;
};

// Hides the Ui type behind one function signature, so that forms with unrelated Ui classes can sit
// in the same vector. The lambda captures nothing and creates a new owner per call, so the widgets
// it sets up share no state.
template <class Ui> std::function<void(QWidget *)> builder()
{
    return [](QWidget *w) {
        // Not deleted here; the widget is its parent and deletes it.
        auto *owner = new UiOwner<Ui>(w);
        owner->ui.setupUi(w);
        // The property holds an untyped address inside the owner. It is valid while the widget
        // lives, and a reader must cast it back to the same Ui type.
        w->setProperty("ui", QVariant::fromValue(static_cast<void *>(&owner->ui)));
    };
}

// Builds the expectation tables as plain data. No widget is created here: the builder entries hold
// functions that run when a test calls setup.
std::vector<Form> forms()
{
    std::vector<Form> out;
    // Histogram.
    out.push_back(
        {"histstyler",
         "HiststylerForm",
         {400, 435},
         {{"label", "QLabel", 0, 'L', h25min, h25max, "legend"},
          {"histlabeledit", "QLineEdit", 0, 'F', h25min, h25max},
          {"label_2", "QLabel", 1, 'L', h25min, h25max, "Bins"},
          {"bincheck", "QCheckBox", 1, 'g', {80, 25}, {80, 25}, "Auto"},
          {"binstg", "QComboBox", 1, 'g', h25min, h25max},
          {"label_3", "QLabel", 2, 'L', h25min, h25max, "binNum"},
          {"label_7", "QLabel", 3, 'L', h25min, h25max, "Range"},
          {"binmax", "QDoubleSpinBox", 3, 'g', {100, 25}, {100, 25}},
          {"binmin", "QDoubleSpinBox", 3, 'g', {100, 25}, {100, 25}},
          {"label_13", "QLabel", 3, 'g', h25min, h25max, "To"},
          {"label_12", "QLabel", 3, 'g', {80, 25}, {80, 25}, "From"},
          {"label_8", "QLabel", 4, 'L', h25min, h25max, "edgewidth"},
          {"edgewidth", "QDoubleSpinBox", 4, 'F', {100, 25}, {100, 25}},
          {"label_14", "QLabel", 5, 'L', h25min, h25max, "gapRatio"},
          {"rwSlider", "QSlider", 5, 'F', h25min, h25max},
          {"label_9", "QLabel", 6, 'L', h25min, h25max, "edgecolor"},
          {"label_10", "QLabel", 7, 'L', h25min, h25max, "facecolor"},
          {"label_16", "QLabel", 8, 'L', h25min, h25max, "Density"},
          {"density", "QCheckBox", 8, 'F', h25min, h25max, "True"},
          {"label_15", "QLabel", 10, 'L', h25min, h25max, "HistType"},
          {"histtype", "QComboBox", 10, 'F', {150, 25}, {150, 25}},
          {"label_11", "QLabel", 11, 'L', h25min, h25max, "Orientation"},
          {"comboBox_fs", "QComboBox", 11, 'F', {150, 25}, {150, 25}},
          {"pbt_applytoall", "QPushButton", 13, 'S', h25min, h25max, "Applied to all hist"},
          {"binnum", "QSpinBox", 2, 'g', {80, 25}, {80, 25}},
          {"label_4", "QLabel", 2, 'g', {0, 0}, {kMax, kMax}, "Bin Width"},
          {"binwidth", "QDoubleSpinBox", 2, 'g', {60, 25}, {100, 25}},
          {"label_5", "QLabel", 9, 'L', h25min, h25max, "Hatch"},
          {"comboBox", "QComboBox", 9, 'F', h25min, h25max}},
         {{"binmax", -1e43, 1e39, 3, 0},
          {"binmin", -1e52, 1e39, 3, 0},
          {"edgewidth", 0, 100, 1, 0},
          {"binnum", 1, 5000, -1, 1},
          {"binwidth", -1, 1e33, 6, -1}},
         {{"binstg", {"auto", "fd", "doane", "scott", "stone", "rice", "sturges", "sqrt"}},
          {"histtype", {"bar", "barstacked", "step", "stepfilled"}},
          {"comboBox_fs", {"vertical", "horizontal"}},
          {"comboBox", {}}},
         {"histlabeledit", "bincheck", "binstg", "binmax", "binmin", "edgewidth", "rwSlider",
          "density", "histtype", "comboBox_fs", "pbt_applytoall", "binnum", "binwidth", "comboBox"},
         "HiststylerForm",
         builder<Ui::HiststylerForm>()});
    // Box plot: 19 rows, five bold headings.
    std::vector<Obj> box;
    // Shorthand for a captioned label in the label column of "formLayout" with the height fixed at
    // 25. Labels without size limits are written out in full instead.
    const auto lab = [](const char *n, int r, const char *t) {
        return Obj{n, "QLabel", r, 'L', h25min, h25max, t};
    };
    // Shorthand for a decimal number field in the field column. It carries no caption, and its
    // limits belong in the form's ranges list under the same name.
    const auto dsb = [](const char *n, int r) {
        return Obj{n, "QDoubleSpinBox", r, 'F', h25min, h25max};
    };
    // The colour rows, such as 2 and 3, list a label and no field, since the form leaves their
    // field cells empty. The heading rows 0, 4, 7, 13 and 16 also have a label alone.
    box = {lab("splinesLabel_7", 0, "boxs"),
           lab("label_10", 1, "linewidth"),
           dsb("box_lw", 1),
           lab("label_11", 2, "edgecolor"),
           lab("label_12", 3, "facecolor"),
           lab("splinesLabel_8", 4, "caps"),
           lab("label_14", 5, "linewidth"),
           dsb("cap_lw", 5),
           lab("label_15", 6, "linecolor"),
           lab("splinesLabel_9", 7, "means"),
           lab("label_6", 8, "style"),
           {"comboBox_markerstyle", "QComboBox", 8, 'F', h25min, h25max},
           lab("label_7", 9, "size"),
           dsb("markersize", 9),
           lab("label_16", 10, "edgewidth"),
           dsb("markeredgewidth", 10),
           lab("label_17", 11, "edgecolor"),
           lab("label_18", 12, "facecolor"),
           lab("splinesLabel_6", 13, "medians"),
           lab("label_8", 14, "linewidth"),
           dsb("medians_lw", 14),
           lab("label_9", 15, "linecolor"),
           lab("splinesLabel_10", 16, "whiskers"),
           lab("label_19", 17, "linewidth"),
           dsb("whiskers_lw", 17),
           lab("label_13", 18, "linecolor")};
    std::vector<Range> boxRanges;
    // The six number fields of this form share the same limits, so their ranges come from one
    // loop: 0 to 99.99 with two decimals, starting at 0.
    for (const char *n :
         {"box_lw", "cap_lw", "markersize", "markeredgewidth", "medians_lw", "whiskers_lw"})
        boxRanges.push_back({n, 0, 99.99, 2, 0});
    out.push_back({"boxstyler",
                   "FormBox",
                   {417, 601},
                   box,
                   boxRanges,
                   {{"comboBox_markerstyle", {}}},
                   {"box_lw", "cap_lw", "comboBox_markerstyle", "markersize", "markeredgewidth",
                    "medians_lw", "whiskers_lw"},
                   "FormBox",
                   builder<Ui::FormBox>()});
    // Violin.
    out.push_back({"violinstyler",
                   "Form",
                   {440, 473},
                   {lab("splinesLabel_6", 0, "Polygon"),
                    {"label_12", "QLabel", 1, 'L', {0, 0}, {kMax, kMax}, "facecolor"},
                    lab("label_8", 2, "edgewidth"),
                    dsb("edgewidth", 2),
                    lab("label_9", 3, "edgecolor"),
                    lab("splinesLabel_7", 4, "Line"),
                    lab("label_10", 5, "qlinewidth"),
                    lab("label_11", 6, "qlinecolor"),
                    lab("label_13", 7, "clinewidth"),
                    lab("label_14", 8, "clinecolor"),
                    lab("label_15", 9, "centercolor"),
                    dsb("qlinewidth", 5),
                    dsb("clinewidth", 7),
                    lab("label_16", 10, "centersize"),
                    dsb("centersize", 10)},
                   {{"edgewidth", 0, 99.99, 2, 0},
                    {"qlinewidth", 0, 99.99, 2, 0},
                    {"clinewidth", 0, 99.99, 2, 0},
                    {"centersize", 0, 99.99, 2, 0}},
                   {},
                   {"edgewidth", "qlinewidth", "clinewidth", "centersize"},
                   "ViolinstylerForm",
                   builder<Ui::ViolinstylerForm>()});
    // Kernel-density polygons: row 1 is built first, row 0 last.
    out.push_back({"kdepgstyler",
                   "KDEPGForm",
                   {309, 198},
                   {lab("label_13", 1, "eval_points"),
                    {"spinBox_evnum", "QSpinBox", 1, 'F', h25min, h25max},
                    lab("label_14", 2, "method"),
                    {"comboBox_method", "QComboBox", 2, 'F', h25min, h25max},
                    lab("label_12", 3, "facecolor"),
                    lab("label_8", 4, "edgewidth"),
                    dsb("edgewidth", 4),
                    lab("label_9", 5, "edgecolor"),
                    lab("label_15", 0, "Label"),
                    {"lineEdit", "QLineEdit", 0, 'F', {0, 0}, h25max}},
                   {{"spinBox_evnum", 10, 1000, -1, 200}, {"edgewidth", 0, 99.99, 2, 0}},
                   {{"comboBox_method", {"scott", "silverman"}}},
                   {"spinBox_evnum", "comboBox_method", "edgewidth", "lineEdit"},
                   "KDEPGForm",
                   builder<Ui::KDEPGForm>()});
    // Outlined polygon and the face-colour form.
    out.push_back({"polygonstyler2",
                   "Form",
                   {309, 168},
                   {{"label_13", "QLabel", 0, 'L', {0, 0}, {kMax, kMax}, "label"},
                    {"label_12", "QLabel", 1, 'L', {0, 0}, {kMax, kMax}, "facecolor"},
                    lab("label_8", 2, "edgewidth"),
                    dsb("edgewidth", 2),
                    lab("label_9", 3, "edgecolor"),
                    {"lineEdit", "QLineEdit", 0, 'F', {0, 0}, {kMax, kMax}}},
                   {{"edgewidth", 0, 99.99, 2, 0}},
                   {},
                   {"edgewidth", "lineEdit"},
                   "Polygonstyler2Form",
                   builder<Ui::Polygonstyler2Form>()});
    // The smallest form: one heading and nothing to edit. Its empty ranges and items make those
    // loops run zero times, and its empty focus list makes the focus walk start from null and
    // compare two empty lists.
    out.push_back({"polygonstyler",
                   "PolygonstylerForm",
                   {428, 43},
                   {lab("splinesLabel_7", 0, "Polygon")},
                   {},
                   {},
                   {},
                   "PolygonstylerForm",
                   builder<Ui::PolygonstylerForm>()});
    // Bars: a container with the rows over the button.
    const auto blab = [](const char *n, int r, const char *t) {
        // Like lab, but for the rows of the bar block, which live in the layout named
        // "formLayout_2". The layout name matters because a bar form with a second block reuses
        // the same row numbers in "formLayout".
        return Obj{n, "QLabel", r, 'L', h25min, h25max, t, "formLayout_2"};
    };
    // The class is a parameter here because the bar block's field column mixes line edits, combo
    // boxes and number fields.
    const auto bfld = [](const char *n, const char *cls, int r) {
        return Obj{n, cls, r, 'F', h25min, h25max, nullptr, "formLayout_2"};
    };
    // For widgets that share one field cell through a nested grid. Their sizes vary, so both
    // limits are parameters. The row is that of the form layout, not of the grid; the column
    // inside the grid is not part of the table.
    const auto bgrid = [](const char *n, const char *cls, int r, QSize mn, QSize mx,
                          const char *t = nullptr) {
        return Obj{n, cls, r, 'g', mn, mx, t, "formLayout_2"};
    };
    // The container "barwidget" and the button are 'v' entries, checked against the top layout,
    // while the rows between them are checked against "formLayout_2". The container needs its own
    // entry because it is a named widget and is counted.
    out.push_back(
        {"barpatchstyler",
         "barpatchstylerForm",
         {400, 384},
         {{"barwidget", "QWidget", 0, 'v', {0, 0}, {kMax, kMax}},
          blab("label_21", 0, "Label"),
          bfld("barlabel", "QLineEdit", 0),
          blab("label_4", 1, "linewidth"),
          bfld("barlw", "QDoubleSpinBox", 1),
          blab("label_12", 2, "linestyle"),
          bfld("barls", "QComboBox", 2),
          blab("label_14", 3, "edgecolor"),
          blab("label_13", 4, "facecolor"),
          blab("label_2", 5, "Barwidth"),
          bfld("barwidth", "QDoubleSpinBox", 5),
          blab("label_15", 6, "Hatch"),
          bgrid("checkBox", "QCheckBox", 6, h25min, h25max, "barfill"),
          bgrid("barhatch", "QComboBox", 6, {200, 25}, {200, 25}),
          blab("label_16", 7, "BarLabel"),
          bgrid("label", "QLabel", 7, h25min, h25max, "fmt"),
          bgrid("blshow", "QCheckBox", 7, {50, 25}, {50, 25}, "Show"),
          bgrid("fmt", "QLineEdit", 7, h25min, h25max),
          bgrid("label_17", "QLabel", 8, {30, 25}, {40, 25}, "Type"),
          bgrid("bltype", "QComboBox", 8, {30, 25}, h25max),
          bgrid("label_18", "QLabel", 8, {30, 25}, {30, 25}, "pad"),
          bgrid("blpad", "QDoubleSpinBox", 8, {30, 25}, h25max),
          blab("label_19", 9, "BarlablFont"),
          blab("label_20", 10, "BarlablColor"),
          {"pbt_applytoall", "QPushButton", 0, 'v', h25min, h25max, "Applied to all hist"}},
         {{"barlw", 0, 99.99, 2, 0}, {"barwidth", 0, 1, 2, 0.8}, {"blpad", 0, 50, 2, 0}},
         {{"barls", {}}, {"barhatch", {}}, {"bltype", {"edge", "center"}}},
         {"barlabel", "barlw", "barls", "barwidth", "checkBox", "barhatch", "blshow", "fmt",
          "bltype", "blpad", "pbt_applytoall"},
         "barpatchstylerForm",
         builder<Ui::barpatchstylerForm>()});
    // Pie.
    out.push_back(
        {"piestyler",
         "piestylerForm",
         {400, 232},
         {lab("splinesLabel_5", 0, "wedgescolor"),
          lab("label_14", 1, "lablefont"),
          lab("label_15", 2, "lablecolor"),
          lab("label_17", 3, "pctfont"),
          lab("label_16", 4, "pctcolor"),
          {"pbt_applytoall", "QPushButton", 5, 'S', {0, 0}, {kMax, kMax}, "Applied to all"}},
         {},
         {},
         {"pbt_applytoall"},
         "piestylerForm",
         builder<Ui::piestylerForm>()});
    // Ellipse: its button in the field column, under the size of the ellipse.
    out.push_back({"ellipsestyler",
                   "ellipsestylerForm",
                   {400, 579},
                   {lab("label", 0, "Label"),
                    {"linelabeledit", "QLineEdit", 0, 'F', h25min, h25max},
                    lab("splinesLabel_5", 2, "Marker"),
                    lab("label_6", 3, "style"),
                    {"comboBox_markerstyle", "QComboBox", 3, 'F', h25min, h25max},
                    lab("label_7", 5, "size"),
                    dsb("markersize", 5),
                    lab("label_8", 7, "edgewidth"),
                    dsb("markeredgewidth", 7),
                    lab("label_9", 9, "edgecolor"),
                    lab("label_10", 10, "facecolor"),
                    lab("label_11", 11, "fillstyle"),
                    {"comboBox_fs", "QComboBox", 11, 'F', h25min, h25max},
                    {"splinesLabel_6", "QLabel", 13, 'S', h25min, h25max, "ellipse"},
                    lab("label_3", 14, "linewidth"),
                    dsb("linewidth", 14),
                    lab("label_2", 16, "linestyle"),
                    {"comboBox_linestyle", "QComboBox", 16, 'F', h25min, h25max},
                    lab("label_13", 18, "edgecolor"),
                    lab("label_12", 19, "facecolor"),
                    {"pbt_applytoall",
                     "QPushButton",
                     21,
                     'F',
                     {0, 0},
                     {kMax, kMax},
                     "Applied to all scatter"},
                    {"label_5", "QLabel", 20, 'L', {0, 0}, {kMax, kMax}, "n_std"},
                    dsb("nstd", 20)},
                   {{"markersize", 0, 99.99, 2, 0},
                    {"markeredgewidth", 0, 99.99, 2, 0},
                    {"linewidth", 0, 99.99, 2, 0}},
                   {{"comboBox_markerstyle", {}}, {"comboBox_fs", {}}, {"comboBox_linestyle", {}}},
                   {"linelabeledit", "comboBox_markerstyle", "markersize", "markeredgewidth",
                    "comboBox_fs", "linewidth", "comboBox_linestyle", "pbt_applytoall", "nstd"},
                   "ellipsestylerForm",
                   builder<Ui::ellipsestylerForm>()});
    // Histogram with its fitted line: the bar block, then the line and marker block.
    const auto llab = [](const char *n, int r, const char *t) {
        // Names the rows of the line and marker block, which use the default "formLayout". Row 2
        // here and row 2 from blab are thus different cells.
        return Obj{n, "QLabel", r, 'L', h25min, h25max, t};
    };
    // Field-column partner of llab, with the class as a parameter and the default layout.
    const auto lfld = [](const char *n, const char *cls, int r) {
        return Obj{n, cls, r, 'F', h25min, h25max};
    };
    // The trailing spaces in "BarPatch     " and "Marker        " belong to the captions. They are
    // compared character by character, so trimming them here would fail the test.
    out.push_back(
        {"histfitlinestyler",
         "histfitlinestylerForm",
         {400, 671},
         {{"barwidget", "QWidget", 0, 'v', {0, 0}, {kMax, kMax}},
          blab("label", 0, "BarPatch     "),
          blab("label_21", 1, "barLabel"),
          bfld("barlabel", "QLineEdit", 1),
          blab("label_4", 2, "linewidth"),
          bfld("barlw", "QDoubleSpinBox", 2),
          blab("label_12", 3, "linestyle"),
          bfld("barls", "QComboBox", 3),
          blab("label_14", 4, "edgecolor"),
          blab("label_13", 5, "facecolor"),
          blab("label_15", 6, "Hatch"),
          bgrid("checkBox", "QCheckBox", 6, h25min, h25max, "barfill"),
          bgrid("barhatch", "QComboBox", 6, {200, 25}, {200, 25}),
          {"errlinewidget", "QWidget", 0, 'v', {0, 0}, {kMax, kMax}},
          llab("label_2", 0, "lineLabel"),
          lfld("linelabeledit", "QLineEdit", 0),
          llab("splinesLabel_4", 1, "Line"),
          llab("label_3", 2, "linewidth"),
          lfld("linewidth", "QDoubleSpinBox", 2),
          llab("label_8", 3, "linestyle"),
          lfld("comboBox_linestyle", "QComboBox", 3),
          llab("label_17", 4, "drawstyle"),
          lfld("comboBox_drawstyle", "QComboBox", 4),
          llab("label_5", 5, "color"),
          llab("splinesLabel_5", 6, "Marker        "),
          llab("label_6", 7, "style"),
          lfld("comboBox_markerstyle", "QComboBox", 7),
          llab("label_7", 8, "size"),
          lfld("markersize", "QDoubleSpinBox", 8),
          llab("label_16", 9, "edgewidth"),
          lfld("markeredgewidth", "QDoubleSpinBox", 9),
          llab("label_9", 10, "edgecolor"),
          llab("label_10", 11, "facecolor"),
          llab("label_11", 12, "fillstyle"),
          lfld("comboBox_fs", "QComboBox", 12),
          {"pbt_applytoall", "QPushButton", 0, 'v', h25min, h25max, "Applied to all hist"}},
         {{"barlw", 0, 99.99, 2, 0},
          {"linewidth", 0, 99.99, 2, 0},
          {"markersize", 0, 99.99, 2, 0},
          {"markeredgewidth", 0, 99.99, 2, 0}},
         {{"barls", {}}, {"barhatch", {}}, {"comboBox_drawstyle", {}}},
         {"barlabel", "barlw", "barls", "checkBox", "barhatch", "linelabeledit", "linewidth",
          "comboBox_linestyle", "comboBox_drawstyle", "comboBox_markerstyle", "markersize",
          "markeredgewidth", "comboBox_fs", "pbt_applytoall"},
         "histfitlinestylerForm",
         builder<Ui::histfitlinestylerForm>()});
    // Bar set with error bars: the bar block, the error-line and error-marker block. The
    // "Label" row is filled last, so its line edit comes after the padding in the focus chain.
    const auto elab = [](const char *n, int r, const char *t) {
        // Label cells of the error-line and error-marker block in the default "formLayout", whose
        // rows count from 0 again beside those of the bar block.
        return Obj{n, "QLabel", r, 'L', h25min, h25max, t};
    };
    // Field cells of the same block; the fixed height of 25 is the same as in the bar block.
    const auto efld = [](const char *n, const char *cls, int r) {
        return Obj{n, cls, r, 'F', h25min, h25max};
    };
    // Entry order and row number are independent here: "label_21" and "barlabel" stand after row 9
    // yet belong to row 1. The focus list does depend on order, so it places "barlabel" after
    // "blpad".
    out.push_back(
        {"barstyler",
         "barstylerForm",
         {400, 648},
         {{"barwidget", "QWidget", 0, 'v', {0, 0}, {kMax, kMax}},
          blab("label", 0, "BarPatch     "),
          blab("label_4", 2, "linewidth"),
          bfld("barlw", "QDoubleSpinBox", 2),
          blab("label_12", 3, "linestyle"),
          bfld("barls", "QComboBox", 3),
          blab("label_14", 4, "edgecolor"),
          blab("label_13", 5, "facecolor"),
          blab("label_15", 6, "Hatch"),
          bgrid("checkBox", "QCheckBox", 6, h25min, h25max, "barfill"),
          bgrid("barhatch", "QComboBox", 6, {200, 25}, {200, 25}),
          blab("label_16", 7, "BarLabel"),
          bgrid("label_18", "QLabel", 7, {20, 25}, {20, 25}, "pad"),
          bgrid("label_17", "QLabel", 7, {25, 25}, {25, 25}, "Type"),
          bgrid("blshow", "QCheckBox", 7, {50, 25}, {50, 25}, "Show"),
          bgrid("bltype", "QComboBox", 7, h25min, h25max),
          bgrid("blpad", "QDoubleSpinBox", 7, h25min, h25max),
          blab("label_19", 8, "BarlablFont"),
          blab("label_20", 9, "BarlablColor"),
          blab("label_21", 1, "Label"),
          bfld("barlabel", "QLineEdit", 1),
          {"errlinewidget", "QWidget", 0, 'v', {0, 0}, {kMax, kMax}},
          elab("splinesLabel_4", 0, "ErrorLine"),
          elab("label_3", 1, "linewidth"),
          efld("errlw", "QDoubleSpinBox", 1),
          elab("label_2", 2, "linestyle"),
          efld("errls", "QComboBox", 2),
          elab("label_5", 3, "color"),
          elab("splinesLabel_5", 4, "errorMarker"),
          elab("label_6", 5, "style"),
          efld("comboBox_markerstyle", "QComboBox", 5),
          elab("label_7", 6, "size"),
          efld("markersize", "QDoubleSpinBox", 6),
          elab("label_8", 7, "edgewidth"),
          efld("markeredgewidth", "QDoubleSpinBox", 7),
          elab("label_9", 8, "edgecolor"),
          elab("label_10", 9, "facecolor"),
          elab("label_11", 10, "fillstyle"),
          efld("comboBox_fs", "QComboBox", 10),
          {"pbt_applytoall", "QPushButton", 0, 'v', h25min, h25max, "Applied to all hist"}},
         {{"barlw", 0, 99.99, 2, 0},
          {"blpad", 0, 50, 2, 0},
          {"errlw", 0, 99.99, 2, 0},
          {"markersize", 0, 99.99, 2, 0},
          {"markeredgewidth", 0, 99.99, 2, 0}},
         {{"barls", {}},
          {"barhatch", {}},
          {"bltype", {"edge", "center"}},
          {"errls", {}},
          {"comboBox_markerstyle", {}},
          {"comboBox_fs", {}}},
         {"barlw", "barls", "checkBox", "barhatch", "blshow", "bltype", "blpad", "barlabel",
          "errlw", "errls", "comboBox_markerstyle", "markersize", "markeredgewidth", "comboBox_fs",
          "pbt_applytoall"},
         "barstylerForm",
         builder<Ui::barstylerForm>()});
    return out;
}

// Returns a reference into a table that lives until the program ends, so callers may keep it for
// the whole test. The search is linear and compares the file key exactly.
const Form &formNamed(const QString &file)
{
    // A function-local static: the tables are built on the first call and shared by the later
    // ones.
    static const std::vector<Form> all = forms();
    for (const Form &f : all)
        if (file == f.file)
            return f;
    // An unknown key is a mistake in the test data. qFatal ends the program, which is why no
    // return value follows it.
    qFatal("no form %s", qPrintable(file));
}

// Reads the visible text of a label or of a button; check boxes and push buttons both come in
// through QAbstractButton. Any other class, and also a null pointer, gives an empty string,
// because qobject_cast yields null for them.
QString captionOf(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return {};
}

// Tells whether the field cell of a row holds a nested layout with the widget directly in it. An
// empty cell, or one that holds a widget instead of a layout, gives false. The position within the
// nested layout is left to the tests that look at single cells.
bool inGrid(QFormLayout *form, int row, QWidget *w)
{
    QLayoutItem *item = form->itemAt(row, QFormLayout::FieldRole);
    // The order of the tests matters: itemAt gives null for an empty cell, and layout() gives null
    // for an item that wraps a widget. indexOf returns -1 for a widget the layout does not hold.
    return item && item->layout() && item->layout()->indexOf(w) >= 0;
}

// Translates one caption under one context, to see which context the form asks.
class OneWord : public QTranslator {
public:
    OneWord(QString context, QString word) : m_context(std::move(context)), m_word(std::move(word))
    {
    }
    // A QTranslator without loaded data reports itself empty. This one works from two strings in
    // memory, so it has to state that it has something to offer.
    bool isEmpty() const override { return false; }
    // Answers for one pair of context and source text, and ignores the disambiguation and the
    // plural number. With "HiststylerForm" and "legend" it returns "<legend>". For anything else
    // it returns a null string, which makes Qt fall back to the source text.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return m_context == context && m_word == source ? QStringLiteral("<%1>").arg(m_word)
                                                        : QString();
    }

private:
    QString m_context, m_word;
};

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, calling the test once per data row.
class DistFormsTest : public QObject {
    Q_OBJECT
private slots:
    void formMatchesItsTable_data();
    void formMatchesItsTable();
    // Reuses the list of forms, so a form added there is covered by both tests.
    void givenNameIsKept_data() { formMatchesItsTable_data(); }
    void givenNameIsKept();
    void histogramCells();
    void boxHeadingsAreBold();
    void barSetHeadingsAndCells();
    void headingsAreBold_data();
    void headingsAreBold();
};

void DistFormsTest::formMatchesItsTable_data()
{
    QTest::addColumn<QString>("file");
    // Each key must exist in the tables, since formNamed() ends the whole program on an unknown
    // one. The key is also the row name, so a failure report shows which form it concerns.
    for (const char *f : {"histstyler", "boxstyler", "violinstyler", "kdepgstyler",
                          "polygonstyler2", "polygonstyler", "barpatchstyler", "piestyler",
                          "ellipsestyler", "histfitlinestyler", "barstyler"})
        QTest::newRow(f) << QString(f);
}

// Checks one form in stages, from the outer widget through its objects, number fields, choices and
// focus order to translation. A failed check returns at once, so later stages can rely on what
// earlier ones established.
void DistFormsTest::formMatchesItsTable()
{
    QFETCH(QString, file);
    const Form &table = formNamed(file);
    // Left without an object name on purpose of the next comparison: setup then gives it the
    // form's own name. The case of a name already set is covered by givenNameIsKept().
    QWidget w;
    table.setup(&w);
    QCOMPARE(w.objectName(), table.objectName);
    QCOMPARE(w.size(), table.size);
    QCOMPARE(w.windowTitle(), QString("Form"));
    QVERIFY(w.layout());
    // Null for the bar forms, whose top layout is a box layout with containers in it. The loop
    // over the colour rows tests this pointer and is skipped for them.
    auto *form = qobject_cast<QFormLayout *>(w.layout());

    // Every object of the table, and nothing else named.
    int named = 0;
    // Qt creates helper widgets of its own, such as the line edit inside a spin box, whose name
    // starts with "qt_". They and unnamed widgets are left out of the count.
    for (QWidget *c : w.findChildren<QWidget *>())
        named += !c->objectName().isEmpty() && !c->objectName().startsWith("qt_");
    // The count catches an extra widget, and the loop that follows catches a missing one. The cast
    // is needed because QCOMPARE wants the same type on both sides.
    QCOMPARE(named, int(table.objects.size()));
    for (const Obj &o : table.objects) {
        const QString name = o.name;
        auto *c = w.findChild<QWidget *>(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(QString(c->metaObject()->className()), QString(o.cls));
        QCOMPARE(c->minimumSize(), o.min);
        QCOMPARE(c->maximumSize(), o.max);
        if (o.text)
            QCOMPARE(captionOf(c), QString::fromUtf8(o.text));
        // Handled before the form layout is looked up, because these widgets sit directly in the
        // form's top layout and have no cell to compare.
        if (o.role == 'v') { // an item of the top box layout
            QCOMPARE(c->parentWidget(), &w);
            QVERIFY(w.layout()->indexOf(c) >= 0);
            continue;
        }
        // Found by name at any depth, so a form layout inside a container works the same way as
        // one set directly on the form.
        auto *cells = w.findChild<QFormLayout *>(o.layout);
        QVERIFY2(cells, o.layout);
        // Layouts do not become parents of widgets. A widget in a nested grid therefore has the
        // same parent as the widgets beside it in the form layout, and this check holds for both.
        QCOMPARE(c->parentWidget(), cells->parentWidget());
        if (o.role == 'g') {
            QVERIFY2(inGrid(cells, o.row, c), qPrintable(name));
            continue;
        }
        // After 'v' and 'g' have been dealt with, what is neither 'L' nor 'F' is taken as a widget
        // across both columns, such as the histogram's button in row 13.
        const QFormLayout::ItemRole role = o.role == 'L'   ? QFormLayout::LabelRole
                                           : o.role == 'F' ? QFormLayout::FieldRole
                                                           : QFormLayout::SpanningRole;
        // An empty cell gives a null item, so the pointer is tested before its widget is compared.
        QLayoutItem *item = cells->itemAt(o.row, role);
        QVERIFY2(item && item->widget() == c, qPrintable(name));
    }
    // The colour rows stay empty for the panel.
    for (int row = 0; form && row < form->rowCount(); ++row)
        if (!form->itemAt(row, QFormLayout::FieldRole) && form->itemAt(row, QFormLayout::LabelRole))
            QVERIFY(!form->itemAt(row, QFormLayout::SpanningRole));

    for (const Range &r : table.ranges) {
        // A negative number of decimals selects the whole-number box. "spinBox_evnum" takes this
        // branch with 10, 1000 and 200, while "edgewidth" in the same form has 2 decimals and
        // takes the other one.
        if (r.decimals < 0) {
            auto *box = w.findChild<QSpinBox *>(r.name);
            QVERIFY2(box, r.name);
            QCOMPARE(box->minimum(), int(r.minimum));
            QCOMPARE(box->maximum(), int(r.maximum));
            QCOMPARE(box->value(), int(r.value));
        } else {
            auto *box = w.findChild<QDoubleSpinBox *>(r.name);
            QVERIFY2(box, r.name);
            QCOMPARE(box->decimals(), r.decimals);
            // QCOMPARE treats doubles as equal within a small relative tolerance, so limits as
            // large as 1e39 can be compared without matching to the last bit.
            QCOMPARE(box->minimum(), r.minimum);
            QCOMPARE(box->maximum(), r.maximum);
            QCOMPARE(box->value(), r.value);
            QCOMPARE(box->singleStep(), 1.0);
        }
    }
    for (const auto &[name, items] : table.items) {
        // Each name in this list also has an object entry with the class QComboBox, which was
        // checked above, so the lookup succeeds by the time it runs.
        auto *combo = w.findChild<QComboBox *>(name);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, items);
        // A combo box selects its first item when items are added to an empty one, and has index
        // -1 while it holds none.
        QCOMPARE(combo->currentIndex(), items.isEmpty() ? -1 : 0);
    }
    // Focus moves in creation order.
    QStringList chain;
    // The focus chain is a ring, so the walk needs a fixed place to begin: the first widget the
    // table expects.
    QWidget *at = table.focus.isEmpty() ? nullptr : w.findChild<QWidget *>(table.focus.front());
    // Takes as many steps as the table has entries, which also bounds the walk. For
    // "polygonstyler2" it collects "edgewidth", passes over the widgets that take no tab focus,
    // and then collects "lineEdit".
    for (int i = 0; at && i < table.focus.size(); ++i) {
        chain << at->objectName();
        // The step comes before the test because the current widget itself meets the stopping
        // condition; testing first would leave the walk where it is.
        do
            at = at->nextInFocusChain();
        // Passes over unnamed widgets, Qt's own helpers and widgets that tabbing does not reach,
        // such as labels and containers. Arriving back at the form ends the search, so a chain
        // that is too short cannot loop for ever.
        while (at != &w && (at->objectName().isEmpty() || at->objectName().startsWith("qt_") ||
                            !(at->focusPolicy() & Qt::TabFocus)));
    }
    QCOMPARE(chain, table.focus);

    // Captions come through the form's own context.
    const Obj &first = *std::find_if(table.objects.begin(), table.objects.end(),
                                     [](const Obj &o) { return o.text != nullptr; });
    OneWord word(table.context, first.text);
    // Installed before the second setup because captions are fetched while setup runs. The widget
    // built earlier keeps the texts it already has, so a new one is needed.
    QCoreApplication::installTranslator(&word);
    QWidget again;
    table.setup(&again);
    // A form that asked under another context would get no match and show the plain caption,
    // without the angle brackets.
    QCOMPARE(captionOf(again.findChild<QWidget *>(first.name)),
             QStringLiteral("<%1>").arg(first.text));
    // Takes the translator out again so that later tests see the source captions. If the
    // comparison above fails and returns early, the destructor of QTranslator removes it instead.
    QCoreApplication::removeTranslator(&word);
}

void DistFormsTest::givenNameIsKept()
{
    QFETCH(QString, file);
    QWidget w;
    // The name must be set before setup, since the test is about setup leaving an existing name
    // alone.
    w.setObjectName("artist7");
    formNamed(file).setup(&w);
    QCOMPARE(w.objectName(), QString("artist7"));
}

// Covers what the table cannot express for the histogram form: size limits, margins, positions
// inside the nested grids and the behaviour of single widgets. It uses the Ui struct directly to
// reach the layouts by member.
void DistFormsTest::histogramCells()
{
    QWidget w;
    Ui::HiststylerForm ui;
    ui.setupUi(&w);
    QCOMPARE(w.minimumSize(), QSize(400, 0));
    QCOMPARE(w.maximumSize(), QSize(450, 469));
    // Rows count from 0 and the button is in row 13, which makes 14. The unused row 12 still
    // counts, and the next check confirms that it has no label.
    QCOMPARE(ui.formLayout->rowCount(), 14);
    QVERIFY(!ui.formLayout->itemAt(12, QFormLayout::LabelRole));
    QCOMPARE(ui.formLayout->verticalSpacing(), 6);
    int left, top, right, bottom;
    ui.formLayout->getContentsMargins(&left, &top, &right, &bottom);
    QCOMPARE(left, 9);
    QCOMPARE(bottom, 0);
    // Gives a widget's place in a grid as (row, column), so the x of the point is the row. The
    // spans are fetched because getItemPosition asks for them, and are then dropped.
    const auto cell = [](QGridLayout *g, QWidget *c) {
        int r, col, rs, cs;
        g->getItemPosition(g->indexOf(c), &r, &col, &rs, &cs);
        return QPoint(r, col);
    };
    // The lower limit stands in grid row 1 above the upper one in row 2, although the focus order
    // reaches "binmax" first.
    QCOMPARE(cell(ui.gridLayout_2, ui.binmin), QPoint(1, 1));
    QCOMPARE(cell(ui.gridLayout_2, ui.binmax), QPoint(2, 1));
    QCOMPARE(cell(ui.gridLayout_3, ui.binwidth), QPoint(0, 3));
    // spacerItem() is null for widgets and nested layouts, so this shows that column 1 holds a
    // spacer.
    QVERIFY(ui.gridLayout_3->itemAtPosition(0, 1)->spacerItem());
    // The bin width can be shown but not typed in; together with the missing step buttons checked
    // next, the user cannot change it through the field.
    QVERIFY(ui.binwidth->isReadOnly());
    QCOMPARE(ui.binwidth->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(ui.rwSlider->value(), 10);
    QCOMPARE(ui.rwSlider->maximum(), 10);
    QCOMPARE(ui.rwSlider->pageStep(), 1);
    // With tracking off, a drag reports the new value when the slider is released and not at every
    // step on the way.
    QVERIFY(!ui.rwSlider->hasTracking());
    QCOMPARE(ui.rwSlider->orientation(), Qt::Horizontal);
    QCOMPARE(ui.rwSlider->tickPosition(), QSlider::NoTicks);
    QVERIFY(ui.label_2->font().bold());
    // families() returns the names that were asked for, not the font found on the system, so the
    // check also passes on a machine without this font.
    QCOMPARE(ui.label_2->font().families(), QStringList{"Microsoft YaHei UI"});
}

void DistFormsTest::boxHeadingsAreBold()
{
    QWidget w;
    Ui::FormBox ui;
    ui.setupUi(&w);
    QCOMPARE(ui.formLayout->rowCount(), 19);
    QCOMPARE(ui.comboBox_markerstyle->maxVisibleItems(), 10);
    // Compares in both directions: a label is bold exactly when its name starts with
    // "splinesLabel". A heading that lost its weight and an ordinary label that gained it both
    // fail.
    for (QLabel *l : w.findChildren<QLabel *>())
        QCOMPARE(l->font().bold(), l->objectName().startsWith("splinesLabel"));
}

// The bar-set form: its sizes and row counts, the pop-ups that scroll after ten items, the
// empty colour and font cells, and the value-label row's left-to-right order.
void DistFormsTest::barSetHeadingsAndCells()
{
    QWidget w;
    Ui::barstylerForm ui;
    ui.setupUi(&w);
    QCOMPARE(w.minimumSize(), QSize(400, 0));
    QCOMPARE(w.maximumSize(), QSize(450, 648));
    // Matches the table, where the bar rows run from 0 to 9 and the error rows from 0 to 10.
    QCOMPARE(ui.formLayout_2->rowCount(), 10);
    QCOMPARE(ui.formLayout->rowCount(), 11);
    // The heading is padded with spaces at the end; comparing lengths shows that they survive
    // setup.
    QCOMPARE(QString("BarPatch     ").size(), ui.label->text().size());
    for (QComboBox *c : {ui.barls, ui.errls, ui.comboBox_markerstyle})
        QCOMPARE(c->maxVisibleItems(), 10);
    // Row 0 is the block heading, 4 and 5 are the bar colours, and 8 and 9 are the font and colour
    // of the value labels.
    for (int row : {0, 4, 5, 8, 9})
        QVERIFY2(!ui.formLayout_2->itemAt(row, QFormLayout::FieldRole),
                 qPrintable(QString::number(row)));
    // Rows 0 and 4 are the two headings; 3, 8 and 9 are the colour rows of the error line and its
    // marker.
    for (int row : {0, 3, 4, 8, 9})
        QVERIFY2(!ui.formLayout->itemAt(row, QFormLayout::FieldRole),
                 qPrintable(QString::number(row)));
    // Returns the grid column alone. The row and spans are fetched because the call requires them.
    const auto column = [&](QWidget *c) {
        int r, col, rs, cs;
        ui.gridLayout_3->getItemPosition(ui.gridLayout_3->indexOf(c), &r, &col, &rs, &cs);
        return col;
    };
    // Listed from left to right, so the index in the list is the expected column: "blshow" in 0,
    // "bltype" in 2, "blpad" in 4. The table cannot show this, as it records membership in the
    // grid and no column.
    const QList<QWidget *> shown{ui.blshow, ui.label_17, ui.bltype, ui.label_18, ui.blpad};
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(column(shown[i]), i);
    QVERIFY(!ui.checkBox->isChecked());
    QVERIFY(!ui.blshow->isChecked());
    // Repeats the translation step on a finished form. It must replace the texts of the two items,
    // not append to them, and must leave the first one selected.
    ui.retranslateUi(&w);
    QCOMPARE(ui.bltype->count(), 2);
    QCOMPARE(ui.bltype->currentIndex(), 0);
}

// Per form, the bold headings in "Microsoft YaHei UI"; no other label is bold.
void DistFormsTest::headingsAreBold_data()
{
    // The column types and their order must match the values streamed into each row. A row with an
    // empty list still tests something: that form may have no bold label at all.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("histstyler") << "histstyler" << QStringList{"label_2"};
    QTest::newRow("boxstyler") << "boxstyler"
                               << QStringList{"splinesLabel_6", "splinesLabel_7", "splinesLabel_8",
                                              "splinesLabel_9", "splinesLabel_10"};
    QTest::newRow("violinstyler") << "violinstyler"
                                  << QStringList{"splinesLabel_6", "splinesLabel_7"};
    QTest::newRow("kdepgstyler") << "kdepgstyler" << QStringList{};
    QTest::newRow("polygonstyler2") << "polygonstyler2" << QStringList{};
    QTest::newRow("polygonstyler") << "polygonstyler" << QStringList{"splinesLabel_7"};
    QTest::newRow("barpatchstyler") << "barpatchstyler" << QStringList{};
    QTest::newRow("piestyler") << "piestyler" << QStringList{"splinesLabel_5"};
    QTest::newRow("ellipsestyler")
        << "ellipsestyler" << QStringList{"splinesLabel_5", "splinesLabel_6"};
    QTest::newRow("histfitlinestyler")
        << "histfitlinestyler" << QStringList{"label", "splinesLabel_4", "splinesLabel_5"};
    QTest::newRow("barstyler") << "barstyler"
                               << QStringList{"label", "splinesLabel_4", "splinesLabel_5"};
}

// Collects the bold labels of a form and compares their names with the expected set, so both a
// missing and an additional heading show up in the failure text.
void DistFormsTest::headingsAreBold()
{
    QFETCH(QString, file);
    QFETCH(QStringList, headings);
    QWidget w;
    formNamed(file).setup(&w);
    QStringList bold;
    for (QLabel *l : w.findChildren<QLabel *>())
        if (l->font().bold()) {
            bold << l->objectName();
            QCOMPARE(l->font().families(), QStringList{"Microsoft YaHei UI"});
        }
    // findChildren returns labels in the order of the object tree, so both lists are sorted before
    // comparing. The sort is by text, which puts "splinesLabel_10" before "splinesLabel_6", the
    // same way on both sides.
    bold.sort();
    headings.sort();
    QCOMPARE(bold, headings);
}

// Provides main(), with the application object that widgets need, and runs the slots of the class.
// The .moc file is included after it because a class with Q_OBJECT defined in a source file needs
// its generated code compiled in the same unit.
QTEST_MAIN(DistFormsTest)
#include "distforms_test.moc"
