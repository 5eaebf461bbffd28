#pragma once

#include "widget/qtipython/namespaceconsole.h"

#include <QFont>

namespace orvane::consolepanel {

using console::NamespacePtr;

// Start a kernel, connect to it, and create a RichJupyterWidget to use it
console::RichJupyterWidget *make_jupyter_widget_with_kernel();

// A console on its own kernel with the console's greeting; it starts its kernel when built
// and offers nothing beyond its styles.
class QtConsoleWidget : public console::NamespaceConsole {
    Q_OBJECT
public:
    explicit QtConsoleWidget(QWidget *parent = nullptr, NamespacePtr names = nullptr,
                             const QString &objectname = QString(),
                             const std::optional<QString> &customBanner = std::nullopt);
};

// The console of the main window: the host's functions (getpj, getfig, addtb, addsheet,
// addfig) and np, plt, pd and ld in its namespace, restart, interrupt and a working folder.
class ConsoleWidget : public console::NamespaceConsole {
    Q_OBJECT
public:
    explicit ConsoleWidget(QWidget *parent = nullptr, NamespacePtr names = nullptr,
                           const QString &objectname = QString(),
                           const std::optional<QString> &customBanner = std::nullopt);

    void start_ipython();
    // Execute a command in the frame of the console widget
    void execute_command(const QString &command, bool hidden = true);
    // 终止 IPython 执行
    void stop_execution();
    void consolerestart();
    // Makes `folder` the working folder of the console's kernel.
    void setcwd(const QString &folder);

signals:
    void closesignal(bool closed);
};

// The module started as a program: the running application (or a new one), a console with
// its own kernel built with the defaults, and the loop's exit code.
int consolePanelDemo(int argc, char **argv);

} // namespace orvane::consolepanel
