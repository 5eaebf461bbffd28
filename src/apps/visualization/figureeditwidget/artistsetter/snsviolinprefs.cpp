/*
 * Builds the violin-plot dialog and turns its widgets into the keyword dictionary of the figure.
 * The column list is read first, because _initcontrol fills the three column boxes from it and
 * readsetting later translates their positions back through it. Number fields are checked twice:
 * validators restrict the typing, and readsetting parses the whole text and throws when it does
 * not read. OK therefore goes through confirm, which does a trial reading before it closes the
 * dialog, and getValue reads the same widgets again after the run.
 */
#include "apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/formtexts.h"
#include "widget/basewidget/itemvalues.h"

#include "ui_snsviolinstyler.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QListView>
#include <QMessageBox>

#include <charconv>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// A number field's text as the C locale reads it, blanks around it allowed.
template <class T> T parsed(const QLineEdit *edit, const char *field)
{
    // from_chars skips no blanks and knows no locale, hence the trimming here and the C locale
    // given to the validators.
    const std::string s = edit->text().trimmed().toStdString();
    T value{};
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text has to be used up, not just its start: "2,5" stops at the comma and is
    // refused as a number, "1.5" stops at the point and is refused as a whole number. A value too
    // large for T sets err.
    if (s.empty() || err != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument(std::string(field) + ": \"" + s + "\" is no " +
                                    (std::is_integral_v<T> ? "whole number" : "number"));
    return value;
}

} // namespace

Snsviolinstyler::Snsviolinstyler(const Value &columns, QWidget *parent)
    : QDialog(nullptr), ui(std::make_unique<Ui::snsviolinedit>())
{
    // A window of its own over the whole application; the asking figure only places it.
    Q_UNUSED(parent);
    setWindowModality(Qt::ApplicationModal);
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    gui::setItemValues(ui->combox_bw, {"scott", "silverman"});
    gui::setItemValues(ui->combox_scale, {"area", "count", "width"});
    gui::setTitleCaption(this, "Snsviolinstyler", "Violinchart Editer");
    setStyleSheet(gui::orvtheme().readstyle());
    // Throws before any list is filled when the pair is wrong; _initcontrol needs the result.
    datalist = StatColumns::fromDatalist(columns, "datalist");
    _initcontrol();
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::accepted, this,
                        QT_TRANSLATE_NOOP("Barrier", "OK"), [this] { confirm(); });
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::rejected, this,
                        QT_TRANSLATE_NOOP("Barrier", "Cancel"), [this] { reject(); });
}

// The form class is complete only in this source file, and unique_ptr needs that to delete it.
Snsviolinstyler::~Snsviolinstyler() = default;

void Snsviolinstyler::_initcontrol()
{
    // With the user's own locale a validator could ask for a decimal comma, which parsed does not
    // accept.
    const QLocale c = QLocale::c();
    auto *cut = new QDoubleValidator(0.0, 100, 2, ui->lineEdit_cut);
    // Standard notation keeps exponents such as "1e1" from being typed.
    cut->setNotation(QDoubleValidator::StandardNotation);
    cut->setLocale(c);
    ui->lineEdit_cut->setValidator(cut);
    auto *grid = new QIntValidator(10, 10000000, ui->lineEdit_gridsize);
    grid->setLocale(c);
    ui->lineEdit_gridsize->setValidator(grid);
    auto *width = new QDoubleValidator(0.1, 10, 2, ui->lineEdit_width);
    width->setNotation(QDoubleValidator::StandardNotation);
    width->setLocale(c);
    ui->lineEdit_width->setValidator(width);

    QComboBox *cmap = ui->comboBox_cmap;
    const QStringList &names = SNSDISEditer::paletteNames();
    cmap->addItems(names);
    // Comes after addItems, since only an item already in the list can be made current this way.
    cmap->setCurrentText(QStringLiteral("tab10"));
    cmap->setStyleSheet(QStringLiteral("QAbstractItemView::item {height: 30px;}"));
    cmap->setView(new QListView());
    cmap->setMinimumHeight(25);
    // Registration comes before the loop because the icons are looked up by resource path, for
    // example ":/cmap/tab10.svg" for the palette "tab10".
    gui::registerPictureResources();
    for (int i = 0; i < names.size(); ++i)
        cmap->setItemIcon(i, gui::pictureIcon(QStringLiteral(":/cmap/%1.svg").arg(names[i])));
    cmap->setIconSize(QSize(150, 40));

    // The items stand at the same positions as in datalist, which lets readsetting pass
    // currentIndex straight to keyword. Sorting these boxes or inserting an item would pair
    // choices with the wrong columns.
    for (QComboBox *box : {ui->combox_xdata, ui->combox_ydata, ui->combox_hue})
        box->addItems(datalist.names);
    // The first column as the values, without groups or hue: a proposal that draws one violin
    // whatever the column holds. The first column as the groups and hue too made one violin per
    // value of a continuous column, squared by its hue levels.
    const int none = datalist.indexOfKey(Value(), "x");
    // With names A, B, None the index `none` is 2, so x and hue move to 2 while y keeps item 0;
    // readsetting then gives none for x and hue and "A" for y.
    ui->combox_xdata->setCurrentIndex(none);
    ui->combox_hue->setCurrentIndex(none);

    // readsetting dereferences `color`, so it has to exist before the first reading; the dialog
    // owns it as its parent.
    color = new ColorLayout(this);
    color->_initsetcolor(Value("#1f77b4ff"));
    color->setFixedHeight(25);
    ui->formLayout->setWidget(10, QFormLayout::FieldRole, color);

    for (const char *inner : {"box", "quartile", "point", "stick"})
        ui->combox_inner->addItem(inner, QString(inner));
    // The invalid QVariant marks this entry, so readsetting passes on a real none and not the text
    // "None". The other entries carry their own text as data.
    ui->combox_inner->addItem(QStringLiteral("None"), QVariant());
    ui->combox_inner->setCurrentIndex(0);
}

// A field that does not read throws partway through; the dictionary is local, so a caller never
// gets a partial one.
ValueDict Snsviolinstyler::readsetting() const
{
    ValueDict out;
    out.set("x", datalist.keyword(ui->combox_xdata->currentIndex()));
    out.set("y", datalist.keyword(ui->combox_ydata->currentIndex()));
    out.set("hue", datalist.keyword(ui->combox_hue->currentIndex()));
    out.set("bw", gui::itemValue(ui->combox_bw).toStdString());
    out.set("cut", parsed<double>(ui->lineEdit_cut, "cut"));
    out.set("scale", gui::itemValue(ui->combox_scale).toStdString());
    out.set("scale_hue", ui->checkBox_scale_hue->isChecked());
    out.set("gridsize", parsed<long long>(ui->lineEdit_gridsize, "gridsize"));
    out.set("width", parsed<double>(ui->lineEdit_width, "width"));
    const QVariant inner = ui->combox_inner->currentData();
    out.set("inner", inner.isValid() ? Value(inner.toString().toStdString()) : Value());
    out.set("split", ui->checkBox_split_3->isChecked());
    out.set("dodge", ui->checkBox_dodge->isChecked());
    out.set("color", color->lineedit->text().toStdString());
    out.set("palette", ui->comboBox_cmap->currentText().toStdString());
    out.set("saturation", ui->alpha->value());
    return out;
}

void Snsviolinstyler::confirm()
{
    // An emptied number field is refused here rather than failing the drawing after the
    // dialog has gone; what the user set stays.
    readsetting();
    // Reached only if the trial reading did not throw. Its result is dropped, as getValue reads
    // the unchanged widgets once more.
    accept();
}

bool Snsviolinstyler::isunivariate() const
{
    // Comparing the two tests for inequality gives an exclusive or: true when exactly one of x and
    // y has a column, false when both or neither have.
    return datalist.keyword(ui->combox_xdata->currentIndex()).isNone() !=
           datalist.keyword(ui->combox_ydata->currentIndex()).isNone();
}

void Snsviolinstyler::updateunivariate()
{
    if (!datalist.keyword(ui->combox_xdata->currentIndex()).isNone() ||
        !datalist.keyword(ui->combox_ydata->currentIndex()).isNone())
        return;
    gui::asker().message(this, QMessageBox::Information, QStringLiteral("Alert"),
                         QStringLiteral("Please Set xdata or ydata at least One!"),
                         QMessageBox::Ok);
    // The no-column entry is the last one, so index 0 is the first column whenever there is one.
    ui->combox_xdata->setCurrentIndex(0);
}

Value Snsviolinstyler::getcolumn(const QString &name) const
{
    const qsizetype i = datalist.names.indexOf(name);
    if (i < 0)
        throw std::invalid_argument("no column \"" + name.toStdString() + "\" is offered");
    // The position of the name is also the position of its key; a name that was not found has
    // already thrown, so the index is not negative.
    return datalist.keys[size_t(i)];
}

void Snsviolinstyler::applytoall()
{
    // readsetting runs first, so a number field that does not read throws before anything is
    // emitted.
    emit applyall(readsetting());
}

std::optional<ValueDict> Snsviolinstyler::getValue()
{
    if (exec() == QDialog::Accepted)
        return readsetting();
    return std::nullopt;
}

} // namespace orvane::visualization
