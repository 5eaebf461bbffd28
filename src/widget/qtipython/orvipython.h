#pragma once

#include "widget/qtipython/namespaceconsole.h"

#include <QThread>

namespace orvane::orvipython {

using console::NamespacePtr;

// 子线程运行 IPython 代码
// Runs one command in a kernel and waits for its end.
class ScriptRunner : public QObject {
    Q_OBJECT
public:
    ScriptRunner(console::KernelClient *kernel, QString command, QObject *parent = nullptr);

    console::KernelClient *kernel;
    QString command;

    void run();

signals:
    void finished();
};

// A thread that owns a kernel of its own and reports what the kernel prints and the end of
// every cell through signals.
class IPythonKernelThread : public QThread {
    Q_OBJECT
public:
    explicit IPythonKernelThread(QObject *parent = nullptr);
    ~IPythonKernelThread() override;

    console::KernelManager *kernel_manager = nullptr;
    console::KernelClient *kernel_client = nullptr;

    // 拦截 print() 输出到 GUI
    void write(const QString &msg);
    // 需要提供 flush()，否则 print() 可能会报错
    void flush() {}
    // 在 IPython 内核中异步执行代码
    void run_code(const QString &code);
    // 终止运行的代码
    void interrupt_kernel();
    // 代码执行完毕后发出信号
    void on_code_finished(const QVariant &result = {});

signals:
    void output_signal(const QString &text);
    void error_signal(const QString &text);
    void finished_signal();

protected:
    // 启动 IPython 内核（运行在子线程）
    void run() override;
};

// The console of the nanopore toolbox window: the window's accessors in its namespace, the
// variable lister, scripts run on request. Its kernel runs in a process of its own, like the
// main window's, so a running script can be stopped from the window.
class QtConsoleWidget : public console::NamespaceConsole {
    Q_OBJECT
public:
    explicit QtConsoleWidget(QWidget *parent = nullptr, NamespacePtr names = nullptr,
                             const QString &objectname = QString(),
                             const std::optional<QString> &customBanner = std::nullopt);

    // Runs `command` silently (no value shown, no history), whatever `hidden` says; what it
    // prints and its errors are shown.
    void execute_command(const QString &command, bool hidden = true);
    void finish_execute_command();
    // Interrupts the code the console runs.
    void stop_execution();

    // Reserved for a script thread; nothing sets them.
    IPythonKernelThread *script_thread = nullptr;
    ScriptRunner *script_runner = nullptr;
};

} // namespace orvane::orvipython
