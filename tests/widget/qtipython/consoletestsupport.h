#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::console::testing {

// Runs the event loop until `done` holds or `ms` milliseconds have passed. The default is far
// past what a kernel needs at rest: a sanitized build on a loaded machine takes many times it.
inline bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// A stand-in for the kernel's interpreter: a process that answers nothing and runs until it
// is sent a signal (SIGUSR1 ends it), so a test decides when the kernel has gone.
class StubKernel {
public:
    StubKernel()
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\nexec sleep 100000\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
    QString path() const { return m_dir.filePath("python3"); }

private:
    QTemporaryDir m_dir;
};

// The process runs (it is neither gone nor a zombie).
inline bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

} // namespace orvane::console::testing

// The console's signals arrive through the Qt event loop, so the tests run in an application.
#define ORVANE_CONSOLE_TEST_MAIN                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        ::testing::InitGoogleTest(&argc, argv);                                                    \
        return RUN_ALL_TESTS();                                                                    \
    }
