#pragma once

#include "widget/qtipython/kernelclient.h"
#include "widget/qtipython/kernelmanager.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>

class QListWidget;
class QSyntaxHighlighter;

namespace orvane::console {

// The console's text area: pasted and dropped text arrive as plain text.
class ConsoleTextEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

signals:
    void plainTextInserted(const QString &text);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

// A rich console on a Jupyter kernel: "In [n]:" prompts with continuation lines, history,
// completion (Tab), inspection (Ctrl+I), interrupt (Ctrl+C), restart, coloured tracebacks,
// and rich output, images of the kernel's figures among it. The kernel runs elsewhere; this
// widget only shows what the kernel client reports and sends what the user types.
class RichJupyterWidget : public QWidget {
    Q_OBJECT
public:
    explicit RichJupyterWidget(QWidget *parent = nullptr);
    ~RichJupyterWidget() override;

    // The banner shown when the kernel is connected, before the kernel's own banner.
    QString banner() const { return m_banner; }
    void setBanner(const QString &banner) { m_banner = banner; }
    // The widget's own default banner: name and version of the console.
    static QString bannerDefault();

    void setConsoleFont(const QFont &font);
    // A style sheet for the text area and the prompt classes of the document
    // (.in-prompt, .out-prompt, .error, ...).
    void setStyleSheetText(const QString &css);
    QString styleSheetText() const { return m_styleSheet; }
    // "monokai" (light text on dark) or "default".
    void setSyntaxStyle(const QString &name);
    QString syntaxStyle() const { return m_syntaxStyle; }
    // The console's own light colour scheme and plain syntax colours.
    void setDefaultStyle();

    ConsoleTextEdit *control() const { return m_control; }
    // Appends `text` as plain text before the prompt; no line feed is added.
    void appendPlainText(const QString &text);
    // Runs `source` in the kernel; hidden: silently, with nothing shown.
    void execute(const QString &source, bool hidden);
    // Runs `source` silently (no value shown, no history) but shows what it prints and its
    // errors, as a script run from the host should.
    void executeQuiet(const QString &source);
    void clearConsole();
    // Ends the kernel and starts a fresh one behind the same console. The console says so
    // and takes no input until the new kernel is there; ignored while the kernel is ending.
    void requestRestartKernel();
    // Ends the kernel for good; the console says so and takes no input any more.
    void requestShutdownKernel();
    // A restart or shutdown waits for the old kernel to end.
    bool isKernelEnding() const { return m_kernelWork != KernelWork::None; }
    void interruptKernel();

    void setKernelManager(KernelManager *manager);
    KernelManager *kernelManager() const { return m_manager; }
    void setKernelClient(KernelClient *client);
    KernelClient *kernelClient() const { return m_client; }

    // Input requests whose prompt begins with this marker are requests of the host's bridge
    // functions: they go to the handler instead of the user, which returns the reply text.
    static QString bridgeMarker();
    void setBridgeHandler(std::function<QString(const QString &request)> handler);

    // The text of the current input, continuation prompts removed (for tests and hosts).
    QString inputBuffer() const;
    void setInputBuffer(const QString &text);
    bool isExecuting() const { return m_executing; }
    int executionCount() const { return m_executionCount; }

signals:
    void exitRequested();
    // A cell typed or run by execute() ended (after all its output arrived).
    void executed(bool ok);
    void kernelReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterKey(QKeyEvent *key);
    void onMessage(Channel channel, const KernelMessage &message);
    void onReady();
    void showPrompt();
    void finishCell(bool ok);
    void insertOutputHtml(const QString &html);
    void insertOutputImage(const QImage &image);
    void showRichOutput(const Value &data, bool executeResult, int count);
    void submit(bool force);
    void runSource(const QString &source);
    void historyStep(int delta);
    void requestCompletion();
    void requestInspection();
    void applyCompletion(const QString &text);
    void showCompletions(const ValueList &matches, int start, int end);
    void handleInputRequest(const KernelMessage &message);
    int inputStart() const { return m_inputStart; }
    void endRestart();
    void scrollToEnd();

    ConsoleTextEdit *m_control;
    QSyntaxHighlighter *m_highlighter = nullptr;
    QListWidget *m_completions = nullptr;
    QPointer<KernelManager> m_manager;
    QPointer<KernelClient> m_client;
    QMetaObject::Connection m_messageConnection;
    QMetaObject::Connection m_readyConnection;
    QMetaObject::Connection m_restartDone;
    enum class KernelWork { None, Restarting, Closing };
    KernelWork m_kernelWork = KernelWork::None;
    // silent requests made while the kernel restarts, sent to the new one (quiet: shown)
    std::vector<std::pair<QString, bool>> m_deferred;
    QString m_banner;
    QString m_kernelBanner;
    QString m_styleSheet;
    QString m_syntaxStyle;
    std::function<QString(const QString &)> m_bridge;

    int m_inputStart = -1;   // document position where the editable input begins; -1: none
    int m_promptStart = -1;  // where the prompt of that input begins
    bool m_rawInput = false; // the input answers the kernel's input()
    Value m_rawInputParent;
    bool m_executing = false;
    bool m_cellReplied = false;
    bool m_cellIdle = false;
    bool m_cellOk = true;
    bool m_bannerShown = false;
    bool m_followEnd = true;    // the view keeps to the end of the output
    bool m_outputBreak = false; // the line break before the prompt ends no line of the output
    int m_executionCount = 1;
    std::string m_cellId;
    std::string m_completeId, m_inspectId, m_isCompleteId;
    // requests of the console's own: how many of their reply and idle status have come
    std::map<std::string, int> m_hiddenIds;
    std::map<std::string, int> m_quietIds;
    QString m_pendingSource;
    QStringList m_history;
    int m_historyIndex = 0;
    int m_imageCount = 0;
    int m_completionStart = 0, m_completionEnd = 0;
};

// Text of Jupyter output with ANSI colour escapes as HTML spans; other escapes are dropped.
QString ansiToHtml(const QString &text);

} // namespace orvane::console
