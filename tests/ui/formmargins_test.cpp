// Layouts that the forms leave alone keep the style's contents margins: the form compiler
// zeroes the margins of a plain child widget's layout unless the widget is marked native.
#include "ui_barpatchstyler.h"
#include "ui_barstyler.h"
#include "ui_fittingform.h"
#include "ui_histfitlinestyler.h"
#include "ui_importform.h"
#include "ui_parmtableform.h"
#include "ui_textnoteform.h"
#include "ui_toolboxmainform.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QStyle>
#include <QTest>

#include <cstring>

#include <functional>
#include <memory>

namespace {

// Gives a function rather than a widget: test data rows need something that can be copied, and
// each call makes a fresh form that its caller owns.
template <class Form, class Host> std::function<std::unique_ptr<QWidget>()> built()
{
    return [] {
        // The widgets belong to the host; the form object only names them.
        auto host = std::make_unique<Host>();
        Form().setupUi(host.get());
        return std::unique_ptr<QWidget>(std::move(host));
    };
}

using Builder = std::function<std::unique_ptr<QWidget>()>;

// A layout's own margin properties, if the form gives any.
bool hasMargins(const QDomElement &layout)
{
    // Any single margin is enough: a layout that states only leftMargin counts as having margins.
    for (QDomElement p = layout.firstChildElement("property"); !p.isNull();
         p = p.nextSiblingElement("property"))
        if (p.attribute("name").contains("Margin", Qt::CaseInsensitive))
            return true;
    return false;
}

// Goes down the form's widget tree and adds a line to out for each layout whose margins would be
// zeroed unstated. underContainer speaks of the direct parent widget only, and depth is 0 for the
// form itself, which is never reported.
void collect(const QDomElement &widget, bool underContainer, int depth, const QString &file,
             QStringList &out)
{
    static const QStringList containers{"QMainWindow", "QStackedWidget", "QToolBox", "QTabWidget",
                                        "QScrollArea", "QMdiArea",       "QWizard",  "QDockWidget"};
    const QDomElement layout = widget.firstChildElement("layout");
    // All conditions must hold: a child, not a container's page, exactly of class QWidget, not
    // marked native, and with a layout that gives no margin of its own.
    if (depth > 0 && !underContainer && widget.attribute("class") == "QWidget" &&
        !widget.hasAttribute("native") && !layout.isNull() && !hasMargins(layout))
        out << file + ": " + widget.attribute("name") + " / " + layout.attribute("name");
    // Passed on to the direct children only. In a QTabWidget the page is exempt, but a plain
    // QWidget inside that page is checked again.
    const bool container = containers.contains(widget.attribute("class"));
    // Layouts and items lie between a widget and its children, so they are walked through without
    // adding to the depth. At a widget the walk stops and collect takes over. It is a
    // std::function because the lambda calls itself.
    std::function<void(const QDomElement &)> walk = [&](const QDomElement &e) {
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (c.tagName() == "widget")
                collect(c, container, depth + 1, file, out);
            else if (c.tagName() == "layout" || c.tagName() == "item")
                walk(c);
        }
    };
    walk(widget);
}

} // namespace

class FormMarginsTest : public QObject {
    Q_OBJECT
private slots:
    void untouchedLayoutsKeepTheStyleMargins_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("widget");
        // Each row builds the whole form and names the one child widget to look at, so a form with
        // several such widgets has several rows.
        QTest::newRow("text form") << built<Ui_MplTextDia, QDialog>() << "widgettext";
        QTest::newRow("arrow form") << built<Ui_MplTextDia, QDialog>() << "widgenote";
        QTest::newRow("box form") << built<Ui_MplTextDia, QDialog>() << "widget";
        QTest::newRow("error line")
            << built<Ui_histfitlinestylerForm, QWidget>() << "errlinewidget";
        QTest::newRow("fit bars") << built<Ui_histfitlinestylerForm, QWidget>() << "barwidget";
        QTest::newRow("bars") << built<Ui_barstylerForm, QWidget>() << "barwidget";
        QTest::newRow("bar errors") << built<Ui_barstylerForm, QWidget>() << "errlinewidget";
        QTest::newRow("bar patches") << built<Ui_barpatchstylerForm, QWidget>() << "barwidget";
        QTest::newRow("import") << built<Ui_Form_imwia, QWidget>() << "widget";
        QTest::newRow("toolbox status") << built<Ui_nanoporeMain, QMainWindow>() << "widget_3";
        QTest::newRow("toolbox table") << built<Ui_nanoporeMain, QMainWindow>() << "widget_2";
        QTest::newRow("fitting") << built<Ui_Fittingform, QDialog>() << "widget_2";
        QTest::newRow("figure editor") << built<Ui_figpropeditor, QWidget>() << "widget";
    }
    void untouchedLayoutsKeepTheStyleMargins()
    {
        QFETCH(Builder, build);
        QFETCH(QString, widget);
        const std::unique_ptr<QWidget> host = build();
        auto *w = host->findChild<QWidget *>(widget);
        // findChild gives null for a name the form does not have, so this must come before w is
        // used.
        QVERIFY(w && w->layout());
        QStyle *style = w->style();
        const QMargins expected(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, w),
                                style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, w),
                                style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, w),
                                style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, w));
        // With a style whose margins are all 0, a zeroed layout would compare equal and the test
        // would prove nothing.
        QVERIFY(!expected.isNull());
        QCOMPARE(w->layout()->contentsMargins(), expected);
    }

    // No form leaves it to the compiler to zero a child widget's layout margins.
    void everyFormStatesZeroMarginsItself()
    {
        // Findings from all forms are gathered first, so one failing run lists every layout to be
        // mended.
        QStringList found;
        int forms = 0;
        QDirIterator it(QStringLiteral(ORVANE_SOURCE_DIR "/src"), {"*.ui"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QDomDocument doc;
            QVERIFY2(bool(doc.setContent(&f)), qPrintable(f.fileName()));
            // The document's root element wraps the form, whose own widget is its first widget
            // child. The path is cut to start below the source directory: with /w as that
            // directory, /w/src/a.ui becomes src/a.ui.
            collect(doc.documentElement().firstChildElement("widget"), false, 0,
                    f.fileName().mid(int(strlen(ORVANE_SOURCE_DIR)) + 1), found);
            ++forms;
        }
        // Guards against a wrong directory, where no form would be read and the empty list would
        // pass.
        QVERIFY(forms > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void screenshotsWhenAsked()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
        // A plain run calls this slot too, so without a target directory it skips itself.
        if (dir.isEmpty())
            QSKIP("ORVANE_SCREENSHOT_DIR is not set");
        const std::pair<const char *, Builder> forms[] = {
            {"textform", built<Ui_MplTextDia, QDialog>()},
            {"errorline", built<Ui_histfitlinestylerForm, QWidget>()},
            {"importform", built<Ui_Form_imwia, QWidget>()}};
        for (const auto &[name, build] : forms) {
            const std::unique_ptr<QWidget> w = build();
            w->adjustSize();
            w->show();
            // The window must be on screen before it is grabbed. The directory has to exist
            // already, since save does not create it and its failure fails the test.
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QVERIFY(w->grab().save(dir + "/" + name + ".png"));
        }
    }
};

QTEST_MAIN(FormMarginsTest)
#include "formmargins_test.moc"
