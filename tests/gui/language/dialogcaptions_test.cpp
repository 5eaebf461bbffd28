// The dialogs in Chinese as they open, after their form's pass and anything the dialog sets
// itself afterwards: no caption is left in English but the values the code reads back. Figure
// Options open across a switch keeps its page header and its unseen kinds column. A long text
// of the busy notice stays readable, and a short question under a long title shows the title.
#include "apps/clustering/orvclusterwidget.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/reflinedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/refspandialog.h"
#include "apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "gui/showntexts.h"
#include "lang/translations.h"
#include "utils/orvbase/busydialog.h"
#include "widget/basewidget/asker.h"
#include "widget/orvspewidget/spectratools.h"
#include "widget/toolwidget/grouperparms.h"

#include "ui_clusteringform.h"
#include "ui_parmtableform.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include "support/qtestmain.h"

#include <functional>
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
    return values.contains(text) || test::keptAsIs(text);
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

} // namespace

class DialogCaptionsTest : public QObject {
    Q_OBJECT
private slots:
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
