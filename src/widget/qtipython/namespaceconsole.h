#pragma once

#include "lib/value/value.h"
#include "widget/qtipython/consolenamespace.h"
#include "widget/qtipython/richjupyterwidget.h"

#include <memory>
#include <optional>

namespace orvane::console {

// What both consoles of the workbench share: a kernel of their own, the host's namespace
// (the host's object itself, extended by the console) pushed into it, the host functions
// served while the kernel waits, the variable lister and the operations the hosts call.
class NamespaceConsole : public RichJupyterWidget {
    Q_OBJECT
public:
    NamespaceConsole(QWidget *parent, NamespacePtr names, const QString &objectname,
                     const std::optional<QString> &customBanner);
    ~NamespaceConsole() override;

    // The constructor's argument, kept as it came; the Qt object name is not set from it.
    QString objectname;
    const NamespacePtr &nameSpace() const { return m_names; }
    KernelManager *kernel_manager() const { return kernelManager(); }
    KernelClient *kernel_client() const { return kernelClient(); }

    // Given a dictionary containing name / value pairs, push those variables
    // to the Jupyter console widget
    void push_vars();
    void set_default_styles();
    // Clears the terminal
    void clear();
    // Prints some plain text to the console
    void print_text(const QString &text);
    void consoleclose();
    // Lists the variables bound since the console started (the console's ld()).
    void prinfinfo();
    // The entries of dict1 whose key is not in dict2 and does not begin with "_i", in
    // dict1's order (the difference, despite the name).
    static ValueDict dictionarIntersetction(const ValueDict &dict1, const ValueDict &dict2);

protected:
    // Starts the kernel process and connects; the kernel-side support runs first of all.
    void startKernel();
    // np, plt, pd and ld, replacing entries of the host's of those names.
    void addStandardNames();
    NamespacePtr m_names;

private:
    std::unique_ptr<KernelManager> m_manager;
    std::unique_ptr<KernelClient> m_client;
};

// The dictionary every console built without one shares, as a default argument does.
NamespacePtr sharedDefaultNamespace();

} // namespace orvane::console
