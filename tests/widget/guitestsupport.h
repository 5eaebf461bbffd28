#pragma once

// Test doubles shared by the window tests: an asker that answers from a script and records
// every question, and a stand-in item window of the document area.
#include "lib/value/value.h"
#include "support/qtestmain.h"
#include "widget/basewidget/asker.h"
#include "widget/itemwindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>

namespace orvane::test {

struct ScriptedAsker : gui::Asker {
    QList<QMessageBox::StandardButton> answers; // taken in order; Ok when empty
    QStringList asked;                          // "title|text" of every message
    QString saveName, openName, folderName;
    QStringList openNames;
    QStringList saveAsked; // "caption|dir|filter" of every save question
    int foldersAsked = 0;
    QString itemName = QStringLiteral("ggplot");
    QStringList itemChoices; // the list of the last item question
    QStringList itemAsked;   // "title|label" of every item question

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        asked << title + "|" + text;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }
    QString saveFile(QWidget *, const QString &caption, const QString &dir,
                     const QString &filter) override
    {
        saveAsked << caption + "|" + dir + "|" + filter;
        return saveName;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        return openName;
    }
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &) override
    {
        return openNames;
    }
    QString folder(QWidget *, const QString &, const QString &) override
    {
        ++foldersAsked;
        return folderName;
    }
    std::optional<QString> item(QWidget *, const QString &title, const QString &label,
                                const QStringList &items, int, bool) override
    {
        itemChoices = items;
        itemAsked << title + "|" + label;
        return itemName;
    }
};

// The log lines written while it lives, each as "<level>|<text>" (level: debug, info,
// warning, critical); what is logged still reaches the handler before it.
class LogCapture {
public:
    LogCapture()
    {
        s_lines = &lines;
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                               const QString &text) {
            static const char *const names[] = {"debug", "warning", "critical", "fatal", "info"};
            if (s_lines)
                *s_lines << QString::fromLatin1(names[int(type) % 5]) + "|" + text;
            if (s_previous)
                s_previous(type, context, text);
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

class FakeItemWindow : public QWidget, public gui::ItemWindow {
public:
    FakeItemWindow(QString type, const std::string &folder, const std::string &part)
        : m_type(std::move(type))
    {
        info.set("rootitem", Value(folder));
        info.set("childitem", Value(part));
    }
    QString widgettype() const override { return m_type; }
    QString m_type;
};

// A window built on the base form: one column from edge to edge without margins or gaps, no
// border on the form, its canvas area or its tool bar, window-modal, 520 x 422 and titled "Form"
// until its opener names it.
inline void checkBaseForm(QWidget &w)
{
    QCOMPARE(w.objectName(), QString("BaseForm"));
    QCOMPARE(w.windowTitle(), QString("Form"));
    QCOMPARE(w.windowModality(), Qt::WindowModal);
    QCOMPARE(w.size(), QSize(520, 422));
    QCOMPARE(w.styleSheet(),
             QString("#BaseForm, #BaseForm > QScrollArea, #BaseForm > QToolBar { border: none; }"));
    // The rule stops at the form's own bars: a dialog it opens keeps its fields' frames.
    QDialog opened(&w);
    auto *field = new QLineEdit(&opened);
    field->ensurePolished();
    QVERIFY(field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) > 0);
    auto *row = qobject_cast<QHBoxLayout *>(w.layout());
    QVERIFY(row);
    QCOMPARE(row->objectName(), QString("horizontalLayout"));
    QCOMPARE(row->contentsMargins(), QMargins());
    QCOMPARE(row->spacing(), 0);
    QCOMPARE(row->count(), 1);
    auto *column = qobject_cast<QVBoxLayout *>(row->itemAt(0)->layout());
    QVERIFY(column);
    QCOMPARE(column->objectName(), QString("verticalLayout"));
    QCOMPARE(column->spacing(), 0);
}

// Runs the QtTest object T with HOME on a temporary folder, so that the settings files the
// windows read and write are the test's own.
template <class T> int runInTemporaryHome(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    T test;
    return QTest::qExec(&test, suiteArguments(argc, argv, test.metaObject()));
}

} // namespace orvane::test
