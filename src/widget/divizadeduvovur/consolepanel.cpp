#include "widget/divizadeduvovur/consolepanel.h"

#include "lib/value/value.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/qtipython/consoletexts.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <memory>

namespace orvane::consolepanel {

using namespace orvane::console;

console::RichJupyterWidget *make_jupyter_widget_with_kernel()
{
    // Manager and client are children of the widget: a start that fails takes all three.
    auto widget = std::make_unique<RichJupyterWidget>();
    auto *manager = new KernelManager(widget.get());
    manager->kernel_name = QStringLiteral("python3");
    manager->start_kernel();
    KernelClient *client = manager->client(widget.get());
    client->start_channels();
    widget->setKernelManager(manager);
    widget->setKernelClient(client);
    return widget.release();
}

QtConsoleWidget::QtConsoleWidget(QWidget *parent, NamespacePtr names, const QString &objectname,
                                 const std::optional<QString> &customBanner)
    : NamespaceConsole(parent, std::move(names), objectname, customBanner)
{
    addStandardNames();
    startKernel();
    // The host's names reach the kernel: a console without them would offer nothing.
    push_vars();
    execute(command, true);
    setConsoleFont(QFont(QStringLiteral("Source Code Pro"), 14));
    set_default_styles();
    // The widget's own scheme replaces the dark one, as for this console it always did.
    setDefaultStyle();
}

ConsoleWidget::ConsoleWidget(QWidget *parent, NamespacePtr names, const QString &objectname,
                             const std::optional<QString> &customBanner)
    : NamespaceConsole(parent, std::move(names), objectname, customBanner)
{
    setConsoleFont(QFont(QStringLiteral("Source Code Pro"), 14));
    set_default_styles();
    start_ipython();
}

void ConsoleWidget::start_ipython()
{
    startKernel();
    addStandardNames();
    push_vars();
    execute_command(command);
    gui::connectGuarded(this, &RichJupyterWidget::exitRequested, this,
                        QT_TRANSLATE_NOOP("Barrier", "Close the console"),
                        [this] { consoleclose(); });
}

void ConsoleWidget::execute_command(const QString &command, bool hidden)
{
    execute(command, hidden);
}

void ConsoleWidget::stop_execution()
{
    if (!kernel_manager())
        return;
    std::fputs("正在终止脚本...\n", stdout);
    std::fflush(stdout);
    kernel_manager()->interrupt_kernel();
}

void ConsoleWidget::consolerestart()
{
    requestRestartKernel();
    push_vars();
}

void ConsoleWidget::setcwd(const QString &folder)
{
    // The folder enters as a Python string literal: no character of its name can end the
    // literal or add code.
    execute_command(QStringLiteral("os.chdir(%1)")
                        .arg(QString::fromStdString(Value(folder.toStdString()).repr())),
                    true);
}

int consolePanelDemo(int argc, char **argv)
{
    std::unique_ptr<QApplication> own;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) {
        own = std::make_unique<QApplication>(argc, argv);
        app = own.get();
    }
    // The console deletes itself once it has closed.
    QPointer<ConsoleWidget> console = new ConsoleWidget();
    console->show();
    const int code = gui::execDemo(*app);
    delete console.data();
    return code;
}

} // namespace orvane::consolepanel
