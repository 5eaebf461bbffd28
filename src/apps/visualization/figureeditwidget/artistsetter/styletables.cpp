/*
 * Pairs style codes with the captions a choice box shows and turns one into the other by position,
 * so a box and the list it is read with must share one order. codeIndex and hatchIndex report a
 * missing value as -1, while needCode and needEntry turn it into an exception. The select
 * functions go from a stored value to a box position; codeAt and entryAt go back.
 */
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"

#include "apps/visualization/orvfig/base/markerpaths.h"
#include "lib/plot/fillstyles.h"
#include "ui/stylesheet/mplresource/pictures.h"

#include <QComboBox>
#include <QListView>

#include <stdexcept>

namespace orvane::visualization::styletables {

CodeTable linestyle()
{
    return {{"-", "--", "-.", ":", "None"}, {"Solid", "dashed", "Dash_dot", "Dotted", "None"}};
}

QStringList drawstyle()
{
    return {"default", "steps-mid", "steps-pre", "steps-post", "steps"};
}

CodeTable markerstyle()
{
    // The figure model's marker table, in its order; the panels offer "nothing" as "None",
    // where that table keeps the last of the plotting library's no-marker codes.
    CodeTable out;
    for (const auto &[name, code] : mplpaths()) {
        out.codes.push_back(name == "nothing" ? Value("None") : code);
        out.captions << QString::fromStdString(name);
    }
    return out;
}

QStringList fillstyle()
{
    QStringList out;
    for (const char *style : plot::lineFillStyles())
        out << QString::fromLatin1(style);
    return out;
}

QStringList hatchstyle()
{
    return {"",   "/",   "\\", "|",   "-",  "+",  "x",  "o",  "O",  ".", "*",
            "/o", "\\|", "|*", "-\\", "+o", "x*", "o-", "O|", "O.", "*-"};
}

int hatchIndex(const Value &hatch)
{
    if (hatch.isNone())
        return 0;
    // Case and character order count: "o" is entry 7 and "O" entry 8, "/o" is entry 11 while "o/"
    // gives -1.
    return hatch.isText() ? int(hatchstyle().indexOf(QString::fromStdString(hatch.text()))) : -1;
}

int codeIndex(const std::vector<Value> &codes, const Value &code)
{
    for (size_t i = 0; i < codes.size(); ++i) {
        const Value &c = codes[i];
        if (c.isText() ? code.isText() && code.text() == c.text()
                       : code.isNumber() && code.equalsNumerically(c))
            return int(i);
    }
    return -1;
}

namespace {

[[noreturn]] void notListed(const Value &code, const std::string &key)
{
    throw std::invalid_argument(key + ": " + code.repr() + " is not among its choices");
}

} // namespace

int needCode(const std::vector<Value> &codes, const Value &code, const std::string &key)
{
    const int i = codeIndex(codes, code);
    if (i < 0)
        notListed(code, key);
    return i;
}

int needEntry(const QStringList &entries, const Value &code, const std::string &key)
{
    // A value that is not text, none included, is refused here, although hatchIndex takes none as
    // entry 0.
    const int i = code.isText() ? int(entries.indexOf(QString::fromStdString(code.text()))) : -1;
    if (i < 0)
        notListed(code, key);
    return i;
}

void fillChoices(QComboBox *combo, const QStringList &captions)
{
    combo->addItems(captions);
}

void fillMarkerItems(QComboBox *combo)
{
    const QStringList captions = markerstyle().captions;
    combo->addItems(captions);
    // Item and caption numbers agree only if the box was empty: addItems appends, so in a filled
    // box the icons would land on earlier items.
    for (int i = 0; i < captions.size(); ++i)
        combo->setItemIcon(i, gui::pictureIcon(QStringLiteral(":/marker/%1.svg").arg(captions[i])));
}

void fillMarkerChoices(QComboBox *combo)
{
    fillMarkerItems(combo);
    combo->setStyleSheet(QStringLiteral("QAbstractItemView::item {height: 30px}"));
    // A new view keeps the model's items and icons.
    combo->setView(new QListView(combo));
}

void selectCode(QComboBox *combo, const std::vector<Value> &codes, const Value &code,
                const std::string &key)
{
    // The lookup throws before the box is touched, so a refused code leaves the selection
    // unchanged.
    combo->setCurrentIndex(needCode(codes, code, key));
}

void selectEntry(QComboBox *combo, const QStringList &entries, const Value &code,
                 const std::string &key)
{
    combo->setCurrentIndex(needEntry(entries, code, key));
}

void selectText(QComboBox *combo, const Value &code)
{
    if (!code.isText())
        return;
    // Compares with the shown texts, not with a code list, so it suits choices whose codes and
    // captions are alike, as in fillstyle(): "full" is found, "Full" is not.
    const int i = combo->findText(QString::fromStdString(code.text()),
                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

Value codeAt(const QComboBox *combo, const std::vector<Value> &codes)
{
    const int i = combo->currentIndex();
    // With nothing current the index is -1, which would wrap to a huge size_t. A box with more
    // items than codes can make at() throw std::out_of_range.
    return codes.at(i < 0 ? 0 : size_t(i));
}

QString entryAt(const QComboBox *combo, const QStringList &entries)
{
    const int i = combo->currentIndex();
    return entries.at(i < 0 ? 0 : i);
}

} // namespace orvane::visualization::styletables
