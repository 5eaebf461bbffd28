/*
 * Turns a given list of colours into a new one, taken either from the list itself or from a named
 * colormap, and previews it as a strip. The controls hold the whole choice: updatecolorlist reads
 * the colormap, direction, table size and alpha afresh on each call and returns hex texts. A
 * change to a control runs updateplot, which rebuilds the strip from the current list. The
 * widgets, gradient and canvas must therefore exist before the first updateplot.
 */
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"

#include "lib/plot/color.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview.h"
#include "ui/stylesheet/mplresource/mplcmap.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_colorlistform.h"

#include <QIcon>
#include <QListView>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

namespace {

std::string upper(std::string s)
{
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Indices 0..n-1, reversed for "From End", the first `keep` of them.
std::vector<int> cut(int n, bool reverse, int keep)
{
    std::vector<int> idx(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        idx[size_t(i)] = reverse ? n - 1 - i : i;
    // Cut after the reversal, so that "From End" keeps the last colours: n = 10 and keep = 3 give
    // 9, 8, 7. A keep above n leaves all indices.
    if (int(idx.size()) > keep)
        idx.resize(size_t(keep));
    return idx;
}

} // namespace

MplListColor::MplListColor(QWidget *parent, ValueList listcolor_)
    : QDialog(parent), listcolor(std::move(listcolor_)), ui(std::make_unique<Ui::Colorlistform>())
{
    // Must come before initui, which reads the first colour of the list.
    if (listcolor.empty())
        throw std::invalid_argument("listed colours: the colour list is empty");
    ui->setupUi(this);
    gui::setTitleCaption(this, "MplListColor", "Listed colours");
    setWindowModality(Qt::WindowModal);
    const int n = colornum();
    // Two equal rows of n values running from 0 to 1, as updateplot draws a 2 by n image: n = 3
    // gives 0, 0.5, 1, 0, 0.5, 1. A single colour gets 0, since n - 1 would divide by zero.
    gradient.resize(2 * size_t(n));
    for (int j = 0; j < n; ++j)
        gradient[size_t(j)] = gradient[size_t(n + j)] = n == 1 ? 0.0 : double(j) / double(n - 1);
    // The table may not be smaller than the number of colours wanted, as sampled() takes that many
    // entries from one end of it.
    ui->spinBox_lut->setMinimum(n);

    fig = std::make_shared<plot::Figure>();
    ax = fig->add_subplot(1, 1, 1);
    fig->subplots_adjust(0, 0, 1, 1);
    ax->set_axis_off();
    canvas = new plot::FigureView(this);
    canvas->setMinimumHeight(50);
    canvas->setFigure(fig);
    ui->verticalLayout_2->addWidget(canvas);

    // Filled before the signals are connected, so that adding items and setting values does not
    // redraw the strip each time.
    initui();
    updateplot();

    const QString what = tr("Listed colours");
    gui::connectGuarded(ui->comboBox_cmap, &QComboBox::currentIndexChanged, this, what,
                        [this] { updateplot(); });
    gui::connectGuarded(ui->slider_alpha, &QSlider::valueChanged, this, what, [this] {
        updateplot();
        updatelabel();
    });
    gui::connectGuarded(ui->spinBox_lut, &QSpinBox::valueChanged, this, what,
                        [this] { updateplot(); });
    // clicked comes once per click, where toggled would come from both the button left and the one
    // chosen.
    for (QRadioButton *b : {ui->radioButton, ui->radioButton_2, ui->radioButton_3})
        gui::connectGuarded(b, &QRadioButton::clicked, this, what, [this] { updateplot(); });
}

MplListColor::~MplListColor() = default;

void MplListColor::initui()
{
    // Rounded, so that an untouched slider gives every byte alpha back (0x80 -> 50 -> 0x80).
    const plot::Rgba first = plot::toRgba(listcolor.front());
    // One slider serves the whole list: it starts at the first colour's alpha, and updatealpha
    // gives its value to every colour.
    ui->slider_alpha->setValue(int(std::lround(first.a * 100)));
    ui->label_alpha->setText(QString::number(ui->slider_alpha->value()));

    std::vector<std::string> names = plot::colormapNames();
    // Sorted without regard to case; the stable sort keeps names that differ only in case in their
    // given order.
    std::stable_sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return upper(a) < upper(b);
    });
    ui->comboBox_cmap->addItem(QStringLiteral("fromFig"));
    for (const std::string &name : names)
        ui->comboBox_cmap->addItem(QString::fromStdString(name));
    ui->comboBox_cmap->setStyleSheet(QStringLiteral("QAbstractItemView::item {height: 30px;}"));
    ui->comboBox_cmap->setView(new QListView(ui->comboBox_cmap));
    ui->comboBox_cmap->setMinimumHeight(25);
    // Item 0 is "fromFig", which gets no icon, so names[i] belongs to item i + 1.
    for (size_t i = 0; i < names.size(); ++i)
        ui->comboBox_cmap->setItemIcon(
            int(i) + 1, gui::pictureIcon(
                            QStringLiteral(":/cmap/%1.svg").arg(QString::fromStdString(names[i]))));
    ui->comboBox_cmap->setIconSize(QSize(150, 40));
    ui->spinBox_lut->setValue(colornum());
    ui->lineEdit->setText(QString::number(colornum()));
}

void MplListColor::updatelabel()
{
    ui->label_alpha->setText(QString::number(ui->slider_alpha->value()));
}

double MplListColor::alpha() const
{
    return ui->slider_alpha->value() / 100.0;
}

std::vector<plot::Rgba> MplListColor::sampled() const
{
    // The figure's own colours are handled by updatecolorlist.
    const std::string name = ui->comboBox_cmap->currentText().toStdString();
    const bool fromStart = ui->radioButton->isChecked();
    const bool fromEnd = !fromStart && ui->radioButton_3->isChecked();
    const int c = colornum();
    std::vector<plot::Rgba> out;
    const plot::Colormap &named = mplcmap::get_cmap(name);
    plot::Colormap map;
    std::vector<int> idx;
    // With neither end chosen, the map is requested at c entries and all of them are used in
    // order, so the colours span the whole map.
    if (!fromStart && !fromEnd) {
        map = mplcmap::get_cmap(name, c);
        idx = cut(map.N(), false, map.N());
    } else if (!named.isListed()) {
        // A map that is not listed is first divided into the chosen table size, then c
        // neighbouring entries are taken from one end. With 20 entries and c = 5, "From End" gives
        // 19, 18, 17, 16, 15.
        map = mplcmap::get_cmap(name, ui->spinBox_lut->value());
        idx = cut(map.N(), fromEnd, c);
    } else {
        // A listed map keeps its own entries and ignores the table size. Only when it has too few,
        // say 10 for c = 12, is it requested again with c entries.
        map = c > named.N() ? mplcmap::get_cmap(name, c) : named;
        idx = cut(map.N(), fromEnd, c);
    }
    for (int k : idx)
        out.push_back(map.atIndex(k));
    return out;
}

std::vector<std::string> MplListColor::updatealpha(const ValueList &colors) const
{
    std::vector<std::string> out;
    out.reserve(colors.size());
    // The slider's alpha overrides the one a colour brings along.
    for (const Value &c : colors)
        out.push_back(plot::toHex(plot::toRgba(c, alpha()), true));
    return out;
}

std::vector<std::string> MplListColor::updatecolorlist() const
{
    if (ui->comboBox_cmap->currentText() == QLatin1String("fromFig")) {
        // Reversed in a copy, since listcolor has to keep the given order for the next call.
        ValueList colors = listcolor;
        if (ui->radioButton_3->isChecked() && !ui->radioButton->isChecked())
            std::reverse(colors.begin(), colors.end());
        return updatealpha(colors);
    }
    const double a = alpha();
    std::vector<std::string> out;
    for (plot::Rgba c : sampled()) {
        c.a = a;
        out.push_back(plot::toHex(c, true));
    }
    return out;
}

plot::Colormap MplListColor::getcmap() const
{
    std::vector<plot::Rgba> colors;
    for (const std::string &c : colorlist())
        colors.push_back(plot::toRgba(c));
    // Built from the finished hex texts, so the preview shows the same rounded colours as the
    // list.
    return plot::Colormap::listed(std::move(colors));
}

void MplListColor::updateplot()
{
    // Cleared first: a list that cannot be built leaves the strip empty.
    while (!ax->artists().empty())
        ax->remove_artist(ax->artists().back().get());
    const plot::Colormap cmap = getcmap();
    const int n = colornum();
    plot::AxesImage *im = ax->imshow(2, n, gradient, "viridis", {}, "upper", {}, "auto");
    // One colour per gradient value, row by row, so three colours fill six cells.
    im->rgba.reserve(gradient.size());
    for (double v : gradient)
        im->rgba.push_back(cmap(v));
    ax->set_axis_off();
    canvas->rebuild();
}

std::optional<std::vector<std::string>> MplListColor::getValue()
{
    if (exec() == QDialog::Accepted)
        return colorlist();
    return std::nullopt;
}

} // namespace orvane::visualization
