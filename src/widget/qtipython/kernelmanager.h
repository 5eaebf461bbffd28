#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::console {

class KernelClient;

// Where a kernel listens and the HMAC key of its messages. Over "ipc" (the kernel's own) the
// channels are local sockets at ip-port, ip a path in the kernel's private folder; "tcp" is
// ports on the address ip.
struct ConnectionInfo {
    QString transport = QStringLiteral("ipc");
    QString ip;
    int shellPort = 0;
    int iopubPort = 0;
    int stdinPort = 0;
    int controlPort = 0;
    int hbPort = 0;
    QByteArray key; // hexadecimal text, used as the HMAC-SHA256 key as it stands
    QString endpoint(int port) const;
};

// Starts and owns one IPython kernel (Debian's python3-ipykernel) in a separate process. User
// code never runs in the workbench: a crash or an endless loop there cannot take it down.
//
// The connection file lies in a private temporary folder (mode 0700), is itself mode 0600 and
// holds a fresh random key. The kernel's channels are local sockets in that folder, so no
// other user can connect to any of them: the key signs requests, but a subscriber to the
// output needs none, and on a TCP port anyone on the machine could read what the console
// runs and prints.
//
// A kernel that cannot bind a socket (its path taken) and ends on that before anyone heard
// it is started again on new ones, a few times; its clients follow it there.
class KernelManager : public QObject {
    Q_OBJECT
public:
    explicit KernelManager(QObject *parent = nullptr);
    ~KernelManager() override;

    QString kernel_name = QStringLiteral("python3");

    // The interpreter that runs the kernel: $ORVANE_PYTHON, else /usr/bin/python3.
    static QString defaultInterpreter();
    void setInterpreter(const QString &path) { m_interpreter = path; }

    // The numbers of the five sockets, from `first` on.
    static std::vector<int> socketPorts(int first);
    // Where the numbers come from: five new ones at each start unless a test has another say.
    using PortChooser = std::function<std::vector<int>()>;
    void setPortChooser(PortChooser chooser) { m_choosePorts = std::move(chooser); }
    // How many times a kernel whose ports were taken is started again on new ones.
    static constexpr int kPortRetries = 5;

    // Starts the kernel process; throws std::runtime_error when it cannot be started.
    void start_kernel();
    // A new client on this kernel's ports (owned by the caller unless given a parent); it
    // follows the kernel to new ports.
    KernelClient *client(QObject *parent = nullptr);
    // Raises KeyboardInterrupt in the running code (SIGINT, the kernel's interrupt mode).
    void interrupt_kernel();
    // Asks the kernel to end and returns at once: a thread of its own waits for the process,
    // terminating and then killing it when it does not end within a second or two, and
    // kernelEnded follows. The application waits for such ends before it goes.
    void shutdown_kernel();
    // Ends the kernel as shutdown_kernel does, then starts a fresh one on the same ports and
    // key (new ports if one was taken meanwhile); clients stay connected. Returns at once;
    // kernelRestarted follows the new start. Call the clients' probe() then. Ignored while
    // an end is under way.
    void restart_kernel();
    // A shutdown or restart waits for the old process.
    bool isEnding() const { return m_ending != Ending::None; }

    // Tests: how long a kernel asked to end is given before it is terminated, and a
    // terminated one before it is killed.
    static void setEndWaits(int askedMs, int terminatedMs);

    bool isAlive() const;
    qint64 processId() const;
    const ConnectionInfo &connection() const { return m_info; }
    QString connectionFile() const { return m_connectionFile; }
    // The private folder of this kernel, for files that cross to it (tables, images).
    QString runtimeDir() const;

signals:
    // The process ended without being asked to (killed from outside, crashed, its ports taken
    // on every try).
    void kernelDied(const QString &reason);
    void kernelRestarted();
    // The process shutdown_kernel ended has gone.
    void kernelEnded();
    // A kernel process is about to start (start_kernel, restart_kernel): what clients sent
    // before was meant for the one before it.
    void kernelStarting();
    // The kernel could not bind its ports and was started again on these.
    void connectionChanged(const orvane::console::ConnectionInfo &info);

private:
    void prepareConnection();
    void choosePorts();
    void writeConnectionFile();
    void launch();
    void readStderr(QProcess *proc);
    void onFinished(QProcess *proc, int code, QProcess::ExitStatus status);
    void stopProcess();
    // Hands the running process to a thread that ends it; false when none can (the caller
    // then waits itself).
    bool endAside();
    void processEnded();

    QString m_interpreter;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_connectionFile;
    ConnectionInfo m_info;
    std::unique_ptr<QProcess> m_process;
    bool m_stopping = false;
    enum class Ending { None, Shutdown, Restart };
    Ending m_ending = Ending::None;
    PortChooser m_choosePorts;
    QByteArray m_stderr;  // the end of what the running kernel wrote on stderr
    bool m_heard = false; // a client has heard the running kernel: its ports are bound
    int m_retries = 0;    // starts on new ports since start_kernel or restart_kernel
    int m_nextPort = 1;   // a kernel started again never binds a path its last one held
};

} // namespace orvane::console

Q_DECLARE_METATYPE(orvane::console::ConnectionInfo)
