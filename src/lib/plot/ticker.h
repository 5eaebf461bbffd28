/*
 * Chooses where axis ticks go and what text labels them, following matplotlib's ticker module. A
 * Locator turns a view range into tick positions; a Formatter turns those positions into strings.
 * Both work from their own copies of AxisInfo and TickRc, handed in through setAxis and setRc, so
 * these have to be set again when the axis or settings change and before ticks are asked for. On
 * the label side, setLocs passes the whole tick set first, because a label's precision, offset or
 * visibility can depend on its neighbours; operator() then formats one tick, and getOffset
 * supplies text shared by the axis.
 */
#pragma once

#include "lib/plot/transform.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// The rc parameters the tickers read (matplotlib's defaults).
struct TickRc {
    bool unicodeMinus = true;                   // axes.unicode_minus
    bool useOffset = true;                      // axes.formatter.useoffset
    // Counts the leading digits an offset must save before it is worth showing. With 4, matplotlib
    // labels ticks 100000, 100001, 100002 as 0, 1, 2 plus an offset of 100000, while 100, 101, 102
    // stay as they are.
    int offsetThreshold = 4;                    // axes.formatter.offset_threshold
    bool useMathText = false;                   // axes.formatter.use_mathtext
    int powerLimitLow = -5, powerLimitHigh = 6; // axes.formatter.limits
    int minExponent = 0;                        // axes.formatter.min_exponent
    // In matplotlib this mode lets viewLimits widen the data limits out to tick positions;
    // otherwise autoscaling keeps the data range.
    bool roundNumbers = false;                  // axes.autolimit_mode == "round_numbers"
    bool classicMode = false;                   // _internal.classic_mode
};

// What a locator or formatter reads from its axis (matplotlib's Axis calls).
struct AxisInfo {
    // On an inverted axis viewMin is the larger of the two. Locator::operator() passes both on in
    // this order, so a tickValues implementation cannot assume vmin < vmax.
    double viewMin = 0, viewMax = 1; // get_view_interval(), possibly reversed
    // Smallest positive data value, which log and logit axes use in place of a limit they cannot
    // show. Infinity means that no positive value has been seen.
    double minpos = std::numeric_limits<double>::infinity(); // get_minpos()
    int tickSpace = 9;                                       // get_tick_space()
    // A snapshot, not a live query: the major locator has to run first and its result be stored
    // here before minor ticks are computed.
    std::vector<double> majorLocs;   // get_majorticklocs(), for AutoMinorLocator
    std::string scale = "linear";    // get_scale()
    std::optional<double> linthresh; // get_transform().linthresh on a symlog axis
};

// mtransforms.nonsingular.
std::pair<double, double> nonsingular(double vmin, double vmax, double expander = 0.001,
                                      double tiny = 1e-15, bool increasing = true);

// The locator and formatter classes a figure's settings may name, in the order the figure
// store lists them; the settings panels show subsets of these.
const std::vector<std::string> &locatorNames();
const std::vector<std::string> &formatterNames();

// Locators place ticks as matplotlib.ticker's do. At most kMaxTicks are made: matplotlib only
// warns past 1000 and would go on allocating every tick of a huge range.
class Locator {
public:
    static constexpr size_t kMaxTicks = 100000;
    // Virtual because clones are owned, and so destroyed, through a pointer to the base class.
    virtual ~Locator() = default;
    // Concrete classes copy-construct their own type, so the axis snapshot and rc values travel
    // with the clone. A class derived from another concrete locator must override this again, or
    // cloning slices it down to its parent.
    virtual std::unique_ptr<Locator> clone() const = 0;
    virtual std::string name() const = 0;
    // Ticks for a view range; errors throw std::invalid_argument with matplotlib's message.
    virtual std::vector<double> tickValues(double vmin, double vmax) const = 0;
    // Ticks for the axis's view interval (Locator.__call__).
    virtual std::vector<double> operator()() const
    {
        return tickValues(m_axis.viewMin, m_axis.viewMax);
    }
    // Autoscaling helpers (Locator.nonsingular, Locator.view_limits).
    virtual std::pair<double, double> nonsingularRange(double v0, double v1) const;
    virtual std::pair<double, double> viewLimits(double vmin, double vmax) const;

    // Replaces the whole snapshot. Later changes to the axis are not seen until this is called
    // again.
    void setAxis(AxisInfo axis) { m_axis = std::move(axis); }
    const AxisInfo &axis() const { return m_axis; }
    // Stores the values and nothing more. It is not virtual, so a derived class gets no chance to
    // recompute state it took from earlier rc values.
    void setRc(const TickRc &rc) { m_rc = rc; }

protected:
    AxisInfo m_axis;
    TickRc m_rc;
};

class NullLocator : public Locator {
public:
    std::unique_ptr<Locator> clone() const override { return std::make_unique<NullLocator>(*this); }
    std::string name() const override { return "NullLocator"; }
    std::vector<double> tickValues(double, double) const override { return {}; }
};

// Ticks at given positions. The optional nbins thins the list by taking every k-th position: under
// matplotlib's rule, 10 positions with nbins 5 give a stride of 2 and 5 ticks, with the stride's
// starting point chosen to keep the position nearest zero.
class FixedLocator : public Locator {
public:
    explicit FixedLocator(std::vector<double> locs, std::optional<int> nbins = {});
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<FixedLocator>(*this);
    }
    std::string name() const override { return "FixedLocator"; }
    std::vector<double> tickValues(double, double) const override;
    const std::vector<double> &locs() const { return m_locs; }
    std::optional<int> nbins() const { return m_nbins; }

private:
    std::vector<double> m_locs;
    std::optional<int> m_nbins;
};

class LinearLocator : public Locator {
public:
    explicit LinearLocator(std::optional<int> numticks = {}) : m_numticks(numticks) {}
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<LinearLocator>(*this);
    }
    std::string name() const override { return "LinearLocator"; }
    std::vector<double> tickValues(double vmin, double vmax) const override;
    std::pair<double, double> viewLimits(double vmin, double vmax) const override;
    // Counts ticks, not intervals: the default 11 cuts the range into 10 equal parts, so a view of
    // 0 to 1 gets a tick each 0.1.
    int numticks() const { return m_numticks.value_or(11); }
    void setNumticks(std::optional<int> n) { m_numticks = n; }

private:
    std::optional<int> m_numticks;
};

// Ticks at whole multiples of the base: base 0.5 gives 0, 0.5, 1 and so on. A base of zero or less
// would give no forward step, hence the check in the constructor.
class MultipleLocator : public Locator {
public:
    // Throws for base <= 0 ("'step' must be positive").
    explicit MultipleLocator(double base = 1.0);
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<MultipleLocator>(*this);
    }
    std::string name() const override { return "MultipleLocator"; }
    std::vector<double> tickValues(double vmin, double vmax) const override;
    std::pair<double, double> viewLimits(double dmin, double dmax) const override;
    double base() const { return m_base; }

private:
    double m_base;
};

class MaxNLocator : public Locator {
public:
    struct Params {
        // The default is 10, not 'auto': the automatic count has to be requested by clearing the
        // optional. It is an upper bound on intervals, so up to nbins + 1 ticks can result.
        std::optional<int> nbins = 10; // empty: 'auto' (from the axis's tick space)
        // Multipliers between 1 and 10 that are scaled by a power of ten to form the tick spacing:
        // 2.5 at scale 0.1 means ticks 0.25 apart.
        std::vector<double> steps{};   // empty: [1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10]
        bool integer = false;
        // Makes autoscaled limits symmetric about zero, so data from -1 to 3 is treated as -3 to
        // 3.
        bool symmetric = false;
        std::string prune{}; // "", "lower", "upper", "both"
        // Takes priority over nbins and integer: matplotlib relaxes both when they would leave
        // fewer ticks than this in view.
        int minNTicks = 2;
    };
    // Throws for bad steps or prune values, with matplotlib's messages.
    explicit MaxNLocator(Params params);
    // Builds Params{} inside the constructor's initialiser, where the nested struct's default
    // member values are usable. Some compilers reject the same expression as a default argument of
    // the constructor above.
    MaxNLocator() : MaxNLocator(Params{}) {}
    std::unique_ptr<Locator> clone() const override { return std::make_unique<MaxNLocator>(*this); }
    std::string name() const override { return "MaxNLocator"; }
    std::vector<double> tickValues(double vmin, double vmax) const override;
    std::pair<double, double> viewLimits(double dmin, double dmax) const override;
    const Params &params() const { return m_params; }

protected:
    std::vector<double> rawTicks(double vmin, double vmax) const;
    Params m_params;
    // Derived from the steps in m_params and reaching past both ends of the 1 to 10 decade, so the
    // search can move to a neighbouring scale. In matplotlib's scheme [1, 2, 5, 10] becomes 0.1,
    // 0.2, 0.5, 1, 2, 5, 10, 20. A subclass that changes the steps must rebuild this as well.
    std::vector<double> m_extendedSteps;
};

// MaxNLocator(nbins='auto', steps=[1, 2, 2.5, 5, 10]).
class AutoLocator : public MaxNLocator {
public:
    // Differs from its parent in parameters alone. Because nbins is automatic, the tick count
    // follows the axis's tickSpace, so setAxis should come before asking for ticks.
    AutoLocator();
    std::unique_ptr<Locator> clone() const override { return std::make_unique<AutoLocator>(*this); }
    std::string name() const override { return "AutoLocator"; }
};

// LogitLocator: decades on both sides of 1/2 (10^-k, 1/2, 1-10^-k) while two or more fit,
// subsampled to the tick space; a zoomed-in view falls back to MaxNLocator's steps
// [1, 2, 5, 10]. The minor form gives the ticks between the ideal ones.
class LogitLocator : public MaxNLocator {
public:
    explicit LogitLocator(bool minor = false, std::optional<int> nbins = {});
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<LogitLocator>(*this);
    }
    std::string name() const override { return "LogitLocator"; }
    std::vector<double> tickValues(double vmin, double vmax) const override;
    // Needed because logit is finite only strictly between 0 and 1; limits at or beyond those ends
    // cannot be used as they are.
    std::pair<double, double> nonsingularRange(double v0, double v1) const override;
    bool minor() const { return m_minor; }

private:
    bool m_minor;
};

// Divides the gaps between major ticks. With n = 4 a gap is cut into four parts, giving three
// minor ticks. With n empty, matplotlib picks 5 parts when the major step's leading digits are 1,
// 2.5 or 5, and 4 otherwise, so majors at 0, 1, 2 get minors 0.2 apart.
class AutoMinorLocator : public Locator {
public:
    explicit AutoMinorLocator(std::optional<int> n = {}) : m_ndivs(n) {}
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<AutoMinorLocator>(*this);
    }
    std::string name() const override { return "AutoMinorLocator"; }
    // Needs the axis's major ticks: use operator()().
    std::vector<double> tickValues(double, double) const override;
    // Overridden because the base version would go through tickValues, and a view range alone does
    // not say where the major ticks are. This form works from m_axis.majorLocs.
    std::vector<double> operator()() const override;
    std::optional<int> ndivs() const { return m_ndivs; }

private:
    std::optional<int> m_ndivs;
};

class LogLocator : public Locator {
public:
    // subs: empty optional = 'auto'; "all" through subsAll.
    struct Params {
        double base = 10.0;
        // Multiples of the integer powers of the base that get a tick. The default {1.0} marks the
        // powers alone; {1, 2, 5} with base 10 gives 10, 20, 50, 100. An engaged but empty vector
        // is not the same as an empty optional, which means 'auto'.
        std::optional<std::vector<double>> subs = std::vector<double>{1.0};
        // A separate flag because the optional above can already express just a list or 'auto'.
        bool subsAll = false;
        std::optional<int> numticks; // empty: 'auto'
    };
    explicit LogLocator(Params params);
    LogLocator() : LogLocator(Params{}) {}
    std::unique_ptr<Locator> clone() const override { return std::make_unique<LogLocator>(*this); }
    std::string name() const override { return "LogLocator"; }
    std::vector<double> tickValues(double vmin, double vmax) const override;
    // A log axis cannot show zero or negative limits, so the range needs its own repair here, for
    // which the axis's minpos offers a positive lower bound.
    std::pair<double, double> nonsingularRange(double vmin, double vmax) const override;
    std::pair<double, double> viewLimits(double vmin, double vmax) const override;
    const Params &params() const { return m_params; }

private:
    Params m_params;
};

// Ticks for an axis that is linear within linthresh of zero and logarithmic beyond it on both
// sides, so negative values and zero can be ticked too.
class SymmetricalLogLocator : public Locator {
public:
    SymmetricalLogLocator(double linthresh, double base, std::vector<double> subs = {1.0});
    // Takes its numbers from the transform. The class has no member that refers to the transform,
    // so the locator has to be rebuilt if the transform's threshold or base changes.
    explicit SymmetricalLogLocator(const ScaleTransform &transform,
                                   std::vector<double> subs = {1.0});
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<SymmetricalLogLocator>(*this);
    }
    std::string name() const override { return "SymmetricalLogLocator"; }
    std::vector<double> tickValues(double vmin, double vmax) const override;
    std::pair<double, double> viewLimits(double vmin, double vmax) const override;
    double linthresh() const { return m_linthresh; }
    double base() const { return m_base; }
    int numticks() const { return m_numticks; }
    void setNumticks(int n) { m_numticks = n; }

private:
    double m_linthresh, m_base;
    std::vector<double> m_subs;
    // A fixed target for the number of ticks; unlike LogLocator's numticks it has no 'auto' state.
    int m_numticks = 15;
};

// Categories in first-seen order, ticked at 0, 1, 2...
class StrCategoryLocator : public Locator {
public:
    explicit StrCategoryLocator(std::vector<std::string> categories)
        : m_categories(std::move(categories))
    {
    }
    std::unique_ptr<Locator> clone() const override
    {
        return std::make_unique<StrCategoryLocator>(*this);
    }
    std::string name() const override { return "StrCategoryLocator"; }
    std::vector<double> tickValues(double, double) const override;

private:
    std::vector<std::string> m_categories;
};

// Formatters label ticks as matplotlib.ticker's do (UTF-8, U+2212 minus where matplotlib
// puts one, mathtext in "$...$" where matplotlib emits it).
class Formatter {
public:
    virtual ~Formatter() = default;
    virtual std::unique_ptr<Formatter> clone() const = 0;
    virtual std::string name() const = 0;
    // pos is the tick's index in the current tick set. It is empty when a value is formatted
    // outside that set, as formatData does by default.
    virtual std::string operator()(double x, std::optional<int> pos = {}) const = 0;
    // The base class just stores the positions. ScalarFormatter, LogFormatter and LogitFormatter
    // override it to work out state their labels depend on, so call it before formatting single
    // ticks.
    virtual void setLocs(const std::vector<double> &locs) { m_locs = locs; }
    // Not const, since labelling a whole set goes through setLocs first and so changes the
    // formatter's state.
    virtual std::vector<std::string> formatTicks(const std::vector<double> &values);
    virtual std::string getOffset() const { return {}; }
    // Calls the virtual operator() without a position, so derived formatters must cope with an
    // empty pos or override this.
    virtual std::string formatData(double value) const { return (*this)(value); }

    void setAxis(AxisInfo axis) { m_axis = std::move(axis); }
    const AxisInfo &axis() const { return m_axis; }
    void setRc(const TickRc &rc) { m_rc = rc; }

protected:
    // Swaps the ASCII hyphen for U+2212 when rc's unicodeMinus is on. It takes a copy, so the
    // caller's string is untouched.
    std::string fixMinus(std::string s) const;
    std::vector<double> m_locs;
    AxisInfo m_axis;
    TickRc m_rc;
};

// Hides labels but not ticks, since tick positions come from the locator.
class NullFormatter : public Formatter {
public:
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<NullFormatter>(*this);
    }
    std::string name() const override { return "NullFormatter"; }
    std::string operator()(double, std::optional<int> = {}) const override { return {}; }
};

// Picks the label by pos, not by value, so it belongs with a FixedLocator whose positions are in
// the same order. If the locator changes or thins its ticks, labels land on the wrong ones.
class FixedFormatter : public Formatter {
public:
    explicit FixedFormatter(std::vector<std::string> seq) : m_seq(std::move(seq)) {}
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<FixedFormatter>(*this);
    }
    std::string name() const override { return "FixedFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    std::string getOffset() const override { return m_offset; }
    void setOffsetString(std::string s) { m_offset = std::move(s); }
    const std::vector<std::string> &seq() const { return m_seq; }

private:
    std::vector<std::string> m_seq;
    std::string m_offset;
};

// FuncFormatter over a C++ callable (value, position or -1).
class FuncFormatter : public Formatter {
public:
    using Func = std::function<std::string(double, std::optional<int>)>;
    explicit FuncFormatter(Func f) : m_func(std::move(f)) {}
    std::unique_ptr<Formatter> clone() const override
    {
        // Copies the std::function too: state the callable captured by value is duplicated, while
        // anything captured by reference or pointer is shared with the original and must outlive
        // both.
        return std::make_unique<FuncFormatter>(*this);
    }
    std::string name() const override { return "FuncFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override
    {
        // Hands pos over unchanged, so the callable receives an empty optional when there is no
        // tick index. An empty Func makes this throw std::bad_function_call.
        return m_func(x, pos);
    }
    std::string getOffset() const override { return m_offset; }
    void setOffsetString(std::string s) { m_offset = std::move(s); }

private:
    Func m_func;
    std::string m_offset;
};

// "%" formatting of the value, through the safe Python format interpreter.
class FormatStrFormatter : public Formatter {
public:
    // Stores the format without checking it, so a bad one surfaces when the first label is made,
    // not here. "%.2f" turns 1.5 into "1.50".
    explicit FormatStrFormatter(std::string fmt) : m_fmt(std::move(fmt)) {}
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<FormatStrFormatter>(*this);
    }
    std::string name() const override { return "FormatStrFormatter"; }
    // Throws std::invalid_argument for a bad format.
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    const std::string &fmt() const { return m_fmt; }

private:
    std::string m_fmt;
};

// str.format with fields x and pos, through the safe Python format interpreter.
class StrMethodFormatter : public Formatter {
public:
    // The fields are named, so "{x:.1f}" turns 2 into "2.0"; pos can be used the same way.
    explicit StrMethodFormatter(std::string fmt) : m_fmt(std::move(fmt)) {}
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<StrMethodFormatter>(*this);
    }
    std::string name() const override { return "StrMethodFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    const std::string &fmt() const { return m_fmt; }

private:
    std::string m_fmt;
};

// Plain number labels, optionally shortened by an offset and a power of ten common to the whole
// axis. A label can therefore be just part of the value: the reader also needs getOffset, which
// must be read after setLocs for the same ticks.
class ScalarFormatter : public Formatter {
public:
    // useOffset: empty = rc; a number forces that offset.
    explicit ScalarFormatter(std::optional<bool> useOffset = {},
                             std::optional<bool> useMathText = {}, const TickRc &rc = {});
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<ScalarFormatter>(*this);
    }
    std::string name() const override { return "ScalarFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    void setLocs(const std::vector<double> &locs) override;
    std::string getOffset() const override;
    std::string formatData(double value) const override;

    bool getUseOffset() const { return m_useOffset; }
    void setUseOffset(bool on);
    // In matplotlib a forced number switches the automatic offset off, so getUseOffset can be
    // false while offset() is non-zero.
    void setOffsetValue(double offset); // set_useOffset(number)
    bool getUseMathText() const { return m_useMathText; }
    void setUseMathText(bool on) { m_useMathText = on; }
    bool getScientific() const { return m_scientific; }
    void setScientific(bool on) { m_scientific = on; }
    std::pair<int, int> getPowerlimits() const { return m_powerlimits; }
    // Like setScientific, this changes the setting alone; m_orderOfMagnitude and m_format keep
    // their old values until setLocs runs again.
    void setPowerlimits(std::pair<int, int> lims) { m_powerlimits = lims; }
    double offset() const { return m_offset; }
    int orderOfMagnitude() const { return m_orderOfMagnitude; }
    const std::string &format() const { return m_format; }

private:
    // The three steps depend on each other in this order: the offset is removed before the order
    // of magnitude is judged, and the number format needs both to know how many digits remain.
    void computeOffset();
    void setOrderOfMagnitude();
    void setFormat();

    bool m_useOffset = true;
    bool m_useMathText = false;
    bool m_scientific = true;
    // Exponents at or beyond these limits switch to scientific form. With -5 and 6, ticks up to
    // 2000000 have order 6 and are shown as multiples of 1e6. Equal non-zero limits fix the
    // exponent in matplotlib.
    std::pair<int, int> m_powerlimits{-5, 6};
    double m_offset = 0;
    int m_orderOfMagnitude = 0;
    std::string m_format;
};

// Shows a value as a share of xmax: with xmax = 1, 0.25 becomes 25%; with the default 100, 25
// does.
class PercentFormatter : public Formatter {
public:
    explicit PercentFormatter(double xmax = 100, std::optional<int> decimals = {},
                              std::string symbol = "%")
        : m_xmax(xmax), m_decimals(decimals), m_symbol(std::move(symbol))
    {
    }
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<PercentFormatter>(*this);
    }
    std::string name() const override { return "PercentFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    // displayRange matters when decimals is empty: a narrower view needs more digits. By
    // matplotlib's rule, with xmax 100, a range of 50 gives no decimals and a range of 5 gives
    // one.
    std::string formatPct(double x, double displayRange) const;
    double xmax() const { return m_xmax; }
    std::optional<int> decimals() const { return m_decimals; }
    const std::string &symbol() const { return m_symbol; }

private:
    double m_xmax;
    std::optional<int> m_decimals;
    std::string m_symbol;
};

class EngFormatter : public Formatter {
public:
    explicit EngFormatter(std::string unit = "", std::optional<int> places = {},
                          std::string sep = " ", std::optional<bool> useMathText = {})
        : m_unit(std::move(unit)), m_places(places), m_sep(std::move(sep)),
          m_useMathText(useMathText.value_or(false))
    {
    }
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<EngFormatter>(*this);
    }
    std::string name() const override { return "EngFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    std::string formatEng(double num) const;
    const std::string &unit() const { return m_unit; }
    std::optional<int> places() const { return m_places; }
    const std::string &sep() const { return m_sep; }

private:
    std::string m_unit;
    std::optional<int> m_places;
    std::string m_sep;
    // Settled in the constructor, where an empty argument means false; the rc's useMathText is not
    // consulted, and a later setRc does not alter this flag.
    bool m_useMathText;
};

// LogFormatter and its Exponent, Mathtext and SciNotation forms.
class LogFormatter : public Formatter {
public:
    // Selects the label form within one class and is fixed at construction, as there is no setter.
    enum class Style { Plain, Exponent, Mathtext, SciNotation };
    explicit LogFormatter(Style style = Style::Plain, double base = 10.0,
                          bool labelOnlyBase = false,
                          std::optional<std::pair<double, double>> minorThresholds = {},
                          std::optional<double> linthresh = {});
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<LogFormatter>(*this);
    }
    std::string name() const override;
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    void setLocs(const std::vector<double> &locs) override;
    std::string formatData(double value) const override;

    double base() const { return m_base; }
    void setBase(double b) { m_base = b; }
    bool labelOnlyBase() const { return m_labelOnlyBase; }
    // The argument goes straight into m_labelOnlyBase, so true limits labels to whole powers of
    // the base and false allows the minor ones.
    void setLabelMinor(bool labelOnlyBase) { m_labelOnlyBase = labelOnlyBase; }
    Style style() const { return m_style; }

private:
    std::string numToString(double x, double vmin, double vmax) const;
    std::string mathtextLabel(double x) const;

    Style m_style;
    double m_base;
    bool m_labelOnlyBase;
    std::pair<double, double> m_minorThresholds;
    std::optional<double> m_linthresh;
    // Multiples of a power of the base that may be labelled, refreshed by setLocs. An empty
    // optional means no filtering, whereas an engaged empty vector lets none through. setBase does
    // not refresh it.
    std::optional<std::vector<double>> m_sublabels;
};

// Holds its own copy of the categories, which must match the StrCategoryLocator's in content and
// order: the tick at 2 stands for the third entry.
class StrCategoryFormatter : public Formatter {
public:
    explicit StrCategoryFormatter(std::vector<std::string> categories)
        : m_categories(std::move(categories))
    {
    }
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<StrCategoryFormatter>(*this);
    }
    std::string name() const override { return "StrCategoryFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;

private:
    std::vector<std::string> m_categories;
};

// LogitFormatter: 1/2, 10^{-k} and 1-10^{-k} at the ideal ticks, mantissas with the
// precision the neighbouring ticks need elsewhere; the minor form labels a few well-spaced
// ticks only when the ticks are not the ideal ones.
class LogitFormatter : public Formatter {
public:
    // The last two arguments concern the minor form: above minorThreshold ticks nothing is
    // labelled, and otherwise about minorNumber of them are.
    explicit LogitFormatter(bool minor = false, bool useOverline = false,
                            std::string oneHalf = "\\frac{1}{2}", int minorThreshold = 25,
                            int minorNumber = 6);
    std::unique_ptr<Formatter> clone() const override
    {
        return std::make_unique<LogitFormatter>(*this);
    }
    std::string name() const override { return "LogitFormatter"; }
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    void setLocs(const std::vector<double> &locs) override;

private:
    // locs supplies the neighbouring ticks, whose distance from x decides how many digits keep the
    // labels distinct.
    std::string formatValue(double x, const std::vector<double> &locs, bool sciNotation) const;
    // Writes the complement used for values near 1, either as "1-" before s or as an overline
    // above it, depending on m_useOverline.
    std::string oneMinus(const std::string &s) const;
    bool m_minor, m_useOverline;
    std::string m_oneHalf;
    int m_minorThreshold, m_minorNumber;
    // The subset of ticks that setLocs chose for labelling in the minor form; it belongs to the
    // last tick set passed in.
    std::vector<double> m_labelled;
};

} // namespace orvane::plot
