#pragma once

#include "lib/baseline/baseline.h"
#include "lib/value/value.h"

#include <QList>
#include <QObject>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A read-only view of a run of samples, float32 or float64 as the recording stores them, or
// none. The samples are never copied: the caller keeps them alive and unchanged while a fit
// runs, or hands their owner in `keepAlive`.
class SampleView {
public:
    SampleView() = default;
    SampleView(std::span<const float> samples, std::shared_ptr<const void> keepAlive = {})
        : m_data(samples), m_keepAlive(std::move(keepAlive))
    {
    }
    SampleView(std::span<const double> samples, std::shared_ptr<const void> keepAlive = {})
        : m_data(samples), m_keepAlive(std::move(keepAlive))
    {
    }
    // Owns its samples (tests, whole-trace copies).
    static SampleView owning(std::vector<double> samples);

    bool isNone() const { return m_data.index() == 0; }
    size_t size() const;
    // Samples [begin, end) as a view of the same storage.
    SampleView slice(size_t begin, size_t end) const;
    // The samples as float64: the storage itself when it is float64, else converted into
    // `buffer`.
    std::span<const double> toDouble(std::vector<double> &buffer) const;
    bool isFloat32() const { return m_data.index() == 1; }
    const void *data() const;

private:
    std::variant<std::monostate, std::span<const float>, std::span<const double>> m_data;
    std::shared_ptr<const void> m_keepAlive;
};

// Fits the baseline of a run of channel samples with one method of the baseline families,
// chunk by chunk when the run is long, and reports it through resultsignal. Built on the GUI
// thread for one fit, moved to a worker thread whose started signal calls run(). The chunks
// are independent and are fitted on every core, then joined in order.
class Orvbaseline : public QObject {
    Q_OBJECT
public:
    // A baseline function: samples, x values (empty when the method takes none) and the
    // named parameters; returns the baseline and the extra results.
    using Function = std::function<orvane::baseline::Fit(
        std::span<const double> y, std::span<const double> x, const orvane::ValueDict &kwargs)>;
    struct Method {
        Function function;
        bool takesX = true; // declares x_data
    };
    // Method name -> function, in the dialog's order.
    using Family = std::vector<std::pair<std::string, Method>>;
    // Family key -> family, in the dialog's order.
    using MethodTable = std::vector<std::pair<std::string, Family>>;

    // parm: a dictionary value shared with the caller (run() removes "segment", "method" and
    // "func" from the caller's dictionary itself), or none.
    explicit Orvbaseline(SampleView xdata = {}, SampleView ydata = {}, orvane::Value parm = {},
                         QObject *parent = nullptr);

    SampleView xdata;
    SampleView ydata;
    orvane::Value parm;
    int64_t nums = 0;

    // The fit. Emits resultsignal once: [true, QList<double> baseline] or [false, message].
    void run();
    // The x chunks and y chunks of a split, in order from the start (views, no copies).
    std::pair<std::vector<SampleView>, std::vector<SampleView>> splitgroup() const;

    // The method table of six families, built afresh on every call.
    virtual MethodTable fitfunc() const;
    static MethodTable funcs();

    Family poly_baseline() const;
    Family whittaker_baseline() const;
    Family morphological_baseline() const;
    Family spline_baseline() const;
    Family smooth_baseline() const;
    Family classification_baseline() const;
    Family misc_baseline() const;

    // Threads the chunks are fitted on (0: every core).
    void setMaxThreads(size_t threads) { m_maxThreads = threads; }

signals:
    void resultsignal(const QVariantList &result);

private:
    QVariantList fit(const Method &method, const orvane::ValueDict &kwargs) const;
    size_t m_maxThreads = 0;
};
