#pragma once

#include "lib/value/value.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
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

// The first `chars` characters of a text: a pair of UTF-16 units standing for one character
// above U+FFFF is never split, so a shortened text still shows (and encodes) whole.
inline QString leftChars(const QString &text, qsizetype chars)
{
    qsizetype i = 0;
    for (qsizetype n = 0; i < text.size() && n < chars; ++n)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                 ? 2
                 : 1;
    return text.left(i);
}

// The head of UTF-8 bytes at most `bytes` long, ending before a sequence the cut would split.
inline QByteArray utf8Head(const QByteArray &data, qsizetype bytes)
{
    if (bytes >= data.size())
        return data;
    qsizetype end = std::max<qsizetype>(0, bytes);
    // Step back over continuation bytes (10xxxxxx) to the lead of the cut sequence.
    qsizetype lead = end;
    while (lead > 0 && lead > end - 4 && (uchar(data.at(lead)) & 0xC0) == 0x80)
        --lead;
    if ((uchar(data.at(lead)) & 0xC0) == 0x80)
        return data.left(end); // no lead within reach: not UTF-8, cut where asked
    return data.left(lead);
}

} // namespace orvane
