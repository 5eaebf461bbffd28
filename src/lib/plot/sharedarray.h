#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace orvane::plot {

// A line's coordinates: one array the line, its clones and the data it was drawn from can all
// hold, so that drawing or copying a long series copies no values. The values never change
// while anyone else holds them: a write first takes a copy of its own unless this holder made
// them and is their only one.
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::vector<double> values)
        : m_values(values.empty() ? nullptr
                                  : std::make_shared<std::vector<double>>(std::move(values))),
          m_own(m_values != nullptr)
    {
    }
    SharedArray(std::initializer_list<double> values)
        : m_values(values.size() == 0 ? nullptr : std::make_shared<std::vector<double>>(values)),
          m_own(m_values != nullptr)
    {
    }
    template <std::input_iterator It>
    SharedArray(It first, It last) : SharedArray(std::vector<double>(first, last))
    {
    }
    // Holds `values` with their other holders, who must leave them unchanged from now on.
    explicit SharedArray(std::shared_ptr<const std::vector<double>> values)
        : m_values(std::move(values))
    {
    }

    const std::vector<double> &values() const { return m_values ? *m_values : none(); }
    operator const std::vector<double> &() const { return values(); }
    operator std::span<const double>() const { return values(); }

    size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    const double *data() const { return values().data(); }
    const double &operator[](size_t i) const { return values()[i]; }
    const double &front() const { return values().front(); }
    const double &back() const { return values().back(); }
    std::vector<double>::const_iterator begin() const { return values().begin(); }
    std::vector<double>::const_iterator end() const { return values().end(); }

    // The values to change in place, copied first unless this holder alone has its own.
    std::vector<double> &edit()
    {
        if (!m_own || m_values.use_count() != 1) {
            m_values = std::make_shared<std::vector<double>>(values());
            m_own = true;
        }
        // made above or by the vector constructor: never a const object
        return const_cast<std::vector<double> &>(*m_values);
    }
    void push_back(double v) { edit().push_back(v); }

    // Whether the two hold the very same values (not merely equal ones).
    bool sharesWith(const SharedArray &other) const
    {
        return m_values && m_values == other.m_values;
    }

    friend bool operator==(const SharedArray &a, const SharedArray &b)
    {
        return a.values() == b.values();
    }

private:
    static const std::vector<double> &none()
    {
        static const std::vector<double> empty;
        return empty;
    }

    std::shared_ptr<const std::vector<double>> m_values;
    // m_values was made by this holder (or a copy of it) from a vector of its own.
    bool m_own = false;
};

} // namespace orvane::plot
