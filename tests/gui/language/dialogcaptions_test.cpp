// The dialogs in Chinese as they open, after their form's pass and anything the dialog sets
// itself afterwards: no caption is left in English but the values the code reads back. Figure
// Options open across a switch keeps its page header and its unseen kinds column. A long text
// of the busy notice stays readable, and a short question under a long title shows the title.
#include "apps/clustering/orvclusterwidget.h"
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/reflinedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/refspandialog.h"
#include "apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/figureinputs.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "gui/showntexts.h"
#include "lang/translations.h"
#include "utils/orvbase/busydialog.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/orvspewidget/spectratools.h"
#include "widget/toolwidget/grouperparms.h"

#include "ui_clusteringform.h"
#include "ui_figprops.h"
#include "ui_parmtableform.h"
#include "ui_psdform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include "support/qtestmain.h"

#include <functional>
#include <map>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Values the dialogs read back as they are shown: line kinds and transforms, span bounds,
// periodogram choices, tick-label sources, clustering parameter names, the colour bar's
// limits. They stay English in every language (see the README).
const QSet<QString> values{"VLine",  "HLine",     "slopeline", "slope",    "coord",
                           "axes",   "data",      "Vmin",      "Vmax",     "Header",
                           "Name",   "First Row", "None",      "RowIndex", "First Column",
                           "Kmeans", "DBSCAN",    "mean",      "sum"};

bool shownAsIs(const QString &text)
{
    // A font field shows the font it holds: its family and size ("DejaVu Sans, 10.0").
    static const QRegularExpression font(QStringLiteral("^[A-Za-z][A-Za-z ]*, [0-9.]+$"));
    return values.contains(text) || test::keptAsIs(text) || font.match(text).hasMatch();
}

void saveShot(QWidget *w, const QString &name)
{
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS"); !shots.isEmpty()) {
        w->show();
        QCoreApplication::processEvents();
        w->grab().save(shots + '/' + name + ".png");
    }
}

// Our catalogue and Qt's own, as the switch to Chinese installs them.
struct Chinese {
    lang::Translator t;
    QTranslator qt;
    Chinese()
    {
        if (!t.load(QStringLiteral(":/lang/zh-CN.qm")))
            qFatal("the Chinese catalogue is missing");
        if (qt.load(QStringLiteral("qtbase_zh_CN"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qt);
        QCoreApplication::installTranslator(&t);
    }
    ~Chinese()
    {
        QCoreApplication::removeTranslator(&t);
        QCoreApplication::removeTranslator(&qt);
    }
};

// What the main window does after it installs a catalogue: the language change event reaches
// every form, and the captions set in code are set again in every open window.
void followSwitch()
{
    QCoreApplication::processEvents();
    for (QWidget *top : QApplication::topLevelWidgets())
        gui::retranslateCaptions(top);
}

std::unique_ptr<Fig2DCore> lineFigure()
{
    auto w = std::make_unique<Fig2DCore>(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->buildgridspec(1, 1, true);
    auto data = std::make_shared<XYData>(XYData{{0, 1, 2}, {1, 0, 1}});
    auto line = std::make_shared<OrvLine2d>("line0", data, w->getaxobject("ax0"),
                                            NamePair{"Time", "Current"}, NamePair{"s", "pA"});
    line->create();
    w->addartist("ax0", line->name, line);
    for (const auto &[name, a] : w->axs())
        w->setupio->get_axparm(name);
    w->getfigprops();
    return w;
}

// A figure of `figtype` drawn from the shared small input, in the language installed now.
std::unique_ptr<OrvPlotter> drawnFigure(const std::string &figtype, ScriptedDrawAsker &asker)
{
    figureinputs::answer(asker, figtype);
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(figureinputs::inputs().at(figtype)());
    std::string message;
    auto [ok, drawn] = entry.draw(&message);
    if (!ok)
        throw std::runtime_error(figtype + ": " + message);
    std::unique_ptr<OrvPlotter> w(drawn);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->closewithoutconfirm = true;
    return w;
}

// The keys of every page of Figure Options: the canvas, each axes, each artist with a page.
std::vector<std::string> pageKeys(const FigpropsEditer &d)
{
    std::vector<std::string> keys{"Figure"};
    const ValueDict tree = d.treedict(); // held: the loop reads into it
    for (const auto &[axname, artists] : tree.at("Figure").dict()) {
        keys.push_back(axname);
        for (const auto &[artist, kind] : artists.dict())
            keys.push_back(axname + "/" + artist);
    }
    return keys;
}

// Per page, the captions the dialog shows with that page current, sorted.
std::map<std::string, QStringList> pageCaptions(FigpropsEditer &d)
{
    std::map<std::string, QStringList> out;
    for (const std::string &key : pageKeys(d)) {
        d.showNode(key);
        QCoreApplication::processEvents();
        QStringList shown = test::shownCaptions(&d);
        shown.sort();
        out[key] = shown;
    }
    d.showNode("Figure");
    return out;
}

} // namespace

class DialogCaptionsTest : public QObject {
    Q_OBJECT
    figureinputs::DefaultAsker asker;
    ScriptedDrawAsker drawAsker;
    std::unique_ptr<DrawAskerScope> drawScope;

private slots:
    void initTestCase()
    {
        gui::setAsker(&asker);
        drawScope = std::make_unique<DrawAskerScope>(drawAsker);
        figureinputs::answerCustomLayout();
        provideBuiltFigures();
    }
    void cleanupTestCase()
    {
        drawScope.reset();
        gui::setAsker(nullptr);
    }

    void dialogsOpenInChinese_data()
    {
        QTest::addColumn<std::function<QDialog *()>>("make");
        QTest::addColumn<QString>("title");
        QTest::newRow("colour norm") << std::function<QDialog *()>([] {
            return new Uniformcolornorm(ValueDict{{"normtype", "Normalize"},
                                                  {"value", ValueDict{{"vmin", 0}, {"vmax", 1}}}});
        }) << "色图归一化";
        QTest::newRow("infinity line")
            << std::function<QDialog *()>([] { return new InfinityLineparm(nullptr); })
            << "无限长直线";
        QTest::newRow("infinity span")
            << std::function<QDialog *()>([] { return new InfinitySpanparm(nullptr); })
            << "无限长区间";
        QTest::newRow("spectral density")
            << std::function<QDialog *()>([] { return new Spectraldensitydialog(nullptr, 1000); })
            << "功率谱密度参数";
        QTest::newRow("cluster parameters")
            << std::function<QDialog *()>([] { return new toolwidget::Grouperpramget(nullptr); })
            << "设置聚类参数";
        QTest::newRow("busy notice") << std::function<QDialog *()>([] {
            return new WaitDialog(QStringLiteral("正在保存项目 a.orv ..."));
        }) << "请稍候";
        QTest::newRow("listed colours") << std::function<QDialog *()>([] {
            return new MplListColor(ValueList{Value("#ff0000"), Value("#00ff00")});
        }) << "列表颜色";
        QTest::newRow("heat map") << std::function<QDialog *()>([] {
            return new Heatmapsetdialog(nullptr);
        }) << "热图设置";
        QTest::newRow("colour mesh")
            << std::function<QDialog *()>([] { return new Coloemeshparm(nullptr); })
            << "色块网格设置";
        QTest::newRow("extract spectrum")
            << std::function<QDialog *()>([] { return new gui::CrossSectionTool(nullptr); })
            << "提取光谱";
    }
    void dialogsOpenInChinese()
    {
        QFETCH(std::function<QDialog *()>, make);
        QFETCH(QString, title);
        Chinese chinese;
        std::unique_ptr<QDialog> d(make());
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(d->windowTitle(), title);
        QStringList english;
        for (const QString &t : test::shownCaptions(d.get()))
            if (test::plainEnglish(t) && !shownAsIs(t))
                english << t;
        QVERIFY2(english.isEmpty(), qPrintable(english.join(" | ")));
        saveShot(d.get(), QStringLiteral("zh-") + QTest::currentDataTag());
    }

    // The extracted spectrum reads its x unit as "quantity / unit", whatever the item shows.
    void spectrumUnitIsReadAsItsKey()
    {
        Chinese chinese;
        gui::CrossSectionTool tool;
        auto *units = tool.findChild<QComboBox *>(QStringLiteral("comboBox"));
        QVERIFY(units);
        units->setCurrentIndex(1);
        QVERIFY(!test::plainEnglish(units->currentText()));
        const ValueList unit = tool.value().at("xunit").items();
        QCOMPARE(unit.at(1).text(), std::string("Raman shift / cm^{-1}"));
    }

    // The heat map's tick-label sources and the infinity line's kinds show in Chinese and are
    // read back by their names.
    void sourcesAndLineKindsAreReadAsTheirKeys()
    {
        Chinese chinese;
        Heatmapsetdialog heat(nullptr);
        auto *x = heat.findChild<QComboBox *>(QStringLiteral("comboBox"));
        auto *y = heat.findChild<QComboBox *>(QStringLiteral("comboBox_2"));
        QVERIFY(x && y);
        QCOMPARE(x->itemText(0), QStringLiteral("表头"));
        QCOMPARE(y->itemText(1), QStringLiteral("首列"));
        for (const auto &[at, key] :
             {std::pair{0, "Header"}, {1, "Name"}, {2, "First Row"}, {3, "None"}}) {
            x->setCurrentIndex(at);
            y->setCurrentIndex(1);
            QCOMPARE(heat.getparm().at("xlabel"), Value(key));
            QCOMPARE(heat.getparm().at("ylabel"), Value("First Column"));
        }
        InfinityLineparm line(nullptr);
        auto *kind = line.findChild<QComboBox *>(QStringLiteral("comboBox_linetype"));
        QVERIFY(kind);
        QCOMPARE(kind->itemText(0), QStringLiteral("竖直线"));
        kind->setCurrentIndex(1);
        QCOMPARE(kind->currentText(), QStringLiteral("水平线"));
        QCOMPARE(line.getparm().at("linetype"), Value("HLine"));
    }

    // Opened in English, then the language changes: the page header and the kinds column stay
    // as they were, and the captions follow.
    void figureOptionsFollowASwitch()
    {
        auto w = lineFigure();
        w->openParmSetDialog();
        QPointer<FigpropsEditer> d = w->parmsetdialog;
        QVERIFY(d);
        d->show();
        QCoreApplication::processEvents();
        const QString header = d->ui->label_4->text();
        QVERIFY(header != QLatin1String("TextLabel"));
        QCOMPARE(d->ui->treeWidget->columnCount(), 1);
        {
            Chinese chinese;
            QCoreApplication::processEvents();
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("图形选项"));
            QCOMPARE(d->ui->label_4->text(), header);
            QCOMPARE(d->ui->treeWidget->columnCount(), 1);
            QCOMPARE(d->ui->bt_ok->text(), QCoreApplication::translate("figpropeditor", "OK"));
            // The canvas page shown follows too.
            QVERIFY(test::shownCaptions(d).contains(
                QCoreApplication::translate("FigpropsForm", "SizeModel")));
            QVERIFY(!test::shownCaptions(d).contains(QStringLiteral("SizeModel")));
            saveShot(d, QStringLiteral("zh-figure-options"));
        }
        QCoreApplication::processEvents();
        QCOMPARE(d->windowTitle(), QStringLiteral("Figure Options"));
        QCOMPARE(d->ui->treeWidget->columnCount(), 1);
        d->close();
    }

    // Every figure kind's Figure Options, opened in English with every page built, then
    // switched to Chinese: each page shows what it shows when opened in Chinese, nothing in
    // English but the names and values kept, and the settings read back as before.
    void figureOptionsPagesFollowASwitch_data()
    {
        QTest::addColumn<std::string>("figtype");
        for (const FigureClass &c : figattrsnew())
            if (c.make)
                QTest::newRow(c.figtype.c_str()) << c.figtype;
    }
    void figureOptionsPagesFollowASwitch()
    {
        QFETCH(std::string, figtype);
        std::map<std::string, QStringList> inChinese;
        {
            Chinese chinese;
            auto w = drawnFigure(figtype, drawAsker);
            w->openParmSetDialog();
            QPointer<FigpropsEditer> d = w->parmsetdialog;
            QVERIFY(d);
            d->show();
            inChinese = pageCaptions(*d);
            d->close();
        }
        auto w = drawnFigure(figtype, drawAsker);
        w->openParmSetDialog();
        QPointer<FigpropsEditer> d = w->parmsetdialog;
        QVERIFY(d);
        d->show();
        (void)pageCaptions(*d); // every page built in English
        const ValueDict before = d->readsetting();
        Chinese chinese;
        followSwitch();
        QVERIFY(d);
        const std::map<std::string, QStringList> switched = pageCaptions(*d);
        QCOMPARE(d->ui->treeWidget->columnCount(), 1);
        QStringList wrong;
        for (const auto &[key, captions] : switched) {
            if (captions != inChinese.at(key)) {
                QStringList only, missing;
                for (const QString &c : captions)
                    if (!inChinese.at(key).contains(c))
                        only << c;
                for (const QString &c : inChinese.at(key))
                    if (!captions.contains(c))
                        missing << c;
                wrong << QString::fromStdString(key) + ": after the switch " + only.join(" | ") +
                             "; opened in Chinese " + missing.join(" | ");
            }
            for (const QString &c : captions)
                if (test::plainEnglish(c) && !shownAsIs(c))
                    wrong << QString::fromStdString(key) + ": English " + c;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
        const ValueDict after = d->readsetting();
        QVERIFY2(after == before,
                 (Value(before).repr() + "\n  vs\n" + Value(after).repr()).c_str());
        if (figtype == "Linechart1ax")
            for (const std::string &key : pageKeys(*d)) {
                d->showNode(key);
                saveShot(d, QStringLiteral("zh-figure-options-") +
                                QString::fromStdString(key).replace('/', '-'));
            }
        d->close();
    }

    // A refusal reads in one language: the reason is translated with its lead-in, the values
    // it names kept as typed. Each row is a user's input refused by the slot that reads it.
    void refusalReasonsFollowTheLanguage_data()
    {
        QTest::addColumn<std::function<void()>>("refuse");
        auto guardedRead = [](std::function<void()> read) {
            return std::function<void()>([read] {
                gui::guarded(nullptr, QCoreApplication::translate("figpropeditor", "Apply"), read);
            });
        };
        QTest::newRow("typed colour") << std::function<void()>([] {
            ColorLayout field;
            field.lineedit->setText(QStringLiteral("nocolour"));
            emit field.lineedit->editingFinished();
        });
        QTest::newRow("canvas margins") << guardedRead([] {
            auto w = lineFigure();
            CanvasParmEditer page(w->getfigprops(), false);
            page.writesetting();
            page.ui->sub_left->setValue(0.9);
            page.ui->sub_right->setValue(0.2);
            (void)page.readsetting();
        });
        QTest::newRow("spectral density field") << guardedRead([] {
            Spectraldensitydialog d(nullptr, 1000);
            d.ui->lineEdit_fs->setText(QStringLiteral("12x"));
            (void)d.getparm();
        });
    }
    void refusalReasonsFollowTheLanguage()
    {
        QFETCH(std::function<void()>, refuse);
        QStringList shown;
        gui::setFailureHook([&](const QString &what, const QString &detail, bool refusal) {
            shown << (refusal ? QString() : QStringLiteral("failed: ")) + what + '\n' + detail;
        });
        refuse();
        QCOMPARE(shown.size(), 1);
        const QString english = shown.takeFirst();
        QVERIFY2(test::plainEnglish(english), qPrintable(english));
        {
            Chinese chinese;
            refuse();
        }
        gui::setFailureHook(nullptr);
        QCOMPARE(shown.size(), 1);
        const QString chinese = shown.front();
        QVERIFY2(!chinese.startsWith(QLatin1String("failed: ")), qPrintable(chinese));
        // Every line, the reason's too, is Chinese: no line of the box left in English.
        for (const QString &line : chinese.split('\n'))
            QVERIFY2(!test::plainEnglish(line) && line != english.section('\n', 1),
                     qPrintable(chinese));
    }

    // The clustering window's model caption, open across a switch, is shown whole.
    void clusteringCaptionFitsAfterASwitch()
    {
        gui::ClusterWidget w(nullptr, ValueDict{});
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Chinese chinese;
        QCoreApplication::processEvents();
        QLabel *model = w.ui->label_10;
        QCOMPARE(model->text(), QStringLiteral("模型："));
        QVERIFY2(model->contentsRect().width() >=
                     model->fontMetrics().horizontalAdvance(model->text()),
                 qPrintable(QString::number(model->contentsRect().width())));
        saveShot(&w, QStringLiteral("zh-clustering"));
    }

    // A notice open across a switch follows it both ways: its text made anew, its title, its
    // buttons.
    void noticeFollowsASwitch()
    {
        WaitDialog d(
            [] { return QCoreApplication::translate("Traceviewer", "Wait draw the trend line"); });
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        gui::setTitleCaption(&d, "QObject", "Working");
        d.show();
        auto *label = d.findChild<QLabel *>(QStringLiteral("label"));
        auto *ok = d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        WaitDialog plain(QStringLiteral("12 %"));
        plain.setAttribute(Qt::WA_DeleteOnClose, false);
        plain.show();
        const QStringList english{label->text(), d.windowTitle(), ok->text(), plain.windowTitle()};
        QCOMPARE(english.mid(0, 2), (QStringList{"Wait draw the trend line", "Working"}));
        QCOMPARE(english[3], QStringLiteral("Dialog"));
        {
            Chinese chinese;
            followSwitch();
            QCOMPARE(label->text(), QStringLiteral("等待绘制趋势线"));
            QCOMPARE(d.windowTitle(), QStringLiteral("处理中"));
            QVERIFY(ok->text() != english[2]);
            QCOMPARE(plain.windowTitle(), QStringLiteral("请稍候"));
        }
        followSwitch();
        QCOMPARE((QStringList{label->text(), d.windowTitle(), ok->text(), plain.windowTitle()}),
                 english);
    }

    // A long file name loses its middle, not its end; the whole text is the tool tip.
    void longNoticeStaysReadable()
    {
        const QString text = QStringLiteral("Saving the figure ") + QString(400, QChar('n')) +
                             QStringLiteral("-end.png ...");
        WaitDialog d(text);
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        d.show();
        QCoreApplication::processEvents();
        auto *label = d.findChild<QLabel *>(QStringLiteral("label"));
        QCOMPARE(d.text(), text);
        QVERIFY(label->text().startsWith(QStringLiteral("Saving the figure")));
        QVERIFY(label->text().endsWith(QStringLiteral("-end.png ...")));
        QVERIFY(label->text().contains(QChar(0x2026)));
        QCOMPARE(label->toolTip(), text);
        QVERIFY2(label->contentsRect().width() >=
                     label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(QString::number(label->contentsRect().width())));
        if (const QScreen *s = d.screen())
            QVERIFY(d.width() <= s->availableGeometry().width());
        QVERIFY(d.width() <= d.maximumWidth());
        saveShot(&d, QStringLiteral("long-notice"));
    }

    // The question's window is wide enough for its whole title.
    void shortQuestionShowsItsTitle()
    {
        const QString title = QStringLiteral("设置双 x 轴或双 y 轴");
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                width = d->width();
                needed = d->fontMetrics().horizontalAdvance(title);
                d->reject();
            }
        });
        const auto answer = gui::Asker().item(nullptr, title, QStringLiteral("twin:"),
                                              {QStringLiteral("x"), QStringLiteral("y")}, 0, false);
        QVERIFY(!answer);
        QVERIFY2(width > needed, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(needed)));
    }
};

ORVANE_QTEST_MAIN(DialogCaptionsTest)
#include "dialogcaptions_test.moc"
