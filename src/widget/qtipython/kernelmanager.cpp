/*
 * Runs the console's Python kernel as a child process, from its connection file to its end. The
 * first start_kernel makes the folder, key and socket numbers, and launch starts the interpreter
 * on the file written from m_info, which clients are built from too. The process's finished signal
 * reaches onFinished, which tries new numbers or emits kernelDied. A wanted end goes through
 * endAside, where a thread with its own copy of what it needs does the waiting, and processEnded
 * then carries on by m_ending. When no such thread can be had, stopProcess waits in place.
 */
#include "widget/qtipython/kernelmanager.h"

#include "lib/parallel/threads.h"
#include "lib/value/json.h"
#include "widget/basewidget/asker.h"
#include "widget/qtipython/kernelclient.h"
#include "widget/qtipython/kernelmessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>

#include <zmq.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <list>
#include <stdexcept>
#include <system_error>

Q_LOGGING_CATEGORY(lcKernel, "orvane.widget.qtipython.kernelmanager")

namespace orvane::console {

namespace {

// What the kernel's traceback ends in when a socket it was given is taken (zmq's EADDRINUSE).
constexpr char kPortTaken[] = "Address already in use";
// Enough of the end of the kernel's stderr to hold that traceback.
constexpr qsizetype kStderrKept = 16384;

// endAside copies both into its order, so setEndWaits affects ends begun afterwards, not one under
// way. stopProcess has fixed waits of its own.
std::atomic<int> g_askedMs{2000};
std::atomic<int> g_terminatedMs{1000};

// What the thread that ends a kernel is handed. The process is named by a pidfd, which stays
// with that process: a signal sent late can never reach another that took its number.
struct EndOrder {
    // Closed by the thread once endKernel returns, or by endAside when the thread could not be
    // started.
    int pidfd = -1;
    std::string control;             // the control channel's endpoint
    // Empty when the request could not be built: nothing is sent then, and the waits and signals
    // follow all the same.
    std::vector<std::string> frames; // the signed shutdown request
    int askedMs = 0;
    int terminatedMs = 0;
};

// Through syscall(): this C library's header declares these without C linkage.
int openPidfd(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void sendSignal(int pidfd, int sig)
{
    ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0);
}

// True once the process has gone (or cannot be watched any longer).
bool waitGone(int pidfd, int ms)
{
    // A pidfd turns readable when its process ends, so POLLIN stands for the exit.
    pollfd watched{pidfd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&watched, 1, ms);
        if (n >= 0)
            return n > 0;
        if (errno != EINTR)
            return true;
    }
}

// With waits of 2000 and 1000 ms, SIGTERM goes out after about 2 seconds, SIGKILL after about 3,
// and the last wait ends by about 4. A request that fails is logged and does not hold up the
// signals.
void endKernel(const EndOrder &order)
{
    // Politely first, on the control channel, as the protocol asks.
    try {
        zmq::context_t context;
        zmq::socket_t control(context, zmq::socket_type::dealer);
        // Lets the queued request leave, but holds up the context's end for at most 200 ms. The
        // socket is declared after the context so that it is destroyed first; the context cannot
        // end while it is open.
        control.set(zmq::sockopt::linger, 200);
        control.connect(order.control);
        // A request without identities or buffers has six frames: five go with sndmore and the
        // sixth without, which completes the message.
        for (size_t i = 0; i < order.frames.size(); ++i)
            control.send(zmq::buffer(order.frames[i]), i + 1 < order.frames.size()
                                                           ? zmq::send_flags::sndmore
                                                           : zmq::send_flags::none);
    } catch (const std::exception &e) {
        qCWarning(lcKernel) << "shutdown request failed:" << e.what();
    }
    if (waitGone(order.pidfd, order.askedMs))
        return;
    sendSignal(order.pidfd, SIGTERM);
    if (waitGone(order.pidfd, order.terminatedMs))
        return;
    sendSignal(order.pidfd, SIGKILL);
    waitGone(order.pidfd, 1000);
}

// The threads ending kernels, touched by the GUI thread only. The application joins them
// as it goes, so no kernel outlives an exit.
struct Ender {
    parallel::Thread thread;
    // Set as the thread's last act, so endAside can drop finished entries without waiting for a
    // kernel still ending.
    std::shared_ptr<std::atomic<bool>> done;
};

std::list<Ender> &enders()
{
    static std::list<Ender> list;
    return list;
}

void joinEnders()
{
    enders().clear();
}

} // namespace

std::vector<int> KernelManager::socketPorts(int first)
{
    return {first, first + 1, first + 2, first + 3, first + 4};
}

QString ConnectionInfo::endpoint(int port) const
{
    if (transport == QLatin1String("ipc"))
        return QStringLiteral("ipc://%1-%2").arg(ip).arg(port);
    return QStringLiteral("tcp://%1:%2").arg(ip).arg(port);
}

KernelManager::KernelManager(QObject *parent) : QObject(parent), m_interpreter(defaultInterpreter())
{
    // Registered once per program, so that connectionChanged can carry its argument through a
    // queued connection.
    static const int registered = [] {
        qRegisterMetaType<orvane::console::ConnectionInfo>();
        return 0;
    }();
    (void)registered;
}

KernelManager::~KernelManager()
{
    // endAside returns at once; where it cannot be used, stopProcess blocks here until its waits
    // are over. Nothing may be thrown out of a destructor, so a failure is logged.
    try {
        if (isAlive() && !endAside())
            stopProcess();
    } catch (const std::exception &e) {
        qCWarning(lcKernel) << "ending the kernel failed:" << e.what();
    }
}

QString KernelManager::defaultInterpreter()
{
    // A variable that is set but empty counts as not set.
    QString fromEnv = qEnvironmentVariable("ORVANE_PYTHON");
    return fromEnv.isEmpty() ? QStringLiteral("/usr/bin/python3") : fromEnv;
}

QString KernelManager::runtimeDir() const
{
    return m_dir ? m_dir->path() : QString();
}

void KernelManager::prepareConnection()
{
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/orvane-kernel-XXXXXX");
    if (!m_dir->isValid())
        throw std::runtime_error("cannot create a private folder for the console's kernel: " +
                                 m_dir->errorString().toStdString());
    QFile::setPermissions(m_dir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Eight words of 4 bytes make 32 random bytes, written as 64 hexadecimal digits.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    m_info.key = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    m_connectionFile = m_dir->filePath("kernel.json");
    m_info.transport = QStringLiteral("ipc");
    // A prefix, not a file: endpoint() adds a hyphen and the number. The limit of 96 below leaves
    // 11 of the 107 bytes for that, enough for the hyphen and ten digits, the most a positive int
    // has. Encoded bytes are counted, not characters.
    m_info.ip = m_dir->filePath("kernel");
    // A local socket's path has room for 107 bytes.
    if (QFile::encodeName(m_info.ip).size() > 96)
        throw std::runtime_error("the console's private folder " + m_dir->path().toStdString() +
                                 " has too long a path for the kernel's sockets; set TMPDIR "
                                 "to a shorter folder");
    choosePorts();
    writeConnectionFile();
}

void KernelManager::choosePorts()
{
    std::vector<int> ports = m_choosePorts ? m_choosePorts() : socketPorts(m_nextPort);
    // Checked before max_element and the indexing below, which rely on five entries from a chooser
    // too.
    if (ports.size() != 5)
        throw std::runtime_error("the console's kernel needs five ports");
    // The first start takes 1 to 5 and leaves 6 here, so a retry takes 6 to 10. std::max keeps the
    // number from falling when a chooser returns lower ones.
    m_nextPort = std::max(m_nextPort, *std::max_element(ports.begin(), ports.end()) + 1);
    m_info.shellPort = ports[0];
    m_info.iopubPort = ports[1];
    m_info.stdinPort = ports[2];
    m_info.controlPort = ports[3];
    m_info.hbPort = ports[4];
}

// Written anew for new ports; the key stays, so the clients' sessions stay valid.
void KernelManager::writeConnectionFile()
{
    ValueDict info;
    info.set("shell_port", m_info.shellPort);
    info.set("iopub_port", m_info.iopubPort);
    info.set("stdin_port", m_info.stdinPort);
    info.set("control_port", m_info.controlPort);
    info.set("hb_port", m_info.hbPort);
    info.set("ip", m_info.ip.toStdString());
    info.set("key", m_info.key.toStdString());
    info.set("transport", m_info.transport.toStdString());
    info.set("signature_scheme", "hmac-sha256");
    info.set("kernel_name", kernel_name.toStdString());
    std::string text = toJson(Value(std::move(info)), JsonWriteOptions{1});

    // Created with mode 0600 from the start: the key never stands readable by others. The
    // folder is ours alone, so nobody can put a file in the old one's place meanwhile.
    QByteArray path = QFile::encodeName(m_connectionFile);
    // O_EXCL below refuses an existing file, so the old one goes first. ENOENT is the normal case
    // at the first start.
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        throw std::runtime_error("cannot replace the kernel's connection file " +
                                 m_connectionFile.toStdString());
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write the kernel's connection file " +
                                 m_connectionFile.toStdString());
    const char *p = text.data();
    size_t left = text.size();
    // write may take less than it was given: if 200 of 300 bytes go, p moves on by 200 and the
    // loop writes the other 100.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write the kernel's connection file " +
                                     m_connectionFile.toStdString());
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

void KernelManager::launch()
{
    // Checked as a file path: a bare name such as "python3" is looked for in the current folder
    // here, not along PATH.
    if (!QFileInfo(m_interpreter).isExecutable())
        throw std::runtime_error("the console's interpreter " + m_interpreter.toStdString() +
                                 " is missing; install python3-ipykernel");
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Figures of the kernel come back as images in the console.
    env.insert("MPLBACKEND", "module://matplotlib_inline.backend_inline");
    env.insert("PYDEVD_DISABLE_FILE_VALIDATION", "1");
    // The kernel watches this process and ends with it: a workbench that crashes or is killed
    // leaves no interpreter behind.
    env.insert("JPY_PARENT_PID", QString::number(QCoreApplication::applicationPid()));
    m_process->setProcessEnvironment(env);
    // Keeps stdout out of m_stderr, the text onFinished searches for kPortTaken.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Captured so that onFinished can tell which process a signal came from after m_process has
    // been given another.
    QProcess *proc = m_process.get();
    // Both describe one process. Text left from the last kernel could make an unrelated exit look
    // like a taken port.
    m_stderr.clear();
    m_heard = false;
    gui::connectGuarded(proc, &QProcess::readyReadStandardError, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"),
                        [this, proc] { readStderr(proc); });
    gui::connectGuarded(
        proc, &QProcess::finished, this, QT_TRANSLATE_NOOP("Barrier", "Console kernel"),
        [this, proc](int code, QProcess::ExitStatus status) { onFinished(proc, code, status); });
    // Started after the signals are connected, so neither early output nor a quick exit is missed.
    m_process->start(m_interpreter, {"-m", "ipykernel_launcher", "-f", m_connectionFile});
    // Blocks up to 10 seconds for the process to exist, not for the kernel to answer; that is
    // learnt from a client's ready signal.
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("the console's kernel did not start: " +
                                 m_process->errorString().toStdString());
}

void KernelManager::readStderr(QProcess *proc)
{
    const QByteArray text = proc->readAllStandardError();
    for (const QByteArray &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            qCInfo(lcKernel).noquote() << "kernel:" << QString::fromUtf8(line);
    // Kept whole, not line by line: the text may arrive cut anywhere.
    m_stderr += text;
    // With 16000 bytes kept and 1000 more arriving, the oldest 616 are dropped to come back to
    // 16384.
    if (m_stderr.size() > kStderrKept)
        m_stderr.remove(0, m_stderr.size() - kStderrKept);
}

void KernelManager::onFinished(QProcess *proc, int code, QProcess::ExitStatus status)
{
    // An end that was asked for is no death. stopProcess leaves m_process in place and relies on
    // m_stopping; after endAside the pointer no longer matches either.
    if (m_stopping || proc != m_process.get())
        return;
    // The traceback may still be unread when the process has finished, and the search below needs
    // it.
    readStderr(proc);
    QString reason = status == QProcess::CrashExit
                         ? QStringLiteral("the kernel process was killed or crashed")
                         : QStringLiteral("the kernel process ended with status %1").arg(code);
    // Another program took one of the ports between choosing and binding: new ones are
    // chosen and the kernel starts again there. One that was heard had bound its ports.
    if (status == QProcess::NormalExit && !m_heard && m_stderr.contains(kPortTaken)) {
        // Five retries after the first start make six tries, the number the message below reports.
        if (m_retries < kPortRetries) {
            ++m_retries;
            qCWarning(lcKernel).noquote()
                << QStringLiteral("a port of the kernel was taken before it could bind it; "
                                  "starting it on new ports (%1 of %2)")
                       .arg(m_retries)
                       .arg(kPortRetries);
            // This runs in one of proc's signals: it goes once that has returned.
            proc->setParent(this);
            // Released before launch, which assigns m_process and would otherwise delete proc
            // inside its own signal. With this manager as parent, proc is also deleted if the
            // manager goes first.
            m_process.release()->deleteLater();
            try {
                choosePorts();
                writeConnectionFile();
                launch();
                // Sent once the new process runs, so clients are not moved to sockets of a kernel
                // that failed to start. A failure leaves through kernelDied below.
                emit connectionChanged(m_info);
                return;
            } catch (const std::exception &e) {
                reason = QString::fromUtf8(e.what());
            }
        } else {
            reason = QStringLiteral("the kernel could not bind its ports: each of %1 tries "
                                    "found one taken")
                         .arg(kPortRetries + 1);
        }
    }
    qCWarning(lcKernel).noquote() << reason;
    emit kernelDied(reason);
}

void KernelManager::start_kernel()
{
    if (isAlive())
        return;
    // The one still ending holds the sockets' paths: this one starts once it has gone.
    if (isEnding()) {
        // Turns a shutdown under way into a restart: processEnded then launches and emits
        // kernelRestarted in place of kernelEnded.
        m_ending = Ending::Restart;
        return;
    }
    if (m_connectionFile.isEmpty())
        prepareConnection();
    // Left true by the last stop, this would make onFinished ignore the new process's end.
    m_stopping = false;
    m_retries = 0;
    emit kernelStarting();
    launch();
}

KernelClient *KernelManager::client(QObject *parent)
{
    if (m_connectionFile.isEmpty())
        throw std::runtime_error("the console's kernel has not been started");
    auto *client = new KernelClient(m_info, parent);
    gui::connectGuarded(this, &KernelManager::kernelStarting, client,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"),
                        [client] { client->resetForNewKernel(); });
    gui::connectGuarded(this, &KernelManager::connectionChanged, client,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"),
                        [client](const ConnectionInfo &info) { client->reconnect(info); });
    // From here on "Address already in use" on stderr no longer counts as a failed start. User
    // code that binds a busy port and then exits gets kernelDied, not a retry.
    gui::connectGuarded(client, &KernelClient::ready, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"), [this] { m_heard = true; });
    return client;
}

bool KernelManager::isAlive() const
{
    // A process still starting counts as alive. After endAside m_process is null, so this is false
    // while the old process may still run; isEnding covers that time.
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 KernelManager::processId() const
{
    return isAlive() ? m_process->processId() : 0;
}

void KernelManager::interrupt_kernel()
{
    // processId() is 0 without a process, and kill with 0 would signal the workbench's whole
    // process group.
    if (isAlive())
        ::kill(static_cast<pid_t>(m_process->processId()), SIGINT);
}

void KernelManager::stopProcess()
{
    if (!isAlive())
        return;
    // Set before the waits: waitForFinished emits finished from inside, and onFinished would
    // report the end as a death.
    m_stopping = true;
    // Politely first, on the control channel, as the protocol asks.
    try {
        MessageSession session(m_info.key);
        zmq::context_t context;
        zmq::socket_t control(context, zmq::socket_type::dealer);
        control.set(zmq::sockopt::linger, 200);
        control.connect(m_info.endpoint(m_info.controlPort).toStdString());
        ValueDict content;
        content.set("restart", false);
        auto frames = session.serialize(session.request("shutdown_request", Value(content)));
        for (size_t i = 0; i < frames.size(); ++i)
            control.send(zmq::buffer(frames[i]),
                         i + 1 < frames.size() ? zmq::send_flags::sndmore : zmq::send_flags::none);
    } catch (const std::exception &e) {
        qCWarning(lcKernel) << "shutdown request failed:" << e.what();
    }
    // Blocks the calling thread for up to about 4 seconds over the three waits. m_process is kept;
    // the callers reset it.
    if (!m_process->waitForFinished(2000)) {
        m_process->terminate();
        if (!m_process->waitForFinished(1000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

void KernelManager::setEndWaits(int askedMs, int terminatedMs)
{
    g_askedMs = askedMs;
    g_terminatedMs = terminatedMs;
}

bool KernelManager::endAside()
{
    auto *app = QCoreApplication::instance();
    // enders() has no lock, and a QObject can take a parent in its own thread only, so this works
    // on the application's thread alone.
    if (!app || thread() != app->thread())
        return false;
    const int pidfd = openPidfd(static_cast<pid_t>(m_process->processId()));
    if (pidfd < 0)
        return false;
    // Filled here and copied into the thread, which therefore touches no member of a manager that
    // may be gone by then.
    EndOrder order;
    order.pidfd = pidfd;
    order.control = m_info.endpoint(m_info.controlPort).toStdString();
    order.askedMs = g_askedMs;
    order.terminatedMs = g_terminatedMs;
    try {
        MessageSession session(m_info.key);
        ValueDict content;
        content.set("restart", false);
        order.frames = session.serialize(session.request("shutdown_request", Value(content)));
    } catch (const std::exception &e) {
        qCWarning(lcKernel) << "shutdown request failed:" << e.what();
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        parallel::Thread thread([order, done] {
            endKernel(order);
            ::close(order.pidfd);
            done->store(true);
        });
        static const bool joinedAtExit = [] {
            qAddPostRoutine(joinEnders);
            return true;
        }();
        (void)joinedAtExit;
        enders().remove_if([](const Ender &e) { return e.done->load(); });
        enders().push_back(Ender{std::move(thread), done});
    } catch (const std::system_error &) {
        ::close(pidfd);
        return false;
    }
    // Up to here m_process is still owned, so a false return leaves the caller a process that
    // stopProcess can end.
    m_stopping = true;
    // The process stays with the application until it has gone: this manager may go first.
    QProcess *proc = m_process.release();
    proc->setParent(app);
    // Becomes null when the manager is destroyed; the process is then still cleaned up, but nobody
    // is told.
    QPointer<KernelManager> self(this);
    gui::connectGuarded(proc, &QProcess::finished, proc,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"),
                        [proc, self](int, QProcess::ExitStatus) {
                            proc->deleteLater();
                            if (self)
                                self->processEnded();
                        });
    return true;
}

void KernelManager::processEnded()
{
    // Read and cleared before any signal goes out, so a slot that calls start_kernel or
    // restart_kernel does not find an end still under way.
    const bool restart = m_ending == Ending::Restart;
    m_ending = Ending::None;
    if (!restart) {
        emit kernelEnded();
        return;
    }
    m_stopping = false;
    m_retries = 0;
    emit kernelStarting();
    try {
        launch();
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        qCWarning(lcKernel).noquote() << reason;
        emit kernelDied(reason);
        return;
    }
    emit kernelRestarted();
}

void KernelManager::shutdown_kernel()
{
    if (isEnding()) {
        m_ending = Ending::Shutdown; // a restart under way starts nothing new
        return;
    }
    if (isAlive() && endAside()) {
        m_ending = Ending::Shutdown;
        return;
    }
    // Also reached with no process running: stopProcess does nothing then, and kernelEnded is
    // emitted before this returns.
    stopProcess();
    m_process.reset();
    emit kernelEnded();
}

void KernelManager::restart_kernel()
{
    if (isEnding())
        return;
    // Set before the end begins because processEnded chooses by it, both when the finished signal
    // calls it and when it is called directly below.
    m_ending = Ending::Restart;
    if (isAlive() && endAside())
        return;
    stopProcess();
    m_process.reset();
    processEnded();
}

} // namespace orvane::console
