/*
 * Lets the user pick family, style, weight and size of a font dictionary from four lists.
 * _initView gives each list a FontModel and marks the row that matches the current value; from
 * then on a selection change runs one of the four slots, and pick copies the entry into `font` and
 * its text field. `oldFont` stays untouched, so getValue can return the original dictionary when
 * the dialog is cancelled. The models are owned by the dialog object, not by the views that show
 * them.
 */
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"

#include "lib/value/qvariant.h"
#include "widget/basewidget/asker.h"

#include "ui_fontform.h"

#include <QFontDatabase>
#include <QItemSelectionModel>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace orvane::visualization {

namespace {

std::string lowerCase(std::string s)
{
    // The cast matters for bytes above 127, as in UTF-8 family names: where char is signed they
    // are negative, and std::tolower is undefined for such values.
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The primary family name of every scalable font fontconfig lists.
std::vector<std::string> installedFamilies()
{
    std::vector<std::string> names;
    FcPattern *pattern = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, nullptr);
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // The null configuration means fontconfig's current one. If the pattern or the object set
    // could not be built, no list is requested, the result is empty, and the clean-up below skips
    // whichever pointer is null.
    FcFontSet *fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (fonts) {
        std::set<std::string> seen;
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8 *family = nullptr;
            // A family with regular and bold faces turns up once per face; `seen` lets only the
            // first through. The string behind `family` belongs to the pattern, so it is copied
            // into `names` before the font set is destroyed.
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
                family && seen.insert(reinterpret_cast<const char *>(family)).second)
                names.emplace_back(reinterpret_cast<const char *>(family));
        }
        FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return names;
}

// The reference points into `font` and is good only as long as that dictionary keeps the entry.
const Value &required(const ValueDict &font, const char *key)
{
    const Value *v = font.find(key);
    if (!v)
        throw std::out_of_range(std::string("font dictionary lacks the key '") + key + "'");
    return *v;
}

// Texts as they are; a number in its printed form (10 -> "10", 10.0 -> "10.0").
QString shown(const Value &v)
{
    return QString::fromStdString(v.isText() ? v.text() : v.str());
}

} // namespace

// ---- FontModel ----

FontModel::FontModel(ValueList datalist_)
    : QAbstractListModel(nullptr), datalist(std::move(datalist_))
{
}

int FontModel::rowCount(const QModelIndex &) const
{
    return int(datalist.size());
}

QVariant FontModel::data(const QModelIndex &index, int role) const
{
    // Views ask only for rows they were told of; anything else reads nothing.
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount())
        return {};
    return toVariant(datalist[size_t(index.row())]);
}

Qt::ItemFlags FontModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool FontModel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

// The swap has to sit between the two reset calls: the row count may change, and attached views
// must not go on using indexes of the old list.
void FontModel::update(ValueList list)
{
    beginResetModel();
    datalist = std::move(list);
    endResetModel();
}

const Value &FontModel::getitem(int row) const
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("font list: row " + std::to_string(row) + " outside 0.." +
                                std::to_string(rowCount() - 1));
    return datalist[size_t(row)];
}

int FontModel::rowOf(const Value &value) const
{
    for (size_t i = 0; i < datalist.size(); ++i) {
        const Value &e = datalist[i];
        // Numbers compare as doubles, so a size of 10.0 finds the entry 10, while 10.5 finds
        // nothing and gives -1. A bool is kept out of this branch, where it would be compared as a
        // number.
        const bool same = e.isNumber() && value.isNumber() && !value.isBool()
                              ? e.toDouble() == value.toDouble()
                              : e == value;
        if (same)
            return int(i);
    }
    return -1;
}

// ---- MplFont ----

MplFont::MplFont(QWidget *parent, const ValueDict &font_)
    : QDialog(parent), font(Value(font_).deepCopy().dict()),
      oldFont(Value(font_).deepCopy().dict()), ui(std::make_unique<Ui::Fontform>())
{
    // Checked before any widget is built, since _initView reads all four keys; a missing one ends
    // the construction here.
    for (const char *key : {"family", "style", "weight", "size"})
        required(font, key);
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    // Must come before the connections: setModel gives each view a new selection model, and that
    // is the one to listen to. It also means that the initial row selection does not reach pick,
    // so opening the dialog changes nothing in `font`.
    _initView();
    const QString what = QStringLiteral("Font Selector");
    gui::connectGuarded(ui->listView_FN->selectionModel(), &QItemSelectionModel::selectionChanged,
                        this, what, [this] { getfontname(); });
    gui::connectGuarded(ui->listView_FSY->selectionModel(), &QItemSelectionModel::selectionChanged,
                        this, what, [this] { getfontstyle(); });
    gui::connectGuarded(ui->listView_FW->selectionModel(), &QItemSelectionModel::selectionChanged,
                        this, what, [this] { getfontweight(); });
    gui::connectGuarded(ui->listView_FS->selectionModel(), &QItemSelectionModel::selectionChanged,
                        this, what, [this] { getfontsize(); });
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Members, the models among them, are destroyed before the QDialog base deletes the child views,
// so each view is detached first.
MplFont::~MplFont()
{
    // The views go with the dialog; the models (owned here) must outlive them.
    ui->listView_FN->setModel(nullptr);
    ui->listView_FSY->setModel(nullptr);
    ui->listView_FW->setModel(nullptr);
    ui->listView_FS->setModel(nullptr);
}

ValueList MplFont::fontname()
{
    std::vector<std::string> names = installedFamilies();
    // Names that differ only in case compare equal here; the stable sort leaves them in the order
    // fontconfig listed them.
    std::stable_sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return lowerCase(a) < lowerCase(b);
    });
    return ValueList(names.begin(), names.end());
}

ValueList MplFont::fontstyle()
{
    return {"normal", "italic", "oblique"};
}

ValueList MplFont::fontweight()
{
    return {"ultralight", "light",    "normal", "regular", "book",  "medium",     "roman",
            "semibold",   "demibold", "demi",   "bold",    "heavy", "extra bold", "black"};
}

ValueList MplFont::fontsize()
{
    ValueList sizes;
    for (int s : QFontDatabase::standardSizes())
        sizes.emplace_back(s);
    return sizes;
}

void MplFont::_initView()
{
    struct Column {
        // A reference to the dialog's own pointer member, so that the loop below stores each new
        // model in the dialog and it outlives this function.
        std::unique_ptr<FontModel> &model;
        ValueList choices;
        QListView *view;
        QLineEdit *edit;
        const char *key;
    };
    Column columns[] = {
        {fontnamemodel, fontname(), ui->listView_FN, ui->lineEdit_fontname, "family"},
        {fontstylemodel, fontstyle(), ui->listView_FSY, ui->lineEdit_FSY, "style"},
        {fontweightmodel, fontweight(), ui->listView_FW, ui->lineEdit_FW, "weight"},
        {fontsizemodel, fontsize(), ui->listView_FS, ui->lineEdit_FS, "size"},
    };
    for (Column &c : columns) {
        c.model = std::make_unique<FontModel>(std::move(c.choices));
        c.view->setModel(c.model.get());
        const Value &current = font.at(c.key);
        int row = c.model->rowOf(current);
        // An unknown family falls back to the first row, as the plotting library's font
        // lookup does; any other value outside its list selects nothing and is kept.
        if (row < 0 && std::string_view(c.key) == "family" && c.model->rowCount() > 0)
            row = 0;
        if (row >= 0) {
            c.view->setCurrentIndex(c.model->index(row, 0));
            c.view->scrollTo(c.model->index(row, 0), QAbstractItemView::PositionAtCenter);
        }
        // The text comes from the dictionary, not from the marked row: for a family that is not
        // installed, the list marks its first row while the field still shows the requested name.
        c.edit->setText(shown(current));
    }
}

namespace {

// Shared by the four slots. It works from the view's current index and stores the model's entry
// itself, not its displayed text, so a size remains a number in `font`.
void pick(FontModel &model, QListView *view, QLineEdit *edit, ValueDict &font, const char *key)
{
    const QModelIndex current = view->currentIndex();
    // A reset or a cleared selection is no pick.
    if (!current.isValid() || !view->selectionModel()->isSelected(current))
        return;
    const Value &entry = model.getitem(current.row());
    font.set(key, entry);
    edit->setText(shown(entry));
}

} // namespace

void MplFont::getfontname()
{
    pick(*fontnamemodel, ui->listView_FN, ui->lineEdit_fontname, font, "family");
}

void MplFont::getfontstyle()
{
    pick(*fontstylemodel, ui->listView_FSY, ui->lineEdit_FSY, font, "style");
}

void MplFont::getfontweight()
{
    pick(*fontweightmodel, ui->listView_FW, ui->lineEdit_FW, font, "weight");
}

void MplFont::getfontsize()
{
    pick(*fontsizemodel, ui->listView_FS, ui->lineEdit_FS, font, "size");
}

ValueDict MplFont::getValue()
{
    // Picks go into `font` at once, even if Cancel follows, which is why the untouched copy is
    // returned in that case.
    return exec() == QDialog::Accepted ? font : oldFont;
}

} // namespace orvane::visualization
