#pragma once

// Translators for the caption tests: one records every lookup, one translates a few source
// texts of one context.
#include <QTranslator>

#include <map>
#include <utility>
#include <vector>

namespace orvane::test {

class RecordingTranslator : public QTranslator {
public:
    mutable std::vector<std::pair<QString, QString>> calls; // context, source text
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        calls.emplace_back(QString::fromUtf8(context), QString::fromUtf8(source));
        return {};
    }
    bool isEmpty() const override { return false; }
};

class MapTranslator : public QTranslator {
public:
    MapTranslator(QString context, std::map<QString, QString> texts)
        : m_context(std::move(context)), m_texts(std::move(texts))
    {
    }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QString::fromUtf8(context) != m_context)
            return {};
        const auto it = m_texts.find(QString::fromUtf8(source));
        return it == m_texts.end() ? QString() : it->second;
    }
    bool isEmpty() const override { return false; }

private:
    QString m_context;
    std::map<QString, QString> m_texts;
};

} // namespace orvane::test
