#include "apps/signalfrequency/filter.h"

#include "lib/dsp/filterdesign.h"
#include "lib/dsp/filtering.h"

#include <cmath>
#include <optional>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSignalFilter, "orvane.apps.signalfrequency.filter")

namespace orvane {

namespace {

const Value &need(const ValueDict &parm, const char *key)
{
    const Value *v = parm.find(key);
    if (!v)
        throw std::invalid_argument(std::string("filter parameter \"") + key + "\" is missing");
    return *v;
}

double frequency(const ValueDict &parm, const char *key, double fs)
{
    const Value &v = need(parm, key);
    if (!v.isNumber())
        throw std::invalid_argument(std::string("filter parameter \"") + key +
                                    "\" must be a number, not " + v.typeName());
    const double f = v.toDouble();
    if (!(f > 0) || !(f < fs / 2))
        throw std::invalid_argument(std::string("filter parameter \"") + key + "\" (" + v.repr() +
                                    " Hz) must lie between 0 and half the sampling "
                                    "rate (" +
                                    Value(fs / 2).repr() + " Hz)");
    return f / (fs / 2);
}

} // namespace

OrvFilter::OrvFilter(const SampleArray &data, const ValueDict &parm, double fs) : m_data(data)
{
    if (!(fs > 0) || !std::isfinite(fs))
        throw std::invalid_argument("the channel's sampling rate must be positive");
    m_filtertype = need(parm, "filtertype").text();
    if (m_filtertype != "butter" && m_filtertype != "cheby1" && m_filtertype != "cheby2" &&
        m_filtertype != "ellip" && m_filtertype != "bessel")
        throw std::invalid_argument("filter parameter \"filtertype\": unknown type \"" +
                                    m_filtertype + "\"");
    m_btype = need(parm, "btype").text();
    if (m_btype == "lowpass")
        m_wn = {frequency(parm, "low", fs)};
    else if (m_btype == "highpass")
        m_wn = {frequency(parm, "high", fs)};
    else if (m_btype == "bandpass" || m_btype == "bandstop") {
        m_wn = {frequency(parm, "low", fs), frequency(parm, "high", fs)};
        if (!(m_wn[0] < m_wn[1]))
            throw std::invalid_argument("filter parameters \"low\" and \"high\": the band "
                                        "needs low < high");
    } else
        throw std::invalid_argument("filter parameter \"btype\": unknown band type \"" + m_btype +
                                    "\"");
    const Value &order = need(parm, "order");
    if (!order.isInt() || order.toInt() < 1 || order.toInt() > 40)
        throw std::invalid_argument("filter parameter \"order\" must be a whole number from 1 "
                                    "to 40, not " +
                                    order.repr());
    m_order = int(order.toInt());
    m_padmethod = need(parm, "padmethod").text();
    if (m_padmethod != "odd" && m_padmethod != "even" && m_padmethod != "constant" &&
        m_padmethod != "none")
        throw std::invalid_argument("filter parameter \"padmethod\": unknown method \"" +
                                    m_padmethod + "\"");
    if (const Value *rp = parm.find("rp"))
        m_rp = rp->toDouble();
    if (const Value *rs = parm.find("rs"))
        m_rs = rs->toDouble();
}

std::vector<double> OrvFilter::run() const
{
    dsp::FilterDesign f;
    if (m_filtertype == "butter")
        f = dsp::butter(m_order, m_wn, m_btype, false, "sos");
    else if (m_filtertype == "cheby1")
        f = dsp::cheby1(m_order, m_rp, m_wn, m_btype, false, "sos");
    else if (m_filtertype == "cheby2")
        f = dsp::cheby2(m_order, m_rs, m_wn, m_btype, false, "sos");
    else if (m_filtertype == "ellip")
        f = dsp::ellip(m_order, m_rp, m_rs, m_wn, m_btype, false, "sos");
    else
        f = dsp::bessel(m_order, m_wn, m_btype, false, "sos");
    const std::vector<double> x = m_data.toDoubles();
    const std::optional<std::string> pad =
        m_padmethod == "none" ? std::nullopt : std::optional<std::string>(m_padmethod);
    return dsp::sosfiltfilt(f.sos, x, pad);
}

} // namespace orvane
