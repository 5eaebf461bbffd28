/*
 * Lets the user choose one colour from tables of named swatches, with an alpha slider, or as typed
 * text. The text in the line edit is the working copy: swatch clicks and slider moves rewrite it
 * as hex, while typing leaves it alone and moves the slider instead. m_changed decides whether
 * color() returns that text or the original value, and m_filling keeps slider moves made by the
 * code from counting as edits.
 */
#include "apps/visualization/figureeditwidget/mpltool/colorchoicedialog.h"

#include "lib/plot/color.h"
#include "widget/basewidget/asker.h"

#include "ui_colorchoiceform.h"

#include <QHeaderView>
#include <QPushButton>

#include <cmath>

namespace orvane::visualization {

namespace {

QColor qcolor(const plot::Rgba &c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

// An unreadable colour is an ordinary case here, met with half-typed text, so the exception
// becomes an empty result.
std::optional<plot::Rgba> readable(const Value &color)
{
    try {
        return plot::toRgba(color);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString initialText(const Value &color)
{
    // Text is shown as given, so "red" stays "red"; other readable values become hex, and an
    // unreadable one shows its repr.
    if (color.isText())
        return QString::fromStdString(color.text());
    if (const auto c = readable(color))
        return QString::fromStdString(plot::toHex(*c, true));
    return QString::fromStdString(color.repr());
}

} // namespace

ColorSelector::ColorSelector(const Value &color, QWidget *parent)
    : QDialog(parent), original(color.deepCopy()), ui(std::make_unique<Ui::Colorchoiceform>())
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    std::vector<std::string> base, tableau, css;
    for (const std::string &name : plot::namedColors()) {
        // Names with other prefixes go into no table. "tab:grey" fails the second test and, having
        // a colon, the third as well, so it is not listed under CSS either.
        if (name.size() == 1)
            base.push_back(name);
        else if (name.rfind("tab:", 0) == 0 && name != "tab:grey") // an alias of tab:gray
            tableau.push_back(name);
        else if (name.find(':') == std::string::npos)
            css.push_back(name);
    }
    fillTable(ui->bctw, base, int(base.size()));
    fillTable(ui->tctw, tableau, int(tableau.size()));
    fillTable(ui->csstw, css, 15);

    m_filling = true;
    const auto rgba = readable(original);
    ui->horizontalSlider->setValue(rgba ? int(std::lround(rgba->a * 100)) : 100);
    showColor(initialText(original));
    m_filling = false;

    const QString what = QStringLiteral("Color Selector");
    for (QTableWidget *t : {ui->bctw, ui->tctw, ui->csstw})
        gui::connectGuarded(t, &QTableWidget::itemClicked, this, what,
                            [this](QTableWidgetItem *it) {
                                pick(it->data(Qt::UserRole).toString().toStdString());
                            });
    gui::connectGuarded(ui->horizontalSlider, &QSlider::valueChanged, this, what,
                        [this](int v) { applyAlpha(v); });
    // textEdited comes only from the user's typing; textChanged would also fire on the setText in
    // showColor and send every pick through typed().
    gui::connectGuarded(ui->lineEdit, &QLineEdit::textEdited, this, what,
                        [this](const QString &t) { typed(t); });
    gui::connectGuarded(ui->pbt_rcolor, &QPushButton::clicked, this, what, [this] { restore(); });
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ColorSelector::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ColorSelector::~ColorSelector() = default;

void ColorSelector::fillTable(QTableWidget *table, const std::vector<std::string> &names,
                              int columns)
{
    // Rounds up so that a part-filled last row counts: 31 names in 15 columns give (31 + 14) / 15
    // = 3 rows.
    const int rows = int((names.size() + size_t(columns) - 1) / size_t(columns));
    table->setColumnCount(columns);
    table->setRowCount(rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (size_t i = 0; i < names.size(); ++i) {
        auto *item = new QTableWidgetItem;
        item->setBackground(qcolor(plot::toRgba(names[i])));
        item->setToolTip(QString::fromStdString(names[i]));
        // The click handler reads the name back from this role, as the cell shows no text.
        item->setData(Qt::UserRole, QString::fromStdString(names[i]));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(int(i) / columns, int(i) % columns, item);
    }
    // The two one-row tables are exactly as large as their swatches.
    if (table != ui->csstw)
        table->setFixedSize(columns * 25 + 2 * table->frameWidth(),
                            rows * 25 + 2 * table->frameWidth());
}

void ColorSelector::showColor(const QString &text)
{
    ui->lineEdit->setText(text);
    const auto c = readable(Value(text.toStdString()));
    // Qt style sheets read eight-digit hex with alpha first, so the "#rrggbbaa" text cannot be
    // used directly: "#ff000080" has to be written as "#80ff0000".
    ui->pbt_rcolor->setStyleSheet(
        c ? QStringLiteral("background-color: %1; border: 1px solid gray;")
                .arg(qcolor(*c).name(QColor::HexArgb))
          : QStringLiteral("border: 1px solid gray;"));
}

void ColorSelector::pick(const std::string &name)
{
    const plot::Rgba c = plot::toRgba(name, ui->horizontalSlider->value() / 100.0);
    m_changed = true;
    showColor(QString::fromStdString(plot::toHex(c, true)));
}

void ColorSelector::applyAlpha(int value)
{
    if (m_filling)
        return;
    const auto c = readable(Value(ui->lineEdit->text().toStdString()));
    // With unreadable text there is no colour to apply the alpha to, so the text stays as the user
    // left it.
    if (!c)
        return;
    m_changed = true;
    plot::Rgba withAlpha = *c;
    // Replaces the alpha the text had: "red" with the slider at 40 becomes "#ff000066".
    withAlpha.a = value / 100.0;
    showColor(QString::fromStdString(plot::toHex(withAlpha, true)));
}

void ColorSelector::typed(const QString &text)
{
    m_changed = true;
    const auto c = readable(Value(text.trimmed().toStdString()));
    ui->pbt_rcolor->setStyleSheet(
        c ? QStringLiteral("background-color: %1; border: 1px solid gray;")
                .arg(qcolor(*c).name(QColor::HexArgb))
          : QStringLiteral("border: 1px solid gray;"));
    if (c) {
        // setValue calls applyAlpha at once. Without the flag it would rewrite the line edit while
        // the user is still typing, and round the alpha to whole percents.
        m_filling = true;
        ui->horizontalSlider->setValue(int(std::lround(c->a * 100)));
        m_filling = false;
    }
}

void ColorSelector::restore()
{
    m_filling = true;
    const auto rgba = readable(original);
    ui->horizontalSlider->setValue(rgba ? int(std::lround(rgba->a * 100)) : 100);
    showColor(initialText(original));
    m_filling = false;
    // From here color() returns the original value itself again, with its type, and not the text
    // on show.
    m_changed = false;
}

Value ColorSelector::color() const
{
    if (!m_changed)
        return original;
    // Typed text is returned as typed apart from the trimming, so "red" is not turned into hex.
    return Value(ui->lineEdit->text().trimmed().toStdString());
}

void ColorSelector::accept()
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Color Selector"), [&] {
        // Only a changed colour has to be readable; an original that cannot be read still passes.
        // The return below leaves the lambda before QDialog::accept, which keeps the dialog open.
        if (m_changed && !readable(color())) {
            gui::asker().message(this, QMessageBox::Warning, tr("Color Selector"),
                                 tr("'%1' is not a colour").arg(ui->lineEdit->text()),
                                 QMessageBox::Ok);
            return;
        }
        QDialog::accept();
    });
}

std::optional<Value> ColorSelector::getValue()
{
    if (exec() == QDialog::Accepted)
        return color();
    return std::nullopt;
}

} // namespace orvane::visualization
