/*
 * Installs a process-wide Qt message handler that appends each message to a log file. The open
 * file and its path sit in function-local statics guarded by one mutex, which handler,
 * installLogFile and logFilePath all take.
 */
#include "orvanelog.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <cstdio>

namespace orvane {

namespace {
QString &path()
{
    static QString p;
    return p;
}
QMutex &lock()
{
    static QMutex m;
    return m;
}
QFile *&file()
{
    static QFile *f = nullptr;
    return f;
}

void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // Indexed by the numeric value of QtMsgType, where QtInfoMsg is 4, after QtFatalMsg, so INFO
    // stands last.
    static const char *names[] = {"DEBUG", "WARNING", "CRITICAL", "FATAL", "INFO"};
    const char *level = type >= 0 && type <= 4 ? names[type] : "LOG";
    const QString line =
        QStringLiteral("%1 %2 %3: %4\n")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QLatin1String(level),
                 QLatin1String(ctx.category ? ctx.category : "default"), msg);
    {
        QMutexLocker guard(&lock());
        if (file()) {
            file()->write(line.toUtf8());
            // Qt aborts after a fatal message, so a line left in the buffer would be lost.
            file()->flush();
        }
    }
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(line.toLocal8Bit().constData(), stderr);
}
} // namespace

void installLogFile(const QString &p)
{
    {
        QMutexLocker guard(&lock());
        auto *f = new QFile(p);
        // Opened before the old file is dropped: on failure the previous log and path stay in use.
        if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            delete f;
            return;
        }
        delete file();
        file() = f;
        path() = p;
    }
    qInstallMessageHandler(handler);
}

QString logFilePath()
{
    QMutexLocker guard(&lock());
    return path();
}

} // namespace orvane
