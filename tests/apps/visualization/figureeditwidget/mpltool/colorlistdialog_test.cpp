// The listed-colour builder: the lists it builds against matplotlib's (fixture made by
// tools/oracles/figure_colorlist.py), how it fills its controls, and its preview strip.
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview.h"
#include "widget/basewidget/asker.h"

#include "ui_colorlistform.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Checks the dialog that builds a list of colours from given colours, a colormap, a mode and an
// opacity. Expected lists come from a JSON fixture, whose settings are put into the dialog's
// controls before colorlist() is read and compared. Further tests cover the initial state of the
// controls, the refusal of bad colours, the preview image and the result on OK or Cancel.
QJsonObject oracle()
{
    QFile f(QStringLiteral(ORVANE_TEST_DATA_DIR "/figure/colorlist.json"));
    // qFatal() ends the whole run, so a missing fixture cannot pass for an empty set of cases.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the colour-list fixture");
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The fixture writes a colour either as text or as an array of numbers; an array becomes a tuple
// of floats.
Value colorValue(const QJsonValue &v)
{
    if (v.isString())
        return Value(v.toString().toStdString());
    ValueList items;
    for (const QJsonValue &x : v.toArray())
        items.emplace_back(x.toDouble());
    return Value::tuple(std::move(items));
}

// Takes pairs 0 to 3, for red, green, blue and alpha: in "#1f77b480" pair 3 starts at index 7 and
// gives hex 80, or 128. The text must have its full nine characters.
int byte(const std::string &hex, int pair)
{
    return std::stoi(hex.substr(size_t(1 + 2 * pair), 2), nullptr, 16);
}

// Any mode other than the two named ones selects the third button. It uses click() because
// setChecked() would not emit clicked().
void setMode(MplListColor &dlg, const QString &mode)
{
    QRadioButton *b = mode == "From Start" ? dlg.ui->radioButton
                      : mode == "Evenly"   ? dlg.ui->radioButton_2
                                           : dlg.ui->radioButton_3;
    b->click();
}

// Queued ahead of getValue(), whose event loop then runs the click.
void pressLater(QDialog *dlg, QDialogButtonBox::StandardButton which)
{
    QTimer::singleShot(0, dlg, [dlg, which] {
        dlg->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
    });
}

} // namespace

class ColorListDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Every case of the fixture: fromFig, continuous and listed maps x three modes x alpha
    // 0, 50, 100, one colour, a listed map shorter than the list, more than 256 colours.
    // Listed maps and the figure's own colours match exactly; a continuous map is resampled
    // from its 256-entry table, so its channels may differ by one step of 255.
    void buildsTheListsOfTheReference()
    {
        const QJsonObject data = oracle();
        int compared = 0;
        // One dialog per colour list: the controls are set afresh for every case.
        std::map<QString, std::unique_ptr<MplListColor>> dialogs;
        for (const QJsonValue &cv : data["cases"].toArray()) {
            const QJsonObject c = cv.toObject();
            ValueList colors;
            for (const QJsonValue &x : c["colors"].toArray())
                colors.push_back(colorValue(x));
            // The colours' JSON text serves as the key. A reference into a std::map stays valid
            // when entries are added, so the slot can be filled afterwards.
            auto &slot = dialogs[QJsonDocument(c["colors"].toArray()).toJson()];
            if (!slot)
                slot = std::make_unique<MplListColor>(colors);
            MplListColor &dlg = *slot;
            const QString name = c["name"].toString();
            dlg.ui->comboBox_cmap->setCurrentText(name);
            // On a combo box that is not editable, setCurrentText() ignores an unknown name;
            // without this check the case would run with the previous map.
            QCOMPARE(dlg.ui->comboBox_cmap->currentText(), name);
            setMode(dlg, c["mode"].toString());
            // A spin box clamps its value to its range, and its minimum here is the number of
            // colours.
            dlg.ui->spinBox_lut->setValue(c["segments"].toInt());
            dlg.ui->slider_alpha->setValue(c["slider"].toInt());
            const std::vector<std::string> got = dlg.colorlist();
            const QJsonArray expected = c["expected"].toArray();
            const QByteArray where =
                (name + " / " + c["mode"].toString() + " / " +
                 QString::number(c["slider"].toInt()) + " / n=" + QString::number(colors.size()))
                    .toUtf8();
            // Equal sizes have to be settled first, because the loop indexes both lists by the
            // same i.
            QVERIFY2(got.size() == size_t(expected.size()), where);
            // "fromFig" is tested first because it is the dialog's own entry; the short circuit
            // keeps it from being looked up as a colormap.
            const bool exact = name == "fromFig" || plot::colormap(name.toStdString()).isListed();
            for (size_t i = 0; i < got.size(); ++i) {
                const std::string want = expected[int(i)].toString().toStdString();
                // Nine characters, "#rrggbbaa", are what byte() needs to cut out all four pairs.
                QVERIFY2(got[i].size() == 9, where);
                if (exact) {
                    QVERIFY2(got[i] == want, where + " #" + QByteArray::number(qsizetype(i)) +
                                                 ": " + got[i].c_str() + " != " + want.c_str());
                } else {
                    for (int p = 0; p < 4; ++p)
                        QVERIFY2(std::abs(byte(got[i], p) - byte(want, p)) <= 1,
                                 where + " #" + QByteArray::number(qsizetype(i)) + ": " +
                                     got[i].c_str() + " vs " + want.c_str());
                }
            }
            ++compared;
        }
        // Without a lower bound, a fixture that parsed to nothing would pass with no comparison
        // made.
        QVERIFY(compared > 150);
    }

    // The combo box: "fromFig" first, then the registry's names by their upper-case form
    // (stable), each with its picture.
    void offersTheMapsSortedByUpperCase()
    {
        MplListColor dlg(ValueList{"#1f77b4ff"});
        const QJsonArray sorted = oracle()["sorted_names"].toArray();
        // The extra entry is "fromFig", which is why the loop below compares item i + 1 with name
        // i.
        QCOMPARE(dlg.ui->comboBox_cmap->count(), sorted.size() + 1);
        QCOMPARE(dlg.ui->comboBox_cmap->itemText(0), QString("fromFig"));
        QVERIFY(dlg.ui->comboBox_cmap->itemIcon(0).isNull());
        for (int i = 0; i < sorted.size(); ++i) {
            QCOMPARE(dlg.ui->comboBox_cmap->itemText(i + 1), sorted[i].toString());
            QVERIFY2(!dlg.ui->comboBox_cmap->itemIcon(i + 1).pixmap(150, 40).isNull(),
                     qPrintable(sorted[i].toString()));
        }
        // "afmhot" (lower-case a) before "Blues" (upper-case B).
        QVERIFY(dlg.ui->comboBox_cmap->findText("afmhot") <
                dlg.ui->comboBox_cmap->findText("Blues"));
        QCOMPARE(dlg.ui->comboBox_cmap->iconSize(), QSize(150, 40));
        QCOMPARE(dlg.ui->comboBox_cmap->currentIndex(), 0);
    }

    void fillsTheControlsFromTheColours_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("lutMin");
        QTest::addColumn<int>("lutMax");
        QTest::newRow("one colour") << 1 << "#1f77b4ff" << 100 << 1 << 256;
        // Hex 80 is 128, and 128/255 = 0.502, so the slider opens at 50.
        QTest::newRow("alpha 80") << 4 << "#1f77b480" << 50 << 4 << 256;
        QTest::newRow("named") << 3 << "green" << 100 << 3 << 256;
        // The maximum is 256 until the list is longer; then minimum and maximum meet at 300 and
        // the number is fixed.
        QTest::newRow("over 256") << 300 << "#ff000000" << 0 << 300 << 300;
    }
    void fillsTheControlsFromTheColours()
    {
        QFETCH(int, n);
        QFETCH(QString, first);
        QFETCH(int, slider);
        QFETCH(int, lutMin);
        QFETCH(int, lutMax);
        ValueList colors(size_t(n), Value("#2ca02cff"));
        // Only the first colour differs from the opaque green filler, so a slider value other than
        // 100 can only have come from it.
        colors.front() = first.toStdString();
        MplListColor dlg(colors);
        QCOMPARE(dlg.windowModality(), Qt::WindowModal);
        QCOMPARE(dlg.ui->slider_alpha->value(), slider);
        QCOMPARE(dlg.ui->label_alpha->text(), QString::number(slider));
        QCOMPARE(dlg.ui->spinBox_lut->minimum(), lutMin);
        QCOMPARE(dlg.ui->spinBox_lut->maximum(), lutMax);
        QCOMPARE(dlg.ui->spinBox_lut->value(), n);
        QCOMPARE(dlg.ui->lineEdit->text(), QString::number(n));
        QVERIFY(dlg.ui->radioButton_2->isChecked());
        // The gradient holds two rows of n positions one after the other, so index n - 1 ends the
        // first row. The row runs from 0 to 1, except that a single colour has just the position
        // 0.
        QCOMPARE(int(dlg.gradient.size()), 2 * n);
        QCOMPARE(dlg.gradient.front(), 0.0);
        QCOMPARE(dlg.gradient[size_t(n - 1)], n == 1 ? 0.0 : 1.0);
        // As it opens: the colours in their order, each with the first colour's alpha.
        const std::vector<std::string> list = dlg.colorlist();
        QCOMPARE(int(list.size()), n);
        // Turns the slider value back into a hex pair: 50 gives 0.5 and so "80", and substr(7)
        // skips "#rrggbb".
        const std::string alphaPair =
            plot::toHex(plot::Rgba{0, 0, 0, slider / 100.0}, true).substr(7);
        for (const std::string &c : list)
            QCOMPARE(QString::fromStdString(c.substr(7)), QString::fromStdString(alphaPair));
        // With a single colour the last entry is also the first, not the filler.
        if (n > 1)
            QCOMPARE(QString::fromStdString(list.back().substr(0, 7)), QString("#2ca02c"));
    }

    // The opacity replaces a colour's own: "#1f77b4ff" at 100, 50 (127.5 -> 128) and 0; an
    // alpha of 80 comes back ff at 100.
    void opacityReplacesTheColoursOwn()
    {
        MplListColor dlg(ValueList{"#1f77b4ff", "#ff7f0e80", "red"});
        dlg.ui->slider_alpha->setValue(100);
        QCOMPARE(dlg.colorlist(),
                 (std::vector<std::string>{"#1f77b4ff", "#ff7f0eff", "#ff0000ff"}));
        dlg.ui->slider_alpha->setValue(50);
        QCOMPARE(dlg.colorlist(),
                 (std::vector<std::string>{"#1f77b480", "#ff7f0e80", "#ff000080"}));
        dlg.ui->slider_alpha->setValue(0);
        QCOMPARE(dlg.colorlist(),
                 (std::vector<std::string>{"#1f77b400", "#ff7f0e00", "#ff000000"}));
        QCOMPARE(dlg.ui->label_alpha->text(), QString("0"));
        // Reading the list twice shows that colorlist() changes nothing it depends on.
        QCOMPARE(dlg.colorlist(), dlg.colorlist());
    }

    void refusesWhatItCannotRead()
    {
        // An empty list has no first colour to take the opacity from.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MplListColor(ValueList{}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MplListColor(ValueList{"nocolour"}));
        // A later colour is read when the first list is built, still in the constructor.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MplListColor(ValueList{"red", "nocolour"}));
    }

    // The strip: one image of 2 x N cells, column j in colour j, redrawn on each change.
    void previewShowsOneCellPerColour()
    {
        MplListColor dlg(ValueList{"#ff0000ff", "#00ff00ff", "#0000ffff", "#000000ff"});
        // Built once by the constructor; filling the controls redrew nothing.
        QCOMPARE(dlg.canvas->plottablesBuilt(), size_t(1));
        QCOMPARE(dlg.ax->artists().size(), size_t(1));
        auto *im = dynamic_cast<const plot::AxesImage *>(dlg.ax->artists().front().get());
        QVERIFY(im);
        QCOMPARE(im->rows, 2);
        QCOMPARE(im->cols, 4);
        // Row 1, column 2 belongs to the third colour; both rows show the same colours.
        QCOMPARE(plot::toHex(im->cellColor(1, 2), true), std::string("#0000ffff"));
        QVERIFY(!dlg.ax->axison());
        dlg.ui->comboBox_cmap->setCurrentText("tab10");
        // One change of map costs exactly one redraw, and the axes still hold a single image, so
        // images do not pile up.
        QCOMPARE(dlg.canvas->plottablesBuilt(), size_t(2));
        QCOMPARE(dlg.ax->artists().size(), size_t(1));
        // The image is fetched again because the redraw may have replaced the artist the old
        // pointer refers to.
        im = dynamic_cast<const plot::AxesImage *>(dlg.ax->artists().front().get());
        QCOMPARE(plot::toHex(im->cellColor(0, 0), true), std::string("#1f77b4ff"));
        QCOMPARE(dlg.canvas->minimumHeight(), 50);
        QCOMPARE(dlg.ui->verticalLayout_2->count(), 1);
    }

    void getValueGivesTheListOnOkOnly()
    {
        MplListColor dlg(ValueList{"#1f77b4ff", "#ff7f0eff"});
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(!dlg.getValue());
        // The third mode reverses the order, so the two colours come back swapped; this also shows
        // that the dialog can be used again after a Cancel.
        dlg.ui->radioButton_3->click();
        pressLater(&dlg, QDialogButtonBox::Ok);
        const auto list = dlg.getValue();
        QVERIFY(list);
        QCOMPARE(*list, (std::vector<std::string>{"#ff7f0eff", "#1f77b4ff"}));
    }
};

QTEST_MAIN(ColorListDialogTest)
#include "colorlistdialog_test.moc"
