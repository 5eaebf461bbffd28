/*
 * Turns a parameter dictionary and a trace into a table of events, a header and a fitted trace.
 * The constructors store a deep copy of the dictionary and the trace, then init checks and unpacks
 * the parameters into members. runanalysis picks the fitting method by the model name, passes
 * those members to it, and wraps the returned rows in a Frame. Column names, units and types must
 * keep the order in which the fitting methods fill their rows, since nothing but position links
 * them.
 */
#include "lib/value/characters.h"
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include "lib/frame/column.h"
#include "lib/frame/index.h"
#include "utils/func.h"

#include <stdexcept>

namespace orvane::stepfitting {

using frame::Column;
using frame::Index;

namespace {

// The returned reference points into d, so it is valid only while the dictionary lives and the
// entry is not replaced.
const Value &need(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::invalid_argument(std::string("SignalExtraction: parameter '") + key +
                                    "' is missing");
    return *v;
}

[[noreturn]] void wrongType(const char *key, const char *expected, const Value &v)
{
    throw std::invalid_argument(std::string("SignalExtraction: parameter '") + key + "' must be " +
                                expected + ", got " + v.typeName() + " " + v.repr());
}

double real(const ValueDict &d, const char *key)
{
    const Value &v = need(d, key);
    if (!v.isNumber())
        wrongType(key, "a number", v);
    return v.toDouble();
}

// Booleans pass as integers here, whereas init accepts only a true integer for "fs".
int64_t integer(const ValueDict &d, const char *key)
{
    const Value &v = need(d, key);
    if (!(v.isInt() || v.isBool()))
        wrongType(key, "an integer", v);
    return v.toInt();
}

std::string cut20(const std::string &s)
{
    // Twenty characters, not bytes: numpy's U20 counts code points.
    return leftCharacters(s, 20);
}

} // namespace

// The deep copy lets init add an entry to the nested "prepareParm" without the change reaching the
// caller's dictionary.
SignalExtraction::SignalExtraction(const ValueDict &parmZip, std::span<const double> data,
                                   QObject *parent)
    : QObject(parent), m_parm(Value(parmZip).deepCopy().dict()),
      m_trace(std::make_shared<const detail::Trace>(data))
{
    init(parmZip);
}

SignalExtraction::SignalExtraction(const ValueDict &parmZip, SampleArray data, QObject *parent)
    : QObject(parent), m_parm(Value(parmZip).deepCopy().dict()),
      m_trace(std::make_shared<const detail::Trace>(std::move(data)))
{
    init(parmZip);
}

std::span<const double> SignalExtraction::whole() const
{
    return m_trace->whole();
}

std::span<const double> SignalExtraction::samplesCopy() const
{
    return m_trace->copy();
}

// Reads each parameter by key and throws std::invalid_argument at the first one that is missing or
// has the wrong type, so a constructor either finishes with a full set of members or fails. Values
// come from the caller's dictionary, except the preprocessing settings, which come from the member
// copy once "fs" has been added to it.
void SignalExtraction::init(const ValueDict &parmZip)
{
    const ValueDict &p = parmZip;
    const Value &model = need(p, "model");
    if (!model.isText())
        wrongType("model", "a text", model);
    m_model = model.text();
    m_initialTime = real(p, "initialTime");
    m_stepThrehold = real(p, "stepThrehold");
    m_baseLine = real(p, "baseLine");
    m_fluctuation = real(p, "fluctuation");
    m_fluctuation2 = real(p, "fluctuation2");
    const Value &fs = need(p, "fs");
    if (!fs.isInt())
        wrongType("fs", "an integer (Hz)", fs);
    m_fs = fs.toInt();
    // The fitting methods divide by the sampling rate to get times, so zero and negative values
    // are refused here once for the models run through runanalysis.
    if (m_fs <= 0)
        throw std::invalid_argument("SignalExtraction: parameter 'fs' must be positive, got " +
                                    std::to_string(m_fs));
    m_end_th = real(p, "end_th");
    m_base_num = integer(p, "base_num");
    m_end_num = integer(p, "end_num");
    m_is_up = need(p, "is_up").toBool();
    m_clusterNum = integer(p, "clusterNum");
    m_kernel_size = integer(p, "kernelSize");
    m_sigma = integer(p, "sigma");
    const Value &prep = need(p, "prepareParm");
    // This test must precede the at(...).dict() call below, which takes the entry to be a
    // dictionary.
    if (!prep.isDict())
        wrongType("prepareParm", "a dictionary", prep);
    // Our copy carries "fs" for the preprocessing; the caller's dictionary stays as it was.
    m_parm.at("prepareParm").dict().set("fs", m_fs);
    m_prepareparm = PrepareParm::fromDict(m_parm.at("prepareParm").dict());
    m_timethrehold = real(p, "timethrehold");
    const Value &unit = need(p, "unit");
    if (!unit.isText() || unit.text().empty())
        throw std::invalid_argument("SignalExtraction: parameter 'unit' must be a non-empty text");
    m_unit = unit.text();
    const std::string &u = m_unit;
    // Seventeen name and unit pairs in the order of the row[17] arrays of the fitting methods; a
    // column added or moved here must change there too. The charge unit keeps the first character
    // of the current unit and adds C, so "pA" gives "pC".
    m_head = {{"Baseline", u},    {"Baseline_std", u},
              {"Current", u},     {"I_I0", ""},
              {"DeltaI", u},      {"DeltaI_I0", ""},
              {"Time", "ms"},     {"Charge", leftCharacters(u, 1) + "C"},
              {"std", u},         {"InitialTime", "ms"},
              {"timediff", "ms"}, {"tau1", "ms"},
              {"tau2", "ms"},     {"signalLabel", ""},
              {"stageCount", ""}, {"stageindex", ""},
              {"marker", ""}};
}

// Builds one column per name with four cells: name, the text "None", unit and data type. The loop
// runs over names and indexes the other two lists with the same counter, so units and dtypes must
// be at least as long.
Frame headerFrame(const std::vector<std::string> &names, const std::vector<std::string> &units,
                  const std::vector<std::string> &dtypes)
{
    std::vector<Column> cols;
    for (std::size_t c = 0; c < names.size(); ++c)
        cols.push_back(Column::object({Value(cut20(names[c])), Value("None"),
                                       Value(cut20(units[c])), Value(cut20(dtypes[c]))}));
    return Frame(std::move(cols), Index::texts(iter_all_strings(int64_t(names.size()))));
}

// Starts from the default seventeen columns, and the IDMS and multistepKmeans branches replace
// names, units and dtypes because their rows have another layout. An unknown model name is not an
// error: out stays empty, and the result has the default columns, no rows and no fit.
AnalysisResult SignalExtraction::runanalysis()
{
    std::vector<std::string> names, units;
    for (const auto &[n, u] : m_head) {
        names.push_back(n);
        units.push_back(u);
    }
    // With the default head this gives sixteen float64 entries and a final bool for "marker".
    std::vector<std::string> dtypes(names.size() - 1, "float64");
    dtypes.push_back("bool");

    std::optional<std::pair<EventRows, FitTrace>> out;
    const PrepareParm &pp = m_prepareparm;
    if (m_model == "singleStepOriginal") {
        // The two singleLevel models receive the trace object itself, while the other models get a
        // plain view of its samples.
        out = singleLevel(false, m_initialTime, *m_trace, m_stepThrehold, m_baseLine, m_fluctuation,
                          m_fs, m_is_up, pp);
    } else if (m_model == "singleStepReduced") {
        out = singleLevel(true, m_initialTime, *m_trace, m_stepThrehold, m_baseLine, m_fluctuation,
                          m_fs, m_is_up, pp);
    } else if (m_model == "singleStepAdept2") {
        out = singleStepAdept2(m_initialTime, whole(), m_stepThrehold, m_baseLine, m_fluctuation,
                               m_fs, m_is_up, pp);
    } else if (m_model == "extremejump") {
        out = extremejump(m_initialTime, whole(), m_sigma, m_fs, m_is_up);
    } else if (m_model == "multistepsorv") {
        out = multistepsorv(m_initialTime, whole(), m_stepThrehold, m_baseLine, m_fluctuation,
                            m_fluctuation2, m_fs, m_is_up, pp, m_timethrehold);
    } else if (m_model == "multistepsadept") {
        out = multistepAdept(m_initialTime, whole(), m_stepThrehold, m_baseLine, m_fluctuation,
                             m_fluctuation2, m_fs, m_is_up, pp);
    } else if (m_model == "IDMS") {
        out = individualMultistep(whole(), m_fluctuation, m_fs, pp);
        names = {"Baseline",  "Current", "I_I0",       "DeltaI",
                 "DeltaI_I0", "Time",    "stageCount", "stageindex"};
        units = {m_unit, m_unit, "", m_unit, "", "ms", "", ""};
        dtypes.assign(names.size(), "float64");
    } else if (m_model == "faradayStep") {
        out = faradayStep(whole(), m_fluctuation, m_fs, m_stepThrehold, m_end_th, m_base_num,
                          m_end_num, m_is_up, 0.0, pp);
    } else if (m_model == "multistepKmeans") {
        out = multistepsKmeans(m_initialTime, whole(), m_stepThrehold, m_baseLine, m_fluctuation,
                               m_fs, m_clusterNum, m_kernel_size, m_is_up, pp);
        names = {"baseline", "baseline_std"};
        units = {m_unit, m_unit};
        // Six columns per cluster stand between the two baseline columns and the three closing
        // ones, so the width is 2 + 6 * m_clusterNum + 3: two clusters give 17 columns and three
        // give 23.
        for (int64_t i = 0; i < m_clusterNum; ++i) {
            const std::string k = std::to_string(i);
            for (const char *n : {"Current", "I_I0", "DeltaI", "DeltaI/I0", "Time", "std"})
                names.push_back(n + k);
            units.insert(units.end(), {m_unit, "", m_unit, "", "ms", m_unit});
        }
        names.insert(names.end(), {"Time", "InitialTime", "timediff"});
        units.insert(units.end(), {"ms", "ms", "ms"});
        dtypes.assign(names.size(), "float64");
    }

    EventRows rows;
    if (out)
        rows = std::move(out->first);
    // Set even when no event was found, so that an empty table still has as many columns as there
    // are names for setColumns. Rows that were returned must already have this width.
    rows.cols = names.size();
    Frame table = Frame::fromMatrix(rows.values, rows.rows(), rows.cols);
    table.setColumns(Index::texts(names));
    // Rows with a NaN leave the table here, such as a Faraday step containing a NaN sample or an
    // IDMS summary without any middle stage. The fitted trace is not shortened to match.
    table = table.dropna();
    AnalysisResult result;
    result.table = std::move(table);
    result.header = headerFrame(names, units, dtypes);
    if (out)
        result.fit = std::move(out->second);
    result.parm = m_parm;
    return result;
}

} // namespace orvane::stepfitting
