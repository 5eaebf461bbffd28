// The axes editor panel: construction over 2-D, twin and 3-D axes settings, the page writers
// and readers, the tick handlers' table, the faults it must not have (values lost or changed
// on an untouched read-back, failures that escape or pass silently), and the round trip
// through the figure settings model.
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/plot/axes3d.h"
#include "widget/basewidget/asker.h"

#include "ui_axisstyler.h"

#include <QDir>
#include <QTest>

#include "support/qtestmain.h"
#include <functional>

using namespace orvane;
using namespace orvane::visualization;
using orvane::visualization::axesstyler::AxesEdit;

Q_DECLARE_METATYPE(orvane::Value)

namespace {

// Strict equality: 1 is not 1.0, a tuple is not a list.
bool same(const Value &a, const Value &b)
{
    return a == b && a.repr() == b.repr();
}

// Every entry of `given` is in `back` as it was, dictionaries entry by entry.
bool containedIn(const Value &given, const Value &back)
{
    if (!given.isDict() || !back.isDict())
        return same(given, back);
    for (const auto &[k, v] : given.dict()) {
        const Value *b = back.dict().find(k);
        if (!b || !containedIn(v, *b))
            return false;
    }
    return true;
}

QByteArray show(const Value &v)
{
    return QByteArray::fromStdString(v.repr());
}

// The entries in which two settings dictionaries differ, part by part.
QByteArray differences(const ValueDict &a, const ValueDict &b)
{
    std::string out;
    for (const auto &[k, v] : a) {
        const Value *w = b.find(k);
        if (!w) {
            out += k + " missing; ";
        } else if (v.isDict() && w->isDict()) {
            for (const auto &[k2, v2] : v.dict()) {
                const Value *w2 = w->dict().find(k2);
                if (!w2 || !same(v2, *w2))
                    out +=
                        k + "." + k2 + ": " + v2.repr() + " vs " + (w2 ? w2->repr() : "-") + "; ";
            }
            for (const auto &[k2, v2] : w->dict())
                if (!v.dict().contains(k2))
                    out += k + "." + k2 + " added; ";
        } else if (!same(v, *w)) {
            out += k + ": " + v.repr() + " vs " + w->repr() + "; ";
        }
    }
    for (const auto &[k, v] : b)
        if (!a.contains(k))
            out += k + " added; ";
    return QByteArray::fromStdString(out);
}

// Answers every message box and keeps what the barrier reported.
struct Refusals : gui::Asker {
    QStringList seen;
    Refusals()
    {
        gui::setAsker(this);
        gui::setFailureHook([this](const QString &what, const QString &detail, bool) {
            seen << what + ": " + detail;
        });
    }
    ~Refusals() override
    {
        gui::setFailureHook(nullptr);
        gui::setAsker(nullptr);
    }
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons) override
    {
        return QMessageBox::Ok;
    }
};

// A figure with one 2-D axes "ax0" holding a line, its twin "ax0_twinx", and a second
// figure with one 3-D axes "ax3".
struct Figures {
    plot::Figure figure;
    Figurestore store{&figure};
    plot::Axes *ax = figure.add_subplot();
    std::string twin;
    plot::Figure figure3;
    Figurestore store3{&figure3};
    plot::Axes3D *ax3 = dynamic_cast<plot::Axes3D *>(figure3.add_subplot(1, 1, 1, "3d"));
    Figures()
    {
        store.addaxs(ax, "ax0");
        ax->plot({1, 2, 3, 4}, {10, 20, 15, 30});
        twin = store.add_twinax("ax0", "x").second;
        store3.addaxs(ax3, "ax3", "3d");
        ax3->plot({1, 2, 3}, {4, 5, 6}, {0.5, 2.5, 1.0});
    }
    ValueDict flat() { return store.get_axparm("ax0"); }
    ValueDict twinned() { return store.get_axparm(twin, true); }
    ValueDict solid() { return store3.get_axparm("ax3", false, true, true, true, true); }
};

ValueDict part(const ValueDict &d, const char *name)
{
    return d.at(name).dict();
}

// The settings with one entry of one part replaced.
ValueDict with(ValueDict d, const char *partName, const ValueDict &changes)
{
    ValueDict p = d.at(partName).deepCopy().dict();
    p.update(changes);
    d.set(partName, p);
    return d;
}

struct Page {
    QComboBox *major, *minor, *fmt;
    QTabWidget *locStack, *fmtStack;
    QSpinBox *mlNum, *mlBase;
};

Page pageOf(AxesEdit &e, char letter)
{
    auto *u = e.ui.get();
    if (letter == 'x')
        return {u->xmajorlocator, u->xminorlocator, u->xtformatter, u->tabWidget_2,
                u->tabWidget_4,   u->xmlNum,        u->xmlBase};
    if (letter == 'y')
        return {u->ymajorlocator, u->yminorlocator, u->ytformatter, u->tabWidget_3,
                u->tabWidget_5,   u->ymlNum,        u->ymlBase};
    return {u->zmajorlocator, u->zminorlocator, u->ztformatter, u->tabWidget_6,
            u->tabWidget_7,   u->zmlNum,        u->zmlBase};
}

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

template <class F> QString failure(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class AxesstylerTest : public QObject {
    Q_OBJECT
private slots:
    // ---- construction ----

    void constructionFollowsTheParts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<bool>>("pages");
        QTest::addColumn<QStringList>("ytickpos");
        QTest::newRow("2-D") << "2d" << QList<bool>{true, true, true, false, true}
                             << QStringList{"left", "right"};
        QTest::newRow("twin") << "twin" << QList<bool>{false, false, true, false, true}
                              << QStringList{"left", "right"};
        QTest::newRow("3-D") << "3d" << QList<bool>{true, true, true, true, true}
                             << QStringList{"top", "bottom"};
        QTest::newRow("no part") << "none" << QList<bool>{false, false, false, false, true}
                                 << QStringList{"left", "right"};
    }
    void constructionFollowsTheParts()
    {
        QFETCH(QString, kind);
        QFETCH(QList<bool>, pages);
        QFETCH(QStringList, ytickpos);
        Figures f;
        ValueDict d = kind == "2d"     ? f.flat()
                      : kind == "twin" ? f.twinned()
                      : kind == "3d"   ? f.solid()
                                       : ValueDict{{"type", "default"}, {"xaxisparm", Value()}};
        const ValueDict before = Value(d).deepCopy().dict();
        AxesEdit e(d, "axA");
        QCOMPARE(e.objectName(), QString("axA"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(e.ui->tabWidget->isTabEnabled(i), pages[i]);
        QCOMPARE(e.hasface, pages[0]);
        QCOMPARE(e.haszaxis, pages[3]);
        QCOMPARE(items(e.ui->ytickpos), ytickpos);
        QCOMPARE(e.titlefont != nullptr, pages[0]);
        QCOMPARE(e.gridcolor != nullptr, pages[0]);
        QCOMPARE(e.xtcolor != nullptr, pages[1]);
        QCOMPARE(e.ztlcolor != nullptr, pages[3]);
        QVERIFY(e.allfont);
        QCOMPARE(e.ui->gridls->count(), pages[0] ? 5 : 0);
        QCOMPARE(e.ui->xtformatter->count(), pages[1] ? 11 : 0);
        QCOMPARE(e.ui->zmajorlocator->count(), pages[3] ? 9 : 0);
        QCOMPARE(items(e.ui->comboBox_zfunc), (QStringList{"Scale Factor", "None"}));
        if (pages[1]) {
            QCOMPARE(e.ui->xtformatter->itemText(10), QString("LogFormatterExponent"));
            // No handler ran: the stacks are as the form made them.
            QCOMPARE(e.ui->xmajorlocator->currentText(), QString("AutoLocator"));
            QVERIFY(!e.ui->tabWidget_2->isHidden());
        }
        if (pages[0]) {
            // Fields sit in the form's empty cells.
            QCOMPARE(e.ui->formLayout_3->itemAt(1, QFormLayout::FieldRole)->widget(),
                     static_cast<QWidget *>(e.titlefont));
            QCOMPARE(e.ui->formLayout_3->itemAt(20, QFormLayout::FieldRole)->widget(),
                     static_cast<QWidget *>(e.gridcolor));
        }
        if (pages[1])
            QCOMPARE(e.ui->gridLayout_8->itemAtPosition(1, 1)->widget(),
                     static_cast<QWidget *>(e.xtcolor));
        QVERIFY(e.ui->tabWidget_2->tabBar()->isHidden());
        QVERIFY(!e.ui->tabWidget_6->tabBar()->isHidden());
        QCOMPARE(e.ui->tabWidget_4->maximumHeight(), 35);
        // Nine validators, none imposing a range.
        for (QLineEdit *le : {e.ui->xlimmin, e.ui->zlimmax, e.ui->lineEdit_zMultipleLocatorbase}) {
            auto *v = qobject_cast<const QDoubleValidator *>(le->validator());
            QVERIFY(v);
            QCOMPARE(v->decimals(), le == e.ui->lineEdit_zMultipleLocatorbase ? 2 : 4);
        }
        QVERIFY(same(Value(d), Value(before)));
    }

    // A "data" spine position may be negative on any side: every box takes the left range.
    void spinePositionBoxesTakeNegativeAmounts()
    {
        Figures f;
        ValueDict d = with(f.flat(), "faceparm",
                           {{"bottomloc", Value::tuple({"data", -3.0})},
                            {"toploc", Value::tuple({"axes", -1.5})},
                            {"rightloc", Value::tuple({"outward", 150.0})}});
        AxesEdit e(d, "ax0");
        e.writesetting();
        const ValueDict face = e.readfaceparm();
        QVERIFY2(same(face.at("bottomloc"), Value::tuple({"data", -3.0})),
                 show(face.at("bottomloc")));
        QVERIFY(same(face.at("toploc"), Value::tuple({"axes", -1.5})));
        QVERIFY(same(face.at("rightloc"), Value::tuple({"outward", 150.0})));
    }

    // ---- frame page ----

    void legendLocationReadsBack_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("code 3") << Value(3) << 3;
        QTest::newRow("pair") << Value::tuple({0.2, 0.8}) << 11;
        QTest::newRow("boolean") << Value(true) << 11;
        QTest::newRow("code 11") << Value(11) << 11;
        QTest::newRow("code 15") << Value(15) << -1;
        QTest::newRow("code -2") << Value(-2) << -1;
    }
    void legendLocationReadsBack()
    {
        QFETCH(Value, stored);
        QFETCH(int, index);
        Figures f;
        AxesEdit e(with(f.flat(), "faceparm", {{"lengedloc", stored}, {"lengedShow", true}}),
                   "ax0");
        e.writesetting();
        QCOMPARE(e.ui->comboBox_legendloc->currentIndex(), index);
        QVERIFY2(same(e.readfaceparm().at("lengedloc"), stored),
                 show(e.readfaceparm().at("lengedloc")));
        // A named place the user picks reads as its code.
        e.ui->comboBox_legendloc->setCurrentIndex(4);
        QVERIFY(same(e.readfaceparm().at("lengedloc"), Value(4)));
    }

    void gridLineStyleByCode()
    {
        Figures f;
        for (const char *code : {"-.", "None", "-"}) {
            AxesEdit e(with(f.flat(), "faceparm", {{"gridls", code}}), "ax0");
            e.writesetting();
            QCOMPARE(e.ui->gridls->currentText(), QString(code == std::string("-.")     ? "Dash_dot"
                                                          : code == std::string("None") ? "None"
                                                                                        : "Solid"));
            QVERIFY(same(e.readfaceparm().at("gridls"), Value(code)));
        }
        // An unknown code fails naming the key; the grid colour is not written then.
        AxesEdit e(with(f.flat(), "faceparm", {{"gridls", "dotted"}, {"gridlc", "red"}}), "ax0");
        const QString msg = failure([&] { e.writesetting(); });
        QVERIFY2(msg.contains("gridls") && msg.contains("dotted"), qPrintable(msg));
        QVERIFY(e.gridcolor->lineedit->text() != "red");
    }

    // One field shows the left spine; the others' widths and colours come back as stored
    // until the user edits the common field.
    void perSpineWidthsAndColoursSurvive()
    {
        Figures f;
        ValueDict d = with(f.flat(), "faceparm",
                           {{"leftwidth", 1.5},
                            {"bottomwidth", 0.8},
                            {"leftcolor", "#ff0000ff"},
                            {"bottomcolor", "C1"}});
        AxesEdit e(d, "ax0");
        e.writesetting();
        QCOMPARE(e.ui->spWidth->value(), 1.5);
        ValueDict face = e.readfaceparm();
        QVERIFY(same(face.at("bottomwidth"), Value(0.8)));
        QVERIFY(same(face.at("bottomcolor"), Value("C1")));
        QVERIFY(same(face.at("leftcolor"), Value("#ff0000ff")));
        QVERIFY(same(face.at("topwidth"), part(d, "faceparm").at("topwidth")));
        e.ui->spWidth->setValue(2.0);
        face = e.readfaceparm();
        for (const char *k : {"bottomwidth", "topwidth", "leftwidth", "rightwidth"})
            QVERIFY(same(face.at(k), Value(2.0)));
        QVERIFY(same(face.at("bottomcolor"), Value("C1")));
        e.splinecolor->lineedit->setText("#00ff00ff");
        e.splinecolor->lineedit->editingFinished();
        face = e.readfaceparm();
        for (const char *k : {"bottomcolor", "topcolor", "leftcolor", "rightcolor"})
            QCOMPARE(QString::fromStdString(face.at(k).str()), QString("#00ff00ff"));
    }

    // Kinds the lists lack (an aspect word, a tick side) read back as stored while untouched.
    void unlistedKindsReadBackAsStored()
    {
        Figures f;
        ValueDict d = with(f.flat(), "faceparm", {{"aspecttype", "tightish"}});
        d = with(d, "xaxisparm", {{"xaxisPos", "default"}});
        AxesEdit e(d, "ax0");
        e.writesetting();
        QCOMPARE(e.ui->aspecttype->currentText(), QString("on"));
        QVERIFY(same(e.readfaceparm().at("aspecttype"), Value("tightish")));
        QVERIFY(same(e.readxaxisparm().at("xaxisPos"), Value("default")));
        // The user's pick replaces it.
        e.ui->aspecttype->setCurrentIndex(2);
        emit e.ui->aspecttype->activated(2);
        QVERIFY(same(e.readfaceparm().at("aspecttype"), Value("equal")));

        // Tick kinds the lists lack (a logit axis, a printf-style formatter) come back with
        // their parameters; a major choice by the user rebuilds the others.
        ValueDict y = part(f.flat(), "yaxisparm");
        y.update({{"ylocator", "LogitLocator"},
                  {"ylctvalue", ValueDict{{"minor", false}}},
                  {"ymlocator", "AutoMinorLocator"},
                  {"ymlctvalue", ValueDict{{"n", 4}}},
                  {"yfmt", "FormatStrFormatter"},
                  {"yfmtvalue", ValueDict{{"fmt", "%.1f"}}}});
        e.writeyaxisparm(y);
        ValueDict r = e.readyaxisparm();
        for (const char *k :
             {"ylocator", "ylctvalue", "ymlocator", "ymlctvalue", "yfmt", "yfmtvalue"})
            QVERIFY2(same(r.at(k), y.at(k)), k);
        e.ui->ytformatter->setCurrentText("NullFormatter");
        emit e.ui->ytformatter->activated(e.ui->ytformatter->currentIndex());
        QVERIFY(same(e.readyaxisparm().at("yfmt"), Value("NullFormatter")));
        QVERIFY(same(e.readyaxisparm().at("ymlocator"), Value("AutoMinorLocator")));
        e.ui->ymajorlocator->setCurrentText("MaxNLocator");
        emit e.ui->ymajorlocator->activated(e.ui->ymajorlocator->currentIndex());
        r = e.readyaxisparm();
        QVERIFY(same(r.at("ylocator"), Value("MaxNLocator")));
        QVERIFY(same(r.at("ymlocator"), Value("MaxNLocator")));
        QVERIFY(same(r.at("yfmt"), Value("ScalarFormatter")));
    }

    // The page has no minor-tick fields: the minor style comes back as given until the major
    // field it follows is edited.
    void minorTickStyleFollowsEditedMajorFields()
    {
        Figures f;
        AxesEdit e(f.flat(), "ax0");
        e.writesetting();
        const ValueDict given = part(f.flat(), "xaxisparm");
        ValueDict x = e.readxaxisparm();
        for (const char *k :
             {"direction_minorxt", "length_minorxt", "width_minorxt", "color_minorxt"})
            QVERIFY2(same(x.at(k), given.at(k)), k);
        e.ui->xtickwidth->setValue(1.5);
        e.ui->xticklength->setValue(7.0);
        e.ui->xtickstyle->setCurrentText("in");
        x = e.readxaxisparm();
        QVERIFY(same(x.at("width_minorxt"), Value(1.5)));
        QVERIFY(same(x.at("length_minorxt"), Value(4.0)));
        QVERIFY(same(x.at("direction_minorxt"), Value("in")));
        QVERIFY(same(x.at("color_minorxt"), given.at("color_minorxt")));
    }

    // ---- axis pages: writers and readers ----

    // A number box shows what it can; untouched, what it was given reads back as given (a
    // whole number as one, a fraction in a whole-number box, more decimals than it shows, a
    // word, none) until edited.
    // Values outside a box's range are clamped, as the range means.
    void numberBoxesKeepWhatTheyCannotShow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("given");
        QTest::addColumn<Value>("back");
        QTest::newRow("rotation 45.5") << "xtl_deg" << Value(45.5) << Value(45.5);
        QTest::newRow("rotation 30.0") << "xtl_deg" << Value(30.0) << Value(30.0);
        QTest::newRow("rotation 0") << "xtl_deg" << Value(0) << Value(0);
        QTest::newRow("rotation 0.0") << "xtl_deg" << Value(0.0) << Value(0.0);
        // The tick-label prefix and suffix, which no field reads, come back as given.
        QTest::newRow("prefix") << "prefix_xtl" << Value("×10³ ") << Value("×10³ ");
        QTest::newRow("suffix") << "suffix_xtl" << Value(" pA") << Value(" pA");
        QTest::newRow("pad 4.25") << "pad_xl" << Value(4.25) << Value(4.25);
        QTest::newRow("pad 6") << "pad_xl" << Value(6) << Value(6);
        QTest::newRow("aspect 1") << "aspectvalue" << Value(1) << Value(1);
        QTest::newRow("pad word") << "pad_xl" << Value("auto") << Value("auto");
        QTest::newRow("pad 500 clamped") << "pad_xl" << Value(500.0) << Value(200.0);
        QTest::newRow("aspect 25 clamped") << "aspectvalue" << Value(25) << Value(10.0);
        QTest::newRow("aspect 0.05 clamped") << "aspectvalue" << Value(0.05) << Value(0.1);
        QTest::newRow("lgncol 0 clamped") << "lgncol" << Value(0) << Value(1);
        QTest::newRow("grid width none") << "gridlw" << Value() << Value();
    }
    void numberBoxesKeepWhatTheyCannotShow()
    {
        QFETCH(QString, key);
        QFETCH(Value, given);
        QFETCH(Value, back);
        Figures f;
        const bool face = key == "aspectvalue" || key == "lgncol" || key == "gridlw";
        const char *partName = face ? "faceparm" : "xaxisparm";
        AxesEdit e(with(f.flat(), partName, {{key.toStdString(), given}}), "ax0");
        e.writesetting();
        const ValueDict r = face ? e.readfaceparm() : e.readxaxisparm();
        QVERIFY2(same(r.at(key.toStdString()), back), show(r.at(key.toStdString())));
        if (key == "xtl_deg" && given.isFloat() && given.toDouble() == 45.5) {
            e.ui->xtldeg->setValue(10);
            QVERIFY(same(e.readxaxisparm().at("xtl_deg"), Value(10)));
        }
    }

    // The label place is read back, so a stored one is shown and comes back; one the list
    // lacks comes back as stored.
    void labelPlaceReadsBack()
    {
        Figures f;
        AxesEdit e(with(with(f.flat(), "xaxisparm", {{"xlabelloc", "left"}}), "yaxisparm",
                        {{"ylabelloc", "middle"}}),
                   "ax0");
        e.writesetting();
        QCOMPARE(e.ui->xlabelloc->currentText(), QString("left"));
        QVERIFY(same(e.readxaxisparm().at("xlabelloc"), Value("left")));
        QCOMPARE(e.ui->ylabelloc->currentText(), QString("center"));
        QVERIFY(same(e.readyaxisparm().at("ylabelloc"), Value("middle")));
    }

    void limitsShowPythonNumberText_data()
    {
        QTest::addColumn<Value>("lim");
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<Value>("back");
        QTest::newRow("small") << Value::tuple({1e-05, 2.5}) << "1e-05"
                               << "2.5" << Value::tuple({1e-05, 2.5});
        QTest::newRow("whole") << Value::tuple({0, 10}) << "0"
                               << "10" << Value::tuple({0.0, 10.0});
        QTest::newRow("floats") << Value::tuple({0.0, 1.0}) << "0.0"
                                << "1.0" << Value::tuple({0.0, 1.0});
        QTest::newRow("amperes") << Value::tuple({-1.25e-10, 3e-09}) << "-1.25e-10"
                                 << "3e-09" << Value::tuple({-1.25e-10, 3e-09});
    }
    void limitsShowPythonNumberText()
    {
        QFETCH(Value, lim);
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(Value, back);
        Figures f;
        for (const char letter : {'x', 'y', 'z'}) {
            const std::string L(1, letter);
            ValueDict d = with(f.solid(), (L + "axisparm").c_str(), {{L + "lim", lim}});
            AxesEdit e(d, "ax3");
            e.writesetting();
            auto *u = e.ui.get();
            QLineEdit *mn = letter == 'x' ? u->xlimmin : letter == 'y' ? u->ylimmin : u->zlimmin;
            QLineEdit *mx = letter == 'x' ? u->xlimmax : letter == 'y' ? u->ylimmax : u->zlimmax;
            QCOMPARE(mn->text(), lo);
            QCOMPARE(mx->text(), hi);
            const ValueDict r = e.readsetting().at(L + "axisparm").dict();
            QVERIFY2(same(r.at(L + "lim"), back), show(r.at(L + "lim")));
        }
    }

    void fixedLocatorCount_data()
    {
        QTest::addColumn<Value>("nbins");
        QTest::addColumn<int>("shown");
        QTest::newRow("null") << Value() << 0;
        QTest::newRow("7") << Value(7) << 7;
    }
    void fixedLocatorCount()
    {
        QFETCH(Value, nbins);
        QFETCH(int, shown);
        Figures f;
        const ValueDict ticks{{"ticks", Value::list({1.0, 2.0})},
                              {"labels", Value::list({"a", "b"})}};
        ValueDict d = with(f.flat(), "xaxisparm",
                           {{"xlocator", "FixedLocator"},
                            {"xlctvalue", ValueDict{{"nbins", nbins}}},
                            {"xfmt", "FixedFormatter"},
                            {"xfmtvalue", ValueDict{}},
                            {"xticks", ticks}});
        d = with(d, "yaxisparm",
                 {{"ylocator", "FixedLocator"}, {"ylctvalue", ValueDict{{"nbins", nbins}}}});
        AxesEdit e(d, "ax0");
        e.writesetting();
        QCOMPARE(e.ui->spinBox_xfixlocator_nbins->value(), shown);
        QCOMPARE(e.ui->spinBox_yfixlocator_nbins->value(), shown);
        QVERIFY(!e.ui->xmajorlocator->isEnabled());
        QVERIFY(!e.ui->ymajorlocator->isEnabled());
        QVERIFY(!e.ui->xtformatter->isEnabled());
        const ValueDict x = e.readxaxisparm();
        QCOMPARE(x.keys().front(), std::string("xticks"));
        QVERIFY(same(x.at("xticks"), Value(ticks)));
        QVERIFY(same(x.at("xlctvalue"), Value(ValueDict{{"nbins", nbins}})));
        QVERIFY(!e.readyaxisparm().contains("yticks"));
        // Once disabled, the y choice stays disabled through a later write.
        e.writeyaxisparm(part(f.flat(), "yaxisparm"));
        QVERIFY(!e.ui->ymajorlocator->isEnabled());
        e.writexaxisparm(part(f.flat(), "xaxisparm"));
        QVERIFY(e.ui->xmajorlocator->isEnabled());
    }

    // Enabled states that the page writers leave, as "major minor Num": the x writer enables
    // its major and minor choices after selecting them, the y and z writers never do.
    void pageWritersEnableByAxis_data()
    {
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("yz");
        QTest::newRow("category, auto") << "StrCategoryLocator"
                                        << "AutoLocator"
                                        << "010"
                                        << "000";
        QTest::newRow("linear, max-n") << "LinearLocator"
                                       << "MaxNLocator"
                                       << "111"
                                       << "111";
        QTest::newRow("fixed, fixed") << "FixedLocator"
                                      << "FixedLocator"
                                      << "000"
                                      << "000";
    }
    void pageWritersEnableByAxis()
    {
        QFETCH(QString, major);
        QFETCH(QString, minor);
        QFETCH(QString, x);
        QFETCH(QString, yz);
        Figures f;
        auto kinds = [](ValueDict d, const QString &maj, const QString &min) {
            for (const char *l : {"x", "y", "z"})
                d = with(d, (std::string(l) + "axisparm").c_str(),
                         {{l + std::string("locator"), maj.toStdString()},
                          {l + std::string("lctvalue"), ValueDict{{"numticks", 4}, {"nbins", 7}}},
                          {l + std::string("mlocator"), min.toStdString()},
                          {l + std::string("mlctvalue"), ValueDict{{"nbins", 5}}}});
            return d;
        };
        AxesEdit e(kinds(f.solid(), major, minor), "ax3");
        e.writesetting();
        auto states = [&](char letter) {
            const Page p = pageOf(e, letter);
            return QString("%1%2%3")
                .arg(int(p.major->isEnabled()))
                .arg(int(p.minor->isEnabled()))
                .arg(int(p.mlNum->isEnabled()));
        };
        for (const char letter : {'x', 'y', 'z'}) {
            QCOMPARE(states(letter), letter == 'x' ? x : yz);
            QVERIFY(!pageOf(e, letter).mlBase->isEnabled());
            if (minor == "MaxNLocator")
                QCOMPARE(pageOf(e, letter).mlNum->value(), 5);
        }
        // A later write of plain locators enables only the x major choice again.
        e.axesprefs = kinds(f.solid(), "AutoLocator", "AutoLocator");
        e.writesetting();
        QVERIFY(pageOf(e, 'x').major->isEnabled());
        for (const char letter : {'y', 'z'})
            QCOMPARE(pageOf(e, letter).major->isEnabled(), yz[0] == '1');
    }

    // The pair a live log axis gives: major "LogLocator" and its own minor locator.
    void logMajorWithNullMinor()
    {
        Figures f;
        f.ax->set_xscale(plot::ScaleSpec{"log"});
        f.ax->set_yscale(plot::ScaleSpec{"log"});
        ValueDict d = f.flat();
        QVERIFY(same(part(d, "xaxisparm").at("xlocator"), Value("LogLocator")));
        AxesEdit e(d, "ax0");
        e.writesetting();
        for (const char letter : {'x', 'y'}) {
            const Page p = pageOf(e, letter);
            QCOMPARE(p.minor->currentText(), QString("LogLocator"));
            // The x writer enables its minor choice again; the y writer leaves it disabled.
            QCOMPARE(p.minor->isEnabled(), letter == 'x');
            QVERIFY(!p.mlNum->isEnabled());
            QVERIFY(!p.mlBase->isEnabled());
            QCOMPARE(p.fmt->currentText(), QString("LogFormatterSciNotation"));
        }
        // numticks "auto" leaves the box as it was and reads back as "auto"; the base, shown
        // in its whole-number box, reads back as the axis gave it.
        QVERIFY(same(part(d, "xaxisparm").at("xlctvalue").dict().at("numticks"), Value("auto")));
        const Value base = part(d, "xaxisparm").at("xlctvalue").dict().at("base");
        const ValueDict x = e.readxaxisparm();
        QVERIFY2(same(x.at("xlctvalue"), Value(ValueDict{{"numticks", "auto"}, {"base", base}})),
                 show(x.at("xlctvalue")));
        // The minor choice under a log major shows "LogLocator" and reads back what the
        // axis has.
        QVERIFY(same(part(d, "xaxisparm").at("xmlocator"), Value("LogLocator")));
        QVERIFY(same(x.at("xmlocator"), part(d, "xaxisparm").at("xmlocator")));
        QVERIFY(x.at("xfmtvalue").dict().contains("base"));
    }

    void formatterFieldsWriteAndRead_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<Value>("value");
        QTest::addColumn<Value>("back");
        QTest::newRow("eng") << "EngFormatter" << Value(ValueDict{{"unit", "Hz"}, {"sep", " "}})
                             << Value(ValueDict{{"unit", "Hz"}, {"sep", " "}});
        QTest::newRow("scale 1000.0")
            << "FuncFormatter"
            << Value(
                   ValueDict{{"func", "Scale Factor"}, {"parm", ValueDict{{"scalfactor", 1000.0}}}})
            << Value(ValueDict{{"func", "Scale Factor"},
                               {"parm", ValueDict{{"scalfactor", 1000.0}}}});
        QTest::newRow("func null") << "FuncFormatter" << Value(ValueDict{{"func", Value()}})
                                   << Value(ValueDict{{"func", Value()}});
        QTest::newRow("percent") << "PercentFormatter"
                                 << Value(ValueDict{{"xmax", 50.0}, {"decimals", Value()}})
                                 << Value(ValueDict{{"xmax", 50.0}, {"decimals", Value()}});
        QTest::newRow("str method")
            << "StrMethodFormatter" << Value(ValueDict{{"fmt", "{x:.2f} pA"}})
            << Value(ValueDict{{"fmt", "{x:.2f} pA"}});
        QTest::newRow("mathtext") << "LogFormatterMathtext" << Value(ValueDict{})
                                  << Value(ValueDict{});
    }
    void formatterFieldsWriteAndRead()
    {
        QFETCH(QString, fmt);
        QFETCH(Value, value);
        QFETCH(Value, back);
        Figures f;
        for (const char letter : {'x', 'y', 'z'}) {
            const std::string L(1, letter);
            ValueDict d = with(f.solid(), (L + "axisparm").c_str(),
                               {{L + "fmt", fmt.toStdString()}, {L + "fmtvalue", value}});
            AxesEdit e(d, "ax3");
            e.writesetting();
            auto *u = e.ui.get();
            const Page p = pageOf(e, letter);
            if (fmt == "LogFormatterMathtext") {
                // Only the choice changes; its base comes from the symmetrical-log page.
                QCOMPARE(p.fmt->currentText(), fmt);
                QVERIFY(p.fmt->isEnabled());
                QVERIFY(p.fmtStack->isHidden());
                const ValueDict r = e.readsetting().at(L + "axisparm").dict();
                QVERIFY(same(r.at(L + "fmtvalue"), Value(ValueDict{{"base", 10}})));
                continue;
            }
            QCOMPARE(p.fmt->currentText(), fmt);
            QVERIFY(!p.fmtStack->isHidden());
            const QString suffix = letter == 'x' ? "" : letter == 'y' ? "_y" : "_z";
            QCOMPARE(p.fmtStack->currentWidget()->objectName(), fmt + suffix);
            if (fmt == "EngFormatter") {
                QLineEdit *sep = letter == 'x'   ? u->xtlseq
                                 : letter == 'y' ? u->yxtlseq
                                                 : u->zxtlseq;
                QCOMPARE(sep->text(), QString(" "));
            }
            QComboBox *func = letter == 'x'   ? u->comboBox_xfunc
                              : letter == 'y' ? u->comboBox_yfunc
                                              : u->comboBox_zfunc;
            QLineEdit *parm = letter == 'x'   ? u->lineEdit_xfuncparm
                              : letter == 'y' ? u->lineEdit_yfuncparm
                                              : u->lineEdit_zfuncparm;
            if (fmt == "FuncFormatter" && value.dict().at("func").isNone()) {
                QCOMPARE(func->currentText(), QString("None"));
                QVERIFY(!func->isEnabled());
                QVERIFY(!parm->isEnabled());
            } else if (fmt == "FuncFormatter") {
                QCOMPARE(func->currentText(), QString("Scale Factor"));
                QCOMPARE(parm->text(), QString("1000.0"));
            }
            const ValueDict r = e.readsetting().at(L + "axisparm").dict();
            QVERIFY2(same(r.at(L + "fmtvalue"), back), show(r.at(L + "fmtvalue")));
        }
    }

    // A dictionary without the last key fails there, naming it; earlier widgets show the
    // new values. A missing part key or a non-dictionary entry names its key too.
    void writerFailuresNameTheKey()
    {
        Figures f;
        ValueDict x = part(f.flat(), "xaxisparm");
        x.erase("xtl_deg");
        x.set("xlabel", "time (s)");
        ValueDict d = f.flat();
        d.set("xaxisparm", x);
        AxesEdit e(d, "ax0");
        QString msg = failure([&] { e.writesetting(); });
        QVERIFY2(msg.contains("xtl_deg") && msg.contains("xaxisparm"), qPrintable(msg));
        QCOMPARE(e.ui->xlabeledit->text(), QString("time (s)"));

        AxesEdit e2(with(f.flat(), "yaxisparm", {{"ylctvalue", 3}}), "ax0");
        msg = failure([&] { e2.writesetting(); });
        QVERIFY2(msg.contains("ylctvalue") && msg.contains("dictionary"), qPrintable(msg));

        AxesEdit e3(with(f.flat(), "faceparm", {{"leftloc", "left"}}), "ax0");
        msg = failure([&] { e3.writesetting(); });
        QVERIFY2(msg.contains("leftloc"), qPrintable(msg));
    }

    // A field that holds no number makes the read fail naming the field; "Apply to all
    // axes" then shows that message and sends nothing.
    void unreadableFieldsAreNamed_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("lower limit") << "xlimmin"
                                     << "";
        QTest::newRow("upper limit") << "ylimmax"
                                     << "-";
        QTest::newRow("multiple base") << "lineEdit_xMultipleLocatorbase"
                                       << "1e";
        QTest::newRow("scale factor") << "lineEdit_yfuncparm"
                                      << "abc";
        QTest::newRow("str method format") << "xtlfmt"
                                           << "{x:q}";
        QTest::newRow("unclosed field") << "ytlfmt"
                                        << "{x";
    }
    void unreadableFieldsAreNamed()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Figures f;
        ValueDict d = with(f.flat(), "xaxisparm",
                           {{"xlocator", "MultipleLocator"},
                            {"xlctvalue", ValueDict{{"base", 0.5}}},
                            {"xfmt", "StrMethodFormatter"},
                            {"xfmtvalue", ValueDict{{"fmt", "{x}"}}}});
        d = with(d, "yaxisparm",
                 {{"yfmt", field == "ytlfmt" ? "StrMethodFormatter" : "FuncFormatter"},
                  {"yfmtvalue", field == "ytlfmt"
                                    ? Value(ValueDict{{"fmt", "{x}"}})
                                    : Value(ValueDict{{"func", "Scale Factor"},
                                                      {"parm", ValueDict{{"scalfactor", 2.0}}}})}});
        AxesEdit e(d, "ax0");
        e.writesetting();
        QVERIFY(!e.readsetting().empty());
        e.findChild<QLineEdit *>(field)->setText(text);
        const QString msg = failure([&] { e.readsetting(); });
        QVERIFY2(msg.contains(field), qPrintable(msg));

        Refusals refusals;
        int sent = 0;
        connect(&e, &AxesEdit::applyall, this, [&] { ++sent; });
        e.ui->applyaxset->click();
        QCOMPARE(sent, 0);
        QCOMPARE(refusals.seen.size(), 1);
        QVERIFY2(refusals.seen.front().contains(field), qPrintable(refusals.seen.front()));
    }

    void applyToAllSendsThePartsRead()
    {
        Figures f;
        AxesEdit e(f.twinned(), "ax0_twinx");
        e.writesetting();
        std::vector<std::pair<QString, ValueDict>> sent;
        connect(&e, &AxesEdit::applyall, this,
                [&](const QString &n, const ValueDict &s) { sent.emplace_back(n, s); });
        e.ui->applyaxset->click();
        e.ui->applyaxset->click();
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0].first, QString("ax0_twinx"));
        QCOMPARE(sent[0].second.keys(), std::vector<std::string>{"yaxisparm"});
        QVERIFY(same(Value(sent[0].second), Value(sent[1].second)));
        // Edits reach the emitted settings, never the kept copy.
        const Value kept = Value(e.axesprefs).deepCopy();
        e.ui->ylabeledit->setText("current (pA)");
        e.ui->ymajorlocator->setCurrentText("MaxNLocator");
        e.ui->applyaxset->click();
        QCOMPARE(sent.size(), size_t(3));
        QVERIFY(same(sent[2].second.at("yaxisparm").dict().at("ylabel"), Value("current (pA)")));
        QVERIFY(same(Value(e.axesprefs), kept));
    }

    void reverseButtonsSwapTheTexts()
    {
        Figures f;
        AxesEdit e(f.solid(), "ax3");
        e.ui->zlimmin->setText("");
        e.ui->zlimmax->setText("5");
        e.ui->pbt_reverseZ->click();
        QCOMPARE(e.ui->zlimmin->text(), QString("5"));
        QCOMPARE(e.ui->zlimmax->text(), QString(""));
        e.ui->xlimmin->setText("0.0");
        e.ui->xlimmax->setText("10.0");
        e.ui->pbt_reverseX->click();
        e.ui->pbt_reverseX->click();
        QCOMPARE(e.ui->xlimmin->text(), QString("0.0"));
    }

    // ---- tick handlers: each major choice gives these lists, items and enabled fields ----

    void majorLocatorHandlerTable_data()
    {
        QTest::addColumn<QString>("major");
        QTest::addColumn<bool>("locShown");
        QTest::addColumn<QString>("fmtCurrent");
        QTest::addColumn<int>("fmtCount");
        QTest::addColumn<int>("minorCount");
        QTest::addColumn<bool>("minorEnabled");
        QTest::addColumn<bool>("numEnabled");
        QTest::newRow("Auto") << "AutoLocator" << false << "ScalarFormatter" << 11 << 9 << true
                              << false;
        QTest::newRow("Linear") << "LinearLocator" << true << "ScalarFormatter" << 11 << 9 << true
                                << true;
        QTest::newRow("Multiple") << "MultipleLocator" << true << "ScalarFormatter" << 11 << 9
                                  << true << false;
        QTest::newRow("MaxN") << "MaxNLocator" << true << "ScalarFormatter" << 11 << 9 << true
                              << true;
        QTest::newRow("Log") << "LogLocator" << true << "LogFormatterSciNotation" << 3 << 2 << false
                             << false;
        QTest::newRow("SymLog") << "SymmetricalLogLocator" << true << "LogFormatterSciNotation" << 3
                                << 2 << false << false;
        QTest::newRow("Null") << "NullLocator" << false << "ScalarFormatter" << 11 << 9 << true
                              << false;
        QTest::newRow("StrCategory")
            << "StrCategoryLocator" << false << "ScalarFormatter" << 11 << 9 << false << false;
        QTest::newRow("Fixed") << "FixedLocator" << true << "ScalarFormatter" << 11 << 9 << false
                               << false;
    }
    void majorLocatorHandlerTable()
    {
        QFETCH(QString, major);
        QFETCH(bool, locShown);
        QFETCH(QString, fmtCurrent);
        QFETCH(int, fmtCount);
        QFETCH(int, minorCount);
        QFETCH(bool, minorEnabled);
        QFETCH(bool, numEnabled);
        Figures f;
        AxesEdit e(f.solid(), "ax3");
        e.writesetting();
        for (const char letter : {'x', 'y', 'z'}) {
            const Page p = pageOf(e, letter);
            // A formatter page shown before is hidden by any major choice.
            p.fmt->setCurrentText("PercentFormatter");
            QVERIFY(!p.fmtStack->isHidden());
            p.major->setCurrentText(major);
            if (major == "AutoLocator")
                e.updatextmajor(), e.updateytmajor(), e.updateztmajor();
            QCOMPARE(p.locStack->currentIndex(), p.major->currentIndex());
            QCOMPARE(!p.locStack->isHidden(), locShown);
            QCOMPARE(p.fmt->count(), fmtCount);
            QCOMPARE(p.fmt->currentText(), fmtCurrent);
            QVERIFY(p.fmtStack->isHidden());
            QCOMPARE(p.minor->count(), minorCount);
            QCOMPARE(p.minor->currentText(), major);
            QCOMPARE(p.minor->isEnabled(), minorEnabled);
            QCOMPARE(p.mlNum->isEnabled(), numEnabled);
            QVERIFY(!p.mlBase->isEnabled());
        }
        if (major == "MaxNLocator")
            QCOMPARE(e.ui->tabWidget_6->currentWidget()->objectName(), QString("MaxNLocator_y_2"));
    }

    void minorAndFormatterHandlers()
    {
        Figures f;
        AxesEdit e(f.flat(), "ax0");
        e.writesetting();
        e.ui->xmajorlocator->setCurrentText("LinearLocator");
        QVERIFY(e.ui->xmlNum->isEnabled());
        for (const char *m : {"MultipleLocator", "FixedLocator"}) {
            e.ui->xminorlocator->setCurrentText(m);
            QVERIFY(e.ui->xmlNum->isEnabled());
        }
        e.ui->xminorlocator->setCurrentText("AutoLocator");
        QVERIFY(!e.ui->xmlNum->isEnabled());
        QVERIFY(!e.ui->xmlBase->isEnabled());

        e.ui->ytformatter->setCurrentText("EngFormatter");
        QCOMPARE(e.ui->tabWidget_5->currentWidget()->objectName(), QString("EngFormatter_y"));
        QVERIFY(!e.ui->tabWidget_5->isHidden());
        e.ui->xtformatter->setCurrentText("PercentFormatter");
        e.ui->xtformatter->setCurrentText("LogFormatterMathtext");
        QVERIFY(e.ui->tabWidget_4->isHidden());
        QCOMPARE(e.ui->tabWidget_4->currentWidget()->objectName(), QString("PercentFormatter"));
        // Choosing "Scale Factor" gives the field a validator; "None" leaves it as it was.
        QVERIFY(!e.ui->lineEdit_xfuncparm->validator());
        e.ui->comboBox_xfunc->setCurrentText("None");
        QVERIFY(!e.ui->lineEdit_xfuncparm->validator());
        e.ui->comboBox_xfunc->setCurrentText("Scale Factor");
        const QValidator *v = e.ui->lineEdit_xfuncparm->validator();
        QVERIFY(v);
        e.ui->comboBox_xfunc->setCurrentText("None");
        QCOMPARE(e.ui->lineEdit_xfuncparm->validator(), v);
    }

    // ---- round trip through the figure settings model ----

    // get_axparm -> panel -> readsetting -> axsetter -> get_axparm -> panel -> readsetting:
    // both read-backs equal, types included; applying an untouched read-back changes neither
    // the figure nor the stored parts.
    void roundTripThroughTheFigureModel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("2-D") << "2d";
        QTest::newRow("twin") << "twin";
        QTest::newRow("3-D") << "3d";
        QTest::newRow("2-D log, fixed, legend") << "2d-edited";
    }
    void roundTripThroughTheFigureModel()
    {
        QFETCH(QString, kind);
        Figures f;
        Figurestore &store = kind == "3d" ? f.store3 : f.store;
        const std::string name = kind == "3d" ? "ax3" : kind == "twin" ? f.twin : "ax0";
        if (kind == "2d-edited") {
            f.ax->set_yscale(plot::ScaleSpec{"log"});
            f.ax->plot({1, 2}, {3, 4});
            f.ax->legend(3);
            f.ax->grid(true);
            f.ax->xaxis.majorLocator =
                std::make_unique<plot::FixedLocator>(std::vector<double>{1, 2, 3});
            f.ax->xaxis.majorFormatter =
                std::make_unique<plot::FixedFormatter>(std::vector<std::string>{"a", "b", "c"});
            f.ax->set_title("trace");
        }
        auto read = [&] {
            return kind == "twin" ? store.get_axparm(name, true)
                                  : store.get_axparm(name, false, true, true, true, true);
        };
        auto panelRead = [&](const ValueDict &d) {
            AxesEdit e(d, QString::fromStdString(name));
            e.writesetting();
            return e.readsetting();
        };
        const ValueDict first = read();
        const ValueDict back1 = panelRead(first);
        QVERIFY(!back1.contains("type"));
        // Untouched, every part reads back what it was given, types included (the reader
        // may add entries: the label place, a log formatter's base).
        for (const auto &[partName, given] : first) {
            if (!given.isDict())
                continue;
            QVERIFY2(back1.contains(partName), partName.c_str());
            QVERIFY2(containedIn(given, back1.at(partName)),
                     differences(given.dict(), back1.at(partName).dict()));
        }
        store.axsetter(back1, name);
        const ValueDict second = read();
        const ValueDict back2 = panelRead(second);
        QVERIFY2(same(Value(back1), Value(back2)), differences(back1, back2));
        // The figure reads as it did before the panel's settings were applied.
        QVERIFY2(same(Value(first), Value(second)), differences(first, second));
        // Applying the same read-back again changes nothing.
        store.axsetter(back2, name);
        QVERIFY(same(store.parm.at("axesparm").dict().at(name), Value(back2)));
        QVERIFY(same(Value(read()), Value(first)));
    }

    // ---- screenshots, when asked for ----

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set ORVANE_SCREENSHOT_DIR to write the pages as PNG files");
        QDir().mkpath(dir);
        Figures f;
        const std::pair<const char *, ValueDict> cases[] = {{"2d", f.flat()}, {"3d", f.solid()}};
        for (const auto &[kind, d] : cases) {
            AxesEdit e(d, "ax");
            e.writesetting();
            e.resize(460, 650);
            e.show();
            for (int i = 0; i < 5; ++i) {
                e.ui->tabWidget->setCurrentIndex(i);
                QTest::qWait(20);
                QVERIFY(e.grab().save(QString("%1/axesedit_%2_page%3.png").arg(dir, kind).arg(i)));
            }
            if (kind != std::string("3d"))
                continue;
            // The parameter stacks shown: without tab bars on x and y, with them on z.
            for (const char letter : {'x', 'y', 'z'}) {
                const Page p = pageOf(e, letter);
                p.major->setCurrentText("MaxNLocator");
                p.fmt->setCurrentText("EngFormatter");
                e.ui->tabWidget->setCurrentIndex(letter == 'x' ? 1 : letter == 'y' ? 2 : 3);
                QTest::qWait(20);
                QVERIFY(
                    e.grab().save(QString("%1/axesedit_3d_stacks_%2.png").arg(dir).arg(letter)));
            }
        }
    }
};

ORVANE_QTEST_MAIN(AxesstylerTest)
#include "axesstyler_test.moc"
