#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "widget/qtipython/kernelmanager.h"

#include <signal.h>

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

// A stand-in for the kernel's interpreter: a process that answers nothing and runs until it
// is sent a signal (SIGUSR1 ends it), so a test decides when the kernel has gone. While one
// lives, a kernel asked to end is never terminated nor killed by the manager; as it goes it
// kills what it started, so a test that fails half way leaves nothing for the exit to wait on.
class StubKernel {
public:
    StubKernel()
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\necho $$ >> \"$(dirname \"$0\")/pids\"\nexec sleep 100000\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        KernelManager::setEndWaits(3600000, 3600000);
    }
    ~StubKernel()
    {
        QFile pids(m_dir.filePath("pids"));
        if (pids.open(QIODevice::ReadOnly))
            for (const QByteArray &line : pids.readAll().split('\n'))
                if (const int pid = line.trimmed().toInt(); pid > 0 && isStub(pid))
                    ::kill(pid, SIGKILL);
        KernelManager::setEndWaits(2000, 1000);
    }
    QString path() const { return m_dir.filePath("python3"); }

private:
    // Still the stand-in, not a process that took its number since.
    static bool isStub(int pid)
    {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return processRuns(pid) && cmdline.open(QIODevice::ReadOnly) &&
               cmdline.readAll() == QByteArray("sleep\0"
                                               "100000\0",
                                               13);
    }
    QTemporaryDir m_dir;
};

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
