/*
 * Runs Python code in Jupyter kernels in three ways: one command awaited to its end, a thread that
 * owns a kernel, and a console widget. The thread creates its manager and client inside run() and
 * publishes them through two pointers, which other methods test before use. Code goes to that
 * client as a queued call, and its output and the end of a cell come back as signals. The console
 * widget sends commands through the quiet path of its base class.
 */
#include "widget/qtipython/orvipython.h"

#include "widget/basewidget/asker.h"
#include "widget/qtipython/consoletexts.h"
#include "widget/qtipython/kernelclient.h"

#include <QEventLoop>
#include <QFont>

#include <cstdio>

namespace orvane::orvipython {

using namespace orvane::console;

ScriptRunner::ScriptRunner(KernelClient *kernel, QString command, QObject *parent)
    : QObject(parent), kernel(kernel), command(std::move(command))
{
}

// Blocks its caller in a nested event loop until the shell channel brings the execute_reply whose
// parent is the request just sent. Replies to other requests are passed over by comparing ids, and
// the connection is dropped once the loop ends.
void ScriptRunner::run()
{
    const std::string id = kernel->execute(command.toStdString());
    QEventLoop loop;
    auto conn = gui::connectGuarded(kernel, &KernelClient::messageReceived, &loop,
                                    QT_TRANSLATE_NOOP("Barrier", "Run the script"),
                                    [&](Channel channel, const KernelMessage &m) {
                                        if (channel == Channel::Shell && m.parentId() == id &&
                                            m.msgType() == "execute_reply")
                                            loop.quit();
                                    });
    loop.exec();
    disconnect(conn);
    std::fputs("[ScriptRunner] 代码执行完成！\n", stdout);
    std::fflush(stdout);
}

IPythonKernelThread::IPythonKernelThread(QObject *parent) : QThread(parent) {}

// quit() makes exec() in run() return, and wait() holds the destructor until run() has closed the
// channels and destroyed its client and manager. A QThread must not be destroyed while it still
// runs.
IPythonKernelThread::~IPythonKernelThread()
{
    quit();
    wait();
}

void IPythonKernelThread::run()
{
    // A kernel that cannot start (no interpreter, no ports) is reported; escaping run() it
    // would end the program.
    gui::guarded(nullptr, QT_TRANSLATE_NOOP("Barrier", "Start the kernel"), [this] {
        KernelManager manager;
        manager.start_kernel();
        std::unique_ptr<KernelClient> client(manager.client());
        // The pointers go before the objects do, also on a failure.
        struct Forget {
            IPythonKernelThread *self;
            ~Forget()
            {
                self->kernel_client = nullptr;
                self->kernel_manager = nullptr;
            }
        } forget{this};
        kernel_manager = &manager;
        kernel_client = client.get();
        client->start_channels();
        // What the kernel prints comes back as output_signal; each finished cell ends in
        // finished_signal.
        // Runs on this thread: a failure is logged here and shown by the GUI thread.
        gui::connectGuarded(
            client.get(), &KernelClient::messageReceived, client.get(),
            QT_TRANSLATE_NOOP("Barrier", "Console output"),
            [this](Channel channel, const KernelMessage &m) {
                if (channel != Channel::IOPub)
                    return;
                if (m.msgType() == "stream")
                    write(QString::fromStdString(m.content.dict().at("text").text()));
                else if (m.msgType() == "execute_reply" ||
                         (m.msgType() == "status" &&
                          m.content.dict().at("execution_state").text() == "idle" &&
                          m.parent.isDict() && m.parent.dict().find("msg_type") &&
                          m.parent.dict().at("msg_type").text() == "execute_request"))
                    on_code_finished();
            });
        // Kernel messages and the calls queued by run_code() are handled inside this loop. It
        // lasts until quit(), so manager and client, both locals, live as long as the thread takes
        // work.
        exec();
        client->stop_channels();
    });
}

void IPythonKernelThread::write(const QString &msg)
{
    emit output_signal(msg);
}

void IPythonKernelThread::run_code(const QString &code)
{
    // Before the kernel is up, and after it has gone, the code is dropped without a signal.
    if (!kernel_client)
        return;
    // The client belongs to the kernel thread: the request is sent from there.
    QMetaObject::invokeMethod(
        kernel_client,
        [client = kernel_client, code] {
            gui::guarded(nullptr, QT_TRANSLATE_NOOP("Barrier", "Run the code"),
                         [&] { client->execute(code.toStdString()); });
        },
        Qt::QueuedConnection);
}

void IPythonKernelThread::interrupt_kernel()
{
    if (kernel_manager)
        kernel_manager->interrupt_kernel();
}

void IPythonKernelThread::on_code_finished(const QVariant &)
{
    emit finished_signal();
}

QtConsoleWidget::QtConsoleWidget(QWidget *parent, NamespacePtr names, const QString &objectname,
                                 const std::optional<QString> &customBanner)
    : NamespaceConsole(parent, std::move(names), objectname, customBanner)
{
    // The standard names go in before push_vars() so that they are pushed with the host's own, and
    // the kernel is started before anything is sent to it.
    addStandardNames();
    startKernel();
    setConsoleFont(QFont(QStringLiteral("Source Code Pro"), 14));
    set_default_styles();
    push_vars();
    execute_command(command);
}

// Does not wait for a running cell: the request goes out at once, or after the restart if one is
// under way. Throws when the console has no client.
void QtConsoleWidget::execute_command(const QString &command, bool)
{
    executeQuiet(command);
}

void QtConsoleWidget::finish_execute_command()
{
    std::fputs("finish_execute_command\n", stdout);
    std::fflush(stdout);
}

void QtConsoleWidget::stop_execution()
{
    if (kernel_manager())
        kernel_manager()->interrupt_kernel();
}

} // namespace orvane::orvipython
