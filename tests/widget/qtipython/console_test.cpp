// The consoles as their hosts use them: names pushed and served, typed input, rich output.
#include "widget/divizadeduvovur/consolepanel.h"
#include "widget/qtipython/consoletexts.h"
#include "widget/qtipython/kernelclient.h"
#include "widget/qtipython/kernelmessage.h"
#include "widget/qtipython/orvipython.h"

#include "consoletestsupport.h"

#include "lib/frame/frame.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>
#include <cstring>
#include <signal.h>

using namespace orvane;
using namespace orvane::console;
using orvane::console::testing::processRuns;
using orvane::console::testing::StubKernel;
using orvane::console::testing::waitUntil;

namespace {

QString documentText(RichJupyterWidget &w)
{
    return w.control()->document()->toPlainText();
}

// Types `text` into the console and presses Enter; returns when the cell has ended. The first
// cell also waits for the start-up imports, which take minutes beside other suites at load 80.
bool typeAndRun(RichJupyterWidget &w, const QString &text, int ms = 180000)
{
    bool done = false;
    auto c = QObject::connect(&w, &RichJupyterWidget::executed, [&](bool) { done = true; });
    QTest::keyClicks(w.control(), text);
    QTest::keyClick(w.control(), Qt::Key_Return, Qt::ShiftModifier);
    bool ok = waitUntil([&] { return done; }, ms);
    QObject::disconnect(c);
    return ok;
}

bool waitReady(RichJupyterWidget &w)
{
    bool ready = false;
    QObject::connect(&w, &RichJupyterWidget::kernelReady, [&] { ready = true; });
    return waitUntil([&] {
        return ready ||
               (!w.isExecuting() && w.inputBuffer().isEmpty() && documentText(w).contains("In ["));
    });
}

frame::Frame sampleFrame()
{
    return frame::Frame::fromRows(
        {{Value(1), Value(1.5), Value("a")}, {Value(2), Value(-0.25), Value("b")}},
        frame::Index::texts({"n", "x", "name"}));
}

} // namespace

TEST(ConsoleTexts, darkStyleIsFilledAndTextsAreExact)
{
    EXPECT_EQ(default_dark_style_sheet.count("#2b2b2b"), 2);
    EXPECT_EQ(default_dark_style_sheet.count("#dfe1e5"), 2);
    EXPECT_EQ(default_dark_style_sheet.count("#555"), 1);
    EXPECT_FALSE(default_dark_style_sheet.contains('%'));
    EXPECT_TRUE(command.startsWith('\n'));
    EXPECT_TRUE(tips.startsWith("Help: \n"));
    EXPECT_TRUE(tips.endsWith("\n\n"));
    EXPECT_EQ(tips.count('\n'), 16);
    EXPECT_TRUE(tips.contains(QString::fromUtf8("security\xef\xbc\x8c the ipython")));
}

// The main window's console: its namespace, typed cells, the host functions and the
// working folder.
TEST(ConsoleWidget, hostNamesAreServedAndTypedCellsRun)
{
    auto names = std::make_shared<ConsoleNamespace>();
    std::vector<frame::Frame> received;
    names->setFunction("getpj", [](const BridgeCall &call) {
        const Value &ref = std::get<Value>(*call.arg(0, "text"));
        if (ref.text() == "f,Table,wb,Sheet1")
            return BridgeResult{sampleFrame(), {}};
        if (ref.text() == "f,Table,wb")
            return BridgeResult{NamedFrames{{"Sheet1", sampleFrame()}, {"S2", sampleFrame()}}, {}};
        if (ref.text().find(",Table,") == std::string::npos)
            return BridgeResult{Value(), "Not a ORV table"};
        throw std::runtime_error("no item named " + ref.text());
    });
    names->setFunction("getfig", [](const BridgeCall &) { return BridgeResult{}; });
    names->setFunction("addtb", [&](const BridgeCall &call) {
        received.push_back(std::get<frame::Frame>(*call.arg(0, "data")));
        return BridgeResult{};
    });
    names->setFunction("addsheet", [](const BridgeCall &) { return BridgeResult{}; });
    names->setFunction("addfig", [](const BridgeCall &) { return BridgeResult{}; });
    // A pair of tables and a pair of arrays, as the toolbox's getsheet and getrawdata give.
    names->setFunction("getsheet", [](const BridgeCall &) {
        return BridgeResult{NamedFrames{{"", sampleFrame()}, {"", sampleFrame()}}, {}};
    });
    names->setFunction("getrawdata", [](const BridgeCall &) {
        NdArray a{"float64", {2, 3}, std::string(6 * sizeof(double), '\0'), {}};
        const double v[6] = {0, 1, 2, 3, 4, 5.5};
        std::memcpy(a.bytes.data(), v, sizeof(v));
        ValueDict d;
        d.set("keys", Value::tuple({Value("a"), Value(1)}));
        return BridgeResult{Value::tuple({Value(a), Value(std::move(d))}), {}};
    });
    names->setKernelObject("np", "None"); // a host entry under a console name is replaced

    consolepanel::ConsoleWidget console(nullptr, names, "ipy");
    console.resize(900, 600);
    ASSERT_TRUE(waitReady(console));
    EXPECT_EQ(console.objectname, "ipy");
    EXPECT_TRUE(console.objectName().isEmpty());
    EXPECT_EQ(names->names(),
              (std::vector<std::string>{"getpj", "getfig", "addtb", "addsheet", "addfig",
                                        "getsheet", "getrawdata", "np", "plt", "pd", "ld"}));
    EXPECT_TRUE(console.banner().endsWith(tips));

    ASSERT_TRUE(typeAndRun(console, "x = 6 * 7"));
    ASSERT_TRUE(typeAndRun(console, "x"));
    EXPECT_TRUE(documentText(console).contains("Out[2]: 42"))
        << documentText(console).toStdString();

    // Sheets cross as pandas frames, equal to what the host holds.
    ASSERT_TRUE(typeAndRun(console, "df = getpj('f,Table,wb,Sheet1'); "
                                    "df.equals(pd.DataFrame({'n': [1, 2], 'x': [1.5, -0.25], "
                                    "'name': ['a', 'b']}))"));
    EXPECT_TRUE(documentText(console).contains("Out[3]: True"))
        << documentText(console).toStdString();
    ASSERT_TRUE(typeAndRun(console, "wb = getpj('f,Table,wb'); (list(wb), wb['S2'].equals(df))"));
    EXPECT_TRUE(documentText(console).contains("Out[4]: (['Sheet1', 'S2'], True)"))
        << documentText(console).toStdString();
    ASSERT_TRUE(typeAndRun(console, "table, header = getsheet(); "
                                    "(type(getsheet()).__name__, header.equals(df))"));
    EXPECT_TRUE(documentText(console).contains("Out[5]: ('tuple', True)"))
        << documentText(console).toStdString();
    ASSERT_TRUE(typeAndRun(console, "t, d = getrawdata(); (type(t).__name__, t.shape, t[1, 2], "
                                    "d['keys'])"));
    EXPECT_TRUE(documentText(console).contains("Out[6]: ('ndarray', (2, 3), 5.5, ('a', 1))"))
        << documentText(console).toStdString();
    ASSERT_TRUE(typeAndRun(console, "getpj('f,Data,rec')"));
    EXPECT_TRUE(documentText(console).contains("Not a ORV table"));
    ASSERT_TRUE(typeAndRun(console, "getpj('f,Table,none')"));
    EXPECT_TRUE(documentText(console).contains("RuntimeError: no item named f,Table,none"))
        << documentText(console).toStdString();

    ASSERT_TRUE(typeAndRun(console, "addtb(pd.DataFrame({'i': [1, 2, 3], 'f': [0.5, None, 2.0], "
                                    "'s': ['u', 'v', 'w'], 'b': [True, False, True]}))"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].rowCount(), 3u);
    EXPECT_EQ(received[0].columnCount(), 4u);
    EXPECT_EQ(received[0].columnAt(0).dtypeName(), "int64");
    EXPECT_EQ(received[0].columnAt(1).dtypeName(), "float64");
    EXPECT_EQ(received[0].columnAt(3).dtypeName(), "bool");

    // The folder enters as a literal: quotes and backslashes cannot end it.
    QTemporaryDir tmp;
    const QString odd = tmp.filePath("a'b\"c\\d");
    ASSERT_TRUE(QDir().mkpath(odd));
    console.setcwd(odd);
    ASSERT_TRUE(typeAndRun(console, "print(os.getcwd())"));
    EXPECT_TRUE(documentText(console).contains(odd)) << documentText(console).toStdString();

    // ld lists what the console added, not what the kernel had at start.
    ASSERT_TRUE(typeAndRun(console, "ld()"));
    const QString text = documentText(console);
    EXPECT_TRUE(text.contains("getpj")) << text.toStdString();
    EXPECT_TRUE(text.contains("plt"));
    EXPECT_FALSE(text.contains("\nIn    "));
    console.consoleclose();
}

TEST(ConsoleWidget, plotsArriveAsImagesAndLoopsAreInterrupted)
{
    consolepanel::ConsoleWidget console;
    console.resize(900, 700);
    ASSERT_TRUE(waitReady(console));
    ASSERT_TRUE(typeAndRun(console, "plt.plot([1, 3, 2]); plt.show()"));
    EXPECT_TRUE(console.control()->document()->toHtml().contains("orvane-console-image"));

    bool done = false;
    QObject::connect(&console, &RichJupyterWidget::executed, [&](bool) { done = true; });
    // Stopped once it is looping (the printed word is not in the typed line): an interrupt
    // that reached the kernel before the cell would be lost.
    QTest::keyClicks(console.control(),
                     "exec(\"print('spin' + 'ning', flush=True)\\nwhile True: pass\")");
    QTest::keyClick(console.control(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return documentText(console).contains("spinning"); }));
    console.stop_execution();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(documentText(console).contains("KeyboardInterrupt"));

    if (const char *shot = std::getenv("ORVANE_CONSOLE_SCREENSHOT"))
        console.grab().save(QString::fromLocal8Bit(shot));
    console.consoleclose();
}

TEST(ConsoleWidget, tabCompletesAndAKilledKernelIsReportedAndRestarted)
{
    consolepanel::ConsoleWidget console;
    ASSERT_TRUE(waitReady(console));
    ASSERT_TRUE(typeAndRun(console, "import collections"));
    QTest::keyClicks(console.control(), "collections.Ordered");
    QTest::keyClick(console.control(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return console.inputBuffer() == "collections.OrderedDict"; }))
        << console.inputBuffer().toStdString();
    console.setInputBuffer(QString());

    ::kill(static_cast<pid_t>(console.kernel_manager()->processId()), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return documentText(console).contains("killed"); }));
    bool ready = false;
    QObject::connect(&console, &RichJupyterWidget::kernelReady, [&] { ready = true; });
    console.requestRestartKernel();
    ASSERT_TRUE(waitUntil([&] { return ready; }));
    ASSERT_TRUE(typeAndRun(console, "np.arange(3).sum()"));
    EXPECT_TRUE(documentText(console).contains("Out[1]: 3")) << documentText(console).toStdString();
    console.consoleclose();
}

// Completions that share only the first UTF-16 unit of a character above U+FFFF have no
// longer common start than what was typed: nothing is filled in, the list is offered.
TEST(ConsoleWidget, completionNeverFillsInHalfACharacter)
{
    consolepanel::ConsoleWidget console;
    ASSERT_TRUE(waitReady(console));
    ASSERT_TRUE(typeAndRun(console, "d = {'zqk\\U0001F600x': 1, 'zqk\\U0001F601y': 2}"));
    QTest::keyClicks(console.control(), "d['zqk");
    QTest::keyClick(console.control(), Qt::Key_Tab);
    auto *list = console.findChild<QListWidget *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return !list->isHidden() && list->count() == 2; }))
        << console.inputBuffer().toStdString();
    for (const QChar c : console.inputBuffer())
        EXPECT_FALSE(c.isSurrogate()) << console.inputBuffer().toStdString();
    EXPECT_EQ(console.inputBuffer(), QString("d['zqk"));
    console.consoleclose();
}

TEST(ConsoleWidget, restartGivesFreshNamesAndPushesTheHostsAgain)
{
    auto names = std::make_shared<ConsoleNamespace>();
    names->setValue("threshold", Value(0.25));
    consolepanel::ConsoleWidget console(nullptr, names);
    ASSERT_TRUE(waitReady(console));
    ASSERT_TRUE(typeAndRun(console, "mine = 1"));
    bool ready = false;
    QObject::connect(&console, &RichJupyterWidget::kernelReady, [&] { ready = true; });
    console.consolerestart();
    ASSERT_TRUE(waitUntil([&] { return ready; }));
    ASSERT_TRUE(typeAndRun(console, "('mine' in dir(), threshold, np.__name__)"));
    EXPECT_TRUE(documentText(console).contains("Out[1]: (False, 0.25, 'numpy')"))
        << documentText(console).toStdString();
    console.consoleclose();
}

// The toolbox console runs scripts quietly but shows what they print.
TEST(ToolboxConsole, scriptsShowTheirOutput)
{
    auto names = std::make_shared<ConsoleNamespace>();
    names->setFrame("table", sampleFrame());
    orvipython::QtConsoleWidget console(nullptr, names);
    ASSERT_TRUE(waitReady(console));
    QTemporaryDir tmp;
    QFile script(tmp.filePath("s.py"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("print('rows', len(table))\n");
    script.close();
    console.execute_command("runfile('" + script.fileName() + "', wdir='" + tmp.path() + "')",
                            false);
    // The kernel first imports the start-up libraries and reads the pushed table; under a
    // sanitizer build beside other kernels that takes a while.
    ASSERT_TRUE(waitUntil([&] { return documentText(console).contains("rows 2"); }, 60000))
        << documentText(console).toStdString();
    console.consoleclose();
}

// The host's plain text lands as given: two prints make one line, and the prompt follows.
TEST(ToolboxConsole, printedTextGetsNoLineFeedOfItsOwn)
{
    auto names = std::make_shared<ConsoleNamespace>();
    orvipython::QtConsoleWidget console(nullptr, names);
    ASSERT_TRUE(waitReady(console));
    console.print_text("first part, ");
    console.print_text("second part\n");
    const QString text = documentText(console);
    EXPECT_TRUE(text.contains("first part, second part\n")) << text.toStdString();
    console.consoleclose();
}

ORVANE_CONSOLE_TEST_MAIN

// What a quiet command prints shows even when its reply comes first: the reply comes on the
// shell socket and the output on IOPub, which keep no order between them (the client reads the
// shell first when both are waiting).
TEST(ToolboxConsole, quietOutputAfterItsReplyIsShown)
{
    auto names = std::make_shared<ConsoleNamespace>();
    orvipython::QtConsoleWidget console(nullptr, names);
    ASSERT_TRUE(waitReady(console));
    // the start-up commands have run once a quiet print of ours shows
    console.execute_command("print('warm')", false);
    ASSERT_TRUE(waitUntil([&] { return documentText(console).contains("warm"); }, 60000))
        << documentText(console).toStdString();
    KernelClient *client = console.kernelClient();
    ASSERT_TRUE(client);
    std::string request;
    auto c = QObject::connect(client, &KernelClient::messageReceived,
                              [&](Channel, const KernelMessage &m) {
                                  if (request.empty() && m.msgType() == "status" &&
                                      m.content.dict().at("execution_state").text() == "busy" &&
                                      m.parent.isDict() && m.parent.dict().find("msg_type") &&
                                      m.parent.dict().at("msg_type").text() == "execute_request")
                                      request = m.parentId();
                              });
    console.execute_command("import time; time.sleep(3)", false);
    ASSERT_TRUE(waitUntil([&] { return !request.empty(); }));
    QObject::disconnect(c);
    const auto message = [&](const char *type, ValueDict content) {
        KernelMessage m;
        m.header = Value(ValueDict{{"msg_id", newMessageId()}, {"msg_type", type}});
        m.parent = Value(ValueDict{{"msg_id", request}, {"msg_type", "execute_request"}});
        m.content = Value(std::move(content));
        return m;
    };
    emit client->messageReceived(
        Channel::Shell, message("execute_reply", {{"status", "ok"}, {"execution_count", 1}}));
    emit client->messageReceived(
        Channel::IOPub, message("stream", {{"name", "stdout"}, {"text", "after the reply\n"}}));
    EXPECT_TRUE(documentText(console).contains("after the reply"))
        << documentText(console).toStdString();
    console.consoleclose();
}

// Output keeps the view at its end when a layout changes the text's height after the output
// was put in: a dock laid out narrower (its lines wrap) leaves the latest line in view.
TEST(ConsoleOutput, theEndStaysInViewWhenTheConsoleIsLaidOutAgain)
{
    RichJupyterWidget console;
    console.resize(900, 300);
    console.show();
    for (int i = 0; i < 60; ++i)
        console.appendPlainText(QStringLiteral("line %1 ").arg(i) + QString(60, 'x') + '\n');
    console.appendPlainText(QStringLiteral("the latest\n"));
    QScrollBar *bar = console.control()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    console.resize(240, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Scrolled up by the user, the view stays where it was put.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    console.resize(200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

// Output of a cell that arrives after its prompt (a thread of the cell printing later) goes
// above the prompt as it would have gone below the cell: a line may come in pieces.
TEST(ConsoleOutput, lateOutputGoesAboveThePromptWithoutEmptyLines)
{
    consolepanel::ConsoleWidget console;
    ASSERT_TRUE(waitReady(console));
    KernelClient *client = console.kernelClient();
    std::string cell;
    auto c = QObject::connect(client, &KernelClient::messageReceived,
                              [&](Channel channel, const KernelMessage &m) {
                                  if (channel == Channel::Shell && m.msgType() == "execute_reply")
                                      cell = m.parentId();
                              });
    ASSERT_TRUE(typeAndRun(console, "1"));
    QObject::disconnect(c);
    ASSERT_FALSE(cell.empty());
    for (const char *text : {"late 1", "\n", "late", " 2\n", "late 3\n"}) {
        KernelMessage m;
        m.header = Value(ValueDict{{"msg_id", newMessageId()}, {"msg_type", "stream"}});
        m.parent = Value(ValueDict{{"msg_id", cell}, {"msg_type", "execute_request"}});
        m.content = Value(ValueDict{{"name", "stdout"}, {"text", text}});
        emit client->messageReceived(Channel::IOPub, m);
    }
    const QString shown = documentText(console);
    EXPECT_TRUE(shown.contains("\nlate 1\nlate 2\nlate 3\nIn [2]:")) << shown.toStdString();
    console.consoleclose();
}

// While its kernel restarts the console says so and takes neither typed input nor a second
// restart; the restart ends when the old kernel has gone and the new one started.
TEST(ConsoleEnd, aRestartingConsoleTakesNoInput)
{
    StubKernel stub;
    RichJupyterWidget console;
    auto *manager = new KernelManager(&console);
    manager->setInterpreter(stub.path());
    manager->start_kernel();
    KernelClient *client = manager->client(&console);
    client->start_channels();
    console.setKernelManager(manager);
    console.setKernelClient(client);
    const qint64 pid = manager->processId();
    console.requestRestartKernel();
    EXPECT_TRUE(console.isKernelEnding());
    QTest::keyClicks(console.control(), "typed");
    console.requestRestartKernel();
    const QString shown = documentText(console);
    EXPECT_EQ(shown.count("Restarting kernel..."), 1) << shown.toStdString();
    EXPECT_FALSE(shown.contains("typed")) << shown.toStdString();
    EXPECT_TRUE(processRuns(pid));
    ::kill(static_cast<pid_t>(pid), SIGUSR1);
    ASSERT_TRUE(waitUntil([&] { return !console.isKernelEnding(); }));
    EXPECT_TRUE(manager->isAlive());
    const qint64 fresh = manager->processId();
    EXPECT_NE(fresh, pid);
    // Closed and deleted while its kernel still ends: the end finishes without it.
    console.requestShutdownKernel();
    EXPECT_TRUE(documentText(console).contains("Ending the kernel..."));
    EXPECT_TRUE(console.isKernelEnding());
    ::kill(static_cast<pid_t>(fresh), SIGUSR1);
    ASSERT_TRUE(waitUntil([&] { return !console.isKernelEnding(); }));
    EXPECT_TRUE(documentText(console).contains("The kernel has ended."));
}

// The hosts close a console and delete it at once; its kernel ends afterwards.
TEST(ConsoleEnd, aConsoleDeletedWhileItsKernelEndsLeavesItEnding)
{
    StubKernel stub;
    const QByteArray saved = qgetenv("ORVANE_PYTHON");
    qputenv("ORVANE_PYTHON", stub.path().toLocal8Bit());
    auto *console = new consolepanel::ConsoleWidget();
    if (saved.isEmpty())
        qunsetenv("ORVANE_PYTHON");
    else
        qputenv("ORVANE_PYTHON", saved);
    const qint64 pid = console->kernel_manager()->processId();
    console->consoleclose();
    EXPECT_TRUE(console->isKernelEnding());
    console->close(); // deletes itself
    bool looped = false;
    QTimer::singleShot(0, [&] { looped = true; });
    ASSERT_TRUE(waitUntil([&] { return looped; }));
    EXPECT_TRUE(processRuns(pid));
    ::kill(static_cast<pid_t>(pid), SIGUSR1);
    EXPECT_TRUE(waitUntil([&] { return !processRuns(pid); }));
}

// A kernel that cannot start takes the half-built console with it: no widget is left.
TEST(ConsoleFactory, aKernelThatCannotStartLeavesNothingBehind)
{
    const QByteArray saved = qgetenv("ORVANE_PYTHON");
    qputenv("ORVANE_PYTHON", "/nonexistent/orvane-python3");
    const qsizetype before = QApplication::allWidgets().size();
    EXPECT_THROW(consolepanel::make_jupyter_widget_with_kernel(), std::runtime_error);
    EXPECT_EQ(QApplication::allWidgets().size(), before);
    if (saved.isEmpty())
        qunsetenv("ORVANE_PYTHON");
    else
        qputenv("ORVANE_PYTHON", saved);
}
