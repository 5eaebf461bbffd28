#!/usr/bin/python3
"""Writes the baseline-fit form sampledataui/baselineadjust.ui from the table below.

Run with Debian's /usr/bin/python3:  baselineadjust_form.py [OUT.ui]   (stdout without OUT)
                                     baselineadjust_form.py --check UI  (exit 1 when UI differs)

The form is large (49 method pages, 180-odd widgets) and its object names are irregular
(spinBox_mwmw_half_window, spinBox_std_*, page `tab` for aspls, ...); the dialog reads every
field by exact name, so the names below are kept as they are. Each field sets its range before
its value (uic writes properties in document order), otherwise Qt would clamp the value to the
default range 0..99.
"""
import sys
from xml.sax.saxutils import escape

# Records, one per line:
#   CAT  category  boxlayout  margins(l,t,r,b; -1 = style default)  grid-of-shared-fields|-
#   PAGE page  tabwidget  grid  vbox-holding-the-grid|-  spacer  spacer-cell
#   EMPTY page  tabwidget
#   F field kind cell[,rowspan,colspan] min max step value label|- label-cell|- caption [opts]
#     kind: spin, dspin, check, combo; "-" leaves the toolkit's default
#     opts: fs=MIN:MAX field size, ls=MIN:MAX label size (WxH or none; default 0x25:100x25),
#           la=left (label keeps default alignment), items=N (combo)
#   ORDER names...   creation order of the page's widgets where it is not the table order
#                    (a field brings its label along unless the label is named)
TABLE = """
CAT poly verticalLayout_2 0,-1,0,0 gridLayout_3
F spinBox_poly_order spin 0,1 1 99 1 2 label_3 0,0 poly_order ls=none:100x16777215
EMPTY poly1 tabWidget_poly
PAGE modpoly tabWidget_poly gridLayout_4 verticalLayout_3 verticalSpacer_14 2,0
F spinBox_modpoly_maxiter spin 0,1 200 5000 1 250 label_4 0,0 max_iter fs=0x25:150x25 ls=0x25:150x25
F checkBox_modpoly_use_original check 1,0 - - - 0 - - use_original fs=0x25:150x25
F checkBox_modpoly_mask_initial_peaks check 1,1 - - - 0 - - mask_initial_peaks fs=0x25:150x25
ORDER label_4 checkBox_modpoly_use_original spinBox_modpoly_maxiter checkBox_modpoly_mask_initial_peaks
PAGE imodpoly tabWidget_poly gridLayout_5 verticalLayout_7 verticalSpacer_15 3,0
F spinBox_imodpoly_maxiter spin 0,1 200 5000 1 250 label_5 0,0 max_iter fs=0x25:150x25 ls=0x25:150x25
F doubleSpinBox_imodpoly_num_std dspin 1,1 1.00 99.99 1.0 1.00 label_6 1,0 num_std fs=0x25:150x25 ls=0x25:150x25
F checkBox_imodpoly_use_original check 2,0 - - - 0 - - use_original fs=0x25:150x25
F checkBox_imodpoly_mask_initial_peaks check 2,1 - - - 0 - - mask_initial_peaks fs=0x25:150x25
ORDER checkBox_imodpoly_mask_initial_peaks checkBox_imodpoly_use_original label_5 spinBox_imodpoly_maxiter label_6 doubleSpinBox_imodpoly_num_std
PAGE penalized_poly tabWidget_poly gridLayout_6 - verticalSpacer_16 2,0
F spinBox_penalized_poly_maxiter spin 0,1 200 5000 1 250 label_7 0,0 max_iter fs=0x25:120x25 ls=0x25:120x25
F comboBox_penalized_poly_cost_function combo 1,1 - - - 0 label_8 1,0 cost_function fs=0x25:150x25 ls=0x25:120x25 items=6
PAGE loess tabWidget_poly gridLayout_7 - verticalSpacer_17 3,0
F doubleSpinBox_loess_fraction dspin 0,1 0.00 1.00 0.01 0.20 label_9 0,0 fraction
F doubleSpinBox_loess_scale dspin 1,1 0.00 99.99 1.0 3.00 label_10 1,0 scale
F checkBox_loess_use_original check 2,0,1,2 - - - 0 - - use_original
ORDER checkBox_loess_use_original label_10 doubleSpinBox_loess_fraction label_9 doubleSpinBox_loess_scale
PAGE quant_reg tabWidget_poly gridLayout_18 - verticalSpacer_18 2,0
F doubleSpinBox_quantile dspin 0,1 0.00 1.00 0.01 0.05 label_11 0,0 quantile fs=0x25:120x25
F spinBox_quant_maxiter spin 1,1 200 5000 1 250 label_12 1,0 max_iter fs=0x25:120x25
PAGE goldindec tabWidget_poly gridLayout_16 - verticalSpacer_19 3,0
F comboBox_goldindec_costfunction combo 0,1 - - - 0 label_14 0,0 cost_function fs=0x25:150x25 ls=0x25:120x25 items=3
F doubleSpinBox_peak_ratio dspin 1,1 0.00 1.00 0.1 0.50 label_37 1,0 peak_ratio fs=0x25:150x25 ls=0x25:120x25
F spinBox_goldindec_maxiter spin 2,1 200 5000 1 250 label_13 2,0 max_iter fs=0x25:150x25 ls=0x25:120x25
ORDER doubleSpinBox_peak_ratio label_37 comboBox_goldindec_costfunction spinBox_goldindec_maxiter label_13 label_14
CAT whittaker verticalLayout_6 0,0,0,0 gridLayout_17
F spinBox_als_lam spin 0,1 10 1000000000 1 10000000 label_38 0,0 lam ls=none:100x16777215
F spinBox_als_maxiter spin 1,1 200 5000 1 250 label_39 1,0 max_iter
PAGE asls tabWidget_whittaker gridLayout_19 - verticalSpacer_20 5,0
F doubleSpinBox_asls_p dspin 3,1 0.00 1.00 0.01 0.01 label_40 3,0 p
F spinBox_asls_diff_order spin 4,1 1 5 1 2 label_41 4,0 diff_order
ORDER label_41 label_40 spinBox_asls_diff_order doubleSpinBox_asls_p
PAGE iasls tabWidget_whittaker gridLayout_20 - verticalSpacer_21 1,0
F doubleSpinBox_iasls_p dspin 0,1 0.00 1.00 0.01 0.01 label_42 0,0 p
PAGE airpls tabWidget_whittaker gridLayout_21 - verticalSpacer_22 1,0
F spinBox_airpls_diff_order spin 0,1 1 5 1 2 label_43 0,0 diff_order
PAGE arpls tabWidget_whittaker gridLayout_22 - verticalSpacer_23 1,1
F spinBox_arpls_diff_order spin 0,1 1 5 1 2 label_44 0,0 diff_order
PAGE drpls tabWidget_whittaker gridLayout_24 - verticalSpacer_24 1,0
F doubleSpinBox_drpls_eta dspin 0,1 0.00 1.00 0.01 0.50 label_46 0,0 eta
PAGE iarpls tabWidget_whittaker gridLayout_23 - verticalSpacer_25 1,1
F spinBox_iarpls_diff_order spin 0,1 1 5 1 2 label_45 0,0 diff_order
PAGE tab tabWidget_whittaker gridLayout_25 - verticalSpacer_26 1,0
F spinBox_aspls_diff_order spin 0,1 1 5 1 2 label_47 0,0 diff_order
PAGE psalsa tabWidget_whittaker gridLayout_26 - verticalSpacer_27 2,0
F doubleSpinBox_psalsa_p dspin 0,1 0.00 1.00 0.01 0.50 label_48 0,0 p
F spinBox_psalsa_diff_order spin 1,1 1 5 1 2 label_49 1,0 diff_order
ORDER spinBox_psalsa_diff_order doubleSpinBox_psalsa_p label_49 label_48
PAGE derpsalsa tabWidget_whittaker gridLayout_27 - verticalSpacer_28 3,1
F doubleSpinBox_derpsalsa_p dspin 0,1 0.00 1.00 0.01 0.01 label_51 0,0 p
F spinBox_derpsalsa_diff_order spin 1,1 1 5 1 2 label_50 1,0 diff_order
F spinBox_derpsalsa_num_smooths spin 2,1 1 1000000 1 16 label_52 2,0 num_smooths
ORDER spinBox_derpsalsa_diff_order doubleSpinBox_derpsalsa_p label_51 label_52 label_50 spinBox_derpsalsa_num_smooths
CAT morphological verticalLayout_8 0,0,0,0 gridLayout_28
F spinBox_mor_half_window spin 0,1 0 1000000000 1 0 label_53 0,0 half_window
F spinBox_mor_increment spin 1,1 1 1000000000 1 1 label_54 1,0 increment
F spinBox_mor_max_hits spin 2,1 1 1000000000 1 3 label_55 2,0 max_hits
ORDER spinBox_mor_increment spinBox_mor_half_window spinBox_mor_max_hits
PAGE mpls tabWidget_morphological gridLayout_29 - verticalSpacer_29 6,1
F spinBox_mpls_lam spin 0,1 10 1000000000 1 10000000 label_58 0,0 lam ls=none:100x16777215
F doubleSpinBox_mpls_p dspin 1,1,2,1 0.00 1.00 1.0 0.00 label_56 1,0 p
F spinBox_mpls_diff_order spin 3,1 1 5 1 2 label_57 2,0,2,1 diff_order
F spinBox_mpls_max_iter spin 5,1 1 1000000000 1 200 label_59 5,0 max_iter
ORDER doubleSpinBox_mpls_p spinBox_mpls_diff_order spinBox_mpls_max_iter spinBox_mpls_lam
EMPTY mor tabWidget_morphological
PAGE imor tabWidget_morphological gridLayout_30 - verticalSpacer_30 1,0
F spinBox_imor_max_iter spin 0,1 1 1000000000 1 200 label_64 0,0 max_iter
PAGE mormol tabWidget_morphological gridLayout_57 - verticalSpacer_51 3,0
F spinBox_mormol_half_window spin 0,1 0 1000000000 1 0 label_90 0,0 half_window ls=none:120x16777215
F spinBox_mormol_smooth_half_window spin 1,1 1 1000000000 1 1 label_71 1,0 smooth_half_window ls=none:120x16777215
F spinBox_mormol_max_iter spin 2,1 1 1000000000 1 200 label_66 2,0 max_iter
PAGE amormol tabWidget_morphological gridLayout_31 - verticalSpacer_31 3,0
F spinBox_amormol_half_window spin 1,1 0 1000000000 1 0 label_91 1,0 half_window
F spinBox_amormol_max_iter spin 2,1 1 1000000000 1 200 label_70 2,0 max_iter
PAGE rolling_ball tabWidget_morphological gridLayout_34 - verticalSpacer_33 1,0
F spinBox_rolling_ball_half_window spin 0,1 0 1000000000 1 0 label_72 0,0 half_window ls=none:120x16777215 la=left
PAGE mwmv tabWidget_morphological gridLayout_42 - verticalSpacer_34 2,1
F spinBox_mwmw_half_window spin 1,1 0 1000000000 1 0 label_92 1,0 half_window ls=none:120x16777215 la=left
PAGE tophat tabWidget_morphological gridLayout_58 - verticalSpacer_52 1,0
F spinBox_tophat_half_window spin 0,1 0 1000000000 1 0 label_93 0,0 half_window ls=none:120x16777215 la=left
PAGE mpspline tabWidget_morphological gridLayout_32 - verticalSpacer_35 8,0
F spinBox_mpspline_half_window spin 1,1 0 1000000000 1 0 label_94 1,0 half_window
F spinBox_mpspline_lam spin 2,1 10 1000000000 1 10000 label_75 2,0 lam
F doubleSpinBox_mpspline_lam_smooth dspin 2,3 0.00 10000.00 1.0 0.01 label_74 2,2 lam_smooth
F doubleSpinBox_mpspline_p dspin 4,1 0.00 1.00 1.0 0.00 label_76 4,0 p
F spinBox_mpspline_num_knots spin 4,3 10 1000000000 1 100 label_77 4,2 num_knots
F spinBox_mpspline_spline_degree spin 6,1 1 1000000000 1 3 label_78 6,0 spline_degree
F spinBox_mpspline_diff_order spin 6,3 1 3 1 2 label_79 6,2 diff_order
ORDER spinBox_mpspline_lam spinBox_mpspline_half_window spinBox_mpspline_spline_degree doubleSpinBox_mpspline_p doubleSpinBox_mpspline_lam_smooth spinBox_mpspline_num_knots spinBox_mpspline_diff_order
PAGE jbcd tabWidget_morphological gridLayout_35 - verticalSpacer_36 6,0
F spinBox_jbcd_half_window spin 0,1 0 1000000000 1 0 label_162 0,0 half_window fs=none:100x25 ls=none:100x16777215
F spinBox_jbcd_diff_order spin 0,3 1 10 1 1 label_97 0,2 diff_order fs=none:100x25
F doubleSpinBox_jbcd_alpha dspin 1,1 0.01 99.99 1.0 0.10 label_95 1,0 alpha fs=none:100x25 ls=none:100x16777215
F doubleSpinBox_jbcd_beta dspin 1,3 0.01 10000.00 1.0 10.00 label_96 1,2 beta
F doubleSpinBox_jbcd_gamma dspin 3,1 0.01 10000.00 1.0 1.00 label_98 3,0 gamma
F spinBox_jbcd_max_iter spin 3,3 10 1000000000 1 20 label_99 3,2 max_iter fs=none:100x25
ORDER doubleSpinBox_jbcd_alpha doubleSpinBox_jbcd_gamma spinBox_jbcd_half_window spinBox_jbcd_diff_order doubleSpinBox_jbcd_beta spinBox_jbcd_max_iter
CAT spline verticalLayout_9 0,-1,0,0 gridLayout_36
F spinBox_spline_lam spin 0,1 10 1000000000 1 10000 label_102 0,0 lam ls=none:100x16777215
F spinBox_spline_num_knots spin 1,1 10 1000000000 1 100 label_104 1,0 num_knots ls=none:100x16777215
F spinBox_spline_spline_degree spin 2,1 1 1000000000 1 3 label_100 2,0 spline_degree ls=none:100x16777215
F spinBox_spline_diff_order spin 3,1 1 3 1 2 label_101 3,0 diff_order ls=none:100x16777215
F spinBox_spline_maxiter spin 4,1 10 5000 1 50 label_103 4,0 max_iter
PAGE mixture_model tabWidget_spline gridLayout_43 - verticalSpacer_37 1,0
F doubleSpinBox_mixture_model_p dspin 0,1 0.00 1.00 1.0 0.01 label_105 0,0 p
PAGE irsqr tabWidget_spline gridLayout_44 - verticalSpacer_38 1,0
F doubleSpinBox_irsqr_quantile dspin 0,1 0.00 1.00 0.01 0.05 label_106 0,0 quantile fs=0x25:120x25 la=left
EMPTY corner_cutting tabWidget_spline
PAGE pspline_asls tabWidget_spline gridLayout_45 - verticalSpacer_39 1,1
F doubleSpinBox_pspline_asls_p dspin 0,1 0.00 1.00 1.0 0.01 label_107 0,0 p
PAGE pspline_iasls tabWidget_spline gridLayout_46 - verticalSpacer_40 1,0
F doubleSpinBox_pspline_iasls_p dspin 0,1 0.00 1.00 1.0 0.01 label_111 0,0 p
EMPTY pspline_airpls tabWidget_spline
EMPTY pspline_arpls tabWidget_spline
PAGE pspline_drpls tabWidget_spline gridLayout_47 - verticalSpacer_41 1,1
F doubleSpinBox_pspline_drpls_eta dspin 0,1 0.00 1.00 1.0 0.50 label_112 0,0 eta
EMPTY pspline_iarpls tabWidget_spline
EMPTY pspline_aspls tabWidget_spline
PAGE pspline_psalsa tabWidget_spline gridLayout_48 - verticalSpacer_42 1,0
F doubleSpinBox_pspline_psalsa_p dspin 0,1 0.00 1.00 1.0 0.50 label_113 0,0 p
PAGE pspline_derpsalsa tabWidget_spline gridLayout_49 - verticalSpacer_43 3,0
F doubleSpinBox_pspline_derpsalsa_p dspin 0,1 0.00 1.00 1.0 0.01 label_114 0,0 p
F spinBox_pspline_derpsalsa_smooth_half_window spin 1,1 0 1000000000 1 0 label_163 1,0 smooth_half_window ls=none:150x16777215
F spinBox_pspline_derpsalsa_num_smooths spin 2,1 2 1000000000 1 16 label_115 2,0 num_smooths ls=none:100x16777215
ORDER doubleSpinBox_pspline_derpsalsa_p label_115 spinBox_pspline_derpsalsa_num_smooths verticalSpacer_43 label_114 spinBox_pspline_derpsalsa_smooth_half_window label_163
CAT smooth verticalLayout_10 0,0,0,0 -
PAGE noise_median tabWidget_smooth gridLayout_37 - verticalSpacer 1,0
F spinBox_noise_median_half_window spin 0,1 1 1000000000 1 10 label_116 0,0 half_window ls=none:120x16777215
PAGE snip tabWidget_smooth gridLayout_38 - verticalSpacer_2 3,0
F spinBox_snip_max_half_window spin 0,1 1 1000000000 1 10 label_117 0,0 max_half_window ls=0x25:120x25
F checkBox_snip_decreasing check 1,0,1,2 - - - 0 - - decreasing fs=0x25:16777215x25
F comboBox_snip_filter_order combo 2,1 - - - 0 label_118 2,0 filter_order fs=0x25:16777215x25 ls=0x25:120x25 items=4
ORDER spinBox_snip_max_half_window comboBox_snip_filter_order checkBox_snip_decreasing
PAGE swima tabWidget_smooth gridLayout_39 - verticalSpacer_3 4,0
F spinBox_swima_min_half_window spin 1,1 1 1000000000 1 3 label_165 1,0 min_half_window ls=0x25:120x25
F spinBox_swima_max_half_window spin 2,1 0 1000000000 1 0 label_164 2,0 max_half_window ls=0x25:120x25
F spinBox_swima_smooth_half_window spin 3,1 0 1000000000 1 0 label_119 3,0 smooth_half_window ls=0x25:120x25
ORDER spinBox_swima_max_half_window spinBox_swima_smooth_half_window spinBox_swima_min_half_window
PAGE ipsa tabWidget_smooth gridLayout_40 - verticalSpacer_4 1,0
F spinBox_ipsa_half_window spin 0,1 0 1000000000 1 0 label_120 0,0 half_window ls=0x25:120x25
PAGE ria tabWidget_smooth gridLayout_41 - verticalSpacer_5 3,0
F spinBox_ria_half_window spin 0,1 0 1000000000 1 0 label_121 0,0 half_window ls=none:120x16777215
F comboBox_ria_side combo 1,1 - - - 0 label_122 1,0 side fs=0x25:16777215x25 ls=0x25:120x25 items=3
F doubleSpinBox_ria_width_scale dspin 2,1 0.00 1.00 1.00 0.10 label_123 2,0 width_scale fs=0x25:16777215x25 ls=0x25:120x25
ORDER comboBox_ria_side spinBox_ria_half_window doubleSpinBox_ria_width_scale
CAT classification verticalLayout_11 0,0,0,0 -
PAGE dietrich tabWidget_classification gridLayout_8 - verticalSpacer_6 5,0
F spinBox_dietrich_smooth_half_window spin 0,1 -1 1000000000 1 -1 label_124 0,0 smooth_half_window ls=none:120x16777215
F spinBox_dietrich_num_std spin 1,1 3 1000000000 1 3 label_125 1,0 num_std ls=none:120x16777215
F spinBox_dietrich_interp_half_window spin 2,1 1 1000000000 1 5 label_126 2,0 interp_half_window ls=none:120x16777215
F spinBox_dietrich_poly_order spin 3,1 1 1000000000 1 5 label_127 3,0 poly_order ls=none:120x16777215
F spinBox_dietrich_max_iter spin 4,1 1 1000000000 1 50 label_128 4,0 max_iter ls=none:120x16777215
ORDER spinBox_dietrich_interp_half_window spinBox_dietrich_poly_order spinBox_dietrich_smooth_half_window spinBox_dietrich_num_std spinBox_dietrich_max_iter
PAGE golotvin tabWidget_classification gridLayout_11 - verticalSpacer_9 4,0
F spinBox_golotvin_half_window spin 0,1 0 1000000000 1 0 label_129 0,0 half_window ls=none:120x16777215
F spinBox_golotvin_num_std spin 1,1 1 1000000000 1 2 label_136 1,0 num_std ls=none:120x16777215
F spinBox_golotvin_sections spin 2,1 1 1000000000 1 32 label_137 2,0 sections ls=none:120x16777215
F spinBox_golotvin_interp_half_window spin 3,1 1 1000000000 1 5 label_146 3,0 interp_half_window ls=none:120x16777215
ORDER spinBox_golotvin_sections spinBox_golotvin_half_window spinBox_golotvin_num_std spinBox_golotvin_interp_half_window
PAGE std_distribution tabWidget_classification gridLayout_12 - verticalSpacer_10 3,0
F spinBox_std_half_window spin 0,1 0 1000000000 1 0 label_148 0,0 half_window ls=none:120x16777215
F spinBox_std_interp_half_window spin 1,1 1 1000000000 1 5 label_147 1,0 interp_half_window ls=none:120x16777215
F spinBox_std_fill_half_window spin 2,1 1 1000000000 1 5 label_149 2,0 fill_half_window ls=none:120x16777215
ORDER spinBox_std_fill_half_window spinBox_std_interp_half_window spinBox_std_half_window
PAGE fastchrom tabWidget_classification gridLayout_13 - verticalSpacer_11 4,0
F spinBox_fastchrom_half_window spin 0,1 0 1000000000 1 0 label_150 0,0 half_window ls=none:120x16777215
F spinBox_fastchrom_interp_half_window spin 1,1 1 1000000000 1 5 label_151 1,0 interp_half_window ls=none:120x16777215
F spinBox_fastchrom_min_fwhm spin 2,1 0 1000000000 1 0 label_152 2,0 min_fwhm ls=none:120x16777215
F spinBox_fastchrom_max_iter spin 3,1 1 1000000000 1 100 label_153 3,0 max_iter ls=none:120x16777215
ORDER spinBox_fastchrom_interp_half_window spinBox_fastchrom_half_window spinBox_fastchrom_min_fwhm spinBox_fastchrom_max_iter
PAGE cwt_br tabWidget_classification gridLayout_14 - verticalSpacer_12 9,1
F checkBox_cwt_br_symmetric check 1,0 - - - 0 - - symmetric fs=none:none
F spinBox_cwt_br_poly_order spin 2,1 1 1000000000 1 5 label_154 2,0 poly_order ls=none:120x16777215
F doubleSpinBox_cwt_br_num_std dspin 3,1 1.00 99.99 1.00 1.00 label_156 3,0 num_std ls=none:120x16777215
F spinBox_cwt_br_max_iter spin 7,1 1 1000000000 1 50 label_155 7,0 max_iter ls=none:120x16777215
ORDER spinBox_cwt_br_max_iter spinBox_cwt_br_poly_order doubleSpinBox_cwt_br_num_std checkBox_cwt_br_symmetric
PAGE fabc tabWidget_classification gridLayout_15 - verticalSpacer_13 3,1
F spinBox_fabc_lam spin 0,1 10 1000000000 1 1000000 label_108 0,0 lam
F doubleSpinBox_fabc_num_std dspin 1,1 1.00 99.99 1.00 3.00 label_157 1,0 num_std ls=none:120x16777215
F spinBox_fabc_diff_order spin 2,1 1 2 1 2 label_158 2,0 diff_order ls=none:120x16777215
ORDER spinBox_fabc_diff_order spinBox_fabc_lam doubleSpinBox_fabc_num_std
"""

# Item texts of the parameter combos; the dialog sends the current text as the value.
COMBO_ITEMS = {
    "comboBox_penalized_poly_cost_function": [
        "asymmetric_truncated_quadratic", "symmetric_truncated_quadratic", "asymmetric_huber",
        "symmetric_huber", "asymmetric_indec", "symmetric_indec"],
    "comboBox_goldindec_costfunction": [
        "asymmetric_indec", "asymmetric_truncated_quadratic", "asymmetric_huber"],
    "comboBox_snip_filter_order": ["2", "4", "6", "8"],
    "comboBox_ria_side": ["both", "left", "right"],
}
# Tab captions that are not the page's object name.
TAB_TEXT = {"tab": "aspls"}
# Sub-tab pages shown when setup ends (all others 0).
CURRENT = {"tabWidget_morphological": 1}
DEFAULT_SIZE = ("0x25", "100x25")
MAXW = 16777215


class Out:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def open(self, tag):
        self.lines.append("  " * self.depth + "<%s>" % tag)
        self.depth += 1

    def close(self, tag):
        self.depth -= 1
        self.lines.append("  " * self.depth + "</%s>" % tag)

    def line(self, text):
        self.lines.append("  " * self.depth + text)

    def prop(self, name, kind, value, stdset=True):
        extra = "" if stdset else ' stdset="0"'
        self.open('property name="%s"%s' % (name, extra))
        if kind == "size":
            w, h = value
            self.open("size")
            self.line("<width>%d</width>" % w)
            self.line("<height>%d</height>" % h)
            self.close("size")
        else:
            self.line("<%s>%s</%s>" % (kind, value, kind))
        self.close("property")

    def sizes(self, limits):
        lo, hi = limits
        if lo != "none":
            self.prop("minimumSize", "size", parse_size(lo))
        if hi != "none":
            self.prop("maximumSize", "size", parse_size(hi))


def parse_size(text):
    w, h = text.split("x")
    return int(w), int(h)


def parse_cell(text):
    parts = [int(p) for p in text.split(",")]
    return parts + [1, 1] if len(parts) == 2 else parts


def number(text, kind):
    return float(text) if kind == "dspin" else int(text)


def parse_table():
    cats = []
    for raw in TABLE.strip().split("\n"):
        t = raw.split()
        rec = t[0]
        if rec == "CAT":
            margins = [int(m) for m in t[3].split(",")]
            cats.append(dict(name=t[1], box=t[2], margins=margins,
                             grid=None if t[4] == "-" else t[4], fields=[], order=None, pages=[]))
            target = cats[-1]
        elif rec in ("PAGE", "EMPTY"):
            page = dict(name=t[1], tabs=t[2], fields=[], order=None, grid=None)
            if rec == "PAGE":
                page.update(grid=t[3], vbox=None if t[4] == "-" else t[4], spacer=t[5],
                            spacer_cell=parse_cell(t[6]))
            cats[-1]["pages"].append(page)
            target = page
        elif rec == "ORDER":
            target["order"] = t[1:]
        elif rec == "F":
            opts = dict(o.split("=", 1) for o in t[11:])
            f = dict(name=t[1], kind=t[2], cell=parse_cell(t[3]), min=t[4], max=t[5], step=t[6],
                     value=t[7], label=None if t[8] == "-" else t[8], caption=t[10],
                     label_cell=None if t[9] == "-" else parse_cell(t[9]),
                     fsize=tuple(opts["fs"].split(":")) if "fs" in opts else DEFAULT_SIZE,
                     lsize=tuple(opts["ls"].split(":")) if "ls" in opts else DEFAULT_SIZE,
                     centred=opts.get("la") != "left", items=int(opts.get("items", 0)))
            target["fields"].append(f)
        else:
            raise SystemExit("baselineadjust_form.py: unknown record %r" % raw)
    return cats


# Toolkit defaults: what a field does not set.
DEFAULTS = {"spin": (0, 99, 1, 0), "dspin": (0.0, 99.99, 1.0, 0.0)}


def fmt(value, kind):
    return ("%.15f" % value) if kind == "dspin" else str(value)


def write_field(out, f):
    cls = {"spin": "QSpinBox", "dspin": "QDoubleSpinBox", "check": "QCheckBox",
           "combo": "QComboBox"}[f["kind"]]
    out.open('widget class="%s" name="%s"' % (cls, f["name"]))
    if f["kind"] == "combo":
        for text in COMBO_ITEMS[f["name"]]:
            out.open("item")
            out.prop("text", "string", escape(text))
            out.close("item")
        assert len(COMBO_ITEMS[f["name"]]) == f["items"], f["name"]
    out.sizes(f["fsize"])
    if f["kind"] in DEFAULTS:
        kind = f["kind"]
        dmin, dmax, dstep, dval = DEFAULTS[kind]
        lo, hi = number(f["min"], kind), number(f["max"], kind)
        step = dstep if f["step"] == "-" else number(f["step"], kind)
        value = number(f["value"], kind)
        tag = "double" if kind == "dspin" else "number"
        # Range first, then the value: Qt clamps a value to the range in force.
        if lo != dmin:
            out.prop("minimum", tag, fmt(lo, kind))
        if hi != dmax:
            out.prop("maximum", tag, fmt(hi, kind))
        if step != dstep:
            out.prop("singleStep", tag, fmt(step, kind))
        if value != min(max(dval, lo), hi):
            out.prop("value", tag, fmt(value, kind))
    elif f["kind"] == "check":
        out.prop("text", "string", escape(f["caption"]))
    out.close("widget")


def write_label(out, name, size, centred, caption):
    out.open('widget class="QLabel" name="%s"' % name)
    out.sizes(size)
    out.prop("text", "string", escape(caption))
    if centred:
        out.prop("alignment", "set", "Qt::AlignCenter")
    out.close("widget")


def grid_item(out, cell):
    r, c, rs, cs = cell
    span = ' rowspan="%d" colspan="%d"' % (rs, cs) if (rs, cs) != (1, 1) else ""
    out.open('item row="%d" column="%d"%s' % (r, c, span))


def write_grid(out, name, fields, order, spacer=None, spacer_cell=None):
    """Grid items in creation order: the table order, or ORDER where given."""
    items = []  # (name, writer)
    for f in fields:
        if f["label"]:
            items.append((f["label"], ("label", f)))
        items.append((f["name"], ("field", f)))
    if spacer:
        items.append((spacer, ("spacer", None)))
    if order:
        byname = dict(items)
        labels = {f["label"]: f for f in fields if f["label"]}
        chosen = []
        for n in order:
            if n in labels or n == spacer:
                chosen.append(n)
            else:
                f = byname[n][1]
                if f["label"] and f["label"] not in order:
                    chosen.append(f["label"])
                chosen.append(n)
        chosen += [n for n, _ in items if n not in chosen]
        items = [(n, byname[n]) for n in chosen]
    out.open('layout class="QGridLayout" name="%s"' % name)
    for n, (what, f) in items:
        if what == "label":
            grid_item(out, f["label_cell"])
            write_label(out, n, f["lsize"], f["centred"], f["caption"])
        elif what == "field":
            grid_item(out, f["cell"])
            write_field(out, f)
        else:
            grid_item(out, spacer_cell)
            out.open('spacer name="%s"' % n)
            out.prop("orientation", "enum", "Qt::Vertical")
            out.prop("sizeHint", "size", (20, 40), stdset=False)
            out.close("spacer")
        out.close("item")
    out.close("layout")


def write_page(out, page):
    out.open('widget class="QWidget" name="%s"' % page["name"])
    out.open('attribute name="title"')
    out.line("<string>%s</string>" % TAB_TEXT.get(page["name"], page["name"]))
    out.close("attribute")
    if page["grid"]:
        if page["vbox"]:
            out.open('layout class="QVBoxLayout" name="%s"' % page["vbox"])
            out.open("item")
        write_grid(out, page["grid"], page["fields"], page["order"], page["spacer"],
                   page["spacer_cell"])
        if page["vbox"]:
            out.close("item")
            out.close("layout")
    out.close("widget")


def write_category(out, cat):
    out.open('widget class="QWidget" name="%s"' % cat["name"])
    out.open('attribute name="title"')
    out.line("<string>%s</string>" % cat["name"])
    out.close("attribute")
    out.open('layout class="QVBoxLayout" name="%s"' % cat["box"])
    out.prop("spacing", "number", 0)
    for side, m in zip(("left", "top", "right", "bottom"), cat["margins"]):
        if m >= 0:
            out.prop(side + "Margin", "number", m)
    if cat["grid"]:
        out.open("item")
        write_grid(out, cat["grid"], cat["fields"], cat["order"])
        out.close("item")
    out.open("item")
    tabs = "tabWidget_" + cat["name"]
    out.open('widget class="QTabWidget" name="%s"' % tabs)
    out.prop("currentIndex", "number", CURRENT.get(tabs, 0))
    for page in cat["pages"]:
        assert page["tabs"] == tabs, page["name"]
        write_page(out, page)
    out.close("widget")
    out.close("item")
    out.close("layout")
    out.close("widget")


# The frame above the category pages: name, class, grid cell, sizes, caption, extras.
TOP = [
    ("gridLayout", [
        ("label_2", "QLabel", (1, 0), ("0x25", "150x25"), "func", "centre"),
        ("comboBox", "QComboBox", (0, 1), ("0x25", "150x25"), None, ""),
        ("label", "QLabel", (0, 0), ("0x25", "150x25"), "method type", "centre"),
        ("comboBox_2", "QComboBox", (1, 1), ("0x25", "150x25"), None, "")]),
    ("gridLayout_2", [
        ("radioButton", "QRadioButton", (0, 1), ("0x25", "120x25"), "between curose", "group"),
        ("radioButton_2", "QRadioButton", (0, 2), ("0x25", "120x25"), "Full Trace",
         "group checked"),
        ("label_15", "QLabel", (0, 0), ("none", "80x16777215"), "Data Range", "centre")]),
    ("gridLayout_10", [
        ("label_17", "QLabel", (0, 0), ("0x25", "16777215x25"), "segmentation", ""),
        ("lineEdit_segment", "QLineEdit", (0, 1), ("0x25", "16777215x25"), None, "")]),
    ("gridLayout_59", [
        ("label_16", "QLabel", (0, 0), ("0x25", "80x25"), "Apply", "centre"),
        ("radioButton_4", "QRadioButton", (0, 2), ("none", "none"), "keep baseline", ""),
        ("radioButton_3", "QRadioButton", (0, 1), ("none", "none"), "subtract baseline",
         "checked")]),
]


def write_top(out):
    for grid, widgets in TOP:
        out.open("item")
        out.open('layout class="QGridLayout" name="%s"' % grid)
        for name, cls, (r, c), size, caption, extra in widgets:
            grid_item(out, [r, c, 1, 1])
            out.open('widget class="%s" name="%s"' % (cls, name))
            out.sizes(size)
            if caption is not None:
                out.prop("text", "string", escape(caption))
            if "centre" in extra:
                out.prop("alignment", "set", "Qt::AlignCenter")
            if "checked" in extra:
                out.prop("checked", "bool", "true")
            if "group" in extra:
                out.open('attribute name="buttonGroup"')
                out.line('<string notr="true">buttonGroup</string>')
                out.close("attribute")
            out.close("widget")
            out.close("item")
        out.close("layout")
        out.close("item")


def build():
    cats = parse_table()
    out = Out()
    out.line('<?xml version="1.0" encoding="UTF-8"?>')
    out.open('ui version="4.0"')
    out.line("<class>DialogBaseline</class>")
    out.open('widget class="QDialog" name="DialogBaseline"')
    out.open('property name="geometry"')
    out.line("<rect><x>0</x><y>0</y><width>401</width><height>507</height></rect>")
    out.close("property")
    out.prop("minimumSize", "size", (0, 25))
    out.prop("maximumSize", "size", (MAXW, 531))
    out.prop("windowTitle", "string", "Dialog")
    out.open('layout class="QVBoxLayout" name="verticalLayout"')
    write_top(out)
    out.open("item")
    out.open('widget class="QTabWidget" name="tabWidget"')
    out.prop("currentIndex", "number", 0)
    for cat in cats:
        write_category(out, cat)
    out.close("widget")
    out.close("item")
    out.open("item")
    out.open('widget class="QDialogButtonBox" name="buttonBox"')
    out.prop("orientation", "enum", "Qt::Horizontal")
    out.prop("standardButtons", "set",
             "QDialogButtonBox::Apply|QDialogButtonBox::Cancel|QDialogButtonBox::Ok")
    out.prop("centerButtons", "bool", "true")
    out.close("widget")
    out.close("item")
    out.close("layout")
    out.close("widget")
    out.line("<resources/>")
    out.open("connections")
    for signal, slot in (("accepted()", "accept()"), ("rejected()", "reject()")):
        out.open("connection")
        out.line("<sender>buttonBox</sender>")
        out.line("<signal>%s</signal>" % signal)
        out.line("<receiver>DialogBaseline</receiver>")
        out.line("<slot>%s</slot>" % slot)
        out.close("connection")
    out.close("connections")
    out.open("buttongroups")
    out.line('<buttongroup name="buttonGroup"/>')
    out.close("buttongroups")
    out.close("ui")
    return "\n".join(out.lines) + "\n"


def main(argv):
    text = build()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            if f.read() != text:
                sys.stderr.write("%s is not what baselineadjust_form.py writes; regenerate it\n"
                                 % argv[2])
                return 1
        return 0
    if len(argv) == 2:
        import os
        tmp = argv[1] + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, argv[1])
        return 0
    if len(argv) == 1:
        sys.stdout.write(text)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
