// The built-in Chinese translation: registered at start, found under its resource paths, and
// looked up by the contexts the windows translate with.
#include "lang/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QResource>
#include <QTranslator>
#include <QXmlStreamReader>

#include <iterator>
#include <vector>

#include <gtest/gtest.h>

TEST(Translations, resourceHoldsCompiledTranslationAndSource)
{
    EXPECT_TRUE(QFile::exists(":/lang/zh-CN.qm"));
    QFile ts(":/lang/zh-CN.ts");
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    const QByteArray source = ts.readAll();
    EXPECT_TRUE(source.contains("<TS version=\"2.1\" language=\"zh_CN\">"));
    EXPECT_EQ(QDir(":/lang").entryList(), (QStringList{"zh-CN.qm", "zh-CN.ts"}));
    // The source is kept zlib-compressed and read back whole; the compiled file as it is.
    EXPECT_EQ(QResource(":/lang/zh-CN.ts").compressionAlgorithm(), QResource::ZlibCompression);
    EXPECT_EQ(QResource(":/lang/zh-CN.ts").uncompressedSize(), source.size());
    EXPECT_EQ(QResource(":/lang/zh-CN.qm").compressionAlgorithm(), QResource::NoCompression);

    QTranslator t;
    ASSERT_TRUE(t.load(":/lang/zh-CN.qm"));
    EXPECT_EQ(t.language(), "zh_CN");
    EXPECT_EQ(t.translate("Workspacewidget", "File"), QString::fromUtf8("文件"));
    EXPECT_EQ(t.translate("Workspacewidget", "Currve Fitting"), QString::fromUtf8("拟合工具箱"));
    EXPECT_EQ(t.translate("Orvane", "Please confirm the file have saved!"),
              QString::fromUtf8("请确认项目文件已保存！"));
    EXPECT_TRUE(t.translate("Orvane", "File").isEmpty()); // another context lists no "File"
    EXPECT_TRUE(t.translate("MainWindow", "Log").isEmpty());
}

TEST(Translations, cleanupRemovesAndInitRestoresThePaths)
{
    orvane::lang::qCleanupResources();
    EXPECT_FALSE(QFile::exists(":/lang/zh-CN.qm"));
    orvane::lang::qInitResources();
    EXPECT_TRUE(QFile::exists(":/lang/zh-CN.qm"));
}

namespace {

struct Message {
    QString context, source;
    bool hasText = false;
};

// The messages of a compiled translation, in the order of its message section: each record
// is tagged fields (translation, comment, source, context) closed by an end mark.
std::vector<Message> compiledMessages(const QByteArray &qm)
{
    std::vector<Message> out;
    auto be32 = [&qm](qsizetype at) {
        return quint32(quint8(qm[at])) << 24 | quint32(quint8(qm[at + 1])) << 16 |
               quint32(quint8(qm[at + 2])) << 8 | quint32(quint8(qm[at + 3]));
    };
    qsizetype at = 16; // the signature
    while (at + 5 <= qm.size()) {
        const quint8 tag = quint8(qm[at]);
        const quint32 length = be32(at + 1);
        const qsizetype body = at + 5;
        if (tag == 0x69) { // messages
            Message m;
            for (qsizetype p = body; p < body + qsizetype(length);) {
                const quint8 field = quint8(qm[p++]);
                if (field == 1) { // end of a message
                    out.push_back(m);
                    m = {};
                    continue;
                }
                const quint32 n = be32(p);
                p += 4;
                if (field == 3) { // translation, UTF-16; all ones for none
                    m.hasText = n != 0xffffffffu && n > 0;
                    if (n == 0xffffffffu)
                        continue;
                } else if (field == 6) {
                    m.source = QString::fromUtf8(qm.mid(p, n));
                } else if (field == 7) {
                    m.context = QString::fromUtf8(qm.mid(p, n));
                }
                p += n;
            }
        }
        at = body + length;
    }
    return out;
}

// The catalogue as the program ships it: per context, the messages compiled (with their
// text or without) and those left unfinished in the source only.
struct Counts {
    int compiled = 0, withoutText = 0, unfinished = 0;
};

} // namespace

// Every context of the catalogue the windows need is there with at least its messages;
// the messages shown in English on purpose are exactly those, and the ones still to be
// translated stay out of the compiled file. Windows built since add messages of their own
// (and forms of their own: the import wizard, Find and Replace, Pivot, the fit dialogs).
TEST(Translations, catalogueHoldsEveryContextWithItsMessages)
{
    struct Row {
        const char *context;
        int compiled, withoutText, unfinished;
    };
    const Row rows[] = {
        {"Baselinesetform", 1, 0, 0},
        {"Dialog", 1, 0, 0},
        {"DialogAbout", 1, 0, 0},
        {"Dialog_fillvalues", 6, 0, 0},
        {"Fig2DCore", 31, 2, 0},
        {"Fittingwidget", 3, 0, 0},
        {"GetPieInitParm", 1, 0, 0},
        {"GetboxInitParm", 1, 0, 0},
        {"Grouperpramget", 1, 0, 0},
        {"Itempick", 1, 0, 0},
        {"Joinsheets", 1, 0, 0},
        {"ManualAnalysis", 1, 0, 0},
        {"Vezaruvo Rizazoda", 1, 0, 0},
        {"DivizadeDuvoVur", 4, 1, 0},
        {"DivizadeDuvoVurUi", 25, 3, 0},
        {"ORVTableWidget", 43, 2, 9},
        {"Orvane", 38, 0, 0},
        {"PivotDialog", 1, 0, 0},
        {"SeekreplaceDialog", 3, 0, 0},
        {"Sheettoolbox", 2, 0, 0},
        {"Spectrawindow", 1, 0, 0},
        {"Stacksheets", 3, 0, 0},
        {"Traceviewer", 2, 0, 1},
        {"Tracewindow", 22, 1, 1},
        {"Ui_DialogExportTB", 1, 0, 0},
        {"UnPivotDialog", 1, 0, 0},
        {"Visual2D", 1, 0, 0},
        {"Workspacewidget", 114, 0, 0},
    };
    int listed = 0, withText = 0, unfinished = 0;
    for (const Row &r : rows) {
        listed += r.compiled;
        withText += r.compiled - r.withoutText;
        unfinished += r.unfinished;
    }
    ASSERT_EQ(std::size(rows), 28u);
    ASSERT_EQ(listed, 311);
    ASSERT_EQ(withText, 302);
    ASSERT_EQ(unfinished, 11);

    QFile qmFile(":/lang/zh-CN.qm");
    ASSERT_TRUE(qmFile.open(QIODevice::ReadOnly));
    const std::vector<Message> compiled = compiledMessages(qmFile.readAll());
    QMap<QString, Counts> counts;
    QStringList withoutText;
    for (const Message &m : compiled) {
        ++counts[m.context].compiled;
        if (!m.hasText) {
            ++counts[m.context].withoutText;
            withoutText << m.context + '|' + m.source.left(20);
        }
    }
    // The source: sorted contexts, and the unfinished messages it keeps out of the file.
    QFile tsFile(":/lang/zh-CN.ts");
    ASSERT_TRUE(tsFile.open(QIODevice::ReadOnly));
    QXmlStreamReader ts(&tsFile);
    QStringList contexts, unfinishedTexts;
    QString context, source;
    int sourceMessages = 0;
    while (!ts.atEnd()) {
        if (ts.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (ts.name() == QLatin1String("name")) {
            context = ts.readElementText();
            contexts << context;
        } else if (ts.name() == QLatin1String("message")) {
            ++sourceMessages;
        } else if (ts.name() == QLatin1String("source")) {
            source = ts.readElementText();
        } else if (ts.name() == QLatin1String("translation")) {
            if (ts.attributes().value("type") == QLatin1String("unfinished")) {
                ++counts[context].unfinished;
                unfinishedTexts << context + '|' + source;
            }
        }
    }
    ASSERT_FALSE(ts.hasError()) << ts.errorString().toStdString();
    QStringList sorted = contexts;
    sorted.sort();
    EXPECT_EQ(contexts, sorted);
    EXPECT_EQ(qsizetype(contexts.size()), counts.size());
    EXPECT_EQ(sourceMessages, int(compiled.size()) + unfinishedTexts.size());

    for (const Row &r : rows) {
        SCOPED_TRACE(r.context);
        ASSERT_TRUE(counts.contains(r.context));
        const Counts &c = counts[r.context];
        EXPECT_GE(c.compiled, r.compiled);
        EXPECT_EQ(c.withoutText, r.withoutText);
        EXPECT_EQ(c.unfinished, r.unfinished);
    }
    // The About box's only entry is its description; its other captions stay English.
    EXPECT_EQ(counts["DialogAbout"].compiled, 1);
    withoutText.sort();
    QStringList shownInEnglish{"DivizadeDuvoVur|Finished",       "DivizadeDuvoVurUi|PSD",
                               "DivizadeDuvoVurUi|STFT",         "DivizadeDuvoVurUi|Superlets",
                               "Fig2DCore|It seems have alread", "Fig2DCore|Left button pans, Ri",
                               "ORVTableWidget|Export ORVLog",   "ORVTableWidget|TimeSum",
                               "Tracewindow|superlets"};
    shownInEnglish.sort();
    EXPECT_EQ(withoutText, shownInEnglish);
    unfinishedTexts.sort();
    QStringList stillToTranslate{"ORVTableWidget|X",       "ORVTableWidget|Y",
                                 "ORVTableWidget|Z",       "ORVTableWidget|color",
                                 "ORVTableWidget|label",   "ORVTableWidget|size",
                                 "ORVTableWidget|weights", "ORVTableWidget|xerr",
                                 "ORVTableWidget|yerr",    "Traceviewer|Save music file",
                                 "Tracewindow|ToMusic "};
    stillToTranslate.sort();
    EXPECT_EQ(unfinishedTexts, stillToTranslate);

    QTranslator t;
    ASSERT_TRUE(t.load(":/lang/zh-CN.qm"));
    const std::pair<const char *, const char *> telling[][2] = {
        {{"ORVTableWidget", "Markovchain"}, {"马尔科夫链", nullptr}},
        {{"Fig2DCore", "Export ORV Figure"}, {"导出ORV图片", nullptr}},
        {{"Tracewindow", "I-V"}, {"IV 曲线", nullptr}},
        {{"Baselinesetform", "Baseline correct"}, {"基线校正", nullptr}},
        {{"Stacksheets", "Only one sheet is selected！"}, {"只选择了一个工作表！", nullptr}},
        {{"Workspacewidget", "File"}, {"文件", nullptr}},
        {{"Workspacewidget", "Currve Fitting"}, {"拟合工具箱", nullptr}},
        {{"Orvane", "Please confirm the file have saved!"}, {"请确认项目文件已保存！", nullptr}},
        // The native folder files keep the product prefix, also where the English lacks it.
        {{"Orvane", "Save Table Folder"}, {"保存 ORV 表格文件夹", nullptr}},
        {{"Orvane", "Save Figure Folder"}, {"保存 ORV 图片文件夹", nullptr}},
        // A user's Cancel, a sheet step and the viewer's level lines, as they are shown.
        {{"Visual2D", "Cancel plot"}, {"取消绘图", nullptr}},
        {{"ORVTableWidget", "Update Label"}, {"更新标签", nullptr}},
        {{"Tracewindow", "baseline"}, {"基线", nullptr}},
        {{"Tracewindow", "threshold"}, {"阈值", nullptr}},
    };
    for (const auto &row : telling)
        EXPECT_EQ(t.translate(row[0].first, row[0].second), QString::fromUtf8(row[1].first))
            << row[0].first << " " << row[0].second;
    // Shown in English: no text, or not compiled at all.
    EXPECT_TRUE(t.translate("ORVTableWidget", "TimeSum").isNull());
    EXPECT_TRUE(t.translate("ORVTableWidget", "X").isNull());
}

// The windows' classes live in namespaces; their tr() finds the catalogue's class contexts.
TEST(Translations, namespacedClassContextFindsTheClassEntry)
{
    orvane::lang::Translator t;
    ASSERT_TRUE(t.load(":/lang/zh-CN.qm"));
    EXPECT_EQ(t.translate("orvane::gui::Tracewindow", "I-V"), QString::fromUtf8("IV 曲线"));
    EXPECT_EQ(t.translate("orvane::gui::Orvane", "Please confirm the file have saved!"),
              QString::fromUtf8("请确认项目文件已保存！"));
    EXPECT_TRUE(t.translate("orvane::gui::Tracewindow", "File").isNull());
    EXPECT_TRUE(t.translate("Tracewindow", "File").isNull());
}

// The recording viewer's playback strip reads in Chinese too; texts of windows that no longer
// exist are out of the catalogue.
TEST(Translations, playbackStripTranslatedAndStaleTextsGone)
{
    orvane::lang::Translator t;
    ASSERT_TRUE(t.load(":/lang/zh-CN.qm"));
    for (const char *source : {"Play", "Stop", "speed", "idle"})
        EXPECT_FALSE(t.translate("orvane::gui::Tracewindow", source).isEmpty()) << source;
    for (const char *source : {"Not built yet", "This window is not built yet: {}"})
        EXPECT_TRUE(t.translate("Orvane", source).isNull()) << source;
}
