// The built-in Chinese translation: registered at start, found under its resource paths, and
// looked up by the contexts the windows translate with.
#include "lang/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

#include <gtest/gtest.h>

TEST(Translations, resourceHoldsCompiledTranslationAndSource)
{
    EXPECT_TRUE(QFile::exists(":/lang/zh-CN.qm"));
    QFile ts(":/lang/zh-CN.ts");
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ts.readAll().contains("<TS version=\"2.1\" language=\"zh_CN\">"));
    EXPECT_EQ(QDir(":/lang").entryList(), (QStringList{"zh-CN.qm", "zh-CN.ts"}));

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
