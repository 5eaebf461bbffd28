#pragma once

#include "lib/value/value.h"

#include <QMetaType>
#include <QVariant>

// Tuples, dicts and arrays have no faithful Qt form (QVariantMap sorts its keys, QVariantList
// cannot say tuple), so they cross into a QVariant as the Value itself.
Q_DECLARE_METATYPE(orvane::Value)

namespace orvane {

// A value as widgets and models take it: none -> invalid QVariant, bool -> bool,
// int -> qlonglong, float -> double, text -> QString, bytes -> QByteArray,
// list -> QVariantList of converted items; tuple, dict and array -> QVariant holding the
// Value (sharing its data, order and type kept). Undecodable bytes of a text become lone
// surrogates U+DC80..U+DCFF in the QString, so toValue() gives them back.
QVariant toVariant(const Value &value);

// The reverse of toVariant(), also taking what widgets hand back: any integer type, float,
// QChar, QString, QStringList, QByteArray, QVariantList, QVariantMap and QVariantHash (by sorted
// key, since neither keeps an order) and nullptr. Throws std::invalid_argument naming the Qt
// type for anything else (QColor, QDateTime, ...) and for unsigned values beyond 64-bit int.
Value toValue(const QVariant &variant);

} // namespace orvane
