#include "apps/signalfrequency/superlets.h"

#include "lib/dsp/superlet.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

Q_LOGGING_CATEGORY(lcSuperlets, "orvane.superlets")

namespace orvane::signalfrequency {

namespace {

const char *const kKnown[] = {"f",        "ds",       "endfs",     "startfs",   "nfreq",
                              "basenorm", "adaptive", "order_min", "order_max", "c_1"};

[[noreturn]] void refuse(const std::string &what)
{
    throw std::invalid_argument("superletsrun: " + what);
}

double number(const ValueDict &o, const char *key, double fallback)
{
    const Value *v = o.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!v->isNumber() || v->isBool())
        refuse(std::string("\"") + key + "\" must be a number, not " + v->typeName());
    const double d = v->toDouble();
    if (!std::isfinite(d))
        refuse(std::string("\"") + key + "\" must be finite");
    return d;
}

long long whole(const ValueDict &o, const char *key, long long fallback)
{
    const double d = number(o, key, double(fallback));
    if (d != std::floor(d) || std::abs(d) > 1e15)
        refuse(std::string("\"") + key + "\" must be a whole number, not " + o.at(key).repr());
    return static_cast<long long>(d);
}

bool flag(const ValueDict &o, const char *key, bool fallback)
{
    const Value *v = o.find(key);
    return !v || v->isNone() ? fallback : v->toBool();
}

} // namespace

SuperletsResult superletsrun(std::span<const double> data, const ValueDict &options)
{
    for (const auto &entry : options) {
        const std::string &key = entry.first;
        if (std::find_if(std::begin(kKnown), std::end(kKnown),
                         [&key](const char *k) { return key == k; }) == std::end(kKnown))
            refuse("unknown option \"" + key + "\"");
    }
    if (!options.contains("f"))
        refuse("the sampling rate \"f\" is missing");
    const double fs = number(options, "f", 0.0);
    if (!(fs > 0.0))
        refuse("the sampling rate \"f\" must be above 0");
    const long long ds = whole(options, "ds", 1000);
    if (ds < 1)
        refuse("\"ds\" must be 1 or more");
    const long long nfreq = whole(options, "nfreq", 100);
    if (nfreq < 1 || nfreq > 100000)
        refuse("\"nfreq\" must lie in 1..100000");
    double endfs = number(options, "endfs", 1000.0);
    if (!(endfs > 0.0))
        refuse("\"endfs\" must be above 0");
    if (endfs > fs / 2.0) {
        // The viewer asks for 5 kHz whatever the recording; above Nyquist is nothing to show.
        qCInfo(lcSuperlets) << "top frequency" << endfs << "Hz lowered to half the sampling rate"
                            << fs / 2.0 << "Hz";
        endfs = fs / 2.0;
    }
    const double startfs = number(options, "startfs", endfs / double(nfreq));
    if (!(startfs > 0.0) || startfs > endfs)
        refuse("\"startfs\" must lie in (0, endfs]");
    if (nfreq > 1 && !(startfs < endfs))
        refuse("\"startfs\" must lie below \"endfs\" for more than one frequency");
    if (data.empty())
        refuse("the signal is empty");

    dsp::SuperletOptions o;
    o.fs = fs;
    o.ds = static_cast<size_t>(ds);
    o.orderMin = static_cast<int>(std::clamp(whole(options, "order_min", 1), -1LL, 100000LL));
    o.orderMax = static_cast<int>(std::clamp(whole(options, "order_max", 30), -1LL, 100000LL));
    o.c1 = number(options, "c_1", 5.0);
    o.adaptive = flag(options, "adaptive", true);
    o.frequencies.resize(static_cast<size_t>(nfreq));
    for (long long k = 0; k < nfreq; ++k)
        o.frequencies[size_t(k)] =
            nfreq == 1 ? endfs : startfs + (endfs - startfs) * double(k) / double(nfreq - 1);
    o.frequencies.back() = endfs;

    std::vector<double> x(data.begin(), data.end());
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]))
            refuse("sample " + std::to_string(i) + " is not a finite number");
    if (flag(options, "basenorm", true)) {
        double mean = 0.0;
        for (double v : x)
            mean += v;
        mean /= double(x.size());
        for (double &v : x)
            v -= mean;
    }
    dsp::SuperletMap map = dsp::superlet(x, o);
    SuperletsResult r;
    r.rows = map.rows;
    r.cols = map.cols;
    r.ampls = std::move(map.values);
    r.extent = {0.0, double(data.size()) / fs, o.frequencies.front(), o.frequencies.back()};
    return r;
}

} // namespace orvane::signalfrequency
