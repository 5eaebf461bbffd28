#pragma once

#include "lib/value/value.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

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

// Where to cut UTF-8 bytes to keep at most `bytes` of them: before a sequence the cut would
// split. Bytes that are not UTF-8 there are cut where asked.
inline size_t utf8Cut(std::string_view data, size_t bytes)
{
    if (bytes >= data.size())
        return data.size();
    auto continuation = [&](size_t i) { return (uchar(data[i]) & 0xC0) == 0x80; };
    // Step back over continuation bytes (10xxxxxx) to the lead of the cut sequence.
    size_t lead = bytes;
    while (lead > 0 && lead + 4 > bytes && continuation(lead))
        --lead;
    return continuation(lead) ? bytes : lead;
}

// The head of UTF-8 bytes at most `bytes` long, ending on a whole character.
inline QByteArray utf8Head(const QByteArray &data, qsizetype bytes)
{
    return data.left(qsizetype(utf8Cut(std::string_view(data.constData(), size_t(data.size())),
                                       size_t(std::max<qsizetype>(0, bytes)))));
}

inline std::string utf8Head(const std::string &data, size_t bytes)
{
    return data.substr(0, utf8Cut(data, bytes));
}

} // namespace orvane
