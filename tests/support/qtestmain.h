#pragma once

// QTEST_MAIN that leaves the picture-taking slots to scripts/shots: run with no
// arguments (as ctest does), a test binary runs every slot but those; named on the
// command line, any slot runs.

#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QtTest>

namespace orvane::test {

inline bool isShotSlot(const QByteArray &name)
{
    return name.startsWith("screenshot") || name == "shots";
}

inline QStringList suiteArguments(int argc, char **argv, const QMetaObject *meta)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (argc > 1)
        return args;
    static const QByteArray special[] = {"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList functions;
    bool skipped = false;
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private ||
            m.parameterCount() != 0)
            continue;
        const QByteArray name = m.name();
        if (name.endsWith("_data") ||
            std::find(std::begin(special), std::end(special), name) != std::end(special))
            continue;
        if (isShotSlot(name)) {
            skipped = true;
            continue;
        }
        if (!functions.contains(QString::fromLatin1(name)))
            functions << QString::fromLatin1(name);
    }
    // With nothing left out the plain run keeps QtTest's own order and output.
    return skipped && !functions.isEmpty() ? args + functions : args;
}

} // namespace orvane::test

#define ORVANE_QTEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        QTEST_MAIN_SETUP()                                                                         \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, ::orvane::test::suiteArguments(argc, argv, tc.metaObject()));     \
    }
