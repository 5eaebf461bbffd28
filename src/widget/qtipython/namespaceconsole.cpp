/*
 * Gives a console widget its own Python kernel and fills that kernel's user namespace from a
 * ConsoleNamespace. Starting the kernel sends the setup code, and push_vars later sends the names,
 * which works only in that order. Pushing and the bridge handler use the same namespace object,
 * and consoles created without one share a single default.
 */
#include "widget/qtipython/namespaceconsole.h"

#include "widget/basewidget/asker.h"
#include "widget/qtipython/consolebridge.h"
#include "widget/qtipython/consoletexts.h"
#include "widget/qtipython/kernelsupport.h"

#include <QLoggingCategory>
#include <QSizePolicy>

Q_LOGGING_CATEGORY(lcNamespaceConsole, "orvane.widget.qtipython.namespaceconsole")

namespace orvane::console {

NamespacePtr sharedDefaultNamespace()
{
    static NamespacePtr names = std::make_shared<ConsoleNamespace>();
    return names;
}

NamespaceConsole::NamespaceConsole(QWidget *parent, NamespacePtr names, const QString &objectname,
                                   const std::optional<QString> &customBanner)
    : RichJupyterWidget(parent), objectname(objectname),
      m_names(names ? std::move(names) : sharedDefaultNamespace())
{
    // Closing deletes the widget, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A given banner is stored and then replaced, so every console greets alike.
    if (customBanner)
        setBanner(*customBanner);
    setBanner(bannerDefault() + tips);
}

NamespaceConsole::~NamespaceConsole()
{
    // An exception leaving a destructor would end the program, so it is only logged.
    try {
        if (m_client)
            m_client->stop_channels();
    } catch (const std::exception &e) {
        qCWarning(lcNamespaceConsole) << "closing the console:" << e.what();
    }
}

void NamespaceConsole::startKernel()
{
    m_manager = std::make_unique<KernelManager>();
    m_manager->kernel_name = QStringLiteral("python3");
    m_manager->start_kernel();
    m_client.reset(m_manager->client());
    setKernelManager(m_manager.get());
    setKernelClient(m_client.get());
    m_client->start_channels();
    const QString runtime = m_manager->runtimeDir();
    // The handler is in place before any code runs that could send a request.
    setBridgeHandler([this, runtime](const QString &request) {
        return serveBridgeRequest(*m_names, request, runtime);
    });
    execute(kernelSetupCode(runtime), true);
    // A fresh kernel knows none of the console's names: its support, names and start-up
    // imports are restored before anything else runs in it.
    gui::connectGuarded(m_manager.get(), &KernelManager::kernelRestarted, this,
                        QT_TRANSLATE_NOOP("Barrier", "Restore the console's names"), [this] {
                            // Setup comes first because push_vars needs its module, and `command`
                            // last so that it finds the names bound.
                            execute(kernelSetupCode(m_manager->runtimeDir()), true);
                            push_vars();
                            execute(command, true);
                        });
}

void NamespaceConsole::addStandardNames()
{
    m_names->setKernelObject("np", "__import__('numpy')");
    // __import__ with a dotted name returns the top package, hence the extra .pyplot.
    m_names->setKernelObject("plt", "__import__('matplotlib.pyplot').pyplot");
    m_names->setKernelObject("pd", "__import__('pandas')");
    m_names->setKernelObject("ld", "_orvane_console.ld");
}

void NamespaceConsole::push_vars()
{
    // Without a kernel nothing is lost: the names stay in m_names for a later call.
    if (!m_manager)
        return;
    execute(pushCode(*m_names, m_manager->runtimeDir()), true);
}

void NamespaceConsole::set_default_styles()
{
    setStyleSheetText(default_dark_style_sheet);
    setSyntaxStyle(default_dark_syntax_style);
}

void NamespaceConsole::clear()
{
    clearConsole();
}

void NamespaceConsole::print_text(const QString &text)
{
    appendPlainText(text);
}

void NamespaceConsole::consoleclose()
{
    requestShutdownKernel();
}

void NamespaceConsole::prinfinfo()
{
    execute(QStringLiteral("ld()"), false);
}

// Compares keys only; values come from dict1. Keys a, b and _i1 against a dict2 holding b leave
// just a.
ValueDict NamespaceConsole::dictionarIntersetction(const ValueDict &dict1, const ValueDict &dict2)
{
    ValueDict out;
    for (const auto &[key, value] : dict1)
        if (!dict2.find(key) && key.compare(0, 2, "_i") != 0)
            out.set(key, value);
    return out;
}

} // namespace orvane::console
