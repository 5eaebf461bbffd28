#include "lib/value/qvariant.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>

#include <cmath>

using namespace orvane;

namespace {

// Same value and same kinds all the way down (== alone lets 1 == 1.0 slip through).
bool identical(const Value &a, const Value &b)
{
    if (a.type() != b.type())
        return false;
    if (a.isSequence()) {
        if (a.items().size() != b.items().size())
            return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!identical(a.items()[i], b.items()[i]))
                return false;
        return true;
    }
    if (a.isDict()) {
        if (a.dict().keys() != b.dict().keys())
            return false;
        for (const auto &[k, v] : a.dict())
            if (!identical(v, b.dict().at(k)))
                return false;
        return true;
    }
    if (a.isFloat() && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    return a == b;
}

// UTF-16 text that may hold lone surrogates.
QString utf16(std::initializer_list<char16_t> units)
{
    QString s;
    for (const char16_t u : units)
        s += QChar(u);
    return s;
}

} // namespace

// Every kind of value comes back from a QVariant as it went in, and scalars and lists take
// the Qt types widgets understand.
TEST(QVariantConversion, roundTripKeepsKindsOrderAndBytes)
{
    NdArray arr{"float64", {1}, std::string(8, '\0'), {}};
    const struct {
        Value value;
        QMetaType::Type qt; // UnknownType: invalid QVariant; User: carried as Value
    } cases[] = {
        {Value(), QMetaType::UnknownType},
        {Value(true), QMetaType::Bool},
        {Value(int64_t(-9'007'199'254'740'993)), QMetaType::LongLong},
        {Value(1.0), QMetaType::Double},
        {Value(NAN), QMetaType::Double},
        {Value("é中😀"), QMetaType::QString},
        {Value(std::string("a\x80\xff", 3)), QMetaType::QString},
        {Value::bytes(std::string("\0\xff", 2)), QMetaType::QByteArray},
        {Value(ValueList{1, 1.0, "1", Value()}), QMetaType::QVariantList},
        {Value::tuple({1, "a"}), QMetaType::User},
        {Value(ValueDict{{"z", 1}, {"a", Value::tuple({})}, {"m", ValueList{}}}), QMetaType::User},
        {Value(ValueList{Value(ValueDict{{"b", 2}, {"a", 1}}), Value::tuple({2.5})}),
         QMetaType::QVariantList},
        {Value(arr), QMetaType::User},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.repr());
        const QVariant q = toVariant(c.value);
        if (c.qt == QMetaType::User)
            EXPECT_EQ(q.metaType(), QMetaType::fromType<Value>());
        else
            EXPECT_EQ(q.metaType().id(), int(c.qt));
        EXPECT_TRUE(identical(toValue(q), c.value)) << toValue(q).repr();
    }
    // Undecodable bytes travel as lone surrogates, so a widget shows one character per byte.
    EXPECT_EQ(toVariant(Value(std::string("a\x80", 2))).toString(), utf16({u'a', 0xDC80}));
    // A dict inside a QVariant is the same dict, not a copy.
    Value d = ValueDict{{"k", 1}};
    toValue(toVariant(d)).dict().set("k", 2);
    EXPECT_EQ(d.dict().at("k"), Value(2));
}

// What widgets and settings hand back: Qt's integer and text types, maps and hashes.
TEST(QVariantConversion, acceptsWidgetTypesAndRefusesOthers)
{
    const struct {
        QVariant in;
        const char *repr;
    } cases[] = {
        {QVariant(int(-3)), "-3"},
        {QVariant(uint(4'000'000'000u)), "4000000000"},
        {QVariant(qulonglong(9'223'372'036'854'775'807ull)), "9223372036854775807"},
        {QVariant(short(-2)), "-2"},
        {QVariant(float(0.5f)), "0.5"},
        {QVariant(QChar(u'é')), "'é'"},
        {QVariant(QString()), "''"},
        {QVariant::fromValue(nullptr), "None"},
        {QVariant(QStringList{"b", "a"}), "['b', 'a']"},
        {QVariant(QVariantMap{{"b", 1}, {"a", QVariantList{true, QString("x")}}}),
         "{'a': [True, 'x'], 'b': 1}"},
        {QVariant(QVariantHash{{"y", 1.5}, {"x", QVariant()}, {"z", 2}}),
         "{'x': None, 'y': 1.5, 'z': 2}"},
        {QVariant(utf16({0xD800, u'x'})), "'\uFFFDx'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toValue(c.in).repr(), c.repr) << c.in.typeName();

    const struct {
        QVariant in;
        const char *message;
    } refused[] = {
        {QVariant(qulonglong(9'223'372'036'854'775'808ull)),
         "unsigned value 9223372036854775808 does not fit a 64-bit int"},
        {QVariant(QPoint(1, 2)), "a QVariant of type QPoint has no value form"},
        {QVariant(QVariantList{1, QDateTime()}), "a QVariant of type QDateTime has no value form"},
    };
    for (const auto &r : refused) {
        try {
            toValue(r.in);
            ADD_FAILURE() << "no error for " << r.in.typeName();
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}
