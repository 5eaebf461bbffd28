#pragma once
// The clustering window: two columns of one sheet as points, one of nine methods, Fit on a
// worker (Break stops it), Record keeps a run as X, Y and label columns of a pending result
// sheet, Apply hands that sheet to the workbook the data came from.

#include "apps/clustering/orvclusterwidget.h"
#include "utils/orvbase/orvarray.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QThread;

Q_DECLARE_LOGGING_CATEGORY(lcClustering)

namespace orvane::gui {

// A pending result: its sheet name and the sheet.
struct ClusterRecord {
    std::string name;
    OrvArrayPtr sheet;
};

// What the window asks of the workbook it came from; may be left empty (tests).
struct ClusterSource {
    // Whether the workbook still holds this very sheet (a deleted sheet may live on in the
    // undo stack, so holding a reference proves nothing).
    std::function<bool(const OrvArray *)> holds;
};

class Clustering : public ClusterWidget {
    Q_OBJECT
public:
    // Throws std::invalid_argument when `data` is missing or has fewer than two columns.
    Clustering(QWidget *parent, OrvArrayPtr data, ValueDict info, Value tag = {},
               ClusterSource source = {});
    ~Clustering() override;

    static const std::vector<std::string> &clustermethods();

    void preparedata();
    // Redraws the chosen columns, grouped by `labels` when given; disables Record.
    void updatedata(const std::optional<std::vector<int64_t>> &labels = std::nullopt);
    // Starts a run on the worker; refused (with the reason in the results) while one runs,
    // when the sheet is gone or the columns hold missing or non-numeric values.
    void runfit();
    // Asks the running worker to stop; its result is dropped.
    void breakfit();
    void recordresult();
    void applyfit();
    // An applied result the workbook could not take stays pending, Apply enabled again.
    void restoreRecord(const ClusterRecord &r);
    bool running() const { return m_thread != nullptr; }
    // Waits until the worker has ended and its result is taken (tests and closing).
    bool waitForRun(int timeoutMs = 30000);

    Value tag;
    int fitcounts = 0;
    visualization::PlotInput currentdata;
    struct FitResult {
        bool record = false;
        std::vector<int64_t> data;
        std::string method;
    };
    std::optional<FitResult> fitresult;
    std::optional<ClusterRecord> record;

signals:
    void applysignal(const orvane::ValueDict &info, const orvane::gui::ClusterRecord &record);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    OrvArrayPtr sheet(const char *action) const;
    OrvSeriers column(const OrvArray &s, const QString &letter) const;
    static std::string newSheetName(const std::string &method);
    void finishRun();
    void setRunning(bool on);
    void report(const QString &line, bool failure);
    void stopWorker();

    std::weak_ptr<OrvArray> m_data;
    ClusterSource m_source;
    QThread *m_thread = nullptr;
    struct Run;
    std::shared_ptr<Run> m_run;
    bool m_recordable = false;
};

} // namespace orvane::gui
