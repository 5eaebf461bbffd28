// Every toolbox form through one checker: each widget's class, parent layout and place, size
// limits, caption or items and notable states, and each window's frame.
#include "widget/divizadeduvovur/nptbdialog/toolboxforms.h"

#include "widget/toolwidget/formcheck.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTranslator>

using namespace orvane;

namespace {

// The upper limit a widget reports in a direction the form leaves open. {M, 25} thus caps the
// height and leaves the width free.
constexpr int M = test::kMax;

// What one widget of one form must look like. place, caption and states are compared as text with
// what the helpers place(), caption() and states() build, so a change of notation in a helper has
// to be carried into the rows and the other way round.
struct Row {
    // The key given to buildForm(), which is not always the object name of the window: see
    // defaultName().
    const char *form;
    // The object name by which the widget is looked up inside its form. The names repeat from form
    // to form, so a row is identified by form and name together.
    const char *name;
    const char *cls;
    // The size limits, not the actual size. Equal values in one direction fix it: {0, 25} with {M,
    // 25} means 25 high and any width.
    QSize min, max;
    // An empty text skips the check. It is used for widgets that sit in no layout, such as tool
    // bars, the dock and the panes of the splitter; mainWindowAreas() looks at where those are.
    const char *place;   // "<layout>@<form row:role | grid r,c,rs,cs | box index>"
    // Unlike place, an empty text here is compared: the widget must then show no text, or be of a
    // class for which caption() has none to report.
    const char *caption; // text, window title, or combo items joined by '|'
    // Compared even when empty, so a widget that gains a state listed by states() fails until its
    // row says so.
    const char *states;  // notable states, comma-separated, in the order states() lists them
};

// Shorthands for the recurring limits. h25min and h25max belong together and pin the height at 25;
// a row may combine one of them with a limit of its own, for example {200, 25} to cap the width as
// well.
const QSize h25min{0, 25}, h25max{M, 25}, none{0, 0}, unbounded{M, M};

// clang-format off
const Row kRows[] = {
    // the toolbox window
    {"nanoporeMain", "splitter", "QSplitter", none, unbounded, "horizontalLayout@0", "", ""},
    {"nanoporeMain", "widget", "QWidget", none, {200, M}, "", "", ""},
    {"nanoporeMain", "widget_3", "QWidget", {0, 100}, unbounded, "verticalLayout_2@0", "", ""},
    {"nanoporeMain", "label_4", "QLabel", h25min, h25max, "gridLayout@2,0,1,1", "Signalstatus:", ""},
    {"nanoporeMain", "label_2", "QLabel", h25min, h25max, "gridLayout@0,0,1,1", "Model:", ""},
    {"nanoporeMain", "label_3", "QLabel", h25min, h25max, "gridLayout@1,0,1,1", "data size:", ""},
    {"nanoporeMain", "lineEdit_model", "QLineEdit", h25min, h25max, "gridLayout@0,1,1,1", "", "readonly,noframe"},
    {"nanoporeMain", "lineEdit_datasize", "QLineEdit", h25min, h25max, "gridLayout@1,1,1,1", "", "readonly,noframe"},
    {"nanoporeMain", "lineEdit_sigstatus", "QLineEdit", h25min, h25max, "gridLayout@2,1,1,1", "", "readonly,noframe"},
    {"nanoporeMain", "label", "QLabel", h25min, h25max, "verticalLayout_2@1", "Signal List", ""},
    {"nanoporeMain", "listView", "QListView", {100, 0}, {180, M}, "verticalLayout_2@2", "", ""},
    {"nanoporeMain", "pbt_editermode", "QPushButton", {0, 30}, {M, 30}, "horizontalLayout_2@0", "View Mode", "checkable,flat"},
    {"nanoporeMain", "pbt_del", "QPushButton", {0, 30}, {M, 30}, "horizontalLayout_2@1", "Delete", ""},
    {"nanoporeMain", "pbt_confirm", "QPushButton", {0, 30}, {M, 30}, "horizontalLayout_2@2", "Confirm", ""},
    {"nanoporeMain", "pbt_autofind", "QPushButton", {0, 30}, {M, 30}, "horizontalLayout_2@3", "Auto Search", ""},
    {"nanoporeMain", "pbt_reset", "QPushButton", {0, 30}, {M, 30}, "horizontalLayout_2@4", "Reset", ""},
    {"nanoporeMain", "tableView", "QTableView", {0, 250}, {M, 250}, "verticalLayout_4@2", "", ""},
    {"nanoporeMain", "maintoolBar", "QToolBar", {50, 50}, unbounded, "", "toolBar", ""},
    {"nanoporeMain", "toolBar_autosignal", "QToolBar", none, unbounded, "", "toolBar", ""},
    {"nanoporeMain", "toolBar_analysis", "QToolBar", {50, 50}, unbounded, "", "toolBar", ""},
    {"nanoporeMain", "dockWidget", "QDockWidget", {298, 143}, unbounded, "", "", ""},
    {"nanoporeMain", "frame_3", "QFrame", {0, 30}, {M, 30}, "verticalLayout_3@0", "", ""},
    {"nanoporeMain", "ipythonopen", "QPushButton", {80, 30}, {90, M}, "horizontalLayout_5@0", "Open", ""},
    {"nanoporeMain", "ipythonrestart", "QPushButton", {80, 30}, {90, M}, "horizontalLayout_5@1", "Restart", ""},
    {"nanoporeMain", "ipythonrunfile", "QPushButton", {100, 30}, {100, M}, "horizontalLayout_5@2", "RunScript", ""},
    {"nanoporeMain", "pbt_break", "QPushButton", h25min, h25max, "verticalLayout_3@1", "Break Running", ""},
    {"nanoporeMain", "frame_4", "QFrame", {0, 30}, {M, 30}, "verticalLayout_3@2", "", ""},
    {"nanoporeMain", "label_6", "QLabel", none, unbounded, "horizontalLayout_6@0", "Path:", ""},
    {"nanoporeMain", "lineEdit_ipcwd_2", "QLineEdit", {0, 25}, {M, 20}, "horizontalLayout_6@1", "", "readonly"},
    {"nanoporeMain", "ipy_cwd", "QToolButton", {25, 25}, {25, 25}, "horizontalLayout_6@2", "...", ""},

    // superlets
    {"Dialog_Superlets", "label", "QLabel", h25min, h25max, "formLayout@0:label", "Data setup", "bold,centred"},
    {"Dialog_Superlets", "label_7", "QLabel", {60, 25}, {100, 25}, "formLayout@1:label", "Input", "centred"},
    {"Dialog_Superlets", "comboBox_input", "QComboBox", h25min, {200, 25}, "formLayout@1:field", "Current Signal|All Signal|Completed Signal|Marked Signal", ""},
    {"Dialog_Superlets", "label_8", "QLabel", {60, 25}, {100, 25}, "formLayout@2:label", "output", "centred"},
    {"Dialog_Superlets", "checkBox", "QCheckBox", h25min, h25max, "gridLayout_2@0,0,1,1", "Figure", "checked"},
    {"Dialog_Superlets", "checkBox_2", "QCheckBox", h25min, h25max, "gridLayout_2@0,1,1,1", "Result Data", "checked"},
    {"Dialog_Superlets", "label_5", "QLabel", {60, 25}, {60, 25}, "formLayout@3:label", "path", "centred"},
    {"Dialog_Superlets", "toolButton", "QToolButton", h25min, h25max, "gridLayout@0,1,1,1", "...", ""},
    {"Dialog_Superlets", "lineEdit", "QLineEdit", h25min, h25max, "gridLayout@0,0,1,1", "", ""},
    {"Dialog_Superlets", "comboBox_suffix", "QComboBox", h25min, h25max, "gridLayout@1,0,1,1", ".mat|.csv|.npy|.xlsx", ""},
    {"Dialog_Superlets", "label_10", "QLabel", h25min, h25max, "formLayout@4:label", "parm setup", "bold,centred"},
    {"Dialog_Superlets", "label_2", "QLabel", {60, 25}, {100, 25}, "formLayout@5:label", "detrend", "centred"},
    {"Dialog_Superlets", "checkBox_basenorm", "QCheckBox", h25min, h25max, "formLayout@5:field", "", "checked"},
    {"Dialog_Superlets", "label_3", "QLabel", {60, 25}, h25max, "formLayout@6:label", "ds", "centred"},
    {"Dialog_Superlets", "lineEdit_ds", "QLineEdit", h25min, {200, 25}, "formLayout@6:field", "1000", ""},
    {"Dialog_Superlets", "label_4", "QLabel", {60, 25}, h25max, "formLayout@7:label", "endfs", "centred,expanding"},
    {"Dialog_Superlets", "lineEdit_endfs", "QLineEdit", h25min, {200, 25}, "formLayout@7:field", "1000", ""},
    {"Dialog_Superlets", "label_6", "QLabel", {60, 25}, h25max, "formLayout@8:label", "order_max", "centred"},
    {"Dialog_Superlets", "spinBox_order_max", "QSpinBox", h25min, h25max, "formLayout@8:field", "30", "range 1..99"},
    {"Dialog_Superlets", "label_9", "QLabel", {60, 25}, h25max, "formLayout@9:label", "order_min", "centred"},
    {"Dialog_Superlets", "spinBox_order_min", "QSpinBox", h25min, h25max, "formLayout@9:field", "1", "range 1..99"},
    {"Dialog_Superlets", "label_11", "QLabel", {60, 25}, h25max, "formLayout@10:label", "C_1", "centred"},
    {"Dialog_Superlets", "spinBox_order_c1", "QSpinBox", h25min, h25max, "formLayout@10:field", "5", "range 1..99"},
    {"Dialog_Superlets", "label_12", "QLabel", {60, 25}, h25max, "formLayout@11:label", "adaptive", "centred"},
    {"Dialog_Superlets", "checkBox_adaptive", "QCheckBox", h25min, h25max, "formLayout@11:field", "", "checked"},
    {"Dialog_Superlets", "buttonBox", "QDialogButtonBox", h25min, h25max, "verticalLayout@1", "Ok|Cancel", "centred"},

    // short-time Fourier
    {"DialogSTFT", "label", "QLabel", h25min, h25max, "formLayout@0:label", "Data setup", "bold,centred"},
    {"DialogSTFT", "comboBox_input", "QComboBox", h25min, {200, 25}, "formLayout@1:field", "Current Signal|All Signal|Completed Signal|Marked Signal", ""},
    {"DialogSTFT", "checkBox", "QCheckBox", h25min, h25max, "gridLayout_2@0,0,1,1", "Figure", "checked"},
    {"DialogSTFT", "checkBox_2", "QCheckBox", h25min, h25max, "gridLayout_2@0,1,1,1", "Result Data", "checked"},
    {"DialogSTFT", "label_5", "QLabel", {60, 25}, {60, 25}, "formLayout@3:label", "path", "centred"},
    {"DialogSTFT", "toolButton", "QToolButton", {25, 25}, {25, 25}, "gridLayout@0,1,1,1", "...", ""},
    {"DialogSTFT", "lineEdit", "QLineEdit", h25min, h25max, "gridLayout@0,0,1,1", "", ""},
    {"DialogSTFT", "comboBox_suffix", "QComboBox", h25min, h25max, "gridLayout@1,0,1,1", ".mat|.npy", ""},
    {"DialogSTFT", "label_10", "QLabel", h25min, h25max, "formLayout@4:label", "parm setup", "bold,centred"},
    {"DialogSTFT", "label_2", "QLabel", {60, 25}, {100, 25}, "formLayout@5:label", "Window", "centred"},
    {"DialogSTFT", "comboBox_window", "QComboBox", h25min, {200, 25}, "formLayout@5:field", "", ""},
    {"DialogSTFT", "label_3", "QLabel", {60, 25}, h25max, "formLayout@6:label", "nperseg", "centred"},
    {"DialogSTFT", "lineEdit_nperseg", "QLineEdit", h25min, {200, 25}, "formLayout@6:field", "256", ""},
    {"DialogSTFT", "label_4", "QLabel", {60, 25}, h25max, "formLayout@7:label", "detrend", "centred,expanding"},
    {"DialogSTFT", "comboBox_detrend", "QComboBox", h25min, {200, 25}, "formLayout@7:field", "constant|linear|False", ""},
    {"DialogSTFT", "label_6", "QLabel", {60, 25}, h25max, "formLayout@8:label", "Scalling", "centred"},
    {"DialogSTFT", "comboBox", "QComboBox", h25min, {200, 25}, "formLayout@8:field", "spectrum|psd", ""},
    {"DialogSTFT", "buttonBox", "QDialogButtonBox", h25min, h25max, "verticalLayout@1", "Ok|Cancel", "centred"},

    // raw-data export
    {"DialogExportRawdata", "label", "QLabel", h25min, h25max, "formLayout@0:label", "Data source:", ""},
    {"DialogExportRawdata", "checkBox", "QCheckBox", h25min, h25max, "gridLayout@0,0,1,1", "Time data\uff1f", ""},
    {"DialogExportRawdata", "checkBox_3", "QCheckBox", h25min, h25max, "gridLayout@0,1,1,1", "Raw Data\uff1f", "checked,disabled"},
    {"DialogExportRawdata", "checkBox_2", "QCheckBox", h25min, h25max, "gridLayout@0,2,1,1", "Fit Data\uff1f", ""},
    {"DialogExportRawdata", "label_2", "QLabel", h25min, h25max, "formLayout@1:label", "Save Type:", ""},
    {"DialogExportRawdata", "radioButton", "QRadioButton", h25min, h25max, "gridLayout_3@0,0,1,1", "Single File", "checked,group buttonGroup"},
    {"DialogExportRawdata", "radioButton_2", "QRadioButton", h25min, h25max, "gridLayout_3@0,1,1,1", "Separate Files", "group buttonGroup"},
    {"DialogExportRawdata", "radioButton_s1", "QRadioButton", h25min, h25max, "gridLayout_5@0,0,1,1", "All", "checked,group buttonGroup_2"},
    {"DialogExportRawdata", "radioButton_s2", "QRadioButton", h25min, h25max, "gridLayout_5@0,1,1,1", "Analyzed", "group buttonGroup_2"},
    {"DialogExportRawdata", "radioButton_s3", "QRadioButton", none, unbounded, "gridLayout_5@0,2,1,1", "Marked", "group buttonGroup_2"},
    {"DialogExportRawdata", "label_3", "QLabel", h25min, h25max, "formLayout@3:label", "Path:", ""},
    {"DialogExportRawdata", "toolButton", "QToolButton", {25, 25}, unbounded, "gridLayout_2@0,2,1,1", "...", ""},
    {"DialogExportRawdata", "lineEdit", "QLineEdit", {25, 25}, unbounded, "gridLayout_2@0,1,1,1", "", "readonly,noframe"},
    {"DialogExportRawdata", "label_5", "QLabel", h25min, h25max, "formLayout@4:label", "Filename:", ""},
    {"DialogExportRawdata", "lineEdit_2", "QLineEdit", h25min, {200, 25}, "formLayout@4:field", "", "readonly,noframe"},
    {"DialogExportRawdata", "label_4", "QLabel", h25min, h25max, "formLayout@5:label", "File Type", ""},
    {"DialogExportRawdata", "comboBox", "QComboBox", h25min, {100, 25}, "formLayout@5:field", "", ""},
    {"DialogExportRawdata", "buttonBox", "QDialogButtonBox", none, unbounded, "verticalLayout@1", "Ok|Cancel", "centred"},

    // recurrence plot
    {"Dialogrcplot", "label", "QLabel", h25min, h25max, "formLayout@0:label", "Data setup", "bold,centred"},
    {"Dialogrcplot", "comboBox_input", "QComboBox", h25min, {200, 25}, "formLayout@1:field", "Current Signal|All Signal|Completed Signal|Marked Signal", ""},
    {"Dialogrcplot", "label_8", "QLabel", {60, 25}, {100, 25}, "formLayout@2:label", "output", "centred"},
    {"Dialogrcplot", "checkBox", "QCheckBox", h25min, h25max, "gridLayout_2@0,0,1,1", "Figure", "checked"},
    {"Dialogrcplot", "checkBox_2", "QCheckBox", h25min, h25max, "gridLayout_2@0,1,1,1", "Result Data", "checked"},
    {"Dialogrcplot", "label_5", "QLabel", {60, 25}, {60, 25}, "formLayout@3:label", "path", "centred"},
    {"Dialogrcplot", "toolButton", "QToolButton", {25, 25}, {25, 25}, "gridLayout@0,1,1,1", "...", ""},
    {"Dialogrcplot", "lineEdit", "QLineEdit", h25min, h25max, "gridLayout@0,0,1,1", "", ""},
    {"Dialogrcplot", "comboBox_suffix", "QComboBox", h25min, h25max, "gridLayout@1,0,1,1", ".mat|.npy", ""},
    {"Dialogrcplot", "label_10", "QLabel", h25min, h25max, "formLayout@4:label", "parm setup", "bold,centred"},
    {"Dialogrcplot", "label_2", "QLabel", {60, 25}, {100, 25}, "formLayout@5:label", "pixel", "centred"},
    {"Dialogrcplot", "comboBox_window", "QComboBox", h25min, {200, 25}, "formLayout@5:field", "0|128|256|512|1024|2048|4096|", ""},
    {"Dialogrcplot", "buttonBox", "QDialogButtonBox", h25min, h25max, "verticalLayout@1", "Ok|Cancel", "centred"},

    // result-table export
    {"DialogExportTB", "label", "QLabel", none, unbounded, "formLayout@0:label", "Target:", ""},
    {"DialogExportTB", "radioButton", "QRadioButton", none, unbounded, "gridLayout_2@0,1,1,1", "To Orvane", "checked"},
    {"DialogExportTB", "radioButton_2", "QRadioButton", none, unbounded, "gridLayout_2@0,2,1,1", "To File", ""},
    {"DialogExportTB", "label_2", "QLabel", none, unbounded, "formLayout@1:label", "Path:", ""},
    {"DialogExportTB", "lineEdit", "QLineEdit", {25, 25}, unbounded, "gridLayout@0,0,1,1", "", ""},
    {"DialogExportTB", "toolButton", "QToolButton", {25, 25}, unbounded, "gridLayout@0,1,1,1", "...", ""},
    {"DialogExportTB", "buttonBox", "QDialogButtonBox", none, unbounded, "verticalLayout@1", "Ok|Cancel", "centred"},

    // query expression (the spreadsheet's form, shared)
    {"QueryDialog", "label", "QLabel", h25min, h25max, "horizontalLayout@0", "expression:", ""},
    {"QueryDialog", "lineEdit", "QLineEdit", {0, 40}, {M, 40}, "horizontalLayout@1", "", ""},
    {"QueryDialog", "pbt_localvar", "QPushButton", h25min, {200, 25}, "gridLayout@0,0,1,1", "local var", ""},
    {"QueryDialog", "pbt_operate", "QPushButton", h25min, {200, 25}, "gridLayout@0,1,1,1", "Operator", ""},
    {"QueryDialog", "pbt_func", "QPushButton", h25min, h25max, "gridLayout@0,2,1,1", "Functions", ""},
    {"QueryDialog", "buttonBox", "QDialogButtonBox", h25min, h25max, "verticalLayout@2", "Ok|Cancel", "centred"},

    // extraction parameters
    {"ToolboxparmForm", "frameS1", "QFrame", {320, 150}, {360, 180}, "verticalLayout_4@0", "", ""},
    {"ToolboxparmForm", "label", "QLabel", h25min, h25max, "verticalLayout@0", "Preprocessing", "centred"},
    {"ToolboxparmForm", "checkBox_wavelets", "QCheckBox", h25min, {120, 25}, "gridLayout@0,0,1,1", "Wavelets", "checked"},
    {"ToolboxparmForm", "checkBox_issavgolfilter", "QCheckBox", h25min, {120, 25}, "gridLayout@2,0,1,1", "Savgol_filter", "checked"},
    {"ToolboxparmForm", "checkBox_isFilter", "QCheckBox", h25min, {120, 25}, "gridLayout@1,0,1,1", "LowPass Filter", ""},
    {"ToolboxparmForm", "checkBox_resampling", "QCheckBox", h25min, {120, 25}, "gridLayout@0,1,1,1", "Resampling", ""},
    {"ToolboxparmForm", "comboBox_filterNum", "QComboBox", h25min, {150, 25}, "gridLayout@1,1,1,1", "", ""},
    {"ToolboxparmForm", "label_3", "QLabel", h25min, h25max, "gridLayout_4@1,0,1,1", "polyorder", "centred"},
    {"ToolboxparmForm", "label_2", "QLabel", h25min, h25max, "gridLayout_4@0,0,1,1", "window_length", ""},
    {"ToolboxparmForm", "sf_wl", "QSpinBox", {80, 25}, {25, M}, "gridLayout_4@0,1,1,1", "21", "range 1..101"},
    {"ToolboxparmForm", "sf_po", "QSpinBox", {80, 25}, {80, 25}, "gridLayout_4@1,1,1,1", "3", "range 1..101"},
    {"ToolboxparmForm", "frameS2", "QFrame", {0, 160}, {360, 180}, "verticalLayout_4@1", "", ""},
    {"ToolboxparmForm", "label_7", "QLabel", h25min, h25max, "verticalLayout_2@0", "General Setup", "centred"},
    {"ToolboxparmForm", "line_2", "QFrame", {0, 2}, {M, 2}, "verticalLayout_2@1", "", ""},
    {"ToolboxparmForm", "label_model", "QLabel", h25min, h25max, "gridLayout_2@0,0,1,1", "Model", "centred"},
    {"ToolboxparmForm", "label_baseline", "QLabel", h25min, h25max, "gridLayout_2@0,1,1,1", "Baseline", "centred"},
    {"ToolboxparmForm", "label_threhold", "QLabel", h25min, h25max, "gridLayout_2@0,2,1,1", "Threhold", "centred"},
    {"ToolboxparmForm", "comboBox_model", "QComboBox", h25min, {100, 25}, "gridLayout_2@1,0,1,1", "", ""},
    {"ToolboxparmForm", "doubleSpinBox_baseline", "QDoubleSpinBox", h25min, {100, 25}, "gridLayout_2@1,1,1,1", "0", "range -1e+31..1e+16"},
    {"ToolboxparmForm", "doubleSpinBox_Threhold", "QDoubleSpinBox", h25min, {100, 25}, "gridLayout_2@1,2,1,1", "0", "range -1e+37..1e+22"},
    {"ToolboxparmForm", "label_direction", "QLabel", h25min, h25max, "gridLayout_2@2,0,1,1", "Direction", "centred"},
    {"ToolboxparmForm", "label_fluctuation", "QLabel", h25min, h25max, "gridLayout_2@2,1,1,1", "fluctuation", "centred"},
    {"ToolboxparmForm", "label_fluctuation2", "QLabel", h25min, h25max, "gridLayout_2@2,2,1,1", "fluctuation2", "centred"},
    {"ToolboxparmForm", "comboBox_signalDirection", "QComboBox", h25min, {100, 25}, "gridLayout_2@3,0,1,1", "Downward|Upward", ""},
    {"ToolboxparmForm", "doubleSpinBox_fluctuation", "QDoubleSpinBox", h25min, {100, 25}, "gridLayout_2@3,1,1,1", "0", "range 0..100000"},
    {"ToolboxparmForm", "doubleSpinBox_fluctuation2", "QDoubleSpinBox", h25min, {100, 25}, "gridLayout_2@3,2,1,1", "0", "range 0..100000"},
    {"ToolboxparmForm", "label_direction_2", "QLabel", h25min, {200, 25}, "gridLayout_2@4,0,1,2", "ignore time less/ms:", "centred"},
    {"ToolboxparmForm", "doubleSpinBox_ignortime", "QDoubleSpinBox", {80, 25}, {200, 25}, "gridLayout_2@4,2,1,1", "0", "range 0..100"},
    {"ToolboxparmForm", "frameS3", "QFrame", {320, 130}, {360, 150}, "verticalLayout_4@2", "", ""},
    {"ToolboxparmForm", "label_11", "QLabel", h25min, h25max, "verticalLayout_3@0", "Advanced", "centred"},
    {"ToolboxparmForm", "label_clusternum", "QLabel", h25min, h25max, "gridLayout_3@0,0,1,1", "ClusterNum", "centred"},
    {"ToolboxparmForm", "label_kernelsize", "QLabel", h25min, h25max, "gridLayout_3@0,1,1,1", "Kernel Size", "centred"},
    {"ToolboxparmForm", "label_sigma", "QLabel", h25min, h25max, "gridLayout_3@0,2,1,1", "sigma", "centred"},
    {"ToolboxparmForm", "spinBox_ClusterNum", "QSpinBox", {80, 25}, {80, 25}, "gridLayout_3@1,0,1,1", "2", "range 0..1000"},
    {"ToolboxparmForm", "spinBox_KernelSize", "QSpinBox", {80, 25}, {80, 25}, "gridLayout_3@1,1,1,1", "51", "range 0..2000"},
    {"ToolboxparmForm", "spinBox_Sigma", "QSpinBox", {80, 25}, {80, 25}, "gridLayout_3@1,2,1,1", "3", "range 0..99"},
    {"ToolboxparmForm", "label_baselinenum", "QLabel", h25min, h25max, "gridLayout_3@2,0,1,1", "BaseLineNum", "centred"},
    {"ToolboxparmForm", "label_stopnum", "QLabel", h25min, h25max, "gridLayout_3@2,1,1,1", "StopNum", "centred"},
    {"ToolboxparmForm", "label_stopdiff", "QLabel", h25min, h25max, "gridLayout_3@2,2,1,1", "StopDiff", "centred"},
    {"ToolboxparmForm", "spinBox_BaseNum", "QSpinBox", {80, 25}, {80, 25}, "gridLayout_3@3,0,1,1", "500", "range 0..10000"},
    {"ToolboxparmForm", "spinBox_StopNum", "QSpinBox", {80, 25}, {80, 25}, "gridLayout_3@3,1,1,1", "100", "range 0..10000"},
    {"ToolboxparmForm", "doubleSpinBox_StopDiff", "QDoubleSpinBox", {80, 25}, {80, 25}, "gridLayout_3@3,2,1,1", "2", "range 0..10000"},
    {"ToolboxparmForm", "buttonBox", "QDialogButtonBox", none, unbounded, "verticalLayout_4@3", "Ok|Cancel", "centred"},

    // our periodogram form
    {"PsdpropsForm", "comboBox_input", "QComboBox", h25min, {200, 25}, "formLayout@1:field", "Current Signal|All Signal|Completed Signal|Marked Signal", ""},
    {"PsdpropsForm", "checkBox", "QCheckBox", h25min, h25max, "gridLayout_2@0,0,1,1", "Figure", "checked"},
    {"PsdpropsForm", "checkBox_2", "QCheckBox", h25min, h25max, "gridLayout_2@0,1,1,1", "Result Data", "checked"},
    {"PsdpropsForm", "lineEdit", "QLineEdit", h25min, h25max, "gridLayout@0,0,1,1", "", ""},
    {"PsdpropsForm", "toolButton", "QToolButton", {25, 25}, {25, 25}, "gridLayout@0,1,1,1", "...", ""},
    {"PsdpropsForm", "comboBox_suffix", "QComboBox", h25min, h25max, "gridLayout@1,0,1,1", ".mat|.npy|.csv|.txt|.xlsx", ""},
    {"PsdpropsForm", "comboBox_window", "QComboBox", h25min, {200, 25}, "formLayout@5:field", "", ""},
    {"PsdpropsForm", "lineEdit_nfft", "QLineEdit", h25min, {200, 25}, "formLayout@6:field", "256", ""},
    {"PsdpropsForm", "comboBox_detrend", "QComboBox", h25min, {200, 25}, "formLayout@7:field", "constant|linear", ""},
    {"PsdpropsForm", "comboBox", "QComboBox", h25min, {200, 25}, "formLayout@8:field", "density|spectrum", ""},
};

// What the window of one form must report before it is shown: its object name apart, this is all
// that frames() compares.
struct Frame {
    const char *form;
    // The opening size followed by the limits. For Dialog_Superlets, 300 x 450 with limits 300 x
    // 350 and 300 x 450 means a fixed width and a window that opens at its greatest height and can
    // only be made lower.
    QSize size, min, max;
    const char *title;
};
// One row per form. The size must lie within the limits of the same row, since Qt would otherwise
// clamp it and the comparison in frames() would fail.
const Frame kFrames[] = {
    {"nanoporeMain", {1270, 786}, {0, 0}, unbounded, "MainWindow"},
    {"Dialog_Superlets", {300, 450}, {300, 350}, {300, 450}, "Dialog"},
    {"DialogSTFT", {300, 380}, {300, 350}, {300, 380}, "Dialog"},
    {"DialogExportRawdata", {400, 250}, {400, 200}, {400, 250}, "Dialog"},
    {"Dialogrcplot", {300, 350}, {300, 350}, {300, 380}, "Dialog"},
    {"DialogExportTB", {350, 125}, {0, 0}, {350, 125}, "Dialog"},
    {"QueryDialog", {421, 140}, {300, 0}, {500, 140}, "Dialog"},
    {"ToolboxparmForm", {350, 570}, {350, 450}, {350, 600}, "Dialog"},
    {"PsdpropsForm", {300, 420}, {300, 350}, {300, 420}, "Dialog"},
};
// clang-format on

// The object name a form gives a window that has none.
QString defaultName(const QString &form)
{
    // This form calls its window Dialog, which is also the context its captions are translated in,
    // as its row in kCaptions shows. The others use the same name for the window and for
    // buildForm().
    if (form == "ToolboxparmForm")
        return QStringLiteral("Dialog");
    return form;
}

// Six significant digits without trailing zeros: 2.0 gives 2, 100000 stays 100000, and 1e16 gives
// 1e+16. The values and ranges of the double spin boxes in kRows are written in this form.
QString num(double v)
{
    return QString::number(v, 'g', 6);
}

// The text a row expects, chosen by widget class. The classes tested here do not derive from one
// another, so the order of the casts does not affect the result; the two spin box classes are
// siblings and each needs a cast of its own.
QString caption(QWidget *w)
{
    // Buttons are named by their standard role and not by their visible text, which may vary with
    // style and language. A box with a third button gives Ok|Cancel|more and so fails against
    // Ok|Cancel.
    if (auto *b = qobject_cast<QDialogButtonBox *>(w)) {
        QStringList names;
        if (b->button(QDialogButtonBox::Ok))
            names << "Ok";
        if (b->button(QDialogButtonBox::Cancel))
            names << "Cancel";
        if (b->buttons().size() != names.size())
            names << "more";
        return names.join('|');
    }
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *a = qobject_cast<QAbstractButton *>(w))
        return a->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    // Empty items keep their place in the joined text. The pixel list of the recurrence form
    // therefore ends in a bar, 4096|, for its eighth and empty item.
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join('|');
    }
    // The number itself is taken and not the displayed text, so a prefix or suffix in the spin box
    // would not appear here.
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return QString::number(s->value());
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return num(d->value());
    if (auto *t = qobject_cast<QToolBar *>(w))
        return t->windowTitle();
    // Frames, views, splitters, docks and plain widgets end up here and match the empty caption in
    // their rows.
    return {};
}

// The order of the checks below is part of the notation, because the joined text is compared as a
// whole: the fixed raw data box must come out as checked,disabled and not the other way round.
QString states(QWidget *w)
{
    QStringList s;
    // Kept for the whole function, since the check state comes first in the text and the button
    // group close to the end. It is null for widgets that are not buttons.
    auto *a = qobject_cast<QAbstractButton *>(w);
    if (a && a->isChecked())
        s << "checked";
    if (auto *p = qobject_cast<QPushButton *>(w)) {
        // Asked of push buttons alone. Check boxes and radio buttons are checkable by nature, and
        // listing that would add a word to each of their rows.
        if (p->isCheckable())
            s << "checkable";
        if (p->isFlat())
            s << "flat";
    }
    if (!w->isEnabled())
        s << "disabled";
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->isReadOnly())
            s << "readonly";
        if (!e->hasFrame())
            s << "noframe";
    }
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->font().bold())
            s << "bold";
        // An exact comparison: a label counts as centred when it is centred both ways and has no
        // other alignment flag. One centred only horizontally is not reported.
        if (l->alignment() == Qt::AlignCenter)
            s << "centred";
        if (l->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
            s << "expanding";
    }
    // The same word as for labels, but here it means that the box centres its row of buttons.
    if (auto *b = qobject_cast<QDialogButtonBox *>(w); b && b->centerButtons())
        s << "centred";
    // Radio buttons that exclude each other merely by sharing a parent have no group object. Those
    // of DialogExportTB are of that kind, so their rows name no group.
    if (a && a->group())
        s << "group " + a->group()->objectName();
    if (auto *sb = qobject_cast<QSpinBox *>(w))
        s << QStringLiteral("range %1..%2").arg(sb->minimum()).arg(sb->maximum());
    // The limits go through num(), which turns bounds as large as those of the baseline box into
    // short texts such as -1e+31.
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        s << QStringLiteral("range %1..%2").arg(num(d->minimum()), num(d->maximum()));
    return s.join(',');
}

// Where `w` sits in the layout named by `place`, in the same notation.
QString place(QWidget *root, QWidget *w, const QString &expected)
{
    // Only the layout name is taken from the expected text; the position after the @ is worked out
    // afresh below, so a widget that has moved within its layout shows up as a difference.
    const QString layoutName = expected.section('@', 0, 0);
    // A layout that cannot be found is reported as text, so the failed comparison says which name
    // was looked for.
    auto *layout = root->findChild<QLayout *>(layoutName);
    if (!layout)
        return QStringLiteral("no layout ") + layoutName;
    QString where;
    // Form and grid layouts are tried first because an index would not tell which cell a widget
    // occupies. What remains is taken as a box layout, where the index counts nested layouts and
    // spacers too.
    if (auto *f = qobject_cast<QFormLayout *>(layout))
        where = test::formPlace(f, w);
    else if (auto *g = qobject_cast<QGridLayout *>(layout))
        where = test::gridPlace(g, w);
    else
        where = QString::number(layout->indexOf(w));
    // indexOf() yields -1 for a widget that is not placed directly in the layout, so a wrong
    // parent layout reads like verticalLayout@-1 in the failure.
    return layoutName + '@' + where;
}

// Every caption each form asks the translator for, in the order its captions are set, as the
// form's own text lists them (context first).
// clang-format off
const struct Captions {
    // The key for buildForm(), also used as the name of the data row.
    const char *form;
    // The context that the form passes with each caption. A translation file finds its entries by
    // context and source text together, so a changed context would lose the translations even with
    // the texts intact.
    const char *context;
    // A text is listed as many times as it is asked for: toolBar three times for the three tool
    // bars, and 1000 twice in the superlets form. Texts set without the translator do not appear,
    // such as the empty last item of the recurrence form.
    QStringList sources;
} kCaptions[] = {
    {"nanoporeMain", "nanoporeMain",
     {"MainWindow", "Signalstatus:", "Model:", "data size:", "Signal List", "View Mode", "Delete",
      "Confirm", "Auto Search", "Reset", "toolBar", "toolBar", "toolBar", "Open", "Restart",
      "RunScript", "Break Running", "Path:", "..."}},
    {"Dialog_Superlets", "Dialog_Superlets",
     {"Dialog", "Data setup", "Input", "Current Signal", "All Signal", "Completed Signal",
      "Marked Signal", "output", "Figure", "Result Data", "path", "...", ".mat", ".csv", ".npy",
      ".xlsx", "parm setup", "detrend", "ds", "1000", "endfs", "order_max", "1000", "order_min",
      "C_1", "adaptive"}},
    {"DialogSTFT", "DialogSTFT",
     {"Dialog", "Data setup", "Input", "Current Signal", "All Signal", "Completed Signal",
      "Marked Signal", "output", "Figure", "Result Data", "path", "...", ".mat", ".npy",
      "parm setup", "Window", "nperseg", "256", "detrend", "constant", "linear", "False",
      "Scalling", "spectrum", "psd"}},
    {"DialogExportRawdata", "DialogExportRawdata",
     {"Dialog", "Data source:", "Time data？", "Raw Data？", "Fit Data？", "Save Type:", "Path:",
      "...", "Filename:", "File Type", "Single File", "Separate Files", "Analyzed", "All",
      "Marked"}},
    {"Dialogrcplot", "Dialogrcplot",
     {"Dialog", "Data setup", "Input", "Current Signal", "All Signal", "Completed Signal",
      "Marked Signal", "output", "Figure", "Result Data", "path", "...", ".mat", ".npy",
      "parm setup", "pixel", "0", "128", "256", "512", "1024", "2048", "4096"}},
    {"DialogExportTB", "DialogExportTB", {"Dialog", "Target:", "To Orvane", "To File", "Path:", "..."}},
    {"QueryDialog", "QueryDialog", {"Dialog", "expression:", "local var", "Operator", "Functions"}},
    {"ToolboxparmForm", "Dialog",
     {"Dialog", "Preprocessing", "Wavelets", "Savgol_filter", "LowPass Filter", "Resampling",
      "polyorder", "window_length", "General Setup", "Threhold", "fluctuation2", "fluctuation",
      "Direction", "Baseline", "Model", "Downward", "Upward", "Downward", "ignore time less/ms:",
      "Advanced", "StopDiff", "BaseLineNum", "ClusterNum", "Kernel Size", "StopNum", "sigma"}},
};

// Keyboard focus follows creation order (no form sets a tab order); the widgets listed are
// those whose turn differs from where they stand.
const struct Focus {
    const char *form;
    // The list is both the filter and the expected order in focusOrder(). In the superlets form
    // toolButton comes before lineEdit although it stands to the right of it, and lineEdit_ds
    // before checkBox_basenorm although it stands one row lower.
    QStringList names;
} kFocus[] = {
    {"Dialog_Superlets",
     {"comboBox_input", "checkBox", "checkBox_2", "toolButton", "lineEdit", "comboBox_suffix",
      "lineEdit_ds", "checkBox_basenorm", "lineEdit_endfs", "spinBox_order_max",
      "spinBox_order_min", "spinBox_order_c1", "checkBox_adaptive", "buttonBox"}},
    {"DialogSTFT",
     {"comboBox_input", "checkBox", "checkBox_2", "toolButton", "lineEdit", "comboBox_suffix",
      "comboBox_window", "lineEdit_nperseg", "comboBox_detrend", "comboBox", "buttonBox"}},
    {"DialogExportRawdata",
     {"checkBox", "checkBox_3", "checkBox_2", "toolButton", "lineEdit", "lineEdit_2", "comboBox",
      "radioButton", "radioButton_2", "radioButton_s2", "radioButton_s1", "radioButton_s3",
      "buttonBox"}},
    {"ToolboxparmForm",
     {"checkBox_wavelets", "checkBox_issavgolfilter", "checkBox_isFilter", "checkBox_resampling",
      "comboBox_filterNum", "sf_wl", "sf_po", "doubleSpinBox_fluctuation", "comboBox_model",
      "doubleSpinBox_baseline", "doubleSpinBox_fluctuation2", "doubleSpinBox_Threhold",
      "comboBox_signalDirection", "doubleSpinBox_ignortime", "spinBox_StopNum", "spinBox_BaseNum",
      "spinBox_Sigma", "spinBox_KernelSize", "doubleSpinBox_StopDiff", "spinBox_ClusterNum",
      "buttonBox"}},
};
// clang-format on

// Records what is asked of it and translates nothing.
class RecordingTranslator : public QTranslator {
public:
    // Returning a null string tells Qt that there is no translation, so the source text is shown
    // and the form looks as it does without a translator. The method is const in the base class,
    // which is why the list it fills is mutable.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        asked.append({QString::fromUtf8(context), QString::fromUtf8(source)});
        return {};
    }
    // A QTranslator with no file loaded counts as empty, and installTranslator() reports failure
    // for an empty one. This one has nothing loaded by design and must still count as usable.
    bool isEmpty() const override { return false; }
    // Pairs of context and source text in the order they were requested, repeats included;
    // captionsInOrderAndContext() depends on both.
    mutable QList<std::pair<QString, QString>> asked;
};

// The named widgets in the order the focus chain reaches them from the window.
QStringList focusOrder(QWidget *root, const QStringList &names)
{
    // Walks the chain once around. Names outside the list are passed over, which leaves out
    // labels, containers and the inner parts of compound widgets; a name met a second time keeps
    // its first position.
    QStringList out;
    // The focus chain is a ring, so coming back to the window ends the walk.
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (names.contains(w->objectName()) && !out.contains(w->objectName()))
            out << w->objectName();
    // A listed widget that is absent from the chain makes the result shorter than the list, so the
    // comparison in the test fails for it as well.
    return out;
}

} // namespace

// The expectations live in the tables above, and each _data slot passes just the index of a table
// row to its test. The tests build their own form through buildForm() and share nothing, so they
// can run alone and in any order. mainWindowAreas(), exclusiveChoices() and the other tests
// without data cover behaviour and structure that a table row cannot express.
class ToolboxFormsTest : public QObject {
    Q_OBJECT
private slots:
    void widgets_data();
    void widgets();
    void frames_data();
    void frames();
    void everyFormIsChecked();
    void mainWindowAreas();
    void exclusiveChoices();
    void okAndCancelCloseTheDialog();
    void captionsInOrderAndContext_data();
    void captionsInOrderAndContext();
    void focusFollowsCreation_data();
    void focusFollowsCreation();
    void extractionFormShowsDownward();
};

void ToolboxFormsTest::widgets_data()
{
    QTest::addColumn<int>("row");
    // An index suffices as data, so Row needs no registration as a Qt meta type. The row is named
    // after form and widget, for example Dialogrcplot/buttonBox, because the widget name alone
    // occurs in several forms.
    for (int i = 0; i < int(std::size(kRows)); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(kRows[i].form, kRows[i].name))) << i;
}

void ToolboxFormsTest::widgets()
{
    QFETCH(int, row);
    const Row &r = kRows[row];
    // The form is built anew for each row, so no check can be affected by what an earlier one did
    // to a widget.
    auto root = nptbdialog::buildForm(r.form);
    QVERIFY(root);
    // Looks up the child by name and is given the class and the limits to check. The null test
    // after it has to stay ahead of states(), which dereferences the widget.
    QWidget *w = test::checkedChild(root.get(), r.name, r.cls, r.min, r.max);
    QVERIFY2(w, r.name);
    // The expected text is passed in for its layout name and then compared whole with the answer.
    if (*r.place)
        QCOMPARE(place(root.get(), w, r.place), QString::fromUtf8(r.place));
    // Read as UTF-8 because the check boxes of the raw-data form end in a full-width question
    // mark, which Latin-1 would turn into several wrong characters.
    QCOMPARE(caption(w), QString::fromUtf8(r.caption));
    QCOMPARE(states(w), QString::fromUtf8(r.states));
    // Combo boxes show their first item; none is editable.
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        // A combo box without items has the index -1. That is the case for the window lists, which
        // the form leaves empty for the dialog class to fill.
        QCOMPARE(c->currentIndex(), c->count() ? 0 : -1);
        QVERIFY(!c->isEditable());
    }
}

void ToolboxFormsTest::frames_data()
{
    QTest::addColumn<int>("row");
    // The form name is enough as a row name here, since a form has one window.
    for (int i = 0; i < int(std::size(kFrames)); ++i)
        QTest::newRow(kFrames[i].form) << i;
}

void ToolboxFormsTest::frames()
{
    QFETCH(int, row);
    const Frame &f = kFrames[row];
    auto root = nptbdialog::buildForm(f.form);
    QVERIFY(root);
    // Built without a name of its own, the window must take the default one, which for
    // ToolboxparmForm differs from the form name.
    QCOMPARE(root->objectName(), defaultName(f.form));
    // Read before the window is shown, so this is the size set by the form and not one that a
    // window manager has adjusted.
    QCOMPARE(root->size(), f.size);
    QCOMPARE(root->minimumSize(), f.min);
    QCOMPARE(root->maximumSize(), f.max);
    QCOMPARE(root->windowTitle(), QString::fromLatin1(f.title));
    // A window that already has a name keeps it.
    auto named = nptbdialog::buildForm(f.form, "mine");
    QCOMPARE(named->objectName(), QStringLiteral("mine"));
}

// Guards the table itself: a form added to formNames() without a row in kRows fails here. The
// opposite case, a row for a form that does not exist, is caught in widgets(), where buildForm()
// returns null.
void ToolboxFormsTest::everyFormIsChecked()
{
    QSet<QString> seen;
    for (const Row &r : kRows)
        seen.insert(r.form);
    for (const QString &name : nptbdialog::formNames())
        QVERIFY2(seen.contains(name), qPrintable(name));
    // An unknown name must give null and not an empty window, because the QVERIFY(root) checks in
    // the other tests rely on it.
    QVERIFY(!nptbdialog::buildForm("nosuchform"));
}

void ToolboxFormsTest::mainWindowAreas()
{
    // root owns the window and has to stay alive for the whole test; win is the same object seen
    // as a QMainWindow.
    auto root = nptbdialog::buildForm("nanoporeMain");
    auto *win = qobject_cast<QMainWindow *>(root.get());
    QVERIFY(win);
    QCOMPARE(win->centralWidget()->objectName(), QStringLiteral("centralwidget"));
    // statusBar() creates a bar when there is none, so a mere null check would prove nothing. The
    // object name shows that the bar comes from the form.
    QCOMPARE(win->statusBar()->objectName(), QStringLiteral("statusbar"));
    // menuBar() would create a menu bar on the spot, so its absence is tested through
    // menuWidget().
    QVERIFY(!win->menuWidget());
    auto *main = win->findChild<QToolBar *>("maintoolBar");
    auto *autosig = win->findChild<QToolBar *>("toolBar_autosignal");
    auto *analysis = win->findChild<QToolBar *>("toolBar_analysis");
    QCOMPARE(win->toolBarArea(main), Qt::TopToolBarArea);
    QCOMPARE(win->toolBarArea(autosig), Qt::TopToolBarArea);
    QCOMPARE(win->toolBarArea(analysis), Qt::RightToolBarArea);
    // The form supplies an empty bar; its buttons are not part of the form.
    QVERIFY(main->actions().isEmpty());
    auto *dock = win->findChild<QDockWidget *>("dockWidget");
    QCOMPARE(win->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // Compared as a whole set, so an additional feature fails as well as a lacking one.
    QCOMPARE(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable |
                                   QDockWidget::DockWidgetMovable);
    QCOMPARE(dock->widget()->objectName(), QStringLiteral("dockWidgetContents_3"));
    auto *splitter = win->findChild<QSplitter *>("splitter");
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    // A splitter is not a layout, so kRows leaves the place of its left pane empty and the order
    // of the two panes is checked here.
    QCOMPARE(splitter->widget(0)->objectName(), QStringLiteral("widget"));
    QCOMPARE(splitter->widget(1)->objectName(), QStringLiteral("widget_2"));
    // The plot goes into an empty layout above the buttons; the table stays 250 high.
    auto *plot = win->findChild<QVBoxLayout *>("verticalLayout");
    QCOMPARE(plot->count(), 0);
    auto *right = win->findChild<QVBoxLayout *>("verticalLayout_4");
    // itemAt(0)->layout() is null when the item is a widget, so this also shows that a nested
    // layout comes first. With the button row at 1 and the table at 2, as kRows has it, the column
    // is complete.
    QCOMPARE(right->itemAt(0)->layout(), plot);
    QCOMPARE(right->itemAt(1)->layout()->objectName(), QStringLiteral("horizontalLayout_2"));
    auto *side = win->findChild<QVBoxLayout *>("verticalLayout_2");
    QCOMPARE(side->spacing(), 2);
    QCOMPARE(side->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(win->findChild<QHBoxLayout *>("horizontalLayout_6")->spacing(), 3);
    // The window is made higher than the 786 it opens with, so there is spare height to share out.
    // The table must not take any of it, and stays at the 250 given by its equal lower and upper
    // limits.
    win->resize(1270, 1000);
    win->show();
    // Heights and widths are settled by the layouts once the window is shown, so they are read
    // after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(win));
    QCOMPARE(win->findChild<QWidget *>("tableView")->height(), 250);
    // The splitter may give the left pane less than its upper limit of 200, hence a bound and not
    // an exact width.
    QVERIFY(win->findChild<QWidget *>("widget")->width() <= 200);
}

// Covers the two ways the forms make choices exclusive: the raw-data form has a button group for
// each of its two rows, while the table form relies on radio buttons that share a parent.
void ToolboxFormsTest::exclusiveChoices()
{
    auto raw = nptbdialog::buildForm("DialogExportRawdata");
    auto *single = raw->findChild<QAbstractButton *>("radioButton");
    auto *marked = raw->findChild<QAbstractButton *>("radioButton_s3");
    auto *all = raw->findChild<QAbstractButton *>("radioButton_s1");
    QVERIFY(single->group()->exclusive());
    // Marked replaces All, which the form checks at the start. Without separate groups this click
    // would also have cleared Single File, since radio buttons with one parent exclude each other.
    marked->click();
    QVERIFY(!all->isChecked());
    QVERIFY(single->isChecked()); // the other row keeps its choice
    QCOMPARE(marked->group()->checkedButton()->objectName(), QStringLiteral("radioButton_s3"));

    auto table = nptbdialog::buildForm("DialogExportTB");
    auto *app = table->findChild<QAbstractButton *>("radioButton");
    auto *file = table->findChild<QAbstractButton *>("radioButton_2");
    file->click();
    QVERIFY(!app->isChecked());
    // A second click on the chosen button must not clear it, otherwise the form could end up with
    // no target at all.
    file->click();
    QVERIFY(file->isChecked());
}

void ToolboxFormsTest::okAndCancelCloseTheDialog()
{
    for (const QString &name : nptbdialog::formNames()) {
        // The main window is not a QDialog and has no button box, so the null results of the
        // lookups below would be dereferenced.
        if (name == "nanoporeMain")
            continue;
        // A fresh dialog for each button, so the result of the first press cannot carry over to
        // the second.
        for (const bool ok : {true, false}) {
            auto root = nptbdialog::buildForm(name);
            auto *dialog = qobject_cast<QDialog *>(root.get());
            auto *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
            dialog->show();
            // The click is handled before it returns, so the result can be read at once and no
            // event loop is needed. This tests that the form has connected its button box to
            // accept() and reject().
            box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            QCOMPARE(dialog->result(), ok ? QDialog::Accepted : QDialog::Rejected);
        }
    }
    // Return in the query line accepts as OK does.
    auto query = nptbdialog::buildForm("QueryDialog");
    auto *dialog = qobject_cast<QDialog *>(query.get());
    // Has to come before the key press: a QDialogButtonBox without an explicit default button
    // makes its accept button the default when it is shown, and Return presses that one.
    dialog->show();
    QTest::keyClick(dialog->findChild<QLineEdit *>("lineEdit"), Qt::Key_Return);
    QCOMPARE(dialog->result(), QDialog::Accepted);
}

void ToolboxFormsTest::captionsInOrderAndContext_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kCaptions)); ++i)
        QTest::newRow(kCaptions[i].form) << i;
}

// Building a form asks the translator for each caption, so the record shows both which texts can
// be translated and the order in which the form sets them.
void ToolboxFormsTest::captionsInOrderAndContext()
{
    QFETCH(int, row);
    const Captions &c = kCaptions[row];
    RecordingTranslator recorder;
    // Must be installed before the form is built, since the captions are requested during the
    // build. It is removed right after, so that later lookups do not get into the record.
    QCoreApplication::installTranslator(&recorder);
    auto root = nptbdialog::buildForm(c.form);
    QCoreApplication::removeTranslator(&recorder);
    QVERIFY(root);
    QStringList contexts, sources;
    // Contexts that start with Q are dropped, with QueryDialog as the one exception because it is
    // a form of ours. Another form whose context starts with Q would need the same exception, or
    // its captions would be dropped here.
    for (const auto &[context, source] : recorder.asked) {
        // Qt's own texts (standard buttons, shortcuts) come from its own contexts.
        if (context.startsWith('Q') && context != "QueryDialog")
            continue;
        contexts << context;
        sources << source;
    }
    // The texts are compared before the contexts, so a missing or additional caption is reported
    // by its wording.
    QCOMPARE(sources, c.sources);
    // Expects the same context once per caption: for DialogExportTB that is six times
    // DialogExportTB.
    QCOMPARE(contexts, QStringList(c.sources.size(), QString::fromLatin1(c.context)));
}

void ToolboxFormsTest::focusFollowsCreation_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kFocus)); ++i)
        QTest::newRow(kFocus[i].form) << i;
}

// Qt appends a widget to the focus chain when it is created, so reordering the construction code
// of a form changes how the Tab key moves even though the layout looks the same.
void ToolboxFormsTest::focusFollowsCreation()
{
    QFETCH(int, row);
    const Focus &f = kFocus[row];
    auto root = nptbdialog::buildForm(f.form);
    QVERIFY(root);
    // The names go in as the filter and come back in the order of the chain, so equality means
    // that all were found and that their order is right.
    QCOMPARE(focusOrder(root.get(), f.names), f.names);
}

// The captions table lists Downward twice for this form, yet the box must hold just two items. The
// additional request must therefore end up as the current text and not as a third entry.
void ToolboxFormsTest::extractionFormShowsDownward()
{
    auto root = nptbdialog::buildForm("ToolboxparmForm");
    auto *direction = root->findChild<QComboBox *>("comboBox_signalDirection");
    QCOMPARE(direction->currentText(), QStringLiteral("Downward"));
    QCOMPARE(direction->count(), 2);
    // The form gives the model box no items; with nothing to select its current text is empty.
    auto *model = root->findChild<QComboBox *>("comboBox_model");
    QCOMPARE(model->currentText(), QString());
    QCOMPARE(model->count(), 0);
}

// Provides the QApplication that widgets need before the first form is built. The moc output is
// included below because the class is declared in this source file.
QTEST_MAIN(ToolboxFormsTest)
#include "toolboxforms_test.moc"
