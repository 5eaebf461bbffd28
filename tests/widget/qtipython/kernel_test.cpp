// The kernel connection: a real kernel process spoken to over signed messages.
#include "widget/qtipython/kernelclient.h"
#include "widget/qtipython/kernelmanager.h"
#include "widget/qtipython/kernelsupport.h"

#include "consoletestsupport.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace orvane;
using namespace orvane::console;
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
        ASSERT_TRUE(waitUntil([&] { return client->isReady(); }, 30000));
    }
    void restart()
    {
        manager.restart_kernel();
        client->probe();
        ASSERT_TRUE(waitUntil([&] { return client->isReady(); }, 30000));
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

TEST_F(KernelTest, connectionFileIsPrivateAndLoopbackOnly)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(manager.connectionFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(manager.runtimeDir()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(manager.connection().ip, "127.0.0.1");
    EXPECT_EQ(manager.connection().key.size(), 64);
}

TEST_F(KernelTest, executesAndReturnsTheResult)
{
    std::string id = run("x = 6 * 7\nx");
    EXPECT_EQ(resultText(id), "42");
    id = run("print('hi')");
    const KernelMessage *stream = got.find(id, "stream");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->content.dict().at("text").text(), "hi\n");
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
    std::string id = client->execute("while True: pass");
    QElapsedTimer t;
    t.start();
    waitUntil([&] { return t.elapsed() > 300; });
    manager.interrupt_kernel();
    t.restart();
    ASSERT_TRUE(waitUntil([&] { return got.find(id, "execute_reply") && idle(id); }, 5000));
    EXPECT_LT(t.elapsed(), 1000);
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

TEST_F(KernelTest, killedKernelIsReported)
{
    QString reason;
    QObject::connect(&manager, &KernelManager::kernelDied, [&](const QString &r) { reason = r; });
    ::kill(static_cast<pid_t>(manager.processId()), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }, 5000));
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
    const std::string badId = got.find(id, "stream")->content.dict().at("text").text();
    id = run("__import__('sys').modules['_orvane_console'].ld()");
    std::string printed;
    for (const auto &[c, m] : got.messages)
        if (m.parentId() == id && m.msgType() == "stream")
            printed += m.content.dict().at("text").text();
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

ORVANE_CONSOLE_TEST_MAIN
