// The toolbox's RunScript on a real console kernel: a field that names no script asks for
// one; a cancelled chooser leaves the field as it was, and the command built from it is still
// written to the standard output and sent, so the console shows why it cannot run.
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/guitestsupport.h"
#include "widget/qtipython/consoletestsupport.h"
#include "widget/qtipython/orvipython.h"

#include <QTemporaryDir>

#include <cstring>

using namespace orvane;
using orvane::console::testing::waitUntil;
using orvane::toolboxwindow::DivizadeDuvoVur;

namespace {

struct CountingAsker : test::ScriptedAsker {
    int opened = 0;
    QString openFile(QWidget *w, const QString &caption, const QString &dir,
                     const QString &filter) override
    {
        ++opened;
        return test::ScriptedAsker::openFile(w, caption, dir, filter);
    }
};

ValueDict flatTrace()
{
    std::vector<double> samples(2000, -100.0);
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(samples.size())};
    a.bytes.resize(samples.size() * sizeof(double));
    std::memcpy(a.bytes.data(), samples.data(), a.bytes.size());
    ValueDict d;
    d.set("rawdata", Value(a));
    d.set("fs", Value(10000.0));
    d.set("unit", Value("pA"));
    d.set("signal", Value(ValueList{}));
    return d;
}

} // namespace

TEST(ToolboxConsole, runScriptAfterACancelledChooserStillSendsTheField)
{
    CountingAsker asker; // openName stays empty: the chooser is cancelled
    gui::setAsker(&asker);
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone/fit.py");
    {
        DivizadeDuvoVur w;
        w.initdata(flatTrace());
        w.lineEdit_ipcwd_2->setText(missing);
        testing::internal::CaptureStdout();
        w.runpythonscript();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(asker.opened, 1);
        EXPECT_EQ(w.lineEdit_ipcwd_2->text(), missing);
        EXPECT_EQ(out, "runfile('" + missing.toStdString() + "', wdir='" +
                           dir.filePath("gone").toStdString() + "')\n");
        ASSERT_TRUE(w.ipythonqt);
        // The kernel ran it: the missing file is the console's error, not a silent return.
        const auto shown = [&] {
            return w.ipythonqt->control()->document()->toPlainText().contains("FileNotFoundError");
        };
        EXPECT_TRUE(waitUntil(shown, 180000))
            << w.ipythonqt->control()->document()->toPlainText().toStdString();
        w.closeipython();
    }
    gui::setAsker(nullptr);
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
