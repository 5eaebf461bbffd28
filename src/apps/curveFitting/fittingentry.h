#pragma once

#include "apps/curveFitting/fittingwidget.h"
#include "apps/curveFitting/funcmodel/orvfitmodel.h"
#include "apps/visualization/plotinput.h"
#include "lib/fit/model.h"
#include "lib/frame/frame.h"
#include "lib/value/value.h"
#include "utils/orvbase/orvarray.h"

#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
class OrvTbModel;
}

namespace orvane::curveFitting {

// One series of the pair to fit: its name (axis title, result column names) and its values
// in the source's own type.
struct FitSeries {
    std::string name;
    frame::Column column;
    std::vector<double> values() const;
};
// x first, y second.
using FitData = std::vector<FitSeries>;

// The points of the pair to fit: all of them, or with `on` and from < to those whose x lies
// in [from, to] (NaN x never does), in their order.
std::pair<std::vector<double>, std::vector<double>> cutToRange(const FitData &data, bool on,
                                                               double from, double to);

// 1 - var(residual) / var(y), population variances over all points; NaN when either holds a
// NaN, and NaN (see constantData) when y does not vary, where R-squared is undefined.
double rsquaredOf(const std::vector<double> &residual, const std::vector<double> &y);
// True when every y is the same finite number: R-squared is then undefined.
bool constantData(const std::vector<double> &y);
// The report's R-squared line, "rsquared: 0.99...\n" (shortest repr), or a plain statement
// when it is undefined.
std::string rsquaredLine(double rsquared, bool constantY);

// The parameter table: "name" (object), "value" and "stderr" (float64; NaN where no
// standard error), one row per parameter, then "rsquared", R-squared, 0.
frame::Frame parameterTable(const fit::Parameters &params, double rsquared);
// pandas' to_clipboard (tab-separated to_csv), to_markdown (tabulate's pipe table) and
// to_html of such a table, byte for byte for the first two.
std::string clipboardText(const frame::Frame &table);
std::string markdownTable(const frame::Frame &table);
std::string htmlTable(const frame::Frame &table);

// "## Fitting Report (figobj)" for a figure source, "## Fitting Report (col:X_Y)" otherwise.
std::string reportTitle(const std::string &datasource, const std::string &figobj,
                        const std::string &xcol, const std::string &ycol);

// What a finished fit leaves for Apply: everything it reports, taken when it ended.
struct FitSnapshot {
    FitData fitdata; // the whole selection at fit time
    fit::ModelResult result;
    std::vector<double> uncertainty;
    double rsquared = 0;
    bool constantY = false;
    std::string title;       // report title line
    frame::Frame table;      // the parameter table
    std::string report;      // the Markdown report
    uint64_t generation = 0; // which selection of the window it was fitted on
};

// The result block: x, y (the selection), x_fit, y_fit, residual (the curve's uncertainty),
// parmname, value, stderr, side by side as pandas' concat(axis=1) lays them out.
frame::Frame resultBlock(const FitSnapshot &snapshot);
OrvArrayPtr resultSheet(const FitSnapshot &snapshot);
// The Markdown report of a snapshot: title, the HTML result, the R-squared line, the table.
std::string buildlogText(const FitSnapshot &snapshot);

// The status after a fit: "fitting success!" only when the minimiser says it succeeded.
std::string fitStatusText(bool success, const std::string &message);

// "{sheet}_fit{n}" from `n` on, skipping names the workbook already holds.
std::string nextFitSheetName(const OrvTbModel &book, const std::string &sheet, int n);

// A fit data pair from one entry of a figure's getfittingdata(); throws std::invalid_argument
// naming `name` when it does not hold two series.
FitData fitDataFromFigure(const std::string &name, const Value &entry);

// What Apply hands to the main window: [source kind, info, report] and either [new sheet
// name, result sheet] (Table) or [plot input, new workbook holding it as "sheet1"] (Figure).
struct ApplyResult {
    std::string datasource;
    ValueDict info;
    std::string report;
    std::string sheetname;
    OrvArrayPtr sheet;
    visualization::PlotInput plotinput;
    std::shared_ptr<OrvTbModel> book;
};

// The curve-fitting window: fits one x/y pair of a sheet or of a figure object with a
// built-in model, a sum of two, or a typed expression, on a worker thread, and hands the
// result back through applysignal.
class NonlinearFitting : public Fittingwidget {
    Q_OBJECT
public:
    // `data`: the sheet (Table) or the figure's fit-data dictionary (figure); `info` and `tag`
    // are copied. Throws std::invalid_argument for a source that cannot be fitted: a sheet of
    // fewer than two columns, a figure without fit objects, a tag that is not fit-enabled.
    NonlinearFitting(QWidget *parent, const std::variant<OrvArrayPtr, ValueDict> &data,
                     const ValueDict &info, const ValueDict &tag);
    ~NonlinearFitting() override;

    // The registry, shared by every window.
    static const std::vector<std::pair<std::string, orvfitmodel::Constructor>> &orvmodels();
    static const std::vector<std::pair<std::string, std::string>> &orvmodelstr();

    void buildui();
    void updatetabledata();
    void updatefigobjdata();
    std::pair<std::vector<double>, std::vector<double>> updatefitdata() const;
    // Builds the model of the current choice with estimated start values (an expression
    // model asks for them when `askStart`). A failure leaves the previous model and shows
    // why; returns false then.
    // `forFit`: a fit follows at once, so a preview of the pair already shown is left as it is
    // (the finished fit replaces its curve, a failed or stopped one removes it).
    bool buildmodel(bool askStart = false, bool forFit = false);
    // Fit, or Stop while a fit runs.
    void runfit();
    void stopfit();
    bool fitRunning() const { return m_job != nullptr; }
    // Blocks until a running fit has ended and its result is shown (tests, close).
    void waitForFit();
    void cuntomedparm();
    void applyfit();
    void initplot();
    void resultplot();
    // The preview's data line and the fitted curve last drawn; the curve is null once
    // initplot has taken it off the chart (a removed artist is gone).
    plot::Artist *line1() const { return m_line1; }
    plot::Artist *line2() const { return m_line2; }
    // The parameter table of the last fit; copyresulttoclipboard also puts it on the
    // clipboard (the plot menu's "Copy fit result parm", the only writer of the clipboard).
    frame::Frame copyresult() const;
    void copyresulttoclipboard() override;
    std::string buildlog() const;

    // The dialog that edits start values, replaceable by tests: returns the parameters to
    // keep (the edited ones, or the originals on Cancel).
    std::function<fit::Parameters(const fit::Parameters &)> askStartValues;

    std::variant<OrvArrayPtr, ValueDict> data;
    // Whether the workbook still holds the source sheet, asked at Fit (a deleted sheet may
    // live on in the undo stack); empty: the handle alone decides.
    std::function<bool(const OrvArray *)> holdsSheet;
    ValueDict info;
    ValueDict tag;
    std::string datasource;
    FitData fitdata;
    // The five series of the last apply, in the result sheet's column order: x, y, the
    // fitted x, the best fit and its uncertainty.
    std::vector<frame::Column> resultdata;
    int applycount = 0;
    std::optional<fit::Model> fitmodel;
    std::optional<orvfitmodel::FitModel> builtin; // single built-in model, for its guess
    fit::Parameters parms;
    std::optional<FitSnapshot> snapshot; // the last finished fit
    double rsquared = 0;

signals:
    // One applied result; the receiver runs inside the emission.
    void applysignal(const orvane::curveFitting::ApplyResult &result);
    // A fit ended (success, stopped or failed).
    void fitFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Job;
    // What the current model was built from; a fit with Auto Parms off keeps the start
    // values while this stays the same.
    std::string modelKey() const;
    void invalidateApply();
    void finishFit(const std::shared_ptr<Job> &job);
    // Runs on the fits' thread.
    static void runJob(Job &job);
    // Posted by the fits' thread when a job is done.
    Q_INVOKABLE void fitDone();
    std::weak_ptr<OrvArray> m_sheet;
    // The selection changes bump the generation; the preview remembers the one it shows.
    uint64_t m_dataGeneration = 0, m_plottedGeneration = ~uint64_t(0);
    plot::Artist *m_line1 = nullptr;
    plot::Artist *m_line2 = nullptr;
    bool m_curveKept = false; // buildmodel for a fit left the earlier curve shown
    std::string m_builtKey;
    // The report pane's parts as last written, while the pane shows them.
    QStringList m_shownParts;
    // Where writing the parts left the pane's cursor: its block, and how far before that
    // block's end.
    std::pair<int, int> m_rewrittenCursor{0, 0};
    // Writes `parts` over the shown ones by replacing only the lines that differ, when both
    // are plain text of the same lines where they differ; false (nothing changed) otherwise.
    bool replaceChangedLines(const QStringList &parts);
    // The fits' thread and what it is handed, made at the first fit.
    struct Runner;
    QThread *m_thread = nullptr;
    std::shared_ptr<Runner> m_runner;
    std::shared_ptr<Job> m_job;
    QTimer m_progress;
};

} // namespace orvane::curveFitting
