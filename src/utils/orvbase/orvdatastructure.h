#pragma once

#include <QObject>
#include <QPointer>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

// Which sub-window shows an item; the document area owns both objects.
struct ViewStatus {
    bool viewed = false;
    QPointer<QObject> widgetID;
    QPointer<QObject> formID;
};

// Insertion-ordered map from names to items with a view status and a Markdown operation log:
// the base of workbooks, recordings and spectra.
template <class T> class ORVDict {
public:
    using Entry = std::pair<std::string, T>;

    ORVDict() = default;
    explicit ORVDict(std::vector<Entry> entries)
    {
        for (auto &e : entries)
            set(std::move(e.first), std::move(e.second));
    }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    bool contains(std::string_view key) const { return indexOf(key) >= 0; }

    // Throws std::out_of_range naming the key when absent.
    const T &at(std::string_view key) const { return m_entries[checkedIndex(key)].second; }
    T &at(std::string_view key) { return m_entries[checkedIndex(key)].second; }
    const T *find(std::string_view key) const
    {
        const auto i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[size_t(i)].second;
    }

    // A present key keeps its position; a new one is appended.
    void set(std::string key, T item)
    {
        const auto i = indexOf(key);
        if (i >= 0)
            m_entries[size_t(i)].second = std::move(item);
        else
            m_entries.emplace_back(std::move(key), std::move(item));
    }
    // Removes `key` and returns its item; throws std::out_of_range when absent.
    T pop(std::string_view key)
    {
        const size_t i = checkedIndex(key);
        T item = std::move(m_entries[i].second);
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        return item;
    }
    void update(const ORVDict &other)
    {
        for (const auto &e : other.m_entries)
            set(e.first, e.second);
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        out.reserve(m_entries.size());
        for (const auto &e : m_entries)
            out.push_back(e.first);
        return out;
    }
    const std::vector<Entry> &items() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // Log blocks are separated by two line feeds, also before the first one.
    void appendlog(std::string_view newstr)
    {
        orvlog += "\n\n";
        orvlog += newstr;
    }
    void clearlog() { orvlog.clear(); }

    bool viewed() const { return viewstatus.viewed; }
    void setViewed(bool v) { viewstatus.viewed = v; }
    QObject *widget() const { return viewstatus.widgetID; }
    void setWidget(QObject *w) { viewstatus.widgetID = w; }
    QObject *form() const { return viewstatus.formID; }
    void setForm(QObject *f) { viewstatus.formID = f; }

    ViewStatus viewstatus;
    std::string orvlog;

protected:
    std::ptrdiff_t indexOf(std::string_view key) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return std::ptrdiff_t(i);
        return -1;
    }
    size_t checkedIndex(std::string_view key) const
    {
        const auto i = indexOf(key);
        if (i < 0)
            throw std::out_of_range("KeyError: '" + std::string(key) + "'");
        return size_t(i);
    }

    std::vector<Entry> m_entries;
};

} // namespace orvane
