// The main window's console dock end to end: opening it starts one console holding the
// controller's functions, which reach the open project; closing ends its kernel.
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/divizadeduvovur/consolepanel.h"

#include "consoletestsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::console;
using orvane::console::testing::waitUntil;

namespace {

bool run(RichJupyterWidget &w, const QString &code)
{
    bool done = false;
    auto c = QObject::connect(&w, &RichJupyterWidget::executed, [&](bool) { done = true; });
    w.execute(code, false);
    // A round trip through the kernel and back into the project: bounded for a loaded
    // sanitizer run, where the default wait was once too short.
    bool ok = waitUntil([&] { return done; }, 60000);
    QObject::disconnect(c);
    return ok;
}

} // namespace

TEST(ConsoleDock, opensOneConsoleWhoseFunctionsReachTheProject)
{
    gui::Orvane window(false);
    window.startipythgon();
    auto *console = qobject_cast<consolepanel::ConsoleWidget *>(window.ipythonqt.data());
    ASSERT_TRUE(console);
    EXPECT_TRUE(window.label_ipython->isHidden());
    EXPECT_EQ(console->nameSpace()->names(),
              (std::vector<std::string>{"getpj", "getfig", "addtb", "addsheet", "addfig", "np",
                                        "plt", "pd", "ld"}));
    window.startipythgon(); // a second open shows the same console
    EXPECT_EQ(window.ipythonqt.data(), console);
    ASSERT_TRUE(
        waitUntil([&] { return !console->isExecuting() && console->executionCount() == 1; }));

    const size_t before = window.model().project().at("Folder1").Table.size();
    ASSERT_TRUE(run(*console,
                    "addtb(pd.DataFrame({'a': [1, 2, 3], 'b': ['x', 'y', 'z']}), 'fromconsole')"));
    ASSERT_EQ(window.model().project().at("Folder1").Table.size(), before + 1);
    EXPECT_TRUE(window.unsaved);
    ASSERT_TRUE(run(*console, "back = getpj('Folder1,Table,fromconsole'); print(list(back), "
                              "back[list(back)[0]]['b'].tolist())"));
    const QString text = console->control()->document()->toPlainText();
    EXPECT_TRUE(text.contains("['x', 'y', 'z']")) << text.toStdString();
    ASSERT_TRUE(run(*console, "getpj('Folder1,Table,missing')"));
    EXPECT_TRUE(console->control()->document()->toPlainText().contains("RuntimeError"));

    window.closeipython();
    EXPECT_FALSE(window.ipythonqt);
    EXPECT_FALSE(window.label_ipython->isHidden());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home; // the window's settings files are the test's own
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
