// The kernel connection: a real kernel process spoken to over signed messages.
#include "lib/value/json.h"
#include "utils/orvbase/busywork.h"
#include "widget/qtipython/kernelclient.h"
#include "widget/qtipython/kernelmanager.h"
#include "widget/qtipython/kernelsupport.h"

#include "consoletestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <limits>

#include <signal.h>

#include <sys/stat.h>

using namespace orvane;
using namespace orvane::console;
using orvane::console::testing::processRuns;
using orvane::console::testing::StubKernel;
using orvane::console::testing::waitUntil;

namespace {

struct Collected {
    std::vector<std::pair<Channel, KernelMessage>> messages;
    const KernelMessage *find(const std::string &parent, const std::string &type) const
    {
        for (const auto &[c, m] : messages)
            if (m.parentId() == parent && m.msgType() == type)
                return &m;
        return nullptr;
    }
};

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.start_kernel();
        client.reset(manager.client());
        QObject::connect(
            client.get(), &KernelClient::messageReceived,
            [this](Channel c, const KernelMessage &m) { got.messages.emplace_back(c, m); });
        client->start_channels();
        ASSERT_TRUE(waitUntil([&] { return client->isReady(); }));
    }
    void restart()
    {
        bool restarted = false;
        auto c =
            QObject::connect(&manager, &KernelManager::kernelRestarted, [&] { restarted = true; });
        manager.restart_kernel();
        ASSERT_TRUE(waitUntil([&] { return restarted; }));
        QObject::disconnect(c);
        client->probe();
        ASSERT_TRUE(waitUntil([&] { return client->isReady(); }));
    }
    // Shell replies and iopub output travel apart: a cell is done when both its reply and
    // the kernel's idle status for it have arrived.
    bool idle(const std::string &id) const
    {
        for (const auto &[c, m] : got.messages)
            if (m.parentId() == id && m.msgType() == "status" &&
                m.content.dict().at("execution_state").text() == "idle")
                return true;
        return false;
    }
    std::string run(const std::string &code)
    {
        std::string id = client->execute(code);
        EXPECT_TRUE(waitUntil([&] { return got.find(id, "execute_reply") && idle(id); }));
        return id;
    }
    // A print may reach the client as several stream messages: what a cell printed is all of
    // them joined.
    std::string streamText(const std::string &id) const
    {
        std::string text;
        for (const auto &[c, m] : got.messages)
            if (m.parentId() == id && m.msgType() == "stream")
                text += m.content.dict().at("text").text();
        return text;
    }
    std::string resultText(const std::string &id)
    {
        const KernelMessage *m = got.find(id, "execute_result");
        return m ? m->content.dict().at("data").dict().at("text/plain").text() : std::string();
    }
    KernelManager manager;
    std::unique_ptr<KernelClient> client;
    Collected got;
};

} // namespace

// Every channel is a local socket in the owner's 0700 folder: no other user reaches any of
// them, the output channel included, which needs no key.
TEST_F(KernelTest, channelsAreSocketsInThePrivateFolder)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(manager.connectionFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(manager.runtimeDir()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(manager.connection().key.size(), 64);
    QFile file(manager.connectionFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Value written = fromJson(file.readAll().toStdString());
    EXPECT_EQ(written.dict().at("transport"), Value("ipc"));
    const std::string ip = written.dict().at("ip").text();
    EXPECT_EQ(ip, manager.runtimeDir().toStdString() + "/kernel");
    for (const char *channel :
         {"shell_port", "iopub_port", "stdin_port", "control_port", "hb_port"}) {
        const std::string path = ip + "-" + std::to_string(written.dict().at(channel).toInt());
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << channel << " " << path;
        EXPECT_TRUE(S_ISSOCK(st.st_mode)) << path;
    }
}

TEST_F(KernelTest, executesAndReturnsTheResult)
{
    std::string id = run("x = 6 * 7\nx");
    EXPECT_EQ(resultText(id), "42");
    // Each flush sends what was written so far as a message of its own.
    id = run("print('h', end='', flush=True); print('i')");
    EXPECT_EQ(streamText(id), "hi\n");
}

TEST_F(KernelTest, errorsArriveWithTheirTraceback)
{
    std::string id = run("1/0");
    const KernelMessage *err = got.find(id, "error");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->content.dict().at("ename").text(), "ZeroDivisionError");
    EXPECT_FALSE(err->content.dict().at("traceback").items().empty());
}

TEST_F(KernelTest, endlessLoopIsInterrupted)
{
    // Interrupted once it is looping: a signal that reached an idle kernel would be lost.
    std::string id = client->execute("print('spinning', flush=True)\nwhile True: pass");
    ASSERT_TRUE(waitUntil([&] { return streamText(id) == "spinning\n"; }));
    manager.interrupt_kernel();
    ASSERT_TRUE(waitUntil([&] { return got.find(id, "execute_reply") && idle(id); }));
    EXPECT_EQ(got.find(id, "execute_reply")->content.dict().at("status").text(), "error");
    ASSERT_TRUE(got.find(id, "error"));
    EXPECT_EQ(got.find(id, "error")->content.dict().at("ename").text(), "KeyboardInterrupt");
}

TEST_F(KernelTest, restartGivesAFreshNamespace)
{
    run("y = 5");
    restart();
    std::string id = run("'y' in dir()");
    EXPECT_EQ(resultText(id), "False");
}

// The kernel is told whose child it is, so it ends when the workbench dies without stopping it.
TEST_F(KernelTest, kernelWatchesTheWorkbench)
{
    const std::string id = run("import os; os.environ.get('JPY_PARENT_PID')");
    EXPECT_EQ(resultText(id), "'" + std::to_string(QCoreApplication::applicationPid()) + "'");
}

TEST_F(KernelTest, killedKernelIsReported)
{
    QString reason;
    QObject::connect(&manager, &KernelManager::kernelDied, [&](const QString &r) { reason = r; });
    ::kill(static_cast<pid_t>(manager.processId()), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }));
    EXPECT_FALSE(manager.isAlive());
    restart();
    EXPECT_EQ(resultText(run("2+3")), "5");
}

TEST_F(KernelTest, completionAndInspectionAnswer)
{
    run("import os");
    std::string id = client->complete("os.pa", 5);
    ASSERT_TRUE(waitUntil([&] { return got.find(id, "complete_reply"); }));
    const ValueList &matches = got.find(id, "complete_reply")->content.dict().at("matches").items();
    bool hasPath = false;
    for (const Value &m : matches)
        hasPath = hasPath || m.text() == "os.path" || m.text() == "path";
    EXPECT_TRUE(hasPath);
    id = client->inspect("len", 3);
    ASSERT_TRUE(waitUntil([&] { return got.find(id, "inspect_reply"); }));
    EXPECT_TRUE(got.find(id, "inspect_reply")->content.dict().at("found").toBool());
}

// ld(): the exact table, against the format the lister promises (widths from the longest name
// and type, the array and size lines, the cut-down texts, a value whose str() fails).
TEST_F(KernelTest, variableListerPrintsItsTable)
{
    run(kernelSetupCode(manager.runtimeDir()).toStdString());
    run("a = {'x': 1}\nb = [1, 2, 3]\nc = (1,)\n"
        "arr = __import__('numpy').zeros((3, 4))\nbig = __import__('numpy').zeros(12500)\n"
        "mb = __import__('numpy').zeros(131072, dtype='int8').astype('int64')\n"
        "s = 'x' * 60\nt = 'line1\\nline2'\nu = 'y' * 49\n"
        "bad = type('Bad', (), {'__str__': lambda self: 1 / 0})()\n_priv = 5\n_iq = 1\n");
    std::string id = run("print(id(bad))");
    const std::string badId = streamText(id);
    ASSERT_FALSE(badId.empty());
    id = run("__import__('sys').modules['_orvane_console'].ld()");
    const std::string printed = streamText(id);
    const std::string expected =
        "Variable   Type       Data/Info\n"
        "-------------------------------\n"
        "a          dict      \nn=1\n"
        "b          list      \nn=3\n"
        "c          tuple     \nn=1\n"
        "arr        ndarray   \n3x4: 12 elems, type `float64`, 96 bytes\n"
        "big        ndarray   \n12500: 12500 elems, type `float64`, 100000 bytes\n(97.65625 kb)\n"
        "mb         ndarray   \n131072: 131072 elems, type `int64`, 1048576 bytes\n(1.0 Mb)\n"
        "s          str       \n" +
        std::string(25, 'x') + "<...>" + std::string(25, 'x') +
        "\n"
        "t          str       \nline1\\nline2\n"
        "u          str       \n" +
        std::string(49, 'y') +
        "\n"
        "bad        Bad       \n<object with id " +
        badId.substr(0, badId.size() - 1) +
        " (str() failed)>\n"
        "_priv      int       \n5\n";
    EXPECT_EQ(printed, expected);
}

// Tables of numbers, bools and dates cross to the kernel as raw blocks: the DataFrame it
// builds must be the one pandas reads from the store file (types of both indexes, names,
// dtypes, every byte of every cell); other tables still go through the store.
TEST_F(KernelTest, rawTablesArriveAsTheStoreGivesThem)
{
    using frame::Column;
    using frame::Frame;
    using frame::Index;
    run(kernelSetupCode(manager.runtimeDir()).toStdString());
    run(R"PY(
import sys, numpy as np, pandas as pd
def _same(a, b):
    pd.testing.assert_frame_equal(a, b, check_exact=True, check_index_type=True,
                                  check_column_type=True)
    for x, y in ((a.index, b.index), (a.columns, b.columns)):
        assert type(x) is type(y) and x.dtype == y.dtype, (type(x), type(y))
        assert type(x.name) is type(y.name) and x.name == y.name, (x.name, y.name)
        if x.dtype == object:
            assert list(x) == list(y) and all(type(p) is type(q) for p, q in zip(x, y))
        else:
            assert np.asarray(x).tobytes() == np.asarray(y).tobytes(), (x, y)
    for i in range(a.shape[1]):
        u, v = a.iloc[:, i].to_numpy(), b.iloc[:, i].to_numpy()
        assert u.dtype == v.dtype and u.tobytes() == v.tobytes(), i
    b.iloc[0, 0] = b.iloc[0, 0]
    return 'same'
)PY");
    const double nan = std::nan("");
    const int64_t nat = frame::NaT;
    struct Case {
        std::string name;
        Frame frame;
        bool raw;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"matrix", Frame::fromMatrix(std::vector<double>{1, -0.0, nan, 4, 1e300, -5}, 3, 2), true});
    std::vector<Column> mixed;
    mixed.push_back(Column::float64({1.5, nan, -0.0}));
    mixed.push_back(Column::int64({7, std::numeric_limits<int64_t>::min(), 0}));
    mixed.push_back(Column::boolean({1, 0, 1}));
    mixed.push_back(Column::float32({0.25f, -1.f, float(nan)}));
    mixed.push_back(Column::datetime64({1577836800000000000LL, nat, -86400000000000LL}));
    mixed.push_back(Column::float64({4, 5, 6}));
    mixed.push_back(Column::boolean({0, 0, 1}));
    cases.push_back(
        {"mixed",
         Frame(std::move(mixed), Index::texts({"a", "µ∆", "c", "d", "e", "f", "g"}, "cols"),
               Index(std::vector<int64_t>{10, -3, 7}, Value("rows"))),
         true});
    cases.push_back(
        {"float rows",
         Frame({Column::int64({1, 2, 3}), Column::float32({1, 2, 3})},
               Index(std::vector<int64_t>{3, 1}), Index::float64({0.5, nan, -0.0}, "t")),
         true});
    cases.push_back({"stepped range",
                     Frame({Column::float64({1, 2, 3, 4})}, Index::texts({"x"}),
                           Index::range(5, 17, 3, Value("k"))),
                     true});
    cases.push_back({"text column",
                     Frame({Column::float64({1, 2}), Column::object({Value("p"), Value()})},
                           Index::texts({"x", "y"})),
                     false});
    cases.push_back(
        {"text rows",
         Frame({Column::float64({1, 2})}, Index::texts({"x"}), Index::texts({"r", "s"})), false});
    cases.push_back({"number name",
                     Frame({Column::float64({1, 2})}, Index(std::vector<int64_t>{4}, Value(3))),
                     false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = manager.runtimeDir();
        const Value transfer = frameTransfer(c.frame, dir);
        EXPECT_EQ(transfer.dict().contains("__rawframe__"), c.raw);
        const std::string store = writeFrameFile(c.frame, dir).toStdString();
        const std::string id =
            run("_m = sys.modules['_orvane_console']\n_same(_m.dec({'__frame__': " +
                Value(store).repr() + "}), _m.dec(" + transfer.repr() + "))");
        EXPECT_EQ(resultText(id), "'same'");
        const KernelMessage *err = got.find(id, "error");
        if (err)
            ADD_FAILURE() << err->content.dict().at("ename").text() << ": "
                          << err->content.dict().at("evalue").text();
    }
    // Named tables, raw and not, arrive as a dict in their order.
    const NamedFrames named{{"S2", cases[0].frame}, {"S1", cases[4].frame}};
    const std::string first = writeFrameFile(cases[0].frame, manager.runtimeDir()).toStdString();
    const std::string second = writeFrameFile(cases[4].frame, manager.runtimeDir()).toStdString();
    const std::string id = run(
        "_wb = _m.dec(" + framesTransfer(named, manager.runtimeDir()).repr() + ")\n(list(_wb), " +
        "_same(_m.dec({'__frame__': " + Value(first).repr() + "}), _wb['S2']), " +
        "_same(_m.dec({'__frame__': " + Value(second).repr() + "}), _wb['S1']))");
    EXPECT_EQ(resultText(id), "(['S2', 'S1'], 'same', 'same')");
    // Both loaders remove what they read.
    EXPECT_EQ(QDir(manager.runtimeDir()).entryList({"out-*"}, QDir::Files), QStringList());
}

// A socket path the kernel cannot bind (here a folder stands there) makes it start again on
// new ones.
static void takeSocketPath(const KernelManager &manager, int port)
{
    QDir().mkpath(QStringLiteral("%1-%2").arg(manager.connection().ip).arg(port));
}

TEST(KernelPortsTest, takenPortIsReplacedAndTheClientFollows)
{
    KernelManager manager;
    std::vector<std::vector<int>> chosen;
    manager.setPortChooser([&] {
        std::vector<int> ports = KernelManager::socketPorts(int(chosen.size()) * 5 + 1);
        if (chosen.empty())
            takeSocketPath(manager, ports[0]);
        chosen.push_back(ports);
        return ports;
    });
    QString died;
    QObject::connect(&manager, &KernelManager::kernelDied, [&](const QString &r) { died = r; });
    manager.start_kernel();
    const QString dir = manager.runtimeDir();
    std::unique_ptr<KernelClient> client(manager.client());
    Collected got;
    QObject::connect(client.get(), &KernelClient::messageReceived,
                     [&](Channel c, const KernelMessage &m) { got.messages.emplace_back(c, m); });
    client->start_channels();
    // Sent before the kernel was heard, as the console sends its set-up: it must reach the
    // kernel that answers, not the one that could not bind.
    client->execute("x = 41", true, false);
    ASSERT_TRUE(waitUntil([&] { return client->isReady() || !died.isEmpty(); }));
    ASSERT_TRUE(died.isEmpty()) << died.toStdString();
    ASSERT_GE(chosen.size(), 2u);
    EXPECT_EQ(manager.connection().shellPort, chosen.back()[0]);
    EXPECT_EQ(manager.runtimeDir(), dir);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(manager.connectionFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string id = client->execute("x + 1");
    // A kernel without x answers with an error instead.
    ASSERT_TRUE(waitUntil([&] { return got.find(id, "execute_result") || got.find(id, "error"); }));
    ASSERT_TRUE(got.find(id, "execute_result"));
    EXPECT_EQ(
        got.find(id, "execute_result")->content.dict().at("data").dict().at("text/plain").text(),
        "42");
}

// Ports that are always taken end in one report, after a bounded number of tries.
TEST(KernelPortsTest, givesUpAfterAFewTries)
{
    KernelManager manager;
    int tries = 0;
    manager.setPortChooser([&] {
        std::vector<int> ports = KernelManager::socketPorts(tries * 5 + 1);
        ++tries;
        takeSocketPath(manager, ports[0]);
        return ports;
    });
    std::vector<QString> deaths;
    QObject::connect(&manager, &KernelManager::kernelDied,
                     [&](const QString &r) { deaths.push_back(r); });
    manager.start_kernel();
    const int tryCount = KernelManager::kPortRetries + 1;
    ASSERT_TRUE(waitUntil([&] { return !deaths.empty(); }, tryCount * 60000));
    EXPECT_EQ(tries, tryCount);
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_FALSE(manager.isAlive());
}

// Channels whose thread the system cannot make fail their start at once (waiting for the
// thread to be ready would hang the console) and can be started later.
TEST(KernelClientTest, channelsWhoseThreadCannotStartFailTheStart)
{
    ConnectionInfo info;
    info.transport = QStringLiteral("tcp");
    info.ip = QStringLiteral("127.0.0.1");
    info.shellPort = info.iopubPort = info.stdinPort = info.controlPort = info.hbPort = 1;
    info.key = QByteArray(64, 'a');
    KernelClient client(info);
    setThreadStartsFail(true);
    std::string caught;
    try {
        client.start_channels();
    } catch (const std::runtime_error &e) {
        caught = e.what();
    }
    setThreadStartsFail(false);
    EXPECT_EQ(caught, threadStartFailed().toStdString());
    EXPECT_FALSE(client.channelsRunning());
    client.start_channels();
    EXPECT_TRUE(client.channelsRunning());
    client.stop_channels();
    EXPECT_FALSE(client.channelsRunning());
}

// Sockets that cannot be set up (an address the library refuses) fail the start with the
// reason; nothing escapes the channels' thread, and a later start with a sound address works.
TEST(KernelClientTest, channelsThatCannotConnectFailTheStart)
{
    ConnectionInfo info;
    info.transport = QStringLiteral("tcp");
    info.ip = QStringLiteral("not an address");
    info.shellPort = info.iopubPort = info.stdinPort = info.controlPort = info.hbPort = 1;
    info.key = QByteArray(64, 'a');
    KernelClient client(info);
    std::string caught;
    try {
        client.start_channels();
    } catch (const std::runtime_error &e) {
        caught = e.what();
    }
    EXPECT_NE(caught.find("could not connect"), std::string::npos) << caught;
    EXPECT_FALSE(client.channelsRunning());
}

ORVANE_CONSOLE_TEST_MAIN

// Ending or restarting a kernel never waits on the GUI thread: the call returns and the event
// loop runs while the old process still does; it ends when the kernel goes (here when the test
// signals the stand-in), a restart only then starting the new one.
TEST(KernelEnd, shutdownAndRestartReturnWhileTheOldKernelRuns)
{
    StubKernel stub;
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "shutdown");
        KernelManager manager;
        manager.setInterpreter(stub.path());
        manager.start_kernel();
        const qint64 pid = manager.processId();
        ASSERT_GT(pid, 0);
        int ended = 0, restarted = 0, starting = 0;
        QObject::connect(&manager, &KernelManager::kernelEnded, [&] { ++ended; });
        QObject::connect(&manager, &KernelManager::kernelRestarted, [&] { ++restarted; });
        QObject::connect(&manager, &KernelManager::kernelStarting, [&] { ++starting; });
        restart ? manager.restart_kernel() : manager.shutdown_kernel();
        bool looped = false;
        QTimer::singleShot(0, [&] { looped = true; });
        ASSERT_TRUE(waitUntil([&] { return looped; }));
        EXPECT_TRUE(processRuns(pid));
        EXPECT_TRUE(manager.isEnding());
        EXPECT_EQ(ended + restarted + starting, 0);
        manager.restart_kernel(); // ignored while the old one ends
        ::kill(static_cast<pid_t>(pid), SIGUSR1);
        ASSERT_TRUE(waitUntil([&] { return ended + restarted > 0 && !processRuns(pid); }));
        EXPECT_FALSE(manager.isEnding());
        EXPECT_EQ(ended, restart ? 0 : 1);
        EXPECT_EQ(restarted, restart ? 1 : 0);
        EXPECT_EQ(starting, restart ? 1 : 0);
        EXPECT_EQ(manager.isAlive(), restart);
        if (restart) {
            const qint64 fresh = manager.processId();
            EXPECT_NE(fresh, pid);
            manager.shutdown_kernel();
            ::kill(static_cast<pid_t>(fresh), SIGUSR1);
            ASSERT_TRUE(waitUntil([&] { return ended == 1 && !processRuns(fresh); }));
        }
    }
}

// A manager that goes while its kernel ends leaves the end to finish on its own.
TEST(KernelEnd, aManagerDeletedWhileItsKernelEndsLeavesItEnding)
{
    StubKernel stub;
    qint64 pid = 0;
    {
        auto manager = std::make_unique<KernelManager>();
        manager->setInterpreter(stub.path());
        manager->start_kernel();
        pid = manager->processId();
        manager->restart_kernel();
    }
    EXPECT_TRUE(processRuns(pid));
    ::kill(static_cast<pid_t>(pid), SIGUSR1);
    EXPECT_TRUE(waitUntil([&] { return !processRuns(pid); }));
}
