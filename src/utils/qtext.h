#pragma once

#include "lib/value/value.h"

#include <QString>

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

} // namespace orvane
