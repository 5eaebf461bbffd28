#include "lib/value/qvariant.h"

#include "lib/value/utf8_p.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orvane {

namespace {

QString toQString(std::string_view utf8)
{
    QString out;
    out.reserve(qsizetype(utf8.size()));
    size_t pos = 0;
    while (pos < utf8.size()) {
        bool valid = true;
        const char32_t cp = detail::nextCodePoint(utf8, pos, &valid);
        if (!valid) {
            out += QChar(char16_t(cp)); // the lone surrogate standing for the byte
        } else if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
    }
    return out;
}

std::string fromQString(const QString &s)
{
    std::string out;
    out.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            detail::appendUtf8(out, QChar::surrogateToUcs4(u, s[i + 1].unicode()));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += char(u - 0xDC00);
        } else if (QChar::isSurrogate(u)) {
            detail::appendUtf8(out, 0xFFFD); // no UTF-8 form; replaced as QString::toUtf8 does
        } else {
            detail::appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace

QVariant toVariant(const Value &value)
{
    switch (value.type()) {
    case Value::Type::None:
        return {};
    case Value::Type::Bool:
        return QVariant(value.toBool());
    case Value::Type::Int:
        return QVariant(qlonglong(value.toInt()));
    case Value::Type::Float:
        return QVariant(value.toDouble());
    case Value::Type::Text:
        return QVariant(toQString(value.text()));
    case Value::Type::Bytes:
        return QVariant(QByteArray(value.rawBytes().data(), qsizetype(value.rawBytes().size())));
    case Value::Type::List: {
        QVariantList items;
        items.reserve(qsizetype(value.items().size()));
        for (const Value &item : value.items())
            items.push_back(toVariant(item));
        return items;
    }
    case Value::Type::Tuple:
    case Value::Type::Dict:
    case Value::Type::Array:
        break;
    }
    return QVariant::fromValue(value);
}

Value toValue(const QVariant &variant)
{
    const QMetaType type = variant.metaType();
    if (type == QMetaType::fromType<Value>())
        return variant.value<Value>();
    switch (type.id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Value(int64_t(variant.toLongLong()));
    case QMetaType::ULongLong: {
        const qulonglong u = variant.toULongLong();
        if (u > qulonglong(std::numeric_limits<int64_t>::max()))
            throw std::invalid_argument("unsigned value " + std::to_string(u) +
                                        " does not fit a 64-bit int");
        return Value(int64_t(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(variant.toDouble());
    case QMetaType::QChar:
    case QMetaType::QString:
        return Value(fromQString(variant.toString()));
    case QMetaType::QByteArray: {
        const QByteArray raw = variant.toByteArray();
        return Value::bytes(std::string(raw.constData(), size_t(raw.size())));
    }
    case QMetaType::QStringList: {
        ValueList items;
        for (const QString &s : variant.toStringList())
            items.emplace_back(fromQString(s));
        return Value(std::move(items));
    }
    case QMetaType::QVariantList: {
        ValueList items;
        for (const QVariant &v : variant.toList())
            items.push_back(toValue(v));
        return Value(std::move(items));
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = variant.toMap();
        ValueDict d;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            d.set(fromQString(it.key()), toValue(it.value()));
        return Value(std::move(d));
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = variant.toHash();
        QStringList keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        ValueDict d;
        for (const QString &k : keys)
            d.set(fromQString(k), toValue(hash.value(k)));
        return Value(std::move(d));
    }
    default:
        break;
    }
    throw std::invalid_argument(std::string("a QVariant of type ") +
                                (type.name() ? type.name() : "unknown") + " has no value form");
}

} // namespace orvane
