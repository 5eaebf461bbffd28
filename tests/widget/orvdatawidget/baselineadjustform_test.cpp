// The baseline-fit form: every field where the dialog expects it, with its range, step and
// starting value; the frame, the category and method pages and their captions.
#include "ui_baselineadjust.h"
#include "widget/toolwidget/formcheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>

#include <map>

using orvane::test::gridPlace;
using orvane::test::kMax;

namespace {

// One row drives one run of fields(): name finds the widget, and the other columns say what that
// widget and its label must look like. A row with an empty label has its label checks skipped,
// which is how the check boxes are entered. The table is the only place to change when a field
// moves or gets a new range.
struct FieldRow {
    // cls must be the exact class, as it is compared with the meta-object's class name and a
    // subclass would not match. page is the object name of the direct parent widget. cell reads
    // row, column, row span, column span, so "1,1,2,1" covers rows 1 and 2 of column 1 and the
    // next field in that column can start at row 3.
    const char *name, *cls, *page, *grid, *cell;
    // Doubles serve both kinds of spin box. For QSpinBox the test casts them back to int, which
    // loses nothing because the largest entry, 1000000000, is exact in a double. Check box and
    // combo rows carry zeros here that are not read: those branches assert unchecked and index 0
    // directly.
    double lo, hi, step, value;
    // label must be an empty string, never null, when a field has no label, because its first
    // character is read to decide. caption is then the check box's own text. For a combo box or
    // spin box it is the text of the label.
    const char *label, *labelCell, *caption;
};

// Field, class, page, grid, cell, range, step, start (check state, combo index), label,
// label cell, caption of the label (or of the check box).
const FieldRow kFields[] = {
    {"spinBox_poly_order", "QSpinBox", "poly", "gridLayout_3", "0,1,1,1", 1, 99, 1, 2, "label_3",
     "0,0,1,1", "poly_order"},
    {"spinBox_modpoly_maxiter", "QSpinBox", "modpoly", "gridLayout_4", "0,1,1,1", 200, 5000, 1, 250,
     "label_4", "0,0,1,1", "max_iter"},
    {"checkBox_modpoly_use_original", "QCheckBox", "modpoly", "gridLayout_4", "1,0,1,1", 0, 0, 0, 0,
     "", "", "use_original"},
    {"checkBox_modpoly_mask_initial_peaks", "QCheckBox", "modpoly", "gridLayout_4", "1,1,1,1", 0, 0,
     0, 0, "", "", "mask_initial_peaks"},
    {"spinBox_imodpoly_maxiter", "QSpinBox", "imodpoly", "gridLayout_5", "0,1,1,1", 200, 5000, 1,
     250, "label_5", "0,0,1,1", "max_iter"},
    {"doubleSpinBox_imodpoly_num_std", "QDoubleSpinBox", "imodpoly", "gridLayout_5", "1,1,1,1",
     1.00, 99.99, 1.0, 1.00, "label_6", "1,0,1,1", "num_std"},
    {"checkBox_imodpoly_use_original", "QCheckBox", "imodpoly", "gridLayout_5", "2,0,1,1", 0, 0, 0,
     0, "", "", "use_original"},
    {"checkBox_imodpoly_mask_initial_peaks", "QCheckBox", "imodpoly", "gridLayout_5", "2,1,1,1", 0,
     0, 0, 0, "", "", "mask_initial_peaks"},
    {"spinBox_penalized_poly_maxiter", "QSpinBox", "penalized_poly", "gridLayout_6", "0,1,1,1", 200,
     5000, 1, 250, "label_7", "0,0,1,1", "max_iter"},
    {"comboBox_penalized_poly_cost_function", "QComboBox", "penalized_poly", "gridLayout_6",
     "1,1,1,1", 0, 0, 0, 0, "label_8", "1,0,1,1", "cost_function"},
    {"doubleSpinBox_loess_fraction", "QDoubleSpinBox", "loess", "gridLayout_7", "0,1,1,1", 0.00,
     1.00, 0.01, 0.20, "label_9", "0,0,1,1", "fraction"},
    {"doubleSpinBox_loess_scale", "QDoubleSpinBox", "loess", "gridLayout_7", "1,1,1,1", 0.00, 99.99,
     1.0, 3.00, "label_10", "1,0,1,1", "scale"},
    {"checkBox_loess_use_original", "QCheckBox", "loess", "gridLayout_7", "2,0,1,2", 0, 0, 0, 0, "",
     "", "use_original"},
    {"doubleSpinBox_quantile", "QDoubleSpinBox", "quant_reg", "gridLayout_18", "0,1,1,1", 0.00,
     1.00, 0.01, 0.05, "label_11", "0,0,1,1", "quantile"},
    {"spinBox_quant_maxiter", "QSpinBox", "quant_reg", "gridLayout_18", "1,1,1,1", 200, 5000, 1,
     250, "label_12", "1,0,1,1", "max_iter"},
    {"comboBox_goldindec_costfunction", "QComboBox", "goldindec", "gridLayout_16", "0,1,1,1", 0, 0,
     0, 0, "label_14", "0,0,1,1", "cost_function"},
    {"doubleSpinBox_peak_ratio", "QDoubleSpinBox", "goldindec", "gridLayout_16", "1,1,1,1", 0.00,
     1.00, 0.1, 0.50, "label_37", "1,0,1,1", "peak_ratio"},
    {"spinBox_goldindec_maxiter", "QSpinBox", "goldindec", "gridLayout_16", "2,1,1,1", 200, 5000, 1,
     250, "label_13", "2,0,1,1", "max_iter"},
    {"spinBox_als_lam", "QSpinBox", "whittaker", "gridLayout_17", "0,1,1,1", 10, 1000000000, 1,
     10000000, "label_38", "0,0,1,1", "lam"},
    {"spinBox_als_maxiter", "QSpinBox", "whittaker", "gridLayout_17", "1,1,1,1", 200, 5000, 1, 250,
     "label_39", "1,0,1,1", "max_iter"},
    {"doubleSpinBox_asls_p", "QDoubleSpinBox", "asls", "gridLayout_19", "3,1,1,1", 0.00, 1.00, 0.01,
     0.01, "label_40", "3,0,1,1", "p"},
    {"spinBox_asls_diff_order", "QSpinBox", "asls", "gridLayout_19", "4,1,1,1", 1, 5, 1, 2,
     "label_41", "4,0,1,1", "diff_order"},
    {"doubleSpinBox_iasls_p", "QDoubleSpinBox", "iasls", "gridLayout_20", "0,1,1,1", 0.00, 1.00,
     0.01, 0.01, "label_42", "0,0,1,1", "p"},
    {"spinBox_airpls_diff_order", "QSpinBox", "airpls", "gridLayout_21", "0,1,1,1", 1, 5, 1, 2,
     "label_43", "0,0,1,1", "diff_order"},
    {"spinBox_arpls_diff_order", "QSpinBox", "arpls", "gridLayout_22", "0,1,1,1", 1, 5, 1, 2,
     "label_44", "0,0,1,1", "diff_order"},
    {"doubleSpinBox_drpls_eta", "QDoubleSpinBox", "drpls", "gridLayout_24", "0,1,1,1", 0.00, 1.00,
     0.01, 0.50, "label_46", "0,0,1,1", "eta"},
    {"spinBox_iarpls_diff_order", "QSpinBox", "iarpls", "gridLayout_23", "0,1,1,1", 1, 5, 1, 2,
     "label_45", "0,0,1,1", "diff_order"},
    {"spinBox_aspls_diff_order", "QSpinBox", "tab", "gridLayout_25", "0,1,1,1", 1, 5, 1, 2,
     "label_47", "0,0,1,1", "diff_order"},
    {"doubleSpinBox_psalsa_p", "QDoubleSpinBox", "psalsa", "gridLayout_26", "0,1,1,1", 0.00, 1.00,
     0.01, 0.50, "label_48", "0,0,1,1", "p"},
    {"spinBox_psalsa_diff_order", "QSpinBox", "psalsa", "gridLayout_26", "1,1,1,1", 1, 5, 1, 2,
     "label_49", "1,0,1,1", "diff_order"},
    {"doubleSpinBox_derpsalsa_p", "QDoubleSpinBox", "derpsalsa", "gridLayout_27", "0,1,1,1", 0.00,
     1.00, 0.01, 0.01, "label_51", "0,0,1,1", "p"},
    {"spinBox_derpsalsa_diff_order", "QSpinBox", "derpsalsa", "gridLayout_27", "1,1,1,1", 1, 5, 1,
     2, "label_50", "1,0,1,1", "diff_order"},
    {"spinBox_derpsalsa_num_smooths", "QSpinBox", "derpsalsa", "gridLayout_27", "2,1,1,1", 1,
     1000000, 1, 16, "label_52", "2,0,1,1", "num_smooths"},
    {"spinBox_mor_half_window", "QSpinBox", "morphological", "gridLayout_28", "0,1,1,1", 0,
     1000000000, 1, 0, "label_53", "0,0,1,1", "half_window"},
    {"spinBox_mor_increment", "QSpinBox", "morphological", "gridLayout_28", "1,1,1,1", 1,
     1000000000, 1, 1, "label_54", "1,0,1,1", "increment"},
    {"spinBox_mor_max_hits", "QSpinBox", "morphological", "gridLayout_28", "2,1,1,1", 1, 1000000000,
     1, 3, "label_55", "2,0,1,1", "max_hits"},
    {"spinBox_mpls_lam", "QSpinBox", "mpls", "gridLayout_29", "0,1,1,1", 10, 1000000000, 1,
     10000000, "label_58", "0,0,1,1", "lam"},
    {"doubleSpinBox_mpls_p", "QDoubleSpinBox", "mpls", "gridLayout_29", "1,1,2,1", 0.00, 1.00, 1.0,
     0.00, "label_56", "1,0,1,1", "p"},
    {"spinBox_mpls_diff_order", "QSpinBox", "mpls", "gridLayout_29", "3,1,1,1", 1, 5, 1, 2,
     "label_57", "2,0,2,1", "diff_order"},
    {"spinBox_mpls_max_iter", "QSpinBox", "mpls", "gridLayout_29", "5,1,1,1", 1, 1000000000, 1, 200,
     "label_59", "5,0,1,1", "max_iter"},
    {"spinBox_imor_max_iter", "QSpinBox", "imor", "gridLayout_30", "0,1,1,1", 1, 1000000000, 1, 200,
     "label_64", "0,0,1,1", "max_iter"},
    {"spinBox_mormol_half_window", "QSpinBox", "mormol", "gridLayout_57", "0,1,1,1", 0, 1000000000,
     1, 0, "label_90", "0,0,1,1", "half_window"},
    {"spinBox_mormol_smooth_half_window", "QSpinBox", "mormol", "gridLayout_57", "1,1,1,1", 1,
     1000000000, 1, 1, "label_71", "1,0,1,1", "smooth_half_window"},
    {"spinBox_mormol_max_iter", "QSpinBox", "mormol", "gridLayout_57", "2,1,1,1", 1, 1000000000, 1,
     200, "label_66", "2,0,1,1", "max_iter"},
    {"spinBox_amormol_half_window", "QSpinBox", "amormol", "gridLayout_31", "1,1,1,1", 0,
     1000000000, 1, 0, "label_91", "1,0,1,1", "half_window"},
    {"spinBox_amormol_max_iter", "QSpinBox", "amormol", "gridLayout_31", "2,1,1,1", 1, 1000000000,
     1, 200, "label_70", "2,0,1,1", "max_iter"},
    {"spinBox_rolling_ball_half_window", "QSpinBox", "rolling_ball", "gridLayout_34", "0,1,1,1", 0,
     1000000000, 1, 0, "label_72", "0,0,1,1", "half_window"},
    {"spinBox_mwmw_half_window", "QSpinBox", "mwmv", "gridLayout_42", "1,1,1,1", 0, 1000000000, 1,
     0, "label_92", "1,0,1,1", "half_window"},
    {"spinBox_tophat_half_window", "QSpinBox", "tophat", "gridLayout_58", "0,1,1,1", 0, 1000000000,
     1, 0, "label_93", "0,0,1,1", "half_window"},
    {"spinBox_mpspline_half_window", "QSpinBox", "mpspline", "gridLayout_32", "1,1,1,1", 0,
     1000000000, 1, 0, "label_94", "1,0,1,1", "half_window"},
    {"spinBox_mpspline_lam", "QSpinBox", "mpspline", "gridLayout_32", "2,1,1,1", 10, 1000000000, 1,
     10000, "label_75", "2,0,1,1", "lam"},
    {"doubleSpinBox_mpspline_lam_smooth", "QDoubleSpinBox", "mpspline", "gridLayout_32", "2,3,1,1",
     0.00, 10000.00, 1.0, 0.01, "label_74", "2,2,1,1", "lam_smooth"},
    {"doubleSpinBox_mpspline_p", "QDoubleSpinBox", "mpspline", "gridLayout_32", "4,1,1,1", 0.00,
     1.00, 1.0, 0.00, "label_76", "4,0,1,1", "p"},
    {"spinBox_mpspline_num_knots", "QSpinBox", "mpspline", "gridLayout_32", "4,3,1,1", 10,
     1000000000, 1, 100, "label_77", "4,2,1,1", "num_knots"},
    {"spinBox_mpspline_spline_degree", "QSpinBox", "mpspline", "gridLayout_32", "6,1,1,1", 1,
     1000000000, 1, 3, "label_78", "6,0,1,1", "spline_degree"},
    {"spinBox_mpspline_diff_order", "QSpinBox", "mpspline", "gridLayout_32", "6,3,1,1", 1, 3, 1, 2,
     "label_79", "6,2,1,1", "diff_order"},
    {"spinBox_jbcd_half_window", "QSpinBox", "jbcd", "gridLayout_35", "0,1,1,1", 0, 1000000000, 1,
     0, "label_162", "0,0,1,1", "half_window"},
    {"spinBox_jbcd_diff_order", "QSpinBox", "jbcd", "gridLayout_35", "0,3,1,1", 1, 10, 1, 1,
     "label_97", "0,2,1,1", "diff_order"},
    {"doubleSpinBox_jbcd_alpha", "QDoubleSpinBox", "jbcd", "gridLayout_35", "1,1,1,1", 0.01, 99.99,
     1.0, 0.10, "label_95", "1,0,1,1", "alpha"},
    {"doubleSpinBox_jbcd_beta", "QDoubleSpinBox", "jbcd", "gridLayout_35", "1,3,1,1", 0.01,
     10000.00, 1.0, 10.00, "label_96", "1,2,1,1", "beta"},
    {"doubleSpinBox_jbcd_gamma", "QDoubleSpinBox", "jbcd", "gridLayout_35", "3,1,1,1", 0.01,
     10000.00, 1.0, 1.00, "label_98", "3,0,1,1", "gamma"},
    {"spinBox_jbcd_max_iter", "QSpinBox", "jbcd", "gridLayout_35", "3,3,1,1", 10, 1000000000, 1, 20,
     "label_99", "3,2,1,1", "max_iter"},
    {"spinBox_spline_lam", "QSpinBox", "spline", "gridLayout_36", "0,1,1,1", 10, 1000000000, 1,
     10000, "label_102", "0,0,1,1", "lam"},
    {"spinBox_spline_num_knots", "QSpinBox", "spline", "gridLayout_36", "1,1,1,1", 10, 1000000000,
     1, 100, "label_104", "1,0,1,1", "num_knots"},
    {"spinBox_spline_spline_degree", "QSpinBox", "spline", "gridLayout_36", "2,1,1,1", 1,
     1000000000, 1, 3, "label_100", "2,0,1,1", "spline_degree"},
    {"spinBox_spline_diff_order", "QSpinBox", "spline", "gridLayout_36", "3,1,1,1", 1, 3, 1, 2,
     "label_101", "3,0,1,1", "diff_order"},
    {"spinBox_spline_maxiter", "QSpinBox", "spline", "gridLayout_36", "4,1,1,1", 10, 5000, 1, 50,
     "label_103", "4,0,1,1", "max_iter"},
    {"doubleSpinBox_mixture_model_p", "QDoubleSpinBox", "mixture_model", "gridLayout_43", "0,1,1,1",
     0.00, 1.00, 1.0, 0.01, "label_105", "0,0,1,1", "p"},
    {"doubleSpinBox_irsqr_quantile", "QDoubleSpinBox", "irsqr", "gridLayout_44", "0,1,1,1", 0.00,
     1.00, 0.01, 0.05, "label_106", "0,0,1,1", "quantile"},
    {"doubleSpinBox_pspline_asls_p", "QDoubleSpinBox", "pspline_asls", "gridLayout_45", "0,1,1,1",
     0.00, 1.00, 1.0, 0.01, "label_107", "0,0,1,1", "p"},
    {"doubleSpinBox_pspline_iasls_p", "QDoubleSpinBox", "pspline_iasls", "gridLayout_46", "0,1,1,1",
     0.00, 1.00, 1.0, 0.01, "label_111", "0,0,1,1", "p"},
    {"doubleSpinBox_pspline_drpls_eta", "QDoubleSpinBox", "pspline_drpls", "gridLayout_47",
     "0,1,1,1", 0.00, 1.00, 1.0, 0.50, "label_112", "0,0,1,1", "eta"},
    {"doubleSpinBox_pspline_psalsa_p", "QDoubleSpinBox", "pspline_psalsa", "gridLayout_48",
     "0,1,1,1", 0.00, 1.00, 1.0, 0.50, "label_113", "0,0,1,1", "p"},
    {"doubleSpinBox_pspline_derpsalsa_p", "QDoubleSpinBox", "pspline_derpsalsa", "gridLayout_49",
     "0,1,1,1", 0.00, 1.00, 1.0, 0.01, "label_114", "0,0,1,1", "p"},
    {"spinBox_pspline_derpsalsa_smooth_half_window", "QSpinBox", "pspline_derpsalsa",
     "gridLayout_49", "1,1,1,1", 0, 1000000000, 1, 0, "label_163", "1,0,1,1", "smooth_half_window"},
    {"spinBox_pspline_derpsalsa_num_smooths", "QSpinBox", "pspline_derpsalsa", "gridLayout_49",
     "2,1,1,1", 2, 1000000000, 1, 16, "label_115", "2,0,1,1", "num_smooths"},
    {"spinBox_noise_median_half_window", "QSpinBox", "noise_median", "gridLayout_37", "0,1,1,1", 1,
     1000000000, 1, 10, "label_116", "0,0,1,1", "half_window"},
    {"spinBox_snip_max_half_window", "QSpinBox", "snip", "gridLayout_38", "0,1,1,1", 1, 1000000000,
     1, 10, "label_117", "0,0,1,1", "max_half_window"},
    {"checkBox_snip_decreasing", "QCheckBox", "snip", "gridLayout_38", "1,0,1,2", 0, 0, 0, 0, "",
     "", "decreasing"},
    {"comboBox_snip_filter_order", "QComboBox", "snip", "gridLayout_38", "2,1,1,1", 0, 0, 0, 0,
     "label_118", "2,0,1,1", "filter_order"},
    {"spinBox_swima_min_half_window", "QSpinBox", "swima", "gridLayout_39", "1,1,1,1", 1,
     1000000000, 1, 3, "label_165", "1,0,1,1", "min_half_window"},
    {"spinBox_swima_max_half_window", "QSpinBox", "swima", "gridLayout_39", "2,1,1,1", 0,
     1000000000, 1, 0, "label_164", "2,0,1,1", "max_half_window"},
    {"spinBox_swima_smooth_half_window", "QSpinBox", "swima", "gridLayout_39", "3,1,1,1", 0,
     1000000000, 1, 0, "label_119", "3,0,1,1", "smooth_half_window"},
    {"spinBox_ipsa_half_window", "QSpinBox", "ipsa", "gridLayout_40", "0,1,1,1", 0, 1000000000, 1,
     0, "label_120", "0,0,1,1", "half_window"},
    {"spinBox_ria_half_window", "QSpinBox", "ria", "gridLayout_41", "0,1,1,1", 0, 1000000000, 1, 0,
     "label_121", "0,0,1,1", "half_window"},
    {"comboBox_ria_side", "QComboBox", "ria", "gridLayout_41", "1,1,1,1", 0, 0, 0, 0, "label_122",
     "1,0,1,1", "side"},
    {"doubleSpinBox_ria_width_scale", "QDoubleSpinBox", "ria", "gridLayout_41", "2,1,1,1", 0.00,
     1.00, 1.00, 0.10, "label_123", "2,0,1,1", "width_scale"},
    {"spinBox_dietrich_smooth_half_window", "QSpinBox", "dietrich", "gridLayout_8", "0,1,1,1", -1,
     1000000000, 1, -1, "label_124", "0,0,1,1", "smooth_half_window"},
    {"spinBox_dietrich_num_std", "QSpinBox", "dietrich", "gridLayout_8", "1,1,1,1", 3, 1000000000,
     1, 3, "label_125", "1,0,1,1", "num_std"},
    {"spinBox_dietrich_interp_half_window", "QSpinBox", "dietrich", "gridLayout_8", "2,1,1,1", 1,
     1000000000, 1, 5, "label_126", "2,0,1,1", "interp_half_window"},
    {"spinBox_dietrich_poly_order", "QSpinBox", "dietrich", "gridLayout_8", "3,1,1,1", 1,
     1000000000, 1, 5, "label_127", "3,0,1,1", "poly_order"},
    {"spinBox_dietrich_max_iter", "QSpinBox", "dietrich", "gridLayout_8", "4,1,1,1", 1, 1000000000,
     1, 50, "label_128", "4,0,1,1", "max_iter"},
    {"spinBox_golotvin_half_window", "QSpinBox", "golotvin", "gridLayout_11", "0,1,1,1", 0,
     1000000000, 1, 0, "label_129", "0,0,1,1", "half_window"},
    {"spinBox_golotvin_num_std", "QSpinBox", "golotvin", "gridLayout_11", "1,1,1,1", 1, 1000000000,
     1, 2, "label_136", "1,0,1,1", "num_std"},
    {"spinBox_golotvin_sections", "QSpinBox", "golotvin", "gridLayout_11", "2,1,1,1", 1, 1000000000,
     1, 32, "label_137", "2,0,1,1", "sections"},
    {"spinBox_golotvin_interp_half_window", "QSpinBox", "golotvin", "gridLayout_11", "3,1,1,1", 1,
     1000000000, 1, 5, "label_146", "3,0,1,1", "interp_half_window"},
    {"spinBox_std_half_window", "QSpinBox", "std_distribution", "gridLayout_12", "0,1,1,1", 0,
     1000000000, 1, 0, "label_148", "0,0,1,1", "half_window"},
    {"spinBox_std_interp_half_window", "QSpinBox", "std_distribution", "gridLayout_12", "1,1,1,1",
     1, 1000000000, 1, 5, "label_147", "1,0,1,1", "interp_half_window"},
    {"spinBox_std_fill_half_window", "QSpinBox", "std_distribution", "gridLayout_12", "2,1,1,1", 1,
     1000000000, 1, 5, "label_149", "2,0,1,1", "fill_half_window"},
    {"spinBox_fastchrom_half_window", "QSpinBox", "fastchrom", "gridLayout_13", "0,1,1,1", 0,
     1000000000, 1, 0, "label_150", "0,0,1,1", "half_window"},
    {"spinBox_fastchrom_interp_half_window", "QSpinBox", "fastchrom", "gridLayout_13", "1,1,1,1", 1,
     1000000000, 1, 5, "label_151", "1,0,1,1", "interp_half_window"},
    {"spinBox_fastchrom_min_fwhm", "QSpinBox", "fastchrom", "gridLayout_13", "2,1,1,1", 0,
     1000000000, 1, 0, "label_152", "2,0,1,1", "min_fwhm"},
    {"spinBox_fastchrom_max_iter", "QSpinBox", "fastchrom", "gridLayout_13", "3,1,1,1", 1,
     1000000000, 1, 100, "label_153", "3,0,1,1", "max_iter"},
    {"checkBox_cwt_br_symmetric", "QCheckBox", "cwt_br", "gridLayout_14", "1,0,1,1", 0, 0, 0, 0, "",
     "", "symmetric"},
    {"spinBox_cwt_br_poly_order", "QSpinBox", "cwt_br", "gridLayout_14", "2,1,1,1", 1, 1000000000,
     1, 5, "label_154", "2,0,1,1", "poly_order"},
    {"doubleSpinBox_cwt_br_num_std", "QDoubleSpinBox", "cwt_br", "gridLayout_14", "3,1,1,1", 1.00,
     99.99, 1.00, 1.00, "label_156", "3,0,1,1", "num_std"},
    {"spinBox_cwt_br_max_iter", "QSpinBox", "cwt_br", "gridLayout_14", "7,1,1,1", 1, 1000000000, 1,
     50, "label_155", "7,0,1,1", "max_iter"},
    {"spinBox_fabc_lam", "QSpinBox", "fabc", "gridLayout_15", "0,1,1,1", 10, 1000000000, 1, 1000000,
     "label_108", "0,0,1,1", "lam"},
    {"doubleSpinBox_fabc_num_std", "QDoubleSpinBox", "fabc", "gridLayout_15", "1,1,1,1", 1.00,
     99.99, 1.00, 3.00, "label_157", "1,0,1,1", "num_std"},
    {"spinBox_fabc_diff_order", "QSpinBox", "fabc", "gridLayout_15", "2,1,1,1", 1, 2, 1, 2,
     "label_158", "2,0,1,1", "diff_order"},
};

// Size limits that depart from the form's rule (fields and labels 0x25 .. 100x25).
struct SizeRow {
    // Matched against the object names of fields and labels alike, since both go through the same
    // two lookups.
    const char *name;
    // Smallest and largest size, compared exactly with minimumSize() and maximumSize(). Both have
    // to be given, even when just one of them departs from the rule.
    QSize lo, hi;
};
// Equals what minimumSize() returns on a widget with no minimum set. A default constructed QSize
// would be (-1, -1) and would not compare equal. It stands before kSizes because the rows there
// copy it.
const QSize kNone(0, 0);
// The first row with a matching name wins, so a second row for the same name would have no effect.
// A misspelt name raises no error of its own: the widget falls back to the default rule, and its
// row in fields() then fails on the size. The widgets of the outer frame are not looked up here,
// as frame() lists their sizes itself.
const SizeRow kSizes[] = {
    {"label_3", kNone, {100, kMax}},
    {"spinBox_modpoly_maxiter", {0, 25}, {150, 25}},
    {"label_4", {0, 25}, {150, 25}},
    {"checkBox_modpoly_use_original", {0, 25}, {150, 25}},
    {"checkBox_modpoly_mask_initial_peaks", {0, 25}, {150, 25}},
    {"spinBox_imodpoly_maxiter", {0, 25}, {150, 25}},
    {"doubleSpinBox_imodpoly_num_std", {0, 25}, {150, 25}},
    {"checkBox_imodpoly_use_original", {0, 25}, {150, 25}},
    {"checkBox_imodpoly_mask_initial_peaks", {0, 25}, {150, 25}},
    {"label_5", {0, 25}, {150, 25}},
    {"label_6", {0, 25}, {150, 25}},
    {"spinBox_penalized_poly_maxiter", {0, 25}, {120, 25}},
    {"label_7", {0, 25}, {120, 25}},
    {"label_8", {0, 25}, {120, 25}},
    {"comboBox_penalized_poly_cost_function", {0, 25}, {150, 25}},
    {"doubleSpinBox_quantile", {0, 25}, {120, 25}},
    {"spinBox_quant_maxiter", {0, 25}, {120, 25}},
    {"comboBox_goldindec_costfunction", {0, 25}, {150, 25}},
    {"doubleSpinBox_peak_ratio", {0, 25}, {150, 25}},
    {"spinBox_goldindec_maxiter", {0, 25}, {150, 25}},
    {"label_14", {0, 25}, {120, 25}},
    {"label_37", {0, 25}, {120, 25}},
    {"label_13", {0, 25}, {120, 25}},
    {"label_38", kNone, {100, kMax}},
    {"label_58", kNone, {100, kMax}},
    {"label_90", kNone, {120, kMax}},
    {"label_71", kNone, {120, kMax}},
    {"label_72", kNone, {120, kMax}},
    {"label_92", kNone, {120, kMax}},
    {"label_93", kNone, {120, kMax}},
    {"spinBox_jbcd_half_window", kNone, {100, 25}},
    {"spinBox_jbcd_diff_order", kNone, {100, 25}},
    {"doubleSpinBox_jbcd_alpha", kNone, {100, 25}},
    {"spinBox_jbcd_max_iter", kNone, {100, 25}},
    {"label_162", kNone, {100, kMax}},
    {"label_95", kNone, {100, kMax}},
    {"label_102", kNone, {100, kMax}},
    {"label_104", kNone, {100, kMax}},
    {"label_100", kNone, {100, kMax}},
    {"label_101", kNone, {100, kMax}},
    {"doubleSpinBox_irsqr_quantile", {0, 25}, {120, 25}},
    {"label_115", kNone, {100, kMax}},
    {"label_163", kNone, {150, kMax}},
    {"label_116", kNone, {120, kMax}},
    {"label_117", {0, 25}, {120, 25}},
    {"label_118", {0, 25}, {120, 25}},
    {"checkBox_snip_decreasing", {0, 25}, {kMax, 25}},
    {"comboBox_snip_filter_order", {0, 25}, {kMax, 25}},
    {"label_119", {0, 25}, {120, 25}},
    {"label_164", {0, 25}, {120, 25}},
    {"label_165", {0, 25}, {120, 25}},
    {"label_120", {0, 25}, {120, 25}},
    {"label_121", kNone, {120, kMax}},
    {"label_122", {0, 25}, {120, 25}},
    {"label_123", {0, 25}, {120, 25}},
    {"comboBox_ria_side", {0, 25}, {kMax, 25}},
    {"doubleSpinBox_ria_width_scale", {0, 25}, {kMax, 25}},
    {"checkBox_cwt_br_symmetric", kNone, {kMax, kMax}},
};
// Classification labels but label_108: no minimum, at most 120 wide.
const char *const kClassLabels[] = {
    "label_124", "label_125", "label_126", "label_127", "label_128", "label_129", "label_136",
    "label_137", "label_146", "label_148", "label_147", "label_149", "label_150", "label_151",
    "label_152", "label_153", "label_154", "label_156", "label_155", "label_157", "label_158"};
// Labels that keep Qt's default alignment.
const char *const kUncentred[] = {"label_72", "label_92", "label_93", "label_106"};

// Category pages in order with their method pages in order (the method table's order).
const std::pair<const char *, QStringList> kPages[] = {
    {"poly", {"poly1", "modpoly", "imodpoly", "penalized_poly", "loess", "quant_reg", "goldindec"}},
    {"whittaker",
     {"asls", "iasls", "airpls", "arpls", "drpls", "iarpls", "tab", "psalsa", "derpsalsa"}},
    {"morphological",
     {"mpls", "mor", "imor", "mormol", "amormol", "rolling_ball", "mwmv", "tophat", "mpspline",
      "jbcd"}},
    {"spline",
     {"mixture_model", "irsqr", "corner_cutting", "pspline_asls", "pspline_iasls", "pspline_airpls",
      "pspline_arpls", "pspline_drpls", "pspline_iarpls", "pspline_aspls", "pspline_psalsa",
      "pspline_derpsalsa"}},
    {"smooth", {"noise_median", "snip", "swima", "ipsa", "ria"}},
    {"classification", {"dietrich", "golotvin", "std_distribution", "fastchrom", "cwt_br", "fabc"}},
};
// Method pages that must have neither a layout nor children; pages() demands a layout on the
// others. When such a page gains its first field, its name has to leave this list as well as the
// field entering kFields. "mor" is here although there are spinBox_mor_ fields, because those sit
// on the category page "morphological".
const char *const kEmptyPages[] = {"poly1",          "mor",           "corner_cutting",
                                   "pspline_airpls", "pspline_arpls", "pspline_iarpls",
                                   "pspline_aspls"};

// A freshly built form for one test function or data row, so values set by one run cannot leak
// into the next. The widgets are children of the dialog and die with it; ui holds plain pointers
// to them and must not be used after the Form is gone.
struct Form {
    QDialog dialog;
    Ui::DialogBaseline ui;
    Form() { ui.setupUi(&dialog); }
};

// Finds the grid that directly holds w, whether it is the parent's own layout or one nested inside
// another layout. The widget must have a parent. Returns null when no grid holds it, which callers
// have to test.
QGridLayout *gridOf(QWidget *w)
{
    // The cast gives null both when the parent has no layout and when its layout is not a grid,
    // for example the vertical box of a category page.
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    // indexOf() looks at direct items only and gives -1 for a widget in a nested layout, so being
    // the parent's grid is not enough to count as a match.
    if (grid && grid->indexOf(w) >= 0)
        return grid;
    // A nested layout is a QObject child of its outer layout, so the recursive search reaches it.
    // It also reaches grids on tab pages further down, and the membership test is what rejects
    // those.
    for (auto *g : w->parentWidget()->findChildren<QGridLayout *>())
        if (g->indexOf(w) >= 0)
            return g;
    // No grid holds the widget, for example because it was put straight into a box layout.
    // fields() reports this as a failure before it uses the result.
    return nullptr;
}

// Gives the expected maximum size, from the named exceptions first, then the classification
// labels, then the form's rule. For example, label_4 has its own row and gives 150x25, label_124
// is found in the second list and gives 120 by kMax, and label_108 is in neither and gives 100x25.
QSize ruleSize(const QString &name)
{
    // QString compared with a C string compares the text, not the pointers, so rows match by
    // content.
    for (const auto &s : kSizes)
        if (name == s.name)
            return s.hi;
    for (const char *l : kClassLabels)
        if (name == l)
            return {120, kMax};
    return {100, 25};
}

// The expected minimum size. It has to walk the tables in the same order as ruleSize(), or a name
// could take its minimum from one rule and its maximum from another. For spinBox_jbcd_half_window
// the two give no minimum and 100x25, both from the same row.
QSize ruleMin(const QString &name)
{
    for (const auto &s : kSizes)
        if (name == s.name)
            return s.lo;
    // These labels take no minimum, so without this step label_124 would be expected to be at
    // least 25 high.
    for (const char *l : kClassLabels)
        if (name == l)
            return kNone;
    return {0, 25};
}

} // namespace

// QTest runs the private slots as tests and calls a slot ending in _data first to feed the slot of
// the same name. Renaming one of such a pair without the other breaks the link. fields() and
// steps() are driven by data; frame(), pages() and captions() run once each.
class BaselineadjustFormTest : public QObject {
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void frame();
    void pages();
    void captions();
    void steps_data();
    void steps();
};

// Passes just the index into kFields, which spares registering FieldRow as a meta type. The field
// name becomes the data tag, so a failure names its widget and a single field can be run by that
// tag.
void BaselineadjustFormTest::fields_data()
{
    QTest::addColumn<int>("row");
    // The bound comes from the array itself, so a new row in kFields is tested without any change
    // here.
    for (int i = 0; i < int(std::size(kFields)); ++i)
        QTest::newRow(kFields[i].name) << i;
}

// Checks one field from the outside in: it exists, has the right class, page, grid and cell, then
// its size, its starting state and lastly its label. QVERIFY and QCOMPARE leave the function on
// failure, so each pointer check also protects the lines after it.
void BaselineadjustFormTest::fields()
{
    // The name has to equal the column name given in fields_data(), and the type has to match too.
    QFETCH(int, row);
    const FieldRow &f = kFields[row];
    Form form;
    // The search is recursive, so fields on tabs that are not current are found as well.
    auto *w = form.dialog.findChild<QWidget *>(f.name);
    QVERIFY(w);
    // Both sides are C strings, for which QCOMPARE has an overload that compares the text.
    QCOMPARE(w->metaObject()->className(), f.cls);
    // The direct parent must be the page. A group box or frame put between the two would fail here
    // even if the form looked the same.
    QCOMPARE(w->parentWidget()->objectName(), QString(f.page));
    QGridLayout *grid = gridOf(w);
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QString(f.grid));
    QCOMPARE(gridPlace(grid, w), QString(f.cell));
    QCOMPARE(w->minimumSize(), ruleMin(f.name));
    QCOMPARE(w->maximumSize(), ruleSize(f.name));
    // QSpinBox and QDoubleSpinBox are siblings under QAbstractSpinBox, so neither cast accepts the
    // other class and the order of these branches does not matter.
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        QCOMPARE(s->minimum(), int(f.lo));
        QCOMPARE(s->maximum(), int(f.hi));
        QCOMPARE(s->singleStep(), int(f.step));
        QCOMPARE(s->value(), int(f.value));
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        // Two decimals are part of the contract, because QDoubleSpinBox rounds its bounds and its
        // value to that precision. With one decimal, an upper bound of 99.99 could not be held.
        QCOMPARE(d->decimals(), 2);
        // QCOMPARE on doubles allows a tiny relative error, so 0.01 or 0.20 need no exact bit
        // pattern. Against 0.00 that tolerance shrinks to nothing, and just a true zero passes.
        QCOMPARE(d->minimum(), f.lo);
        QCOMPARE(d->maximum(), f.hi);
        QCOMPARE(d->singleStep(), f.step);
        QCOMPARE(d->value(), f.value);
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        QVERIFY(!c->isChecked());
        QCOMPARE(c->text(), QString(f.caption));
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // Index 0 also proves that the combo box has items, since an empty one reports -1. The
        // item texts of these combo boxes are compared in captions().
        QCOMPARE(c->currentIndex(), 0);
    }
    // Tests the first character, so an empty string skips the whole block.
    if (*f.label) {
        auto *label = form.dialog.findChild<QLabel *>(f.label);
        QVERIFY(label);
        // A label on another page could carry the right name and text, so the shared parent is
        // checked as well. The cell is then read from the field's own grid, which ties the two
        // together.
        QCOMPARE(label->parentWidget(), w->parentWidget());
        QCOMPARE(gridPlace(grid, label), QString(f.labelCell));
        QCOMPARE(label->text(), QString(f.caption));
        QCOMPARE(label->minimumSize(), ruleMin(f.label));
        QCOMPARE(label->maximumSize(), ruleSize(f.label));
        // True for the four labels in kUncentred. label_106, for instance, is expected left
        // aligned, while label_105 next to it in the table is expected centred.
        const bool uncentred =
            std::find_if(std::begin(kUncentred), std::end(kUncentred), [&](const char *n) {
                // objectName() is a QString, so this compares text. Comparing f.label with n would
                // compare two pointers.
                return label->objectName() == n;
            }) != std::end(kUncentred);
        // Left and vertically centred is what a QLabel has when nothing sets its alignment. Both
        // branches are wrapped in Qt::Alignment so that the conditional and QCOMPARE see one type.
        QCOMPARE(label->alignment(), uncentred ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                               : Qt::Alignment(Qt::AlignCenter));
    }
}

// Covers what surrounds the tabs: the dialog's own properties, the widgets in the four upper
// grids, the order of the main layout, how the radio buttons exclude each other, and which buttons
// close the dialog.
void BaselineadjustFormTest::frame()
{
    QDialog named;
    // The name must be set before setupUi(), which supplies its own name only to a dialog that has
    // none. The second dialog below has no name and so becomes "DialogBaseline".
    named.setObjectName("kept");
    Ui::DialogBaseline keep;
    keep.setupUi(&named);
    QCOMPARE(named.objectName(), QString("kept"));

    Form form;
    QDialog &d = form.dialog;
    QCOMPARE(d.objectName(), QString("DialogBaseline"));
    // Read while the dialog has not been shown, so this is the size set by setupUi(). Its height
    // of 507 lies within the 531 allowed below.
    QCOMPARE(d.size(), QSize(401, 507));
    QCOMPARE(d.minimumSize(), QSize(0, 25));
    QCOMPARE(d.maximumSize(), QSize(kMax, 531));
    QCOMPARE(d.windowTitle(), QString("Dialog"));

    // Like FieldRow, but with the sizes written out, because these widgets do not go through
    // ruleSize() and ruleMin().
    struct Top {
        const char *name, *cls, *grid, *cell;
        QSize lo, hi;
        // Compared for labels and buttons. The combo boxes and the line edit leave it empty here,
        // and their emptiness is checked further down.
        const char *text;
    };
    const Top top[] = {
        {"label_2", "QLabel", "gridLayout", "1,0,1,1", {0, 25}, {150, 25}, "func"},
        {"comboBox", "QComboBox", "gridLayout", "0,1,1,1", {0, 25}, {150, 25}, ""},
        {"label", "QLabel", "gridLayout", "0,0,1,1", {0, 25}, {150, 25}, "method type"},
        {"comboBox_2", "QComboBox", "gridLayout", "1,1,1,1", {0, 25}, {150, 25}, ""},
        {"radioButton",
         "QRadioButton",
         "gridLayout_2",
         "0,1,1,1",
         {0, 25},
         {120, 25},
         "between curose"},
        {"radioButton_2",
         "QRadioButton",
         "gridLayout_2",
         "0,2,1,1",
         {0, 25},
         {120, 25},
         "Full Trace"},
        {"label_15", "QLabel", "gridLayout_2", "0,0,1,1", kNone, {80, kMax}, "Data Range"},
        {"label_17", "QLabel", "gridLayout_10", "0,0,1,1", {0, 25}, {kMax, 25}, "segmentation"},
        {"lineEdit_segment", "QLineEdit", "gridLayout_10", "0,1,1,1", {0, 25}, {kMax, 25}, ""},
        {"label_16", "QLabel", "gridLayout_59", "0,0,1,1", {0, 25}, {80, 25}, "Apply"},
        {"radioButton_4",
         "QRadioButton",
         "gridLayout_59",
         "0,2,1,1",
         kNone,
         {kMax, kMax},
         "keep baseline"},
        {"radioButton_3",
         "QRadioButton",
         "gridLayout_59",
         "0,1,1,1",
         kNone,
         {kMax, kMax},
         "subtract baseline"},
    };
    for (const Top &t : top) {
        // A null result means the child did not pass the check, and QVERIFY2 then prints which row
        // it was. Without the name, a failure in this loop would not tell the rows apart.
        QWidget *w = orvane::test::checkedChild(&d, t.name, t.cls, t.lo, t.hi);
        QVERIFY2(w, t.name);
        // Layouts are not widgets, so a widget in a nested grid still has the dialog itself as its
        // parent.
        QCOMPARE(w->parentWidget(), &d);
        auto *grid = d.findChild<QGridLayout *>(t.grid);
        QCOMPARE(gridPlace(grid, w), QString(t.cell));
        // QRadioButton is reached through QAbstractButton below; combo boxes and the line edit
        // match neither branch.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            QCOMPARE(l->text(), QString(t.text));
            // The name is wrapped in QString because comparing two C strings with == would compare
            // addresses.
            QCOMPARE(l->alignment(), QString(t.name) == "label_17"
                                         ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                         : Qt::Alignment(Qt::AlignCenter));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            QCOMPARE(b->text(), QString(t.text));
        }
    }
    auto *layout = qobject_cast<QVBoxLayout *>(d.layout());
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QString("verticalLayout"));
    // Four grids, the tab widget and the button box. The count is checked before the items are
    // read by index, as itemAt() returns null past the end.
    QCOMPARE(layout->count(), 6);
    const char *order[] = {"gridLayout", "gridLayout_2", "gridLayout_10", "gridLayout_59"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(layout->itemAt(i)->layout()->objectName(), QString(order[i]));
    QCOMPARE(layout->itemAt(4)->widget(), form.ui.tabWidget);
    QCOMPARE(layout->itemAt(5)->widget(), form.ui.buttonBox);

    // setupUi() must leave both selectors without items, so whoever opens the form has to fill
    // them.
    QVERIFY(form.ui.comboBox->count() == 0 && form.ui.comboBox_2->count() == 0);
    QVERIFY(form.ui.lineEdit_segment->text().isEmpty());
    // The range pair is one group, the subtract pair sibling buttons outside it.
    QCOMPARE(form.ui.buttonGroup->buttons(),
             (QList<QAbstractButton *>{form.ui.radioButton, form.ui.radioButton_2}));
    // Two radio buttons can be on at once because the pairs exclude each other separately: the
    // first through its QButtonGroup, the second through Qt's automatic exclusion among siblings.
    QVERIFY(form.ui.radioButton_2->isChecked() && form.ui.radioButton_3->isChecked());
    QVERIFY(!form.ui.radioButton->isChecked() && !form.ui.radioButton_4->isChecked());
    // Switching the range pair must not disturb the subtract pair. Were all four in one group,
    // radioButton_3 would go off here.
    form.ui.radioButton->setChecked(true);
    QVERIFY(!form.ui.radioButton_2->isChecked() && form.ui.radioButton_3->isChecked());
    // The reverse direction: automatic exclusion passes over buttons that belong to a
    // QButtonGroup, so radioButton stays on although it has the same parent.
    form.ui.radioButton_4->setChecked(true);
    QVERIFY(!form.ui.radioButton_3->isChecked() && form.ui.radioButton->isChecked());

    QDialogButtonBox *box = form.ui.buttonBox;
    QCOMPARE(box->orientation(), Qt::Horizontal);
    QCOMPARE(box->standardButtons(),
             QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    QVERIFY(box->centerButtons());
    // The spies must exist before the first click, since they record just what is emitted after
    // they connect.
    QSignalSpy accepted(&d, &QDialog::accepted), rejected(&d, &QDialog::rejected);
    // Apply must leave the dialog open, so neither signal may come. Counts cannot be negative, so
    // a sum of 0 means both are 0.
    box->button(QDialogButtonBox::Apply)->click();
    QCOMPARE(accepted.count() + rejected.count(), 0);
    box->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.count(), 1);
    // The same dialog can serve for Cancel after Ok, because accepting hides a dialog and does not
    // destroy it. click() also works on buttons that are not visible.
    box->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(rejected.count(), 1);
}

// Walks the six category tabs and the method tabs inside them, comparing names, captions, order
// and start tabs with kPages, and counts the spacers on the way. A method inserted or moved in the
// form needs the same change in kPages.
void BaselineadjustFormTest::pages()
{
    Form form;
    QTabWidget *outer = form.ui.tabWidget;
    // Checked first because the loop reads kPages and the tab widget with the same index up to 6.
    QCOMPARE(outer->count(), 6);
    QCOMPARE(outer->currentIndex(), 0);
    int spacers = 0;
    for (int i = 0; i < 6; ++i) {
        const auto &[cat, methods] = kPages[i];
        QWidget *page = outer->widget(i);
        QCOMPARE(page->objectName(), QString(cat));
        QCOMPARE(outer->tabText(i), QString(cat));
        auto *box = qobject_cast<QVBoxLayout *>(page->layout());
        QVERIFY(box);
        QCOMPARE(box->spacing(), 0);
        // These two categories keep the top margin that the style supplies. Its size depends on
        // the style, so the test below asks just that it is not 0, while the other four categories
        // must have exactly 0.
        const bool defaultTop = QString(cat) == "poly" || QString(cat) == "spline";
        const QMargins m = box->contentsMargins();
        QCOMPARE(m.left() + m.right() + m.bottom(), 0);
        // Compares two truth values: for "poly" the top margin must differ from 0, for "whittaker"
        // it must be 0.
        QCOMPARE(m.top() == 0, !defaultTop);
        // The inner tab widget is found by a name built from the category, such as
        // "tabWidget_poly", so renaming a category page means renaming this widget too.
        auto *inner = page->findChild<QTabWidget *>(QString("tabWidget_") + cat);
        QVERIFY(inner);
        QCOMPARE(inner->parentWidget(), page);
        // The tabs must come last in the box. Fields shared by a whole category, such as
        // spinBox_als_lam on "whittaker", sit on the category page itself.
        QCOMPARE(box->itemAt(box->count() - 1)->widget(), inner);
        // "morphological" opens on its second tab, "mor"; the others open on their first.
        QCOMPARE(inner->currentIndex(), QString(cat) == "morphological" ? 1 : 0);
        // Must hold before the loop below, which indexes methods by tab number.
        QCOMPARE(inner->count(), methods.size());
        for (int j = 0; j < inner->count(); ++j) {
            QWidget *mp = inner->widget(j);
            QCOMPARE(mp->objectName(), methods[j]);
            // The page object named "tab" is the one captioned "aspls", which is why kFields lists
            // spinBox_aspls_diff_order under the page "tab".
            QCOMPARE(inner->tabText(j), methods[j] == "tab" ? QString("aspls") : methods[j]);
            const bool empty = std::find(std::begin(kEmptyPages), std::end(kEmptyPages),
                                         methods[j]) != std::end(kEmptyPages);
            // Works both ways: a listed page with a layout fails, and so does an unlisted page
            // without one.
            QCOMPARE(mp->layout() == nullptr, empty);
            if (empty) {
                QVERIFY(mp->children().isEmpty());
                continue;
            }
            // Nested grids are visited as well. Each grid is asked for its direct items only, so
            // no spacer is counted twice.
            for (auto *grid : mp->findChildren<QGridLayout *>())
                for (int k = 0; k < grid->count(); ++k)
                    if (QSpacerItem *s = grid->itemAt(k)->spacerItem()) {
                        ++spacers;
                        QCOMPARE(s->sizeHint(), QSize(20, 40));
                        // Expanding vertically lets the spacer take up the spare height, so the
                        // fields keep their place instead of spreading over the page.
                        QCOMPARE(s->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
                        QCOMPARE(s->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
                    }
        }
    }
    // kPages lists 49 method pages and 7 of them are empty, so 42 matches one spacer for each page
    // with content. Grids that lie directly on a category page are not part of this sum, because
    // the search starts at the method pages.
    QCOMPARE(spacers, 42);
    // Spacer cells: the row after the fields, in column 1 or further down on some pages.
    const std::pair<QSpacerItem *, const char *> cells[] = {
        {form.ui.verticalSpacer_14, "2,0"}, {form.ui.verticalSpacer_20, "5,0"},
        {form.ui.verticalSpacer_23, "1,1"}, {form.ui.verticalSpacer_29, "6,1"},
        {form.ui.verticalSpacer_35, "8,0"}, {form.ui.verticalSpacer_12, "9,1"},
        {form.ui.verticalSpacer_13, "3,1"}, {form.ui.verticalSpacer, "1,0"}};
    // A QSpacerItem is not a QObject: it has no object name and findChildren() cannot return it.
    // The grid holding it is therefore found by comparing item pointers across all grids of the
    // dialog.
    for (const auto &[spacer, cell] : cells) {
        QGridLayout *grid = nullptr;
        int at = -1;
        for (auto *g : form.dialog.findChildren<QGridLayout *>())
            for (int k = 0; k < g->count(); ++k)
                if (g->itemAt(k) == spacer)
                    grid = g, at = k;
        // Guards the call below; at is valid whenever grid is set, because the loop assigns them
        // together.
        QVERIFY(grid);
        int r, c, rs, cs;
        // The call writes the spans too, but just row and column are compared. verticalSpacer_14,
        // for instance, must give "2,0".
        grid->getItemPosition(at, &r, &c, &rs, &cs);
        QCOMPARE(QStringLiteral("%1,%2").arg(r).arg(c), QString(cell));
    }
}

// Checks the choices offered by the four filled combo boxes, then that a second retranslateUi()
// keeps texts, values and the current tab as they were.
void BaselineadjustFormTest::captions()
{
    Form form;
    // The order of the items matters as much as their text, because the lists are compared
    // position by position.
    const std::pair<QComboBox *, QStringList> items[] = {
        {form.ui.comboBox_penalized_poly_cost_function,
         {"asymmetric_truncated_quadratic", "symmetric_truncated_quadratic", "asymmetric_huber",
          "symmetric_huber", "asymmetric_indec", "symmetric_indec"}},
        {form.ui.comboBox_goldindec_costfunction,
         {"asymmetric_indec", "asymmetric_truncated_quadratic", "asymmetric_huber"}},
        {form.ui.comboBox_snip_filter_order, {"2", "4", "6", "8"}},
        {form.ui.comboBox_ria_side, {"both", "left", "right"}},
    };
    auto texts = [](QComboBox *c) {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    };
    for (const auto &[combo, want] : items) {
        QCOMPARE(texts(combo), want);
        QCOMPARE(combo->currentIndex(), 0);
    }
    // Calling retranslateUi again changes nothing.
    form.ui.spinBox_als_lam->setValue(123);
    // The call must rewrite the item texts in place. If it added items instead, the filter order
    // list would grow from four entries to eight and the comparison below would fail.
    form.ui.retranslateUi(&form.dialog);
    for (const auto &[combo, want] : items)
        QCOMPARE(texts(combo), want);
    // 123 lies within the field's range of 10 to 1000000000 and differs from its start of
    // 10000000, so a reset to the start would show.
    QCOMPARE(form.ui.spinBox_als_lam->value(), 123);
    QCOMPARE(form.ui.tabWidget_morphological->currentIndex(), 1);
    QCOMPARE(form.ui.label_165->text(), QString("min_half_window"));
    QCOMPARE(form.ui.label_164->text(), QString("max_half_window"));
    // Also covers the inner widgets that Qt creates, such as the line edits within spin boxes.
    // Those may have no useful name to print on failure.
    for (auto *w : form.dialog.findChildren<QWidget *>())
        QVERIFY2(w->toolTip().isEmpty() && w->whatsThis().isEmpty(), qPrintable(w->objectName()));
    QVERIFY(form.ui.lineEdit_segment->placeholderText().isEmpty());
}

// Each row sets a start value, steps by a signed count and gives the value expected afterwards.
// The rows aim at the bounds and at step sizes that are large for their range. Start and end are
// doubles for both kinds of spin box.
void BaselineadjustFormTest::steps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("end");
    // Spin boxes do not wrap unless told to, so a step below the minimum stays there: 200 - 1 is
    // held at 200.
    QTest::newRow("maxiter floor") << "spinBox_modpoly_maxiter" << 200.0 << -1 << 200.0;
    QTest::newRow("maxiter ceiling") << "spinBox_goldindec_maxiter" << 5000.0 << 1 << 5000.0;
    QTest::newRow("poly order floor") << "spinBox_poly_order" << 1.0 << -1 << 1.0;
    QTest::newRow("fraction up") << "doubleSpinBox_loess_fraction" << 0.2 << 1 << 0.21;
    QTest::newRow("quantile down") << "doubleSpinBox_quantile" << 0.05 << -1 << 0.04;
    QTest::newRow("peak ratio up") << "doubleSpinBox_peak_ratio" << 0.5 << 1 << 0.6;
    QTest::newRow("num_std floor") << "doubleSpinBox_imodpoly_num_std" << 1.0 << -1 << 1.0;
    // Here the step lands exactly on the lower bound, 0.01 - 0.01 = 0.00, with no clamping
    // involved.
    QTest::newRow("asls p down") << "doubleSpinBox_asls_p" << 0.01 << -1 << 0.0;
    QTest::newRow("diff order ceiling") << "spinBox_asls_diff_order" << 5.0 << 1 << 5.0;
    QTest::newRow("num_smooths ceiling")
        << "spinBox_derpsalsa_num_smooths" << 1000000.0 << 1 << 1000000.0;
    // The step is as wide as the range, so a single step goes from one end to the other, 0.00 to
    // 1.00.
    QTest::newRow("mpls p up") << "doubleSpinBox_mpls_p" << 0.0 << 1 << 1.0;
    // The step is added to the value, not snapped to whole numbers: 0.01 + 1.0 = 1.01.
    QTest::newRow("lam_smooth up") << "doubleSpinBox_mpspline_lam_smooth" << 0.01 << 1 << 1.01;
    QTest::newRow("alpha ceiling") << "doubleSpinBox_jbcd_alpha" << 99.99 << 1 << 99.99;
    // 0.01 - 1.0 would be -0.99, so the value is held at the minimum of 0.01, not at zero.
    QTest::newRow("beta floor") << "doubleSpinBox_jbcd_beta" << 0.01 << -1 << 0.01;
    QTest::newRow("jbcd diff order") << "spinBox_jbcd_diff_order" << 10.0 << 1 << 10.0;
    QTest::newRow("spline diff order") << "spinBox_spline_diff_order" << 3.0 << 1 << 3.0;
    // 0.5 + 1.0 = 1.5 lies past the upper bound and is cut to 1.0.
    QTest::newRow("spline p up") << "doubleSpinBox_pspline_drpls_eta" << 0.5 << 1 << 1.0;
    QTest::newRow("irsqr up") << "doubleSpinBox_irsqr_quantile" << 0.05 << 1 << 0.06;
    QTest::newRow("width scale up") << "doubleSpinBox_ria_width_scale" << 0.1 << 1 << 1.0;
    // The partner of the row above, from the same start: 0.1 - 1.0 = -0.9 is cut to 0.0, while the
    // step up gives 1.1, cut to 1.0.
    QTest::newRow("width scale down") << "doubleSpinBox_ria_width_scale" << 0.1 << -1 << 0.0;
    QTest::newRow("fabc diff order") << "spinBox_fabc_diff_order" << 2.0 << 1 << 2.0;
    QTest::newRow("dietrich num_std") << "spinBox_dietrich_num_std" << 3.0 << -1 << 3.0;
    QTest::newRow("cwt num_std floor") << "doubleSpinBox_cwt_br_num_std" << 1.0 << -1 << 1.0;
    // 1e9 still fits a 32-bit int, whose limit is 2147483647, so the cast in steps() is exact and
    // adding one step does not overflow.
    QTest::newRow("lam ceiling") << "spinBox_fabc_lam" << 1e9 << 1 << 1e9;
    // No step is taken; the row shows that setValue() itself rounds to two decimals, 1.234 to
    // 1.23.
    QTest::newRow("typed decimals") << "doubleSpinBox_jbcd_gamma" << 1.234 << 0 << 1.23;
}

// Runs one row from steps_data() on a new form. The steps go through stepBy(), the function behind
// the arrows and the arrow keys.
void BaselineadjustFormTest::steps()
{
    QFETCH(QString, name);
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, end);
    Form form;
    // The common base class finds either kind of spin box by name. A misspelt name gives null and
    // fails on the next line.
    auto *box = form.dialog.findChild<QAbstractSpinBox *>(name);
    QVERIFY(box);
    if (auto *s = qobject_cast<QSpinBox *>(box)) {
        // setValue() clamps too, so a start outside the range would silently become the nearest
        // bound and the row would test something else.
        s->setValue(int(start));
        s->stepBy(steps);
        QCOMPARE(s->value(), int(end));
    } else {
        // What is not a QSpinBox must be a QDoubleSpinBox, which holds for every name in
        // steps_data(). A row for another kind of field would need its own branch.
        auto *d = qobject_cast<QDoubleSpinBox *>(box);
        d->setValue(start);
        d->stepBy(steps);
        // The small tolerance of QCOMPARE matters here, as sums such as 0.2 + 0.01 need not have
        // the same bits as 0.21.
        QCOMPARE(d->value(), end);
    }
}

// Supplies main() with a QApplication, which has to exist before any widget is created. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(BaselineadjustFormTest)
#include "baselineadjustform_test.moc"
