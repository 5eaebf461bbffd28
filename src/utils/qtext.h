#pragma once

#include "lib/value/value.h"

#include <QString>

#include <optional>
#include <string>

// The converters between the model's UTF-8 text and Qt's strings, and the text a cell or
// setting shows: one copy, so a change of encoding or of the shown form happens once.
namespace orvane {

inline QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

inline std::string s(const QString &q)
{
    return q.toStdString();
}

// A value as it is shown where text is expected: text as it stands, None as nothing, any
// other value as Python's str() gives it.
inline std::string textOf(const Value &v)
{
    return v.isNone() ? std::string() : v.str();
}

// The text at `key` of a dictionary (the tree's selection, a setting); empty when it is
// absent or no text.
inline QString textOf(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    return v && v->isText() ? q(v->text()) : QString();
}

// The text at `key`; none when it is absent or no text.
inline std::optional<std::string> optText(const ValueDict &d, const char *key)
{
    const Value *v = d.find(key);
    if (v && v->isText())
        return v->text();
    return std::nullopt;
}

} // namespace orvane
