/*
 * Shows a Jupyter console in one text document and turns kernel messages into text, images and
 * prompts. Two positions steer it: m_promptStart, above which late output is inserted, and
 * m_inputStart, where editable text begins; -1 means there is no such place. Keys pass through the
 * event filter, Enter leads to submit() and runSource(), and the replies return through
 * onMessage(), which sorts them by the id of the request they answer. A cell ends when both its
 * reply and its idle status have come, and then the next prompt appears. During a restart quiet
 * and hidden commands are kept back, while visible ones wait in m_pendingSource for a prompt.
 */
#include "widget/qtipython/richjupyterwidget.h"

#include "lib/expr/functions.h"
#include "orvane/version.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcConsole, "orvane.widget.qtipython.richjupyterwidget")

namespace orvane::console {

namespace {

// Prompts end in this character rather than a plain space, so the code can tell a continuation
// prompt from typed text. inputBuffer() turns any that remain into plain spaces before the source
// goes to the kernel.
const QString kNbsp = QString(QChar(0x00a0));
// Continuation prompt of a multi-line input, as it stands in the document.
const QString kContinuation = QString("   ...:") + kNbsp;

QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString promptHtml(int count)
{
    return QStringLiteral(
               "<span class=\"in-prompt\">In [<span class=\"in-prompt-number\">%1</span>]:"
               "&nbsp;</span>")
        .arg(count);
}

QString outPromptHtml(int count)
{
    return QStringLiteral(
               "<span class=\"out-prompt\">Out[<span class=\"out-prompt-number\">%1</span>]:"
               "&nbsp;</span>")
        .arg(count);
}

// Jupyter counts cursor positions in code points; QString counts UTF-16 units.
int toCodePoints(const QString &text, int units)
{
    // A surrogate pair counts once, through its first unit. With a character above U+FFFF between
    // a and b, the text has four units, and units = 3 (just before b) gives 2.
    int n = 0;
    for (int i = 0; i < units && i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

// The inverse of toCodePoints(): in the same four-unit text, codePoints = 2 stops the first loop
// at unit 2, inside the pair, and the second loop steps over the low surrogate to 3. A count
// beyond the text gives its size.
int toUnits(const QString &text, int codePoints)
{
    int i = 0;
    for (int n = 0; i < text.size() && n < codePoints; ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    while (i < text.size() && text.at(i).isLowSurrogate())
        ++i;
    return i;
}

// Reads a text entry leniently: a value that is no dictionary, a missing key and an entry that is
// no text all give an empty string, so callers need not tell these cases apart.
QString dictText(const Value &dict, const char *key)
{
    if (!dict.isDict())
        return {};
    const Value *v = dict.dict().find(key);
    return v && v->isText() ? QString::fromStdString(v->text()) : QString();
}

// Python colouring of input lines (the lines behind an input or continuation prompt).
class PythonHighlighter : public QSyntaxHighlighter {
public:
    explicit PythonHighlighter(QTextDocument *doc) : QSyntaxHighlighter(doc) { setStyle(false); }

    void setStyle(bool dark)
    {
        auto fmt = [](const char *colour, bool bold = false) {
            QTextCharFormat f;
            f.setForeground(QColor(colour));
            if (bold)
                f.setFontWeight(QFont::Bold);
            return f;
        };
        if (dark) { // monokai
            m_keyword = fmt("#f92672");
            m_builtin = fmt("#66d9ef");
            m_string = fmt("#e6db74");
            m_number = fmt("#ae81ff");
            m_comment = fmt("#75715e");
        } else {
            m_keyword = fmt("#008000", true);
            m_builtin = fmt("#008000");
            m_string = fmt("#ba2121");
            m_number = fmt("#666666");
            m_comment = fmt("#408080");
        }
        // Formats already set keep their old colours until the blocks are highlighted again.
        rehighlight();
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // Output shares the document with input, so a line is coloured only if it begins with a
        // prompt such as "In [12]:" or the continuation prompt, each followed by the no-break
        // space. Other lines keep the format they were inserted with.
        static const QRegularExpression prompt(
            QStringLiteral("^(In \\[\\d+\\]:\u00a0|   \\.\\.\\.:\u00a0)"));
        QRegularExpressionMatch p = prompt.match(text);
        if (!p.hasMatch())
            return;
        const int from = p.capturedLength();
        // One group per kind of token: comment, string, number, name. The scan goes left to right,
        // so in x = "#a" # b the quote is reached first and "#a" becomes a string, while the later
        // # starts a comment. The closing quote is optional, which colours a string while it is
        // still being typed. No state passes from one line to the next.
        static const QRegularExpression token(
            QStringLiteral("(#.*$)|('(?:[^'\\\\]|\\\\.)*'?|\"(?:[^\"\\\\]|\\\\.)*\"?)|\\b(\\d+\\.?"
                           "\\d*(?:[eE][-+]?\\d+)?)\\b|\\b([A-Za-z_]\\w*)\\b"));
        static const QStringList builtins = {"print", "len", "range", "list",  "dict",      "tuple",
                                             "set",   "str", "int",   "float", "type",      "open",
                                             "sum",   "min", "max",   "abs",   "enumerate", "zip"};
        auto it = token.globalMatch(text, from);
        while (it.hasNext()) {
            QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1))
                setFormat(m.capturedStart(1), m.capturedLength(1), m_comment);
            else if (m.capturedLength(2))
                setFormat(m.capturedStart(2), m.capturedLength(2), m_string);
            else if (m.capturedLength(3))
                setFormat(m.capturedStart(3), m.capturedLength(3), m_number);
            else if (expr::isPythonKeyword(m.captured(4).toStdString()))
                setFormat(m.capturedStart(4), m.capturedLength(4), m_keyword);
            else if (builtins.contains(m.captured(4)))
                setFormat(m.capturedStart(4), m.capturedLength(4), m_builtin);
        }
    }

private:
    QTextCharFormat m_keyword, m_builtin, m_string, m_number, m_comment;
};

const char *kLightStyle = R"(
    QPlainTextEdit, QTextEdit {
        background-color: white;
        background-clip: padding;
        color: black;
        selection-background-color: #ccc;
        font-family: monospace;
    }
    .inverted {
        background-color: black;
        color: white;
    }
    .error { color: red; }
    .in-prompt { color: navy; }
    .in-prompt-number { font-weight: bold; }
    .out-prompt { color: darkred; }
    .out-prompt-number { font-weight: bold; }
)";

} // namespace

// Translates terminal colour codes into spans. Colour and weight are kept as state across
// sequences, and a change closes the open span and starts another, so spans are not nested. For
// ESC[1;31mE ESC[0m the result is E in a span with colour #c23621 (colours[31 - 30]) and bold
// weight, closed at the reset.
QString ansiToHtml(const QString &text)
{
    static const char *colours[] = {"#000000", "#c23621", "#25bc24", "#adad27",
                                    "#492ee1", "#d338d3", "#33bbc8", "#cbcccd"};
    static const char *bright[] = {"#818383", "#fc391f", "#31e722", "#eaec23",
                                   "#5833ff", "#f935f8", "#14f0f0", "#e9ebeb"};
    static const QRegularExpression escape(QStringLiteral("\x1b\\[([0-9;]*)([A-Za-z])"));
    QString out;
    bool open = false;
    QString colour;
    bool bold = false;
    auto openSpan = [&] {
        if (open)
            out += "</span>";
        open = false;
        if (colour.isEmpty() && !bold)
            return;
        out += "<span style=\"";
        if (!colour.isEmpty())
            out += "color:" + colour + ";";
        if (bold)
            out += "font-weight:bold;";
        out += "\">";
        open = true;
    };
    int last = 0;
    auto plain = [&](const QString &run) {
        // Escaping comes first: done after the replacements, it would turn the & of "&nbsp;" and
        // the < of "<br>" into visible text. Spaces become no-break ones because HTML would fold
        // runs of them and spoil aligned tables.
        QString html = htmlEscape(run);
        html.replace(' ', "&nbsp;");
        html.replace('\n', "<br>");
        out += html;
    };
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        plain(text.mid(last, m.capturedStart() - last));
        last = m.capturedEnd();
        // Sequences with another final letter, such as cursor movements, are cut from the text and
        // have no other effect.
        if (m.captured(2) != "m")
            continue;
        const QStringList codes = m.captured(1).split(';');
        for (const QString &c : codes) {
            // An omitted number counts as 0, so ESC[m resets colour and weight just as ESC[0m
            // does.
            int code = c.isEmpty() ? 0 : c.toInt();
            if (code == 0) {
                colour.clear();
                bold = false;
            } else if (code == 1) {
                bold = true;
            } else if (code == 22) {
                bold = false;
            } else if (code >= 30 && code <= 37) {
                colour = colours[code - 30];
            } else if (code >= 90 && code <= 97) {
                colour = bright[code - 90];
            } else if (code == 39) {
                colour.clear();
            }
        }
        openSpan();
    }
    plain(text.mid(last));
    if (open)
        out += "</span>";
    return out;
}

bool ConsoleTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

// Pasted or dropped text is not inserted here but handed on as a signal. The console decides where
// it may go and gives the further lines their continuation prompts, without which inputBuffer()
// and the highlighter would not see them as typed input.
void ConsoleTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        emit plainTextInserted(source->text());
}

RichJupyterWidget::RichJupyterWidget(QWidget *parent)
    : QWidget(parent), m_control(new ConsoleTextEdit(this)), m_banner(bannerDefault())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    // Undo would also take back output and prompts, and the stored positions would then no longer
    // match the document.
    m_control->setUndoRedoEnabled(false);
    m_control->setAcceptRichText(false);
    m_control->setLineWrapMode(QTextEdit::WidgetWidth);
    m_control->installEventFilter(this);
    m_highlighter = new PythonHighlighter(m_control->document());
    m_completions = new QListWidget(this);
    m_completions->hide();
    // The list takes no focus, so keys keep going to the editor, where filterKey() steers the list
    // while it is visible.
    m_completions->setFocusPolicy(Qt::NoFocus);
    gui::connectGuarded(m_completions, &QListWidget::itemClicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console completion"),
                        [this](QListWidgetItem *item) { applyCompletion(item->text()); });
    gui::connectGuarded(m_control, &ConsoleTextEdit::plainTextInserted, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console paste"), [this](const QString &text) {
                            // Without an input area, as while a cell runs, the paste is dropped.
                            if (m_inputStart < 0)
                                return;
                            QTextCursor c = m_control->textCursor();
                            // A cursor or selection that reaches above the input is moved to the
                            // end, which also drops the selection, so a paste cannot overwrite
                            // output or the prompt. A selection inside the input is replaced as
                            // usual.
                            if (c.position() < m_inputStart || c.selectionStart() < m_inputStart)
                                c.movePosition(QTextCursor::End);
                            QString t = text;
                            t.replace("\r\n", "\n");
                            // Lines after the first get continuation prompts, as typed ones do.
                            const QStringList lines = t.split('\n');
                            for (int i = 0; i < lines.size(); ++i) {
                                if (i > 0)
                                    c.insertText("\n" + kContinuation, QTextCharFormat());
                                c.insertText(lines[i], QTextCharFormat());
                            }
                            m_control->setTextCursor(c);
                        });
    // The view follows the output to its end until the user scrolls: a layout that changes
    // the text's height afterwards (the dock laid out narrower, wrapping more lines) would
    // otherwise leave the latest output below the view.
    QScrollBar *bar = m_control->verticalScrollBar();
    gui::connectGuarded(bar, &QScrollBar::rangeChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console output"), [this, bar](int, int max) {
                            if (m_followEnd)
                                bar->setValue(max);
                        });
    // When this signal comes, the slider has its new position but the value is still the old one,
    // hence sliderPosition(). Scrolling up stops the following, and scrolling back down to the end
    // resumes it.
    gui::connectGuarded(
        bar, &QScrollBar::actionTriggered, this, QT_TRANSLATE_NOOP("Barrier", "Console output"),
        [this, bar](int) { m_followEnd = bar->sliderPosition() >= bar->maximum(); });
    setDefaultStyle();
}

RichJupyterWidget::~RichJupyterWidget() = default;

// Switches the following on again, so new output or a prompt brings the view back to the end even
// after the user has scrolled up.
void RichJupyterWidget::scrollToEnd()
{
    m_followEnd = true;
    m_control->verticalScrollBar()->setValue(m_control->verticalScrollBar()->maximum());
}

QString RichJupyterWidget::bannerDefault()
{
    return QStringLiteral("Orvane console %1\n").arg(QString::fromUtf8(orvane::get_versions()));
}

QString RichJupyterWidget::bridgeMarker()
{
    return QStringLiteral("\x1e"
                          "orvane-bridge:");
}

void RichJupyterWidget::setBridgeHandler(std::function<QString(const QString &)> handler)
{
    m_bridge = std::move(handler);
}

// The hint lets Qt pick another fixed-width font where the family is not installed. The font is
// set on the document too, since its default font governs text that carries no font of its own.
void RichJupyterWidget::setConsoleFont(const QFont &font)
{
    QFont f = font;
    f.setStyleHint(QFont::Monospace);
    m_control->setFont(f);
    m_control->document()->setDefaultFont(f);
}

// The sheet serves twice: for the widgets, and as the document's default sheet, which resolves the
// prompt and error classes of inserted HTML. The second applies to HTML inserted later; text
// already in the document keeps its look.
void RichJupyterWidget::setStyleSheetText(const QString &css)
{
    m_styleSheet = css;
    setStyleSheet(css);
    m_control->document()->setDefaultStyleSheet(css);
}

void RichJupyterWidget::setSyntaxStyle(const QString &name)
{
    m_syntaxStyle = name;
    // The cast relies on the constructor, which creates m_highlighter as a PythonHighlighter
    // before setDefaultStyle() first comes here. A name other than "monokai" selects the light
    // colours.
    static_cast<PythonHighlighter *>(m_highlighter)->setStyle(name == "monokai");
}

void RichJupyterWidget::setDefaultStyle()
{
    setStyleSheetText(QString::fromUtf8(kLightStyle));
    setSyntaxStyle(QStringLiteral("default"));
}

void RichJupyterWidget::setKernelManager(KernelManager *manager)
{
    m_manager = manager;
    if (!manager)
        return;
    gui::connectGuarded(manager, &KernelManager::kernelDied, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"),
                        [this](const QString &reason) {
                            // A death in the middle of a restart ends that restart: its completion
                            // handler is disconnected and the commands kept back for the new
                            // kernel are dropped. The positions are reset before the message is
                            // written, so it lands at the end of the document and not above a
                            // prompt that no longer serves.
                            disconnect(m_restartDone);
                            m_kernelWork = KernelWork::None;
                            m_deferred.clear();
                            m_executing = false;
                            m_inputStart = m_promptStart = -1;
                            appendPlainText("\n" + reason + ". Restart the kernel to go on.\n");
                        });
    gui::connectGuarded(manager, &KernelManager::kernelEnded, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console kernel"), [this] {
                            // An end of the kernel is announced only after requestShutdownKernel()
                            // has asked for it.
                            if (m_kernelWork != KernelWork::Closing)
                                return;
                            m_kernelWork = KernelWork::None;
                            appendPlainText(tr("The kernel has ended.") + "\n");
                        });
}

// Moves the console to another client, or to none for null. The connections to the former client
// are cut first, so that its late messages no longer reach this document.
void RichJupyterWidget::setKernelClient(KernelClient *client)
{
    disconnect(m_messageConnection);
    disconnect(m_readyConnection);
    m_client = client;
    if (!client)
        return;
    // no barrier: a message the console cannot show is logged, not put in a box per message
    m_messageConnection = connect(client, &KernelClient::messageReceived, this,
                                  [this](Channel channel, const KernelMessage &message) {
                                      try {
                                          onMessage(channel, message);
                                      } catch (const std::exception &e) {
                                          qCWarning(lcConsole) << "console message:" << e.what();
                                      } catch (...) {
                                          qCWarning(lcConsole) << "console message: unknown error";
                                      }
                                  });
    m_readyConnection =
        gui::connectGuarded(client, &KernelClient::ready, this,
                            QT_TRANSLATE_NOOP("Barrier", "Console start"), [this] { onReady(); });
    // A client that became ready before it was handed over may not send the signal again, so its
    // start is handled here at once.
    if (client->isReady())
        onReady();
}

void RichJupyterWidget::onReady()
{
    if (!m_client)
        return;
    m_inspectId.clear();
    // The kernel's banner comes with its info; the prompt follows it. Asked on the control
    // channel, which the kernel answers beside a running cell: the prompt shows while the
    // console's start-up code still runs, and cells typed meanwhile queue behind that code.
    std::string id = m_client->kernelInfo(Channel::Control);
    // The info request takes the place of a cell: its id is what onMessage() compares the
    // kernel_info_reply with, and m_executing makes execute() collect visible commands until the
    // prompt stands.
    m_cellId = id;
    m_executing = true;
    m_cellReplied = m_cellIdle = false;
}

// Inserts above the current prompt, if there is one, so that the user's half-typed input stays
// intact, otherwise at the end. The end is characterCount() - 1 because Qt counts the final
// paragraph separator: an empty document has count 1 and end 0.
void RichJupyterWidget::appendPlainText(const QString &text)
{
    if (text.isEmpty())
        return;
    QTextCursor c(m_control->document());
    const bool beforePrompt = m_promptStart >= 0;
    c.setPosition(beforePrompt ? m_promptStart : m_control->document()->characterCount() - 1);
    const int before = m_control->document()->characterCount();
    c.insertText(text, QTextCharFormat());
    // Both positions move by what was inserted. With the prompt at 40 and input at 48, six
    // characters of text give 46 and 54. Without this the next output would land inside the old
    // one and the input would begin too early.
    const int delta = m_control->document()->characterCount() - before;
    if (beforePrompt) {
        m_promptStart += delta;
        m_inputStart += delta;
    }
    scrollToEnd();
}

// Adds output and keeps a waiting prompt on its own line. With the prompt at 50, "ab" is written
// there with a break behind it, which moves the prompt to 53 and sets m_outputBreak. A following
// "cd" goes in at 52, before that break; the old break is removed and a new one added, so the line
// reads "abcd" and the prompt stands at 55.
void RichJupyterWidget::insertOutputHtml(const QString &html)
{
    QTextDocument *doc = m_control->document();
    QTextCursor c(doc);
    const bool beforePrompt = m_promptStart >= 0;
    // Above a prompt the output goes on where its last piece ended, before the line break put
    // there to keep the prompt on a line of its own: a line may come in several messages.
    c.setPosition(beforePrompt ? m_promptStart - (m_outputBreak ? 1 : 0)
                               : doc->characterCount() - 1);
    const int before = doc->characterCount();
    c.insertHtml(html);
    if (beforePrompt) {
        const bool lineEnds =
            c.atBlockStart() || doc->characterAt(c.position() - 1) == QChar::LineSeparator;
        // The cursor stands right behind the new piece, so the character deleted is the break left
        // by the piece before. A new one follows below if the line is still open.
        if (m_outputBreak)
            c.deleteChar();
        m_outputBreak = false;
        if (!lineEnds) {
            c.insertText("\n", QTextCharFormat());
            // A line the output ended itself (its break not kept by the insertion) is done.
            static const QRegularExpression closing(QStringLiteral("(</[a-z]+>|\\s)*$"));
            // The pattern strips closing tags and white space, so "x<br></span>" is seen to end in
            // "<br>": the flag stays false and the next piece starts a line of its own. For
            // "x</span>" it becomes true and the next piece continues the line.
            m_outputBreak = !QString(html).remove(closing).endsWith(QLatin1String("<br>"));
        }
    }
    const int delta = doc->characterCount() - before;
    if (beforePrompt) {
        m_promptStart += delta;
        m_inputStart += delta;
    }
    scrollToEnd();
}

void RichJupyterWidget::insertOutputImage(const QImage &image)
{
    // The counter gives each image a resource name of its own; a name used twice would make the
    // earlier image show the later picture.
    const QString name = QStringLiteral("orvane-console-image-%1").arg(++m_imageCount);
    m_control->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextCursor c(m_control->document());
    const bool beforePrompt = m_promptStart >= 0;
    c.setPosition(beforePrompt ? m_promptStart : m_control->document()->characterCount() - 1);
    const int before = m_control->document()->characterCount();
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(image.width());
    f.setHeight(image.height());
    c.insertImage(f);
    c.insertText("\n", QTextCharFormat());
    // The line break after the image belongs to it, so later text must not be pulled up beside the
    // picture.
    m_outputBreak = false;
    const int delta = m_control->document()->characterCount() - before;
    if (beforePrompt) {
        m_promptStart += delta;
        m_inputStart += delta;
    }
    scrollToEnd();
}

// Starts a new input area at the end of the document, on a fresh line if the last one is still
// open. The start of the prompt and the start of the input are recorded around the inserted HTML,
// and from then on output goes above the first and editing is kept behind the second.
void RichJupyterWidget::showPrompt()
{
    QTextCursor c(m_control->document());
    c.movePosition(QTextCursor::End);
    const QString all = m_control->document()->toPlainText();
    if (!all.isEmpty() && !all.endsWith('\n'))
        c.insertText("\n", QTextCharFormat());
    m_promptStart = c.position();
    m_outputBreak = false;
    c.insertHtml(promptHtml(m_executionCount));
    // Without the plain format, typed text would take on the colour and weight of the prompt.
    c.setCharFormat(QTextCharFormat());
    m_inputStart = c.position();
    m_control->setTextCursor(c);
    m_control->setCurrentCharFormat(QTextCharFormat());
    scrollToEnd();
}

// Returns the typed source as the kernel should see it, or an empty string when there is no input
// area. An input shown as "for i in x:" and "   ...:     pass" gives "for i in x:", a line break
// and "    pass". It also serves to read the answer to a kernel's input().
QString RichJupyterWidget::inputBuffer() const
{
    if (m_inputStart < 0)
        return {};
    QTextCursor c(m_control->document());
    c.setPosition(m_inputStart);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    // QTextCursor marks paragraph ends in selected text with U+2029, not with a line feed.
    text.replace(QChar(0x2029), '\n');
    QStringList lines = text.split('\n');
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith(kContinuation))
            lines[i] = lines[i].mid(kContinuation.size());
    text = lines.join('\n');
    // This has to follow the loop above, because the continuation prompt itself ends in a no-break
    // space and would no longer be recognised.
    text.replace(kNbsp, " ");
    return text;
}

// The counterpart of inputBuffer(): replaces everything after the prompt and puts a continuation
// prompt before the second and later lines. Does nothing without an input area.
void RichJupyterWidget::setInputBuffer(const QString &text)
{
    if (m_inputStart < 0)
        return;
    QTextCursor c(m_control->document());
    c.setPosition(m_inputStart);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c.insertText("\n" + kContinuation, QTextCharFormat());
        c.insertText(lines[i], QTextCharFormat());
    }
    m_control->setTextCursor(c);
}

void RichJupyterWidget::clearConsole()
{
    m_control->clear();
    // The old positions would point beyond the emptied document. The caller shows a new prompt if
    // the console is idle; otherwise finishCell() does so later.
    m_promptStart = m_inputStart = -1;
}

// Hidden source is sent at once, even beside a running cell, and its id is noted so that its
// output is suppressed. Visible source needs a prompt: it takes the place of what the user has
// typed and runs as a normal cell. Throws when there is no client.
void RichJupyterWidget::execute(const QString &source, bool hidden)
{
    if (!m_client)
        throw std::runtime_error("the console has no kernel");
    if (hidden) {
        if (m_kernelWork == KernelWork::Restarting)
            m_deferred.emplace_back(source, false);
        else
            m_hiddenIds.emplace(m_client->execute(source.toStdString(), true, false, true), 0);
        return;
    }
    if (m_executing || m_inputStart < 0) {
        // Commands that arrive while the console is busy are joined by line breaks and later run
        // as one cell: "a = 1" and then "a + 1" become a single two-line source with one prompt.
        m_pendingSource += (m_pendingSource.isEmpty() ? "" : "\n") + source;
        return;
    }
    setInputBuffer(source);
    runSource(source);
}

// Like the hidden branch of execute(), but the id goes into m_quietIds, whose printed output,
// errors and display data onMessage() does show. Neither the prompt nor the history is touched.
void RichJupyterWidget::executeQuiet(const QString &source)
{
    if (!m_client)
        throw std::runtime_error("the console has no kernel");
    if (m_kernelWork == KernelWork::Restarting)
        m_deferred.emplace_back(source, true);
    else
        m_quietIds.emplace(m_client->execute(source.toStdString(), true, false, true), 0);
}

// Turns the current input into a running cell. Until finishCell() there is no input area, so
// output goes to the end of the document and editing keys are refused.
void RichJupyterWidget::runSource(const QString &source)
{
    if (!m_client)
        return;
    // Blank source and a repeat of the last entry are not stored.
    if (!source.trimmed().isEmpty() && (m_history.isEmpty() || m_history.last() != source))
        m_history.append(source);
    // One past the last entry stands for the empty line, so the next Up shows the newest entry.
    m_historyIndex = static_cast<int>(m_history.size());
    QTextCursor c(m_control->document());
    c.movePosition(QTextCursor::End);
    c.insertText("\n", QTextCharFormat());
    m_promptStart = m_inputStart = -1;
    m_outputBreak = false;
    m_executing = true;
    // Both marks must be down before the request goes out, since the new cell is over only when
    // its own reply and its own idle status have set them.
    m_cellReplied = m_cellIdle = false;
    m_cellOk = true;
    m_cellId = m_client->execute(source.toStdString());
}

// Called once the reply and the idle status of a cell have both come. The prompt is shown before
// executed() is emitted, so a slot finds an input area in place, and commands collected meanwhile
// then run as the next cell.
void RichJupyterWidget::finishCell(bool ok)
{
    m_executing = false;
    if (!m_bannerShown)
        return;
    showPrompt();
    emit executed(ok);
    if (!m_pendingSource.isEmpty()) {
        QString next = m_pendingSource;
        // Emptied before the run, so that the same source is not taken up again when this cell
        // finishes.
        m_pendingSource.clear();
        setInputBuffer(next);
        runSource(next);
    }
}

// Blank or forced input (Shift+Enter) runs at once. Otherwise the kernel is asked whether the
// source is complete, and the is_complete_reply in onMessage() either runs it or opens a
// continuation line.
void RichJupyterWidget::submit(bool force)
{
    if (!m_client)
        return;
    const QString source = inputBuffer();
    if (force || source.trimmed().isEmpty()) {
        runSource(source);
        return;
    }
    m_isCompleteId = m_client->isComplete(source.toStdString());
}

// Shows the richest form it can: a PNG if it decodes, otherwise the plain text. The count matters
// only for an execute result, which gets an Out prompt.
void RichJupyterWidget::showRichOutput(const Value &data, bool executeResult, int count)
{
    if (!data.isDict())
        return;
    if (const Value *png = data.dict().find("image/png"); png && png->isText()) {
        QImage image;
        image.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(png->text())), "PNG");
        if (!image.isNull()) {
            if (executeResult)
                insertOutputHtml(outPromptHtml(count));
            insertOutputImage(image);
            return;
        }
    }
    QString text = dictText(data, "text/plain");
    if (text.isEmpty())
        return;
    QString html;
    if (executeResult) {
        html = outPromptHtml(count);
        // A result of several lines starts below the Out prompt; beside it, its first line would
        // be shifted against the others and tables would not line up.
        if (text.contains('\n'))
            html += "<br>";
    }
    html += ansiToHtml(text);
    insertOutputHtml(html);
}

// Sorts each message by the request it answers. Hidden and quiet commands come first and return
// early, then the replies to the console's own questions, and last the current cell. What matches
// none of these is ignored, which also discards late completion, inspection and completeness
// replies whose id has been replaced by a newer request.
void RichJupyterWidget::onMessage(Channel channel, const KernelMessage &message)
{
    const std::string type = message.msgType();
    const std::string parent = message.parentId();
    const ValueDict &content = message.content.dict();
    // A request of the console's own is over once both its reply (shell) and its idle status
    // (IOPub, after all its output) have come: the two sockets keep no order between them, so
    // the reply can come first and the output after it.
    const bool closing =
        type == "execute_reply" ||
        (type == "status" && dictText(message.content, "execution_state") == "idle");
    // Each id is stored with the count 0. The reply and the idle status add one apiece in either
    // order, and the second removes the entry; removed at the first, the remaining output would no
    // longer be recognised.
    const auto settle = [&](std::map<std::string, int> &ids) {
        if (closing && ++ids.at(parent) == 2)
            ids.erase(parent);
    };
    if (m_hiddenIds.count(parent)) {
        settle(m_hiddenIds);
        if (type == "execute_reply") {
            // Nothing of a hidden cell is shown; its failure still goes to the log.
            if (dictText(message.content, "status") == "error")
                qCWarning(lcConsole).noquote()
                    << "a hidden console command failed:" << dictText(message.content, "ename")
                    << dictText(message.content, "evalue");
        }
        // Even a hidden command may wait on the stdin channel for a host function, and without an
        // answer it would not go on.
        if (channel == Channel::Stdin)
            handleInputRequest(message);
        return;
    }
    if (channel == Channel::Stdin) {
        handleInputRequest(message);
        return;
    }
    if (m_quietIds.count(parent)) {
        settle(m_quietIds);
        if (type == "stream")
            insertOutputHtml(ansiToHtml(dictText(message.content, "text")));
        else if (type == "error")
            insertOutputHtml("<span class=\"error\">" +
                             ansiToHtml(dictText(message.content, "ename") + ": " +
                                        dictText(message.content, "evalue") + "\n") +
                             "</span>");
        else if (type == "display_data")
            showRichOutput(content.at("data"), false, 0);
        return;
    }
    // The first reply completes the start: banner, then prompt number 1, then kernelReady(), and
    // last the commands collected so far. m_bannerShown sends a later info reply to the branch
    // below, which leaves the banner out.
    if (type == "kernel_info_reply" && parent == m_cellId && !m_bannerShown) {
        m_kernelBanner = dictText(message.content, "banner");
        QString banner = m_banner + m_kernelBanner;
        if (!banner.isEmpty() && !banner.endsWith('\n'))
            banner += '\n';
        appendPlainText(banner);
        m_bannerShown = true;
        m_executing = false;
        m_executionCount = 1;
        showPrompt();
        emit kernelReady();
        if (!m_pendingSource.isEmpty()) {
            QString next = m_pendingSource;
            m_pendingSource.clear();
            setInputBuffer(next);
            runSource(next);
        }
        return;
    }
    if (type == "kernel_info_reply" && parent == m_cellId) {
        // After a restart: a fresh prompt, counting from one again.
        m_executing = false;
        m_executionCount = 1;
        showPrompt();
        emit kernelReady();
        return;
    }
    if (type == "is_complete_reply" && parent == m_isCompleteId) {
        const QString status = dictText(message.content, "status");
        if (status == "incomplete" && m_inputStart >= 0) {
            QTextCursor c = m_control->textCursor();
            c.movePosition(QTextCursor::End);
            c.insertText("\n" + kContinuation + dictText(message.content, "indent"),
                         QTextCharFormat());
            m_control->setTextCursor(c);
        } else if (m_inputStart >= 0) {
            // The input is read again here, so changes typed while the question was under way are
            // part of what runs. A status other than "incomplete" leads here too, and invalid
            // source then shows its error as a cell.
            runSource(inputBuffer());
        }
        return;
    }
    if (type == "complete_reply" && parent == m_completeId) {
        const Value *matches = content.find("matches");
        if (!matches || !matches->isSequence())
            return;
        // These offsets are code points counted from the start of the line that was sent;
        // showCompletions() turns them into document positions.
        showCompletions(matches->items(), static_cast<int>(content.at("cursor_start").toInt()),
                        static_cast<int>(content.at("cursor_end").toInt()));
        return;
    }
    if (type == "inspect_reply" && parent == m_inspectId) {
        const Value *data = content.find("data");
        QString text = data ? dictText(*data, "text/plain") : QString();
        if (!text.isEmpty()) {
            static const QRegularExpression ansi(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
            // The tooltip shows plain text, where colour sequences would appear as stray
            // characters.
            text.remove(ansi);
            const QRect r = m_control->cursorRect();
            QToolTip::showText(m_control->mapToGlobal(r.bottomLeft()), leftChars(text, 2000),
                               m_control);
        }
        return;
    }
    // The test for an empty parent matters before the first request, when m_cellId is empty as
    // well and would match messages that answer nothing.
    if (parent != m_cellId || parent.empty())
        return; // output of other frontends' requests is not ours to show
    if (type == "execute_reply") {
        m_cellReplied = true;
        m_cellOk = dictText(message.content, "status") == "ok";
        if (const Value *n = content.find("execution_count"); n && n->isInt())
            m_executionCount = static_cast<int>(n->toInt()) + 1;
        if (const Value *payloads = content.find("payload"); payloads && payloads->isSequence()) {
            for (const Value &p : payloads->items()) {
                const QString source = dictText(p, "source");
                if (source == "ask_exit")
                    emit exitRequested();
                else if (source == "page")
                    if (const Value *data = p.dict().find("data"))
                        showRichOutput(*data, false, 0);
            }
        }
        if (m_cellIdle)
            finishCell(m_cellOk);
    } else if (type == "status") {
        if (dictText(message.content, "execution_state") == "idle") {
            m_cellIdle = true;
            // The idle status of the info request from onReady() comes here as well, because that
            // request's id is kept in m_cellId. Its reply returns further up without setting
            // m_cellReplied, so no second prompt results.
            if (m_cellReplied)
                finishCell(m_cellOk);
        }
    } else if (type == "stream") {
        insertOutputHtml(ansiToHtml(dictText(message.content, "text")));
    } else if (type == "execute_result") {
        showRichOutput(content.at("data"), true,
                       static_cast<int>(content.at("execution_count").toInt()));
    } else if (type == "display_data" || type == "update_display_data") {
        showRichOutput(content.at("data"), false, 0);
    } else if (type == "error") {
        QStringList lines;
        if (const Value *tb = content.find("traceback"); tb && tb->isSequence())
            for (const Value &l : tb->items())
                lines << QString::fromStdString(l.text());
        // An error without a traceback is still shown, as its name and value.
        if (lines.isEmpty())
            lines << dictText(message.content, "ename") + ": " +
                         dictText(message.content, "evalue");
        insertOutputHtml("<span class=\"error\">" + ansiToHtml(lines.join('\n') + "\n") +
                         "</span>");
    }
}

// Answers the kernel's requests for input. A prompt that begins with the bridge marker is a call
// to the host: the rest of it goes to the handler and the result returns as the input line. Other
// prompts are put to the user, and the answer is sent when Enter is pressed.
void RichJupyterWidget::handleInputRequest(const KernelMessage &message)
{
    if (message.msgType() != "input_request" || !m_client)
        return;
    const QString prompt = dictText(message.content, "prompt");
    if (prompt.startsWith(bridgeMarker())) {
        QString reply;
        try {
            if (m_bridge)
                reply = m_bridge(prompt.mid(bridgeMarker().size()));
        } catch (const std::exception &e) {
            qCWarning(lcConsole) << "console bridge:" << e.what();
        } catch (...) {
            qCWarning(lcConsole) << "console bridge failed";
        }
        // Sent even when there is no handler or it threw, then as an empty text, because the
        // kernel waits for a reply.
        m_client->inputReply(reply.toStdString(), message.header);
        return;
    }
    // The kernel's input(): the user answers on a line of its own.
    QTextCursor c(m_control->document());
    c.movePosition(QTextCursor::End);
    c.insertText(prompt, QTextCharFormat());
    // The answer begins right behind the prompt, so inputBuffer() and the key rules work on it as
    // on a cell. The request's header is kept, since the reply has to name it.
    m_inputStart = c.position();
    m_rawInput = true;
    m_rawInputParent = message.header;
    m_control->setTextCursor(c);
}

void RichJupyterWidget::historyStep(int delta)
{
    if (m_history.isEmpty())
        return;
    // The index runs from 0 to the size of the history, the last standing for an empty input. With
    // three entries it starts at 3; Up gives 2, the newest entry, and Down returns to 3 and clears
    // the input.
    m_historyIndex = std::clamp(m_historyIndex + delta, 0, static_cast<int>(m_history.size()));
    setInputBuffer(m_historyIndex < m_history.size() ? m_history[m_historyIndex] : QString());
}

void RichJupyterWidget::requestCompletion()
{
    if (!m_client || m_inputStart < 0)
        return;
    // Completion works on the line of the cursor: what IPython needs to complete a name.
    QTextCursor c = m_control->textCursor();
    QTextBlock block = c.block();
    const int lineStart = std::max(block.position(), m_inputStart);
    QString line = block.text().mid(lineStart - block.position());
    int offset = c.position() - lineStart;
    if (block.position() > m_inputStart && block.text().startsWith(kContinuation)) {
        // On a continuation line the prompt is left out of text and offset. With the block at 100
        // and the cursor at 112, the eight characters of the prompt leave an offset of 4.
        line = block.text().mid(kContinuation.size());
        offset = c.position() - block.position() - static_cast<int>(kContinuation.size());
    }
    line.replace(kNbsp, " ");
    // For now this is the position of the line's first typed character, 112 - 4 = 108 in that
    // case. showCompletions() needs it as the base for the kernel's offsets and then overwrites it
    // with the start of the text to be replaced.
    m_completionStart = c.position() - offset;
    m_completeId = m_client->complete(line.toStdString(), toCodePoints(line, offset));
    m_completionEnd = c.position();
}

// Asks for help on the name at the cursor, cutting the prompt from the line in the same way as
// requestCompletion(). The reply appears as a tooltip in onMessage().
void RichJupyterWidget::requestInspection()
{
    if (!m_client || m_inputStart < 0)
        return;
    QTextCursor c = m_control->textCursor();
    QTextBlock block = c.block();
    int start = std::max(block.position(), m_inputStart);
    if (block.position() > m_inputStart && block.text().startsWith(kContinuation))
        start = block.position() + static_cast<int>(kContinuation.size());
    QString line = block.text().mid(start - block.position());
    line.replace(kNbsp, " ");
    m_inspectId = m_client->inspect(line.toStdString(), toCodePoints(line, c.position() - start));
}

void RichJupyterWidget::showCompletions(const ValueList &matches, int start, int end)
{
    if (matches.empty())
        return;
    QTextCursor c(m_control->document());
    const int lineStart = m_completionStart;
    QTextCursor probe(m_control->document());
    probe.setPosition(lineStart);
    probe.setPosition(m_completionEnd, QTextCursor::KeepAnchor);
    const QString line = probe.selectedText();
    // With the line at 108, "os.p" typed and the kernel answering 3 to 4, the range to replace
    // becomes 111 to 112. For characters above U+FFFF, toUnits() widens the offsets to document
    // units.
    m_completionStart = lineStart + toUnits(line, start);
    m_completionEnd = lineStart + toUnits(line, end);
    QStringList items;
    for (const Value &m : matches)
        if (m.isText())
            items << QString::fromStdString(m.text());
    if (items.size() == 1) {
        applyCompletion(items.front());
        return;
    }
    // The longest common start is filled in at once; the list offers the rest.
    QString prefix = items.front();
    // The first match is shortened until every other one starts with it: "path" and "pathsep"
    // leave "path". With nothing in common it ends empty, which every text starts with, so the
    // loop stops.
    for (const QString &s : items)
        while (!s.startsWith(prefix))
            prefix.chop(1);
    // Two characters above U+FFFF may share their first UTF-16 unit: never fill in half.
    if (!prefix.isEmpty() && prefix.back().isHighSurrogate())
        prefix.chop(1);
    if (prefix.size() > m_completionEnd - m_completionStart) {
        applyCompletion(prefix);
        // The end moves with the inserted text, from 112 to 115 for "path" at 111. A later choice
        // from the list then replaces the whole prefix instead of being added to it.
        m_completionEnd = m_completionStart + static_cast<int>(prefix.size());
    }
    m_completions->clear();
    m_completions->addItems(items);
    m_completions->setCurrentRow(0);
    const QRect r = m_control->cursorRect();
    const int rows = std::min(10, static_cast<int>(items.size()));
    m_completions->setGeometry(QRect(m_control->mapTo(this, r.bottomLeft()),
                                     QSize(320, rows * m_completions->sizeHintForRow(0) + 6)));
    m_completions->show();
    m_completions->raise();
}

// Replaces the range from m_completionStart to m_completionEnd, so both must match the document at
// that moment. Serves a single match, the common prefix, a click and the keys.
void RichJupyterWidget::applyCompletion(const QString &text)
{
    QTextCursor c(m_control->document());
    c.setPosition(m_completionStart);
    c.setPosition(m_completionEnd, QTextCursor::KeepAnchor);
    c.insertText(text, QTextCharFormat());
    m_control->setTextCursor(c);
    m_completions->hide();
}

void RichJupyterWidget::interruptKernel()
{
    if (m_manager)
        m_manager->interrupt_kernel();
}

// Begins a restart that finishes in endRestart(), and does nothing while another restart or a
// shutdown is under way. Meanwhile there is no input area, m_executing makes visible commands
// collect, and hidden and quiet ones wait in m_deferred.
void RichJupyterWidget::requestRestartKernel()
{
    if (!m_manager || !m_client || m_kernelWork != KernelWork::None)
        return;
    m_kernelWork = KernelWork::Restarting;
    // Written while the positions still hold, so the note appears above an open prompt. They are
    // dropped afterwards, and later output goes to the end.
    appendPlainText("\n" + tr("Restarting kernel...") + "\n\n");
    m_promptStart = m_inputStart = -1;
    m_executing = true;
    m_completions->hide();
    // Replies to the old kernel's requests are no longer awaited.
    m_hiddenIds.clear();
    m_quietIds.clear();
    // Connected after the hosts' handlers, which restore the kernel's names first.
    disconnect(m_restartDone);
    m_restartDone = gui::connectGuarded(m_manager.data(), &KernelManager::kernelRestarted, this,
                                        QT_TRANSLATE_NOOP("Barrier", "Console start"),
                                        [this] { endRestart(); });
    m_manager->restart_kernel();
}

// Runs once per restart, as it cuts its own connection. The state is reset first, then the
// commands kept back are sent in the order they came, each noted as quiet or hidden. The new
// prompt comes from onReady() and its info reply, not from here.
void RichJupyterWidget::endRestart()
{
    disconnect(m_restartDone);
    m_kernelWork = KernelWork::None;
    if (!m_client)
        return;
    m_client->probe();
    for (const auto &[source, quiet] : std::exchange(m_deferred, {}))
        (quiet ? m_quietIds : m_hiddenIds)
            .emplace(m_client->execute(source.toStdString(), true, false, true), 0);
}

// May also come during a restart: the completion handler and the waiting commands are dropped, so
// the restart cannot reopen the console. m_executing stays set, which keeps commands from running
// and Ctrl+L from showing a prompt.
void RichJupyterWidget::requestShutdownKernel()
{
    if (m_kernelWork == KernelWork::Closing)
        return;
    disconnect(m_restartDone);
    m_deferred.clear();
    m_kernelWork = KernelWork::Closing;
    appendPlainText("\n" + tr("Ending the kernel...") + "\n");
    m_promptStart = m_inputStart = -1;
    m_executing = true;
    m_completions->hide();
    // The channels are closed before the kernel is asked to end, and the closing note is written
    // by the kernelEnded handler. Without a manager that signal would not come, so the state is
    // reset here.
    if (m_client)
        m_client->stop_channels();
    if (m_manager)
        m_manager->shutdown_kernel();
    else
        m_kernelWork = KernelWork::None;
}

bool RichJupyterWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    bool filtered = true; // a key whose handling failed goes no further
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Console key"),
                 [&] { filtered = filterKey(static_cast<QKeyEvent *>(event)); });
    return filtered;
}

// True when the key is handled here, false when the editor is to handle it.
bool RichJupyterWidget::filterKey(QKeyEvent *key)
{
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    QTextCursor c = m_control->textCursor();
    // An open completion list has the first claim on the keys. Up, Down, Enter, Tab and Escape are
    // used up by it; another key closes it and is then handled as usual.
    if (m_completions->isVisible()) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            int row = m_completions->currentRow() + (key->key() == Qt::Key_Up ? -1 : 1);
            m_completions->setCurrentRow(std::clamp(row, 0, m_completions->count() - 1));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            if (m_completions->currentItem())
                applyCompletion(m_completions->currentItem()->text());
            return true;
        case Qt::Key_Escape:
            m_completions->hide();
            return true;
        default:
            m_completions->hide();
        }
    }
    // With a selection, Ctrl+C falls through to the copy test below and the editor copies.
    if (ctrl && key->key() == Qt::Key_C && !c.hasSelection()) {
        interruptKernel();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_Period) {
        requestRestartKernel();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_L) {
        clearConsole();
        // While a cell runs no prompt is shown, because finishCell() adds one at its end.
        if (!m_executing)
            showPrompt();
        return true;
    }
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
        key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)
        return false;
    if (m_inputStart < 0) // running: nothing to edit
        return !(ctrl && key->key() == Qt::Key_C);
    // Both the cursor and the start of the selection have to lie in the input, since a selection
    // may begin in the output above it.
    const bool inInput = c.selectionStart() >= m_inputStart && c.position() >= m_inputStart;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (m_rawInput) {
            // The answer is read before the line break is added, which would otherwise become part
            // of it. The input area is then closed until the kernel asks again or the cell ends.
            const QString answer = inputBuffer();
            QTextCursor end(m_control->document());
            end.movePosition(QTextCursor::End);
            end.insertText("\n", QTextCharFormat());
            m_rawInput = false;
            m_inputStart = -1;
            m_client->inputReply(answer.toStdString(), m_rawInputParent);
            return true;
        }
        submit(key->modifiers() & Qt::ShiftModifier);
        return true;
    }
    case Qt::Key_Backspace:
        // At the first input position Backspace would eat into the prompt, and a selection that
        // reaches into the output would delete output.
        if (!inInput || (!c.hasSelection() && c.position() <= m_inputStart))
            return true;
        return false;
    case Qt::Key_Left:
        return !c.hasSelection() && c.position() <= m_inputStart;
    case Qt::Key_Home: {
        QTextBlock b = c.block();
        int to = b.position() < m_inputStart ? m_inputStart : b.position();
        // Home stops behind the prompt: on the first line at m_inputStart, on a continuation line
        // with its block at 100 at 108. Shift extends the selection to there.
        if (b.position() > m_inputStart && b.text().startsWith(kContinuation))
            to += static_cast<int>(kContinuation.size());
        c.setPosition(to, key->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                               : QTextCursor::MoveAnchor);
        m_control->setTextCursor(c);
        return true;
    }
    case Qt::Key_Up:
        // Up moves through the history only from the first input line and Down only from the last,
        // so in between they move the cursor. While the kernel waits for an answer, the history is
        // left out.
        if (c.block().position() <= m_inputStart && !m_rawInput) {
            historyStep(-1);
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (c.block() == m_control->document()->lastBlock() && !m_rawInput) {
            historyStep(1);
            return true;
        }
        return false;
    case Qt::Key_Tab: {
        const QString before = c.block().text().left(c.positionInBlock());
        QString stripped = before;
        if (stripped.startsWith(kContinuation))
            stripped = stripped.mid(kContinuation.size());
        if (c.block().position() <= m_inputStart)
            stripped = c.block().text().mid(m_inputStart - c.block().position(),
                                            c.position() - m_inputStart);
        // Behind nothing but blanks Tab indents by four spaces; after typed text it asks for
        // completion. The prompt was cut off above, as it would otherwise count as text.
        if (stripped.trimmed().isEmpty()) {
            c.insertText("    ", QTextCharFormat());
            return true;
        }
        requestCompletion();
        return true;
    }
    default:
        break;
    }
    if (ctrl && key->key() == Qt::Key_I) {
        requestInspection();
        return true;
    }
    // Typing with the cursor in the output moves it to the end first, so the character goes into
    // the input. Keys that give no text, such as arrows, leave the cursor where it is and allow
    // selecting in the output.
    if (!key->text().isEmpty() && !ctrl && !inInput) {
        c.movePosition(QTextCursor::End);
        m_control->setTextCursor(c);
    }
    if (!key->text().isEmpty())
        m_control->setCurrentCharFormat(QTextCharFormat());
    return false;
}

} // namespace orvane::console
