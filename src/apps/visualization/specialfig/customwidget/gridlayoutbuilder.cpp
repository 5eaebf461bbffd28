/*
 * Lets the user lay out axes on a grid in a wizard and returns the layout with a preview drawn on
 * the way. Entering a page drives the work through updatedata: the table is set up, its painted
 * cells are read as a matrix of axes numbers, and that matrix is turned into spans and a preview
 * figure. The pages share `m_tempArr`, `comboxlist` and `m_flag`, and entering the table page
 * resets them all. `m_flag` tells the caller whether a complete layout was built.
 */
#include "apps/visualization/specialfig/customwidget/gridlayoutbuilder.h"

#include "lib/plot/color.h"
#include "lib/plot/figureview.h"
#include "ui_layoutwizardform.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace orvane::visualization {

// Steps through ten colours and then starts over, so the eleventh axes has the colour of the
// first.
std::string cycolors::next()
{
    static const char *const tableau[] = {"tab:blue",   "tab:orange", "tab:green", "tab:red",
                                          "tab:purple", "tab:brown",  "tab:pink",  "tab:gray",
                                          "tab:olive",  "tab:cyan"};
    return plot::toHex(plot::toRgba(tableau[m_i++ % 10]));
}

AxesWizard::AxesWizard(QWidget *parent) : QWizard(parent), ui(std::make_unique<Ui::Wizard>())
{
    ui->setupUi(this);
    gui::setTitleCaption(this, "AxesWizard", "Axes Builder");
    // A failure here is shown and the page stays as it is.
    gui::connectGuarded(this, &QWizard::currentIdChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Axes Builder"),
                        [this](int id) { updatedata(id); });
    gui::connectGuarded(ui->pbt_set, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Axes Builder"), [this] { addaxes(); });
}

// Defined here because destroying the unique_ptr needs the complete Ui::Wizard type, which the
// included form header provides.
AxesWizard::~AxesWizard() = default;

// An accepted dialog returns a layout even when the flag is false, so the flag has to be read
// before the layout is used. A dismissed dialog gives false and no layout.
std::pair<bool, std::optional<AxesWizard::Layout>> AxesWizard::getValue()
{
    if (exec() == QDialog::Accepted)
        return {m_flag, layout()};
    return {false, std::nullopt};
}

AxesWizard::Layout AxesWizard::layout() const
{
    return {m_axesinfo, m_axtype, m_gridspec, {ui->figwidth->value(), ui->figheight->value()}};
}

void AxesWizard::updatedata(int id)
{
    if (id == 1) {
        buildtable();
    } else if (id == 2) {
        m_tempArr = buildgridspec();
        // Coming back from the preview keeps the boxes and the kinds chosen in them. They are made
        // anew only after the table page has emptied the list through clear().
        if (comboxlist.empty())
            setaxetype();
    } else if (id == 3) {
        buildfig();
    }
}

void AxesWizard::buildtable()
{
    QTableWidget *t = ui->tableWidget;
    const int rows = ui->spinBox_row->value(), cols = ui->spinBox_col->value();
    t->setRowCount(rows);
    t->setColumnCount(cols);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setSelectionMode(QAbstractItemView::ContiguousSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each cell gets a new empty item, which wipes names and colours from an earlier visit;
    // clear() then restarts the naming to match.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            t->setItem(r, c, new QTableWidgetItem(""));
    clear();
}

void AxesWizard::addaxes()
{
    QTableWidget *t = ui->tableWidget;
    const QList<QTableWidgetSelectionRange> ranges = t->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The table allows only a contiguous selection, so the first range is the whole selection.
    const QTableWidgetSelectionRange &r = ranges.first();
    const QString name = QString::fromStdString(m_axname.next());
    const QColor color(QString::fromStdString(m_colors.next()));
    QFont font;
    font.setPointSize(12);
    for (int row = r.topRow(); row <= r.bottomRow(); ++row)
        for (int col = r.leftColumn(); col <= r.rightColumn(); ++col) {
            QTableWidgetItem *item = t->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                t->setItem(row, col, item);
            }
            // The name in the cell is the record of which axes owns it, and buildgridspec reads it
            // back. Painting over a cell replaces its former owner.
            item->setText(name);
            item->setFont(font);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(color);
        }
    t->clearSelection();
}

std::optional<std::vector<std::vector<int>>> AxesWizard::buildgridspec()
{
    QTableWidget *t = ui->tableWidget;
    std::vector<std::vector<int>> arr(size_t(t->rowCount()),
                                      std::vector<int>(size_t(t->columnCount()), 0));
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem *item = t->item(r, c);
            const QString text = item ? item->text() : QString();
            // One unassigned cell is enough to reject the grid. The empty result makes setaxetype
            // add no boxes and buildfig return early.
            if (text.isEmpty()) {
                gui::asker().message(this, QMessageBox::Critical, tr("Error"),
                                     tr("There are empty cell without axes in the grid"),
                                     QMessageBox::Ok);
                m_flag = false;
                return std::nullopt;
            }
            // Skips the two letters of the "ax" prefix, so "ax3" gives 3.
            arr[size_t(r)][size_t(c)] = text.mid(2).toInt();
        }
    return arr;
}

namespace {

// The set is sorted, so the position of a number in it is the same in setaxetype and buildfig.
// That is what matches the i-th box to the i-th axes.
std::set<int> distinct(const std::vector<std::vector<int>> &arr)
{
    std::set<int> v;
    for (const auto &row : arr)
        v.insert(row.begin(), row.end());
    return v;
}

} // namespace

void AxesWizard::setaxetype()
{
    const size_t n = m_tempArr ? distinct(*m_tempArr).size() : 0;
    for (size_t i = 0; i < n; ++i) {
        auto *label = new QLabel(QString("ax%1").arg(i));
        auto *box = new QComboBox;
        // Shown in the user's language; the kind itself is read back from the item's data.
        for (const char *kind : {QT_TR_NOOP("default"), QT_TR_NOOP("3d"), QT_TR_NOOP("polar")})
            box->addItem(tr(kind), QString::fromLatin1(kind));
        ui->formLayout->setWidget(int(i), QFormLayout::LabelRole, label);
        ui->formLayout->setWidget(int(i), QFormLayout::FieldRole, box);
        comboxlist.push_back(box);
    }
}

void AxesWizard::buildfig()
{
    if (!m_tempArr)
        return;
    const auto &arr = *m_tempArr;
    m_axesinfo.clear();
    int k = 0;
    // Axes are renumbered from 0 without gaps, as some numbers may have been painted over
    // completely: if only 1 and 3 remain, they become "ax0" and "ax1".
    for (int v : distinct(arr)) {
        int r0 = INT_MAX, r1 = -1, c0 = INT_MAX, c1 = -1;
        for (size_t r = 0; r < arr.size(); ++r)
            for (size_t c = 0; c < arr[r].size(); ++c)
                if (arr[r][c] == v) {
                    // Finds the smallest rectangle around the cells of this number, with ends one
                    // past the last cell: rows 0 and 1 give {0, 2}.
                    r0 = std::min(r0, int(r)), r1 = std::max(r1, int(r) + 1);
                    c0 = std::min(c0, int(c)), c1 = std::max(c1, int(c) + 1);
                }
        m_axesinfo.push_back({"ax" + std::to_string(k++), {r0, r1}, {c0, c1}});
    }
    const int rows = ui->spinBox_row->value(), cols = ui->spinBox_col->value();
    m_axtype.clear();
    for (QComboBox *b : comboxlist)
        m_axtype.push_back(b->currentData().toString().toStdString());
    // A fresh preview replaces the earlier one rather than stacking below it.
    while (QLayoutItem *old = ui->verticalLayout_3->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    m_preview = std::make_shared<plot::Figure>();
    auto gs = m_preview->add_gridspec(rows, cols);
    for (size_t i = 0; i < m_axesinfo.size(); ++i) {
        const UserAxes &a = m_axesinfo[i];
        const std::string kind = i < m_axtype.size() ? m_axtype[i] : std::string();
        // Only "3d" and "polar" are passed on as projections; "default" becomes an empty text.
        const bool kept = kind == "3d" || kind == "polar";
        plot::Axes *ax = m_preview->add_subplot(
            gs->span(a.rows.first, a.rows.second, a.cols.first, a.cols.second), kept ? kind : "");
        plot::Text *t = ax->text(0.5, 0.5, a.name, plot::Coords::Axes);
        t->ha = "center";
        t->va = "center";
    }
    auto *view = new plot::FigureView(ui->wizardPage4);
    // The canvas has no size of its own to offer the page.
    view->setMinimumSize(200, 220);
    m_preview->tight_layout();
    view->setFigure(m_preview);
    ui->verticalLayout_3->addWidget(view);
    m_gridspec = {rows, cols};
    // Set last, once the spans, kinds and grid size that layout() returns are all filled in.
    m_flag = true;
}

void AxesWizard::clear()
{
    m_axesinfo.clear();
    m_axname = GeneItem("ax");
    m_colors = cycolors();
    m_flag = false;
    // The list is emptied before the rows go, because removeRow deletes the combo boxes its
    // pointers refer to.
    comboxlist.clear();
    m_tempArr.reset();
    while (ui->formLayout->rowCount() > 0)
        ui->formLayout->removeRow(0);
}

} // namespace orvane::visualization
