#pragma once

// Texts between Qt and the model: std::string <-> QString (UTF-8), and the text values of a
// dictionary of the tree's selection ("rootitem", "childitem", ...).

#include "lib/value/value.h"

#include <QString>

#include <optional>
#include <string>

namespace orvane::qtext {

inline std::string s(const QString &q)
{
    return q.toStdString();
}
inline QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The text at `key`; empty when it is absent or no text.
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

} // namespace orvane::qtext
