#include "lib/frame/column.h"

#include "lib/frame/cellcache_p.h"
#include "lib/frame/frame_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace orvane::frame {

using detail::isMissingValue;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

[[noreturn]] void wrongType(const char *want, DType have)
{
    throw std::logic_error(std::string("column holds ") + dtypeName(have) + ", not " + want);
}

// False for NaN too.
bool inInt64Range(double d)
{
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

// numpy's float -> int64 cast on x86: out-of-range and NaN give INT64_MIN.
int64_t castToInt64(double d)
{
    return inInt64Range(d) ? int64_t(d) : std::numeric_limits<int64_t>::min();
}

struct KeyHash {
    size_t operator()(const Value &v) const { return detail::keyHash(v); }
};
struct KeyEq {
    bool operator()(const Value &a, const Value &b) const { return detail::sameKey(a, b); }
};

std::string_view trimmed(std::string_view s)
{
    auto sp = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && sp(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && sp(s.back()))
        s.remove_suffix(1);
    return s;
}

// Python's float(text): surrounding whitespace, "inf"/"nan" words, underscores between digits.
bool pyFloat(std::string_view text, double &out)
{
    std::string_view s = trimmed(text);
    if (s.empty())
        return false;
    std::string t;
    t.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '_') {
            if (i == 0 || i + 1 == s.size() || !isdigit((unsigned char)s[i - 1]) ||
                !isdigit((unsigned char)s[i + 1]))
                return false;
            continue;
        }
        t.push_back(c);
    }
    std::string low;
    for (char c : t)
        low.push_back(char(tolower((unsigned char)c)));
    std::string_view body = low;
    bool neg = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "inf" || body == "infinity") {
        out = neg ? -INFINITY : INFINITY;
        return true;
    }
    if (body == "nan") {
        out = kNaN;
        return true;
    }
    // Digits, optional point, optional exponent; from_chars refuses a leading '+'.
    size_t i = 0, digits = 0;
    while (i < body.size() && isdigit((unsigned char)body[i]))
        ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isdigit((unsigned char)body[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < body.size() && body[i] == 'e') {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        size_t e0 = i;
        while (i < body.size() && isdigit((unsigned char)body[i]))
            ++i;
        if (i == e0)
            return false;
    }
    if (i != body.size())
        return false;
    double v = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Python gives inf on overflow and 0 on underflow.
        bool bigExp = body.find('e') != std::string_view::npos && body[body.find('e') + 1] != '-';
        v = bigExp || body.find('e') == std::string_view::npos ? INFINITY : 0.0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    out = neg ? -v : v;
    return true;
}

// Python's int(text): whitespace, sign, digits with single underscores.
bool pyInt(std::string_view text, int64_t &out)
{
    std::string_view s = trimmed(text);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    std::string d;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i > 0 && i + 1 < s.size() && isdigit((unsigned char)s[i + 1]) &&
            s[i - 1] != '_')
            continue;
        if (!isdigit((unsigned char)s[i]))
            return false;
        d.push_back(s[i]);
    }
    uint64_t u = 0;
    auto res = std::from_chars(d.data(), d.data() + d.size(), u);
    if (res.ec != std::errc() || res.ptr != d.data() + d.size())
        throw std::overflow_error("Python int too large to convert to C long");
    if (neg) {
        if (u > uint64_t(1) << 63)
            throw std::overflow_error("Python int too large to convert to C long");
        out = int64_t(0 - u);
    } else {
        if (u > uint64_t(std::numeric_limits<int64_t>::max()))
            throw std::overflow_error("Python int too large to convert to C long");
        out = int64_t(u);
    }
    return true;
}

double valueToFloat(const Value &v)
{
    if (v.isNone())
        return kNaN;
    if (v.isNumber())
        return v.toDouble();
    if (v.isText()) {
        double d;
        if (pyFloat(v.text(), d))
            return d;
        throw std::invalid_argument("could not convert string to float: " + v.repr());
    }
    throw std::invalid_argument("float() argument must be a string or a real number, not '" +
                                v.typeName() + "'");
}

int64_t valueToInt(const Value &v)
{
    if (v.isBool() || v.isInt())
        return v.toInt();
    if (v.isFloat()) {
        double d = v.toDouble();
        if (std::isnan(d))
            throw std::invalid_argument("cannot convert float NaN to integer");
        if (std::isinf(d))
            throw std::invalid_argument("cannot convert float infinity to integer");
        return castToInt64(std::trunc(d));
    }
    if (v.isText()) {
        int64_t i;
        if (pyInt(v.text(), i))
            return i;
        throw std::invalid_argument("invalid literal for int() with base 10: " + v.repr());
    }
    throw std::invalid_argument(
        "int() argument must be a string, a bytes-like object or a real number, not '" +
        v.typeName() + "'");
}

bool valueTruth(const Value &v)
{
    if (v.isFloat())
        return v.toDouble() != 0.0; // NaN is true, as in Python
    return v.toBool();
}

} // namespace

// ---------------------------------------------------------------- construction

Column::Column(DType type, size_t n)
{
    switch (type) {
    case DType::Float64:
        m_data = std::vector<double>(n, kNaN);
        break;
    case DType::Float32:
        m_data = std::vector<float>(n, std::numeric_limits<float>::quiet_NaN());
        break;
    case DType::Int64:
        m_data = std::vector<int64_t>(n, 0);
        break;
    case DType::Bool:
        m_data = std::vector<uint8_t>(n, 0);
        break;
    case DType::Object:
        m_data = ValueList(n, Value(kNaN));
        break; // pandas fills with NaN
    case DType::DateTime64:
        m_data = DateTimes{std::vector<int64_t>(n, NaT)};
        break;
    case DType::Category:
        m_data = Categorical{std::vector<int32_t>(n, -1),
                             std::make_shared<Column>(DType::Object, 0), false};
        break;
    }
}

Column::~Column()
{
    if (!m_keepCells)
        return;
    if (auto *v = std::get_if<F64>(&m_data))
        detail::cacheCells(std::move(*v));
    else if (auto *v = std::get_if<F32>(&m_data))
        detail::cacheCells(std::move(*v));
    else if (auto *v = std::get_if<I64>(&m_data))
        detail::cacheCells(std::move(*v));
    else if (auto *v = std::get_if<B8>(&m_data))
        detail::cacheCells(std::move(*v));
    else if (auto *v = std::get_if<DateTimes>(&m_data))
        detail::cacheCells(std::move(v->ns));
    else if (auto *v = std::get_if<Categorical>(&m_data))
        detail::cacheCells(std::move(v->codes));
}

Column Column::float64(std::vector<double> values)
{
    Column c;
    c.m_data = std::move(values);
    return c;
}
Column Column::float32(std::vector<float> values)
{
    Column c;
    c.m_data = std::move(values);
    return c;
}
Column Column::int64(std::vector<int64_t> values)
{
    Column c;
    c.m_data = std::move(values);
    return c;
}
Column Column::boolean(std::vector<uint8_t> values)
{
    for (auto &b : values)
        b = b ? 1 : 0;
    Column c;
    c.m_data = std::move(values);
    return c;
}
Column Column::object(ValueList values)
{
    Column c;
    c.m_data = std::move(values);
    return c;
}
Column Column::datetime64(std::vector<int64_t> nanoseconds)
{
    Column c;
    c.m_data = DateTimes{std::move(nanoseconds)};
    return c;
}
Column Column::category(std::vector<int32_t> codes, Column categories, bool ordered)
{
    if (categories.dtype() == DType::Category)
        throw std::invalid_argument("categories must not be categorical");
    int64_t n = int64_t(categories.size());
    for (int32_t c : codes)
        if (c < -1 || c >= n)
            throw std::invalid_argument("codes need to be between -1 and len(categories)-1");
    Column c;
    c.m_data = Categorical{std::move(codes), std::make_shared<const Column>(std::move(categories)),
                           ordered};
    return c;
}

Column Column::categorical(const Column &values, bool ordered)
{
    if (values.dtype() == DType::Category) {
        Column c = values;
        std::get<Categorical>(c.m_data).ordered = ordered;
        return c;
    }
    Column uniq = values.unique();
    std::vector<uint8_t> keep(uniq.size());
    auto miss = uniq.isna();
    for (size_t i = 0; i < keep.size(); ++i)
        keep[i] = !miss[i];
    Column cats = uniq.filter(keep);
    // pandas sorts the categories; values that cannot be ordered keep first appearance.
    std::vector<int64_t> order(cats.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int64_t(i);
    try {
        if (cats.dtype() == DType::Object) {
            auto vals = cats.obj();
            std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) {
                return detail::pyLess(vals[size_t(a)], vals[size_t(b)]);
            });
        } else {
            auto d = cats.dtype() == DType::DateTime64 ? std::vector<double>() : cats.toDoubles();
            if (cats.dtype() == DType::DateTime64) {
                auto t = cats.dt();
                std::stable_sort(order.begin(), order.end(),
                                 [&](int64_t a, int64_t b) { return t[a] < t[b]; });
            } else if (cats.dtype() == DType::Int64) {
                auto t = cats.i64();
                std::stable_sort(order.begin(), order.end(),
                                 [&](int64_t a, int64_t b) { return t[a] < t[b]; });
            } else {
                std::stable_sort(order.begin(), order.end(),
                                 [&](int64_t a, int64_t b) { return d[a] < d[b]; });
            }
        }
        cats = cats.take(order);
    } catch (const std::invalid_argument &) {
    }
    std::unordered_map<Value, int32_t, KeyHash, KeyEq> pos;
    for (size_t i = 0; i < cats.size(); ++i)
        pos.emplace(cats.get(i), int32_t(i));
    std::vector<int32_t> codes(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values.isMissing(i))
            continue;
        codes[i] = pos.at(values.get(i));
    }
    return category(std::move(codes), std::move(cats), ordered);
}

Column Column::fromValues(const ValueList &values)
{
    bool allBool = !values.empty(), allInt = true, allNum = true, anyMissing = false;
    for (const auto &v : values) {
        if (v.isBool()) {
            allInt = false;
            continue;
        }
        allBool = false;
        if (v.isInt())
            continue;
        allInt = false;
        if (v.isFloat() || v.isNone()) {
            anyMissing |= v.isNone();
            continue;
        }
        allNum = false;
    }
    bool anyBool =
        std::any_of(values.begin(), values.end(), [](const Value &v) { return v.isBool(); });
    if (values.empty())
        return Column(DType::Object, 0);
    if (allBool) {
        std::vector<uint8_t> b(values.size());
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = values[i].toBool();
        return boolean(std::move(b));
    }
    if (allNum && !anyBool) {
        bool onlyNone =
            std::all_of(values.begin(), values.end(), [](const Value &v) { return v.isNone(); });
        if (onlyNone)
            return object(values);
        if (allInt) {
            std::vector<int64_t> i(values.size());
            for (size_t k = 0; k < i.size(); ++k)
                i[k] = values[k].toInt();
            return int64(std::move(i));
        }
        std::vector<double> d(values.size());
        for (size_t k = 0; k < d.size(); ++k)
            d[k] = values[k].isNone() ? kNaN : values[k].toDouble();
        return float64(std::move(d));
    }
    (void)anyMissing;
    return object(values);
}

// ---------------------------------------------------------------- access

size_t Column::size() const
{
    switch (dtype()) {
    case DType::Float64:
        return std::get<F64>(m_data).size();
    case DType::Float32:
        return std::get<F32>(m_data).size();
    case DType::Int64:
        return std::get<I64>(m_data).size();
    case DType::Bool:
        return std::get<B8>(m_data).size();
    case DType::Object:
        return std::get<ValueList>(m_data).size();
    case DType::DateTime64:
        return std::get<DateTimes>(m_data).ns.size();
    case DType::Category:
        return std::get<Categorical>(m_data).codes.size();
    }
    return 0;
}

#define ORV_SPAN(fn, T, idx, dt, member)                                                           \
    std::span<T> Column::fn()                                                                      \
    {                                                                                              \
        if (dtype() != dt)                                                                         \
            wrongType(#fn, dtype());                                                               \
        return std::get<idx>(m_data) member;                                                       \
    }                                                                                              \
    std::span<const T> Column::fn() const                                                          \
    {                                                                                              \
        if (dtype() != dt)                                                                         \
            wrongType(#fn, dtype());                                                               \
        return std::get<idx>(m_data) member;                                                       \
    }
ORV_SPAN(f64, double, 0, DType::Float64, )
ORV_SPAN(f32, float, 1, DType::Float32, )
ORV_SPAN(i64, int64_t, 2, DType::Int64, )
ORV_SPAN(b8, uint8_t, 3, DType::Bool, )
ORV_SPAN(obj, Value, 4, DType::Object, )
ORV_SPAN(dt, int64_t, 5, DType::DateTime64, .ns)
ORV_SPAN(codes, int32_t, 6, DType::Category, .codes)
#undef ORV_SPAN

const Column &Column::categories() const
{
    if (dtype() != DType::Category)
        wrongType("category", dtype());
    return *std::get<Categorical>(m_data).categories;
}

bool Column::ordered() const
{
    if (dtype() != DType::Category)
        wrongType("category", dtype());
    return std::get<Categorical>(m_data).ordered;
}

Value Column::get(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("index " + std::to_string(i) +
                                " is out of bounds for axis 0 with size " + std::to_string(size()));
    switch (dtype()) {
    case DType::Float64:
        return Value(std::get<F64>(m_data)[i]);
    case DType::Float32:
        return Value(double(std::get<F32>(m_data)[i]));
    case DType::Int64:
        return Value(int64_t(std::get<I64>(m_data)[i]));
    case DType::Bool:
        return Value(bool(std::get<B8>(m_data)[i]));
    case DType::Object:
        return std::get<ValueList>(m_data)[i];
    case DType::DateTime64: {
        int64_t t = std::get<DateTimes>(m_data).ns[i];
        return t == NaT ? Value() : Value(formatTimestamp(t));
    }
    case DType::Category: {
        const auto &c = std::get<Categorical>(m_data);
        return c.codes[i] < 0 ? Value(kNaN) : c.categories->get(size_t(c.codes[i]));
    }
    }
    return {};
}

// Defined in convert.cpp: text to nanoseconds, or nullopt.
std::optional<int64_t> parseDatetimeText(std::string_view text, std::string_view format);

void Column::set(size_t i, const Value &v)
{
    if (i >= size())
        throw std::out_of_range("index " + std::to_string(i) +
                                " is out of bounds for axis 0 with size " + std::to_string(size()));
    switch (dtype()) {
    case DType::Float64:
        if (v.isNone() || v.isInt() || v.isFloat()) {
            std::get<F64>(m_data)[i] = v.isNone() ? kNaN : v.toDouble();
            return;
        }
        break;
    case DType::Float32:
        if (v.isNone() || v.isInt() || v.isFloat()) {
            double d = v.isNone() ? kNaN : v.toDouble();
            float f = float(d);
            if (std::isnan(d) || double(f) == d) {
                std::get<F32>(m_data)[i] = f;
                return;
            }
            *this = astype(DType::Float64);
            std::get<F64>(m_data)[i] = d;
            return;
        }
        break;
    case DType::Int64:
        if (v.isInt()) {
            std::get<I64>(m_data)[i] = v.toInt();
            return;
        }
        if (v.isFloat() || v.isNone()) {
            double d = v.isNone() ? kNaN : v.toDouble();
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
                std::get<I64>(m_data)[i] = int64_t(d);
                return;
            }
            *this = astype(DType::Float64);
            std::get<F64>(m_data)[i] = d;
            return;
        }
        break;
    case DType::Bool:
        if (v.isBool()) {
            std::get<B8>(m_data)[i] = v.toBool();
            return;
        }
        *this = astype(DType::Object);
        // pandas stores None as NaN once the bool column turned object.
        std::get<ValueList>(m_data)[i] = v.isNone() ? Value(kNaN) : v;
        return;
    case DType::Object:
        std::get<ValueList>(m_data)[i] = v;
        return;
    case DType::DateTime64:
        if (isMissingValue(v)) {
            std::get<DateTimes>(m_data).ns[i] = NaT;
            return;
        }
        if (v.isText()) {
            if (auto t = parseDatetimeText(v.text(), "")) {
                std::get<DateTimes>(m_data).ns[i] = *t;
                return;
            }
        }
        break;
    case DType::Category: {
        auto &c = std::get<Categorical>(m_data);
        if (isMissingValue(v)) {
            c.codes[i] = -1;
            return;
        }
        for (size_t k = 0; k < c.categories->size(); ++k) {
            if (detail::sameKey(c.categories->get(k), v)) {
                c.codes[i] = int32_t(k);
                return;
            }
        }
        throw std::invalid_argument(
            "Cannot setitem on a Categorical with a new category, set the categories first");
    }
    }
    *this = astype(DType::Object);
    std::get<ValueList>(m_data)[i] = v;
}

bool Column::isMissing(size_t i) const
{
    switch (dtype()) {
    case DType::Float64:
        return std::isnan(std::get<F64>(m_data)[i]);
    case DType::Float32:
        return std::isnan(std::get<F32>(m_data)[i]);
    case DType::Int64:
    case DType::Bool:
        return false;
    case DType::Object:
        return isMissingValue(std::get<ValueList>(m_data)[i]);
    case DType::DateTime64:
        return std::get<DateTimes>(m_data).ns[i] == NaT;
    case DType::Category:
        return std::get<Categorical>(m_data).codes[i] < 0;
    }
    return false;
}

std::vector<uint8_t> Column::isna() const
{
    size_t n = size();
    std::vector<uint8_t> out(n, 0);
    if (dtype() == DType::Float64) {
        auto d = f64();
        for (size_t i = 0; i < n; ++i)
            out[i] = std::isnan(d[i]);
    } else if (dtype() != DType::Int64 && dtype() != DType::Bool) {
        for (size_t i = 0; i < n; ++i)
            out[i] = isMissing(i);
    }
    return out;
}

bool Column::hasMissing() const
{
    if (dtype() == DType::Int64 || dtype() == DType::Bool)
        return false;
    for (size_t i = 0, n = size(); i < n; ++i)
        if (isMissing(i))
            return true;
    return false;
}

size_t Column::countValid() const
{
    auto m = isna();
    return size_t(std::count(m.begin(), m.end(), uint8_t(0)));
}

// ---------------------------------------------------------------- selection

namespace {
// Random reads after a sort are latency bound; fetching a few rows ahead hides it.
constexpr size_t kAhead = 16;

// Reads src at pos[i] (missing for -1) as the cells of a range, so that a vector can be
// built from it in one pass instead of zero-filled and then overwritten.
template <class T> struct GatherIterator {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T *;
    using reference = T;
    const T *src;
    const int64_t *pos;
    size_t n;
    T missing;
    size_t i;
    T operator*() const
    {
        if (i + kAhead < n && pos[i + kAhead] >= 0)
            __builtin_prefetch(src + pos[i + kAhead]);
        return pos[i] < 0 ? missing : src[pos[i]];
    }
    GatherIterator &operator++()
    {
        ++i;
        return *this;
    }
    GatherIterator operator++(int)
    {
        GatherIterator t = *this;
        ++i;
        return t;
    }
    GatherIterator &operator--()
    {
        --i;
        return *this;
    }
    GatherIterator &operator+=(difference_type d)
    {
        i = size_t(difference_type(i) + d);
        return *this;
    }
    difference_type operator-(const GatherIterator &o) const
    {
        return difference_type(i) - difference_type(o.i);
    }
    bool operator==(const GatherIterator &o) const { return i == o.i; }
};

template <class T>
std::vector<T> gather(const std::vector<T> &src, std::span<const int64_t> pos, T missing)
{
    const size_t n = pos.size();
    if (parallel::inTask() || n < (size_t(1) << 17)) {
        // One thread for this column: build it in one pass.
        std::vector<T> out;
        out.reserve(n);
        detail::adviseHugePages(out.data(), n * sizeof(T));
        const GatherIterator<T> first{src.data(), pos.data(), n, missing, 0};
        GatherIterator<T> last = first;
        last.i = n;
        out.insert(out.end(), first, last);
        return out;
    }
    std::vector<T> out = detail::hugeVector<T>(n);
    parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            if (i + kAhead < e && pos[i + kAhead] >= 0)
                __builtin_prefetch(&src[size_t(pos[i + kAhead])]);
            out[i] = pos[i] < 0 ? missing : src[size_t(pos[i])];
        }
    });
    return out;
}
} // namespace

namespace {

template <class T>
void reorderCells(std::vector<T> &cells, std::span<const int64_t> pos, std::vector<T> &scratch)
{
    const size_t n = cells.size();
    if (scratch.size() < n)
        scratch = detail::hugeVector<T>(n);
    const T *src = cells.data();
    T *tmp = scratch.data();
    parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            if (i + kAhead < e)
                __builtin_prefetch(&src[size_t(pos[i + kAhead])]);
            tmp[i] = src[size_t(pos[i])];
        }
    });
    T *dst = cells.data();
    parallel::forChunks(n, 1 << 18,
                        [&](size_t b, size_t e) { std::copy(tmp + b, tmp + e, dst + b); });
}

} // namespace

void Column::reorder(std::span<const int64_t> positions, ReorderScratch &scratch)
{
    const size_t n = size();
    if (positions.size() != n)
        throw std::invalid_argument("reorder needs " + std::to_string(n) + " positions, got " +
                                    std::to_string(positions.size()));
    for (int64_t p : positions)
        if (p < 0 || p >= int64_t(n))
            throw std::out_of_range("index " + std::to_string(p) +
                                    " is out of bounds for axis 0 with size " + std::to_string(n));
    reorderChecked(positions, scratch);
}

void Column::reorderChecked(std::span<const int64_t> positions, ReorderScratch &scratch)
{
    switch (dtype()) {
    case DType::Float64:
        reorderCells(std::get<F64>(m_data), positions, scratch.f64);
        break;
    case DType::Float32:
        reorderCells(std::get<F32>(m_data), positions, scratch.f32);
        break;
    case DType::Int64:
        reorderCells(std::get<I64>(m_data), positions, scratch.i64);
        break;
    case DType::Bool:
        reorderCells(std::get<B8>(m_data), positions, scratch.b8);
        break;
    case DType::DateTime64:
        reorderCells(std::get<DateTimes>(m_data).ns, positions, scratch.i64);
        break;
    case DType::Category:
        reorderCells(std::get<Categorical>(m_data).codes, positions, scratch.i32);
        break;
    case DType::Object:
        *this = take(positions);
        break;
    }
}

Column Column::take(std::span<const int64_t> positions) const
{
    size_t n = size();
    bool anyMissing = false;
    for (int64_t p : positions) {
        if (p < -1 || p >= int64_t(n))
            throw std::out_of_range("index " + std::to_string(p) +
                                    " is out of bounds for axis 0 with size " + std::to_string(n));
        anyMissing |= p < 0;
    }
    if (anyMissing && (dtype() == DType::Int64 || dtype() == DType::Bool))
        return astype(dtype() == DType::Int64 ? DType::Float64 : DType::Object).take(positions);
    Column c;
    switch (dtype()) {
    case DType::Float64:
        c.m_data = gather(std::get<F64>(m_data), positions, kNaN);
        break;
    case DType::Float32:
        c.m_data =
            gather(std::get<F32>(m_data), positions, std::numeric_limits<float>::quiet_NaN());
        break;
    case DType::Int64:
        c.m_data = gather(std::get<I64>(m_data), positions, int64_t(0));
        break;
    case DType::Bool:
        c.m_data = gather(std::get<B8>(m_data), positions, uint8_t(0));
        break;
    case DType::Object: {
        const auto &src = std::get<ValueList>(m_data);
        ValueList out(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            out[i] = positions[i] < 0 ? Value(kNaN) : src[size_t(positions[i])];
        c.m_data = std::move(out);
        break;
    }
    case DType::DateTime64:
        c.m_data = DateTimes{gather(std::get<DateTimes>(m_data).ns, positions, NaT)};
        break;
    case DType::Category: {
        const auto &cat = std::get<Categorical>(m_data);
        c.m_data =
            Categorical{gather(cat.codes, positions, int32_t(-1)), cat.categories, cat.ordered};
        break;
    }
    }
    return c;
}

Column Column::filter(std::span<const uint8_t> mask) const
{
    if (mask.size() != size())
        throw std::invalid_argument("Item wrong length " + std::to_string(mask.size()) +
                                    " instead of " + std::to_string(size()) + ".");
    return filter(detail::rowMask(mask));
}

Column Column::filter(const detail::RowMask &rows) const
{
    Column c = filterStorage(rows);
    c.fillFiltered(*this, rows);
    return c;
}

Column Column::filterStorage(const detail::RowMask &rows, bool *sized) const
{
    if (rows.rows != size())
        throw std::invalid_argument("Item wrong length " + std::to_string(rows.rows) +
                                    " instead of " + std::to_string(size()) + ".");
    Column c;
    if (sized)
        *sized = false;
    const auto room = [&](auto &&cells) {
        using T = typename std::remove_cvref_t<decltype(cells)>::value_type;
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (sized && rows.kept > 0) {
                auto reused = detail::takeCachedCells<T>(rows.kept);
                if (reused.size() == rows.kept) {
                    *sized = true;
                    return reused;
                }
            }
        }
        detail::reserveKeptRows(cells, rows);
        return std::move(cells);
    };
    switch (dtype()) {
    case DType::Float64:
        c.m_data = room(std::vector<double>());
        break;
    case DType::Float32:
        c.m_data = room(std::vector<float>());
        break;
    case DType::Int64:
        c.m_data = room(std::vector<int64_t>());
        break;
    case DType::Bool:
        c.m_data = room(std::vector<uint8_t>());
        break;
    case DType::Object:
        c.m_data = room(ValueList());
        break;
    case DType::DateTime64:
        c.m_data = DateTimes{room(std::vector<int64_t>())};
        break;
    case DType::Category: {
        const auto &cat = std::get<Categorical>(m_data);
        c.m_data = Categorical{room(std::vector<int32_t>()), cat.categories, cat.ordered};
        break;
    }
    }
    return c;
}

void Column::fillFiltered(const Column &source, const detail::RowMask &rows)
{
    if (source.dtype() != dtype() || rows.rows != source.size())
        throw std::logic_error("filtered cells of another column");
    const auto fill = [&](auto &out, const auto &src) {
        // The rows a page ahead are asked for early: the hardware's streams stop at page
        // ends, and the column is read almost whole (most lines hold a kept row).
        using T = typename std::remove_cvref_t<decltype(src)>::value_type;
        constexpr size_t ahead = 4096 / sizeof(T);
        detail::appendKeptRows(out, rows, [p = src.data(), n = src.size()](size_t i) {
            if (i + ahead < n)
                __builtin_prefetch(p + i + ahead);
            return p[i];
        });
    };
    switch (dtype()) {
    case DType::Float64:
        fill(std::get<F64>(m_data), std::get<F64>(source.m_data));
        break;
    case DType::Float32:
        fill(std::get<F32>(m_data), std::get<F32>(source.m_data));
        break;
    case DType::Int64:
        fill(std::get<I64>(m_data), std::get<I64>(source.m_data));
        break;
    case DType::Bool:
        fill(std::get<B8>(m_data), std::get<B8>(source.m_data));
        break;
    case DType::Object:
        fill(std::get<ValueList>(m_data), std::get<ValueList>(source.m_data));
        break;
    case DType::DateTime64:
        fill(std::get<DateTimes>(m_data).ns, std::get<DateTimes>(source.m_data).ns);
        break;
    case DType::Category:
        fill(std::get<Categorical>(m_data).codes, std::get<Categorical>(source.m_data).codes);
        break;
    }
}

Column Column::slice(size_t begin, size_t end) const
{
    end = std::min(end, size());
    begin = std::min(begin, end);
    std::vector<int64_t> pos(end - begin);
    for (size_t i = 0; i < pos.size(); ++i)
        pos[i] = int64_t(begin + i);
    return take(pos);
}

namespace {
bool sameCategories(const Column &a, const Column &b)
{
    return a.categories().equals(b.categories()) && a.ordered() == b.ordered();
}
} // namespace

Column Column::concat(std::span<const Column *const> parts)
{
    if (parts.empty())
        return Column(DType::Object, 0);
    DType common = parts[0]->dtype();
    bool allCat = true;
    for (const Column *p : parts)
        allCat &= p->dtype() == DType::Category;
    if (allCat) {
        bool same = true;
        for (const Column *p : parts)
            same &= sameCategories(*p, *parts[0]);
        if (same) {
            std::vector<int32_t> codes;
            for (const Column *p : parts) {
                auto c = p->codes();
                codes.insert(codes.end(), c.begin(), c.end());
            }
            return category(std::move(codes), parts[0]->categories(), parts[0]->ordered());
        }
    }
    // Categories that differ give object, as pandas without union_categoricals.
    auto typeOf = [](const Column *p) {
        if (p->dtype() != DType::Category)
            return p->dtype();
        return DType::Object;
    };
    // numpy's promotion of the blocks: bool joins int64 and floats, float32 with float32 stays.
    auto rank = [](DType t) {
        switch (t) {
        case DType::Bool:
            return 0;
        case DType::Int64:
            return 1;
        case DType::Float32:
            return 2;
        case DType::Float64:
            return 3;
        default:
            return -1;
        }
    };
    common = typeOf(parts[0]);
    for (const Column *p : parts) {
        DType t = typeOf(p);
        if (t == common)
            continue;
        int ra = rank(common), rb = rank(t);
        if (ra < 0 || rb < 0) {
            common = DType::Object;
            continue;
        }
        DType hi = ra > rb ? common : t, lo = ra > rb ? t : common;
        // int64 with float32 needs float64, as numpy promotes.
        common = (hi == DType::Float32 && lo == DType::Int64) ? DType::Float64 : hi;
    }
    size_t total = 0;
    for (const Column *p : parts)
        total += p->size();
    if (common == DType::Object) {
        ValueList out;
        out.reserve(total);
        for (const Column *p : parts) {
            Column o = p->astype(DType::Object);
            auto v = o.obj();
            out.insert(out.end(), v.begin(), v.end());
        }
        return object(std::move(out));
    }
    Column out(common, 0);
    for (const Column *p : parts) {
        Column c = p->dtype() == common ? *p : p->astype(common);
        switch (common) {
        case DType::Float64: {
            auto &dst = std::get<F64>(out.m_data);
            auto s = c.f64();
            dst.insert(dst.end(), s.begin(), s.end());
            break;
        }
        case DType::Float32: {
            auto &dst = std::get<F32>(out.m_data);
            auto s = c.f32();
            dst.insert(dst.end(), s.begin(), s.end());
            break;
        }
        case DType::Int64: {
            auto &dst = std::get<I64>(out.m_data);
            auto s = c.i64();
            dst.insert(dst.end(), s.begin(), s.end());
            break;
        }
        case DType::Bool: {
            auto &dst = std::get<B8>(out.m_data);
            auto s = c.b8();
            dst.insert(dst.end(), s.begin(), s.end());
            break;
        }
        case DType::DateTime64: {
            auto &dst = std::get<DateTimes>(out.m_data).ns;
            auto s = c.dt();
            dst.insert(dst.end(), s.begin(), s.end());
            break;
        }
        default:
            break;
        }
    }
    return out;
}

void Column::resize(size_t n)
{
    size_t old = size();
    if (n > old) {
        insertMissing(old, n - old);
    } else if (n < old) {
        erase(n, old - n);
    }
}

void Column::insertMissing(size_t pos, size_t count)
{
    if (pos > size())
        throw std::out_of_range("insert position " + std::to_string(pos) +
                                " is past the end of the column");
    if (count == 0)
        return;
    if (dtype() == DType::Int64)
        *this = astype(DType::Float64);
    else if (dtype() == DType::Bool)
        *this = astype(DType::Object);
    std::visit(
        [&](auto &d) {
            using S = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<S, std::vector<double>>)
                d.insert(d.begin() + pos, count, kNaN);
            else if constexpr (std::is_same_v<S, std::vector<float>>)
                d.insert(d.begin() + pos, count, std::numeric_limits<float>::quiet_NaN());
            else if constexpr (std::is_same_v<S, ValueList>)
                d.insert(d.begin() + pos, count, Value(kNaN));
            else if constexpr (std::is_same_v<S, DateTimes>)
                d.ns.insert(d.ns.begin() + pos, count, NaT);
            else if constexpr (std::is_same_v<S, Categorical>)
                d.codes.insert(d.codes.begin() + pos, count, -1);
        },
        m_data);
}

void Column::erase(size_t pos, size_t count)
{
    if (pos > size() || count > size() - pos)
        throw std::out_of_range("erase range is outside the column");
    std::visit(
        [&](auto &d) {
            using S = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<S, DateTimes>)
                d.ns.erase(d.ns.begin() + pos, d.ns.begin() + pos + count);
            else if constexpr (std::is_same_v<S, Categorical>)
                d.codes.erase(d.codes.begin() + pos, d.codes.begin() + pos + count);
            else
                d.erase(d.begin() + pos, d.begin() + pos + count);
        },
        m_data);
}

// ---------------------------------------------------------------- conversion

namespace {

// A compile-time dtype for every runtime one, so one visit pairs the target with the storage.
template <class Seq> struct DTypeTags;
template <size_t... I> struct DTypeTags<std::index_sequence<I...>> {
    using Tag = std::variant<std::integral_constant<DType, DType(I)>...>;
    static constexpr std::array<Tag, sizeof...(I)> all{Tag(std::in_place_index<I>)...};
};
using AllDTypes = DTypeTags<std::make_index_sequence<size_t(DType::Category) + 1>>;

} // namespace

template <DType To, class From> Column Column::castTo(const From &src) const
{
    const size_t n = size();
    if constexpr (holds<To, From>) {
        return *this;
    } else if constexpr (std::is_same_v<From, Categorical>) {
        // The categories' values at the codes: numpy casts those, missing codes as NaN.
        const Column &cats = *src.categories;
        if constexpr (To == DType::Object) {
            ValueList out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = src.codes[i] < 0 ? Value(kNaN) : cats.get(size_t(src.codes[i]));
            return object(std::move(out));
        } else {
            std::vector<int64_t> pos(src.codes.begin(), src.codes.end());
            return cats.take(pos).astype(To);
        }
    } else if constexpr (To == DType::Category) {
        return categorical(*this);
    } else if constexpr (To == DType::Object) {
        ValueList out(n);
        for (size_t i = 0; i < n; ++i)
            out[i] = get(i);
        if constexpr (std::is_same_v<From, DateTimes>) {
            // NaT stays a missing cell.
            for (size_t i = 0; i < n; ++i)
                if (out[i].isNone())
                    out[i] = Value(kNaN);
        }
        return object(std::move(out));
    } else if constexpr (std::is_same_v<From, DateTimes>) {
        if constexpr (To != DType::Int64) {
            throw std::invalid_argument("Cannot cast DatetimeArray to dtype " +
                                        frame::dtypeName(To));
        } else {
            std::vector<int64_t> out(n);
            for (size_t i = 0; i < n; ++i) {
                if (src.ns[i] == NaT)
                    throw std::invalid_argument("Cannot convert NaT values to integer");
                out[i] = src.ns[i];
            }
            return int64(std::move(out));
        }
    } else if constexpr (std::is_same_v<From, ValueList>) {
        if constexpr (To == DType::DateTime64) {
            std::vector<int64_t> out(n, NaT);
            for (size_t i = 0; i < n; ++i) {
                const Value &v = src[i];
                if (isMissingValue(v))
                    continue;
                if (v.isInt()) {
                    out[i] = v.toInt();
                    continue;
                }
                std::optional<int64_t> t;
                if (v.isText())
                    t = parseDatetimeText(v.text(), "");
                if (!t)
                    throw std::invalid_argument("Unknown string format: " + v.str() +
                                                " present at position " + std::to_string(i));
                out[i] = *t;
            }
            return datetime64(std::move(out));
        } else if constexpr (To == DType::Int64) {
            std::vector<int64_t> out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = valueToInt(src[i]);
            return int64(std::move(out));
        } else if constexpr (To == DType::Bool) {
            std::vector<uint8_t> out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = valueTruth(src[i]);
            return boolean(std::move(out));
        } else {
            std::vector<double> out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = valueToFloat(src[i]);
            if constexpr (To == DType::Float32)
                return float32(std::vector<float>(out.begin(), out.end()));
            else
                return float64(std::move(out));
        }
    } else {
        // float64, float32, int64 and bool cells. Every cast but bool's goes through the
        // float64 value, as numpy's does (int64 -> float32 rounds once, via double).
        using Cell = typename From::value_type;
        if constexpr (To == DType::Bool) {
            std::vector<uint8_t> out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = src[i] != Cell(0);
            return boolean(std::move(out));
        } else if constexpr (To == DType::Float64) {
            std::vector<double> out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = double(src[i]);
            return float64(std::move(out));
        } else if constexpr (To == DType::Float32) {
            std::vector<float> out(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = float(double(src[i]));
            return float32(std::move(out));
        } else if constexpr (To == DType::Int64) {
            if constexpr (std::is_floating_point_v<Cell>) {
                // Cells are checked as they are cast, a range per thread: one read of the
                // source. A refusal drops the half-written result. NaN and inf fail the
                // cast's range test, so only cells out of range are looked at again.
                std::vector<int64_t> out = detail::hugeVectorFaultedOnPool<int64_t>(n);
                parallel::forChunks(n, 1 << 16, [&](size_t b, size_t e) {
                    bool finite = true;
                    for (size_t i = b; i < e; ++i) {
                        const double d = double(src[i]);
                        if (inInt64Range(d)) {
                            out[i] = int64_t(d);
                        } else {
                            out[i] = std::numeric_limits<int64_t>::min();
                            finite &= std::isfinite(d);
                        }
                    }
                    if (!finite)
                        throw std::invalid_argument(
                            "Cannot convert non-finite values (NA or inf) to integer");
                });
                return int64(std::move(out));
            } else {
                std::vector<int64_t> out(n);
                for (size_t i = 0; i < n; ++i)
                    out[i] = src[i];
                return int64(std::move(out));
            }
        } else {
            static_assert(To == DType::DateTime64);
            if constexpr (std::is_same_v<Cell, uint8_t>) {
                throw std::invalid_argument("Cannot cast bool to datetime64[ns]");
            } else {
                std::vector<int64_t> out(n, NaT);
                for (size_t i = 0; i < n; ++i) {
                    if constexpr (std::is_floating_point_v<Cell>)
                        out[i] = std::isnan(double(src[i])) ? NaT : castToInt64(double(src[i]));
                    else
                        out[i] = src[i];
                }
                return datetime64(std::move(out));
            }
        }
    }
}

Column Column::astype(DType type) const
{
    return std::visit([this](auto to, const auto &src) { return castTo<decltype(to)::value>(src); },
                      AllDTypes::all[size_t(type)], m_data);
}

Column Column::astype(std::string_view typeName) const
{
    if (typeName == "str") {
        // astype(str) turns every cell into its str() text, missing ones included ("nan").
        ValueList out(size());
        for (size_t i = 0; i < out.size(); ++i) {
            Value v = get(i);
            if (dtype() == DType::DateTime64 && v.isNone())
                out[i] = Value("NaT");
            else
                out[i] = v.isText() ? v : Value(v.str());
        }
        return object(std::move(out));
    }
    if (typeName == "datetime64" || typeName == "M8")
        throw std::invalid_argument(
            "The 'datetime64' dtype has no unit. Please pass in 'datetime64[ns]' instead.");
    return astype(parseDType(typeName));
}

Column Column::fillna(const Value &v) const
{
    if (!hasMissing())
        return *this;
    Column c = *this;
    auto miss = isna();
    for (size_t i = 0; i < miss.size(); ++i)
        if (miss[i])
            c.set(i, v);
    return c;
}

// ---------------------------------------------------------------- reductions

namespace {
Value extreme(const Column &c, bool wantMax)
{
    size_t n = c.size();
    switch (c.dtype()) {
    case DType::Float64:
    case DType::Float32:
    case DType::Int64:
    case DType::Bool: {
        if (c.dtype() == DType::Int64) {
            auto s = c.i64();
            if (n == 0)
                return Value(kNaN);
            return Value(int64_t(wantMax ? *std::max_element(s.begin(), s.end())
                                         : *std::min_element(s.begin(), s.end())));
        }
        if (c.dtype() == DType::Bool) {
            auto s = c.b8();
            if (n == 0)
                return Value(kNaN);
            return Value(bool(wantMax ? *std::max_element(s.begin(), s.end())
                                      : *std::min_element(s.begin(), s.end())));
        }
        std::vector<double> d = c.toDoubles();
        double best = kNaN;
        for (double x : d) {
            if (std::isnan(x))
                continue;
            if (std::isnan(best) || (wantMax ? x > best : x < best))
                best = x;
        }
        return Value(best);
    }
    case DType::DateTime64: {
        auto s = c.dt();
        int64_t best = NaT;
        for (int64_t t : s) {
            if (t == NaT)
                continue;
            if (best == NaT || (wantMax ? t > best : t < best))
                best = t;
        }
        return best == NaT ? Value() : Value(formatTimestamp(best));
    }
    case DType::Object: {
        auto s = c.obj();
        const Value *best = nullptr;
        for (const Value &v : s) {
            if (isMissingValue(v))
                continue;
            if (!best || (wantMax ? detail::pyLess(*best, v) : detail::pyLess(v, *best)))
                best = &v;
        }
        return best ? *best : Value(kNaN);
    }
    case DType::Category: {
        if (!c.ordered())
            throw std::invalid_argument(
                std::string("Categorical is not ordered for operation ") +
                (wantMax ? "max" : "min") +
                "\nyou can use .as_ordered() to change the Categorical to an ordered one\n");
        auto codes = c.codes();
        int32_t best = -1;
        for (int32_t k : codes)
            if (k >= 0 && (best < 0 || (wantMax ? k > best : k < best)))
                best = k;
        return best < 0 ? Value(kNaN) : c.categories().get(size_t(best));
    }
    }
    return {};
}
} // namespace

Value Column::min() const
{
    return extreme(*this, false);
}
Value Column::max() const
{
    return extreme(*this, true);
}

namespace {
// Hashable key of each cell; floats by bit pattern with NaN folded, as pandas' hashtable.
template <class T> struct NumKey {
    size_t operator()(T v) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(v))
                return 0x7ff8;
            if (v == 0)
                return 0;
        }
        return std::hash<T>()(v);
    }
};
template <class T> struct NumEq {
    bool operator()(T a, T b) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) && std::isnan(b))
                return true;
        }
        return a == b;
    }
};

// First-seen group number of each cell.
template <class T> std::vector<int64_t> groupIds(std::span<const T> s, size_t &groups)
{
    std::unordered_map<T, int64_t, NumKey<T>, NumEq<T>> seen;
    seen.reserve(s.size());
    std::vector<int64_t> ids(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        auto [it, fresh] = seen.emplace(s[i], int64_t(seen.size()));
        ids[i] = it->second;
    }
    groups = seen.size();
    return ids;
}
} // namespace

// Group ids by first appearance (missing cells form one group), used by unique and duplicated.
std::vector<int64_t> columnGroupIds(const Column &c, size_t &groups)
{
    switch (c.dtype()) {
    case DType::Float64:
        return groupIds<double>(c.f64(), groups);
    case DType::Float32:
        return groupIds<float>(c.f32(), groups);
    case DType::Int64:
        return groupIds<int64_t>(c.i64(), groups);
    case DType::Bool:
        return groupIds<uint8_t>(c.b8(), groups);
    case DType::DateTime64:
        return groupIds<int64_t>(c.dt(), groups);
    case DType::Category:
        return groupIds<int32_t>(c.codes(), groups);
    case DType::Object: {
        std::unordered_map<Value, int64_t, KeyHash, KeyEq> seen;
        auto s = c.obj();
        std::vector<int64_t> ids(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            // None and NaN are one missing group in pandas' object hashtable.
            Value key = isMissingValue(s[i]) ? Value(kNaN) : s[i];
            auto [it, fresh] = seen.emplace(key, int64_t(seen.size()));
            ids[i] = it->second;
        }
        groups = seen.size();
        return ids;
    }
    }
    groups = 0;
    return {};
}

Column Column::unique() const
{
    size_t groups = 0;
    auto ids = columnGroupIds(*this, groups);
    std::vector<int64_t> first;
    first.reserve(groups);
    int64_t next = 0;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == next) {
            first.push_back(int64_t(i));
            ++next;
        }
    return take(first);
}

std::vector<uint8_t> duplicatedFromIds(const std::vector<int64_t> &ids, size_t groups,
                                       std::string_view keep)
{
    std::vector<uint8_t> out(ids.size(), 0);
    if (keep == "first") {
        std::vector<uint8_t> seen(groups, 0);
        for (size_t i = 0; i < ids.size(); ++i) {
            out[i] = seen[size_t(ids[i])];
            seen[size_t(ids[i])] = 1;
        }
    } else if (keep == "last") {
        std::vector<uint8_t> seen(groups, 0);
        for (size_t i = ids.size(); i-- > 0;) {
            out[i] = seen[size_t(ids[i])];
            seen[size_t(ids[i])] = 1;
        }
    } else if (keep == "false" || keep == "False") {
        std::vector<int64_t> count(groups, 0);
        for (int64_t g : ids)
            ++count[size_t(g)];
        for (size_t i = 0; i < ids.size(); ++i)
            out[i] = count[size_t(ids[i])] > 1;
    } else {
        throw std::invalid_argument("keep must be either \"first\", \"last\" or False");
    }
    return out;
}

std::vector<uint8_t> Column::duplicated(std::string_view keep) const
{
    size_t groups = 0;
    auto ids = columnGroupIds(*this, groups);
    return duplicatedFromIds(ids, groups, keep);
}

ValueList Column::values() const
{
    ValueList out(size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = get(i);
    return out;
}

std::vector<double> Column::releaseDoubles()
{
    if (dtype() != DType::Float64)
        return toDoubles();
    std::vector<double> out = std::move(std::get<F64>(m_data));
    m_data = F64();
    return out;
}

std::vector<double> Column::toDoubles() const
{
    // Floats are copied without first zeroing the copy: a million rows is 8 MB written once.
    if (dtype() == DType::Float64)
        return std::vector<double>(f64().begin(), f64().end());
    if (dtype() == DType::Float32)
        return std::vector<double>(f32().begin(), f32().end());
    size_t n = size();
    std::vector<double> out(n);
    switch (dtype()) {
    case DType::Float64:
    case DType::Float32:
        break;
    case DType::Int64:
        for (size_t i = 0; i < n; ++i)
            out[i] = double(i64()[i]);
        break;
    case DType::Bool:
        for (size_t i = 0; i < n; ++i)
            out[i] = b8()[i];
        break;
    case DType::DateTime64:
        for (size_t i = 0; i < n; ++i)
            out[i] = dt()[i] == NaT ? kNaN : double(dt()[i]);
        break;
    case DType::Object:
    case DType::Category:
        for (size_t i = 0; i < n; ++i) {
            Value v = get(i);
            if (isMissingValue(v))
                out[i] = kNaN;
            else if (v.isNumber())
                out[i] = v.toDouble();
            else
                throw std::invalid_argument("could not convert string to float: " + v.repr());
        }
        break;
    }
    return out;
}

bool Column::equals(const Column &other) const
{
    if (dtype() != other.dtype() || size() != other.size())
        return false;
    if (dtype() == DType::Category && !sameCategories(*this, other))
        return false;
    for (size_t i = 0, n = size(); i < n; ++i) {
        bool ma = isMissing(i), mb = other.isMissing(i);
        if (ma || mb) {
            if (ma != mb)
                return false;
            continue;
        }
        if (dtype() == DType::Object) {
            if (!detail::pyEquals(obj()[i], other.obj()[i]))
                return false;
        } else if (dtype() == DType::Category) {
            if (codes()[i] != other.codes()[i])
                return false;
        } else if (dtype() == DType::DateTime64) {
            if (dt()[i] != other.dt()[i])
                return false;
        } else if (dtype() == DType::Int64) {
            if (i64()[i] != other.i64()[i])
                return false;
        } else if (!detail::pyEquals(get(i), other.get(i))) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- text forms

std::string formatFloat(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // Python's repr: scientific from 1e16 up and below 1e-4, with a two-digit exponent.
    int exp10 = v == 0 ? 0 : int(std::floor(std::log10(std::fabs(v))));
    // Digits of the shortest form decide; derive them from to_chars' scientific output.
    auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string e(buf, sci.ptr);
    size_t epos = e.find('e');
    std::string mant = e.substr(0, epos);
    exp10 = std::stoi(e.substr(epos + 1));
    if (exp10 < -4 || exp10 >= 16) {
        std::string ex = std::to_string(std::abs(exp10));
        if (ex.size() < 2)
            ex = "0" + ex;
        return mant + "e" + (exp10 < 0 ? "-" : "+") + ex;
    }
    res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, res.ptr);
    if (s.find('.') == std::string::npos)
        s += ".0";
    return s;
}

std::string formatFloat32(float v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string e(buf, sci.ptr);
    size_t ep = e.find('e');
    int exp10 = std::stoi(e.substr(ep + 1));
    if (exp10 < -4 || exp10 >= 16) {
        std::string ex = std::to_string(std::abs(exp10));
        if (ex.size() < 2)
            ex = "0" + ex;
        return e.substr(0, ep) + "e" + (exp10 < 0 ? "-" : "+") + ex;
    }
    auto fx = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, fx.ptr);
    if (s.find('.') == std::string::npos)
        s += ".0";
    return s;
}

std::string formatTimestamp(int64_t ns)
{
    if (ns == NaT)
        return "NaT";
    int64_t secs = ns / 1000000000, frac = ns % 1000000000;
    if (frac < 0) {
        frac += 1000000000;
        secs -= 1;
    }
    int64_t days = secs / 86400, rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        days -= 1;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", (long long)y,
                  (long long)m, (long long)d, (long long)(rem / 3600), (long long)(rem / 60 % 60),
                  (long long)(rem % 60));
    std::string s = buf;
    if (frac != 0) {
        if (frac % 1000 == 0)
            std::snprintf(buf, sizeof buf, ".%06lld", (long long)(frac / 1000));
        else
            std::snprintf(buf, sizeof buf, ".%09lld", (long long)frac);
        s += buf;
    }
    return s;
}

} // namespace orvane::frame
