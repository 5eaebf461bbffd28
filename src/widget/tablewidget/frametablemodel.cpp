/*
 * Feeds Qt item views with one page of a large frame at a time, a list of renamable names and a
 * four-row grid of column details, and adds a plain viewer for a whole frame with a demo. The
 * first three models hold a pointer to one OrvTbModel. Paging rests on currentgroup: pageRows
 * turns it into a row range, and cell reads, row headers and row counts all go through that range.
 * Accepted edits are not written here but emitted as signals. The detail grid answers from a copy
 * taken in its reset, so it must be reset after its source changes.
 */
#include "widget/tablewidget/frametablemodel.h"

#include "lib/value/format.h"
#include "lib/value/qvariant.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QColor>
#include <QTableView>

#include <cmath>
#include <iostream>
#include <random>

Q_LOGGING_CATEGORY(lcFrametablemodel, "orvane.widget.tablewidget.frametablemodel")

namespace orvane::gui {

namespace {

constexpr const char *reportHeading = "## <center>Analysis report</center>\n";

// The edit role counts as display, so an editor opens with the same rounded or reformatted text
// that the cell shows.
bool isDisplayRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole;
}

} // namespace

QString floatCellText(double v)
{
    // A cell never claims 0.0000 for what is not zero (a column of amperes, 5e-10).
    const std::string fixed = formatValue(Value(v), ".4f");
    // The test on v keeps a true zero as 0.0000, while 5e-10 goes on to the exponent form,
    // 5.0000e-10. The signed spelling catches tiny negatives such as -0.00001.
    const bool zeroLooking = v != 0 && (fixed == "0.0000" || fixed == "-0.0000");
    // Infinity would pass the size test, so isfinite keeps it in the fixed form. 1e16 and above
    // switch to the exponent to avoid long rows of digits.
    if (zeroLooking || (std::isfinite(v) && std::abs(v) >= 1e16))
        return QString::fromStdString(formatValue(Value(v), ".4e"));
    return QString::fromStdString(fixed);
}

QString textForm(const Value &value)
{
    return QString::fromStdString(value.str());
}

QString textForm(const Value &value, bool float32)
{
    // The value float32 holds (5e-10), not the double it widens to (4.999999858590343e-10).
    if (float32 && value.isFloat())
        return QString::fromStdString(frame::formatFloat32(float(value.toDouble())));
    return textForm(value);
}

// --- Frametablemodel

Frametablemodel::Frametablemodel(OrvTbModel *model) : model(model)
{
    // The heading is written only into an empty log, so building another model on the same
    // OrvTbModel leaves existing log text alone.
    if (model->orvlog.empty())
        model->orvlog = reportHeading;
}

int64_t Frametablemodel::groups() const
{
    const auto rows = int64_t(viewdf()->rowcount());
    // Division rounded up: one row more than a full batch makes 2 groups, and an empty frame makes
    // 0.
    return (rows + ROW_BATCH_COUNT - 1) / ROW_BATCH_COUNT;
}

// Half-open row range of the current page. The last page has no end value, meaning "to the end of
// the frame"; a page past the last, or an empty frame, gives nullopt.
std::optional<std::pair<int64_t, std::optional<int64_t>>> Frametablemodel::fetchindex() const
{
    const int64_t g = groups();
    // A negative currentgroup also passes this test and would yield negative bounds, which is why
    // pageRows rejects it before calling here.
    if (currentgroup < g - 1)
        return std::pair{currentgroup * ROW_BATCH_COUNT,
                         std::optional<int64_t>((currentgroup + 1) * ROW_BATCH_COUNT)};
    if (currentgroup == g - 1)
        return std::pair{currentgroup * ROW_BATCH_COUNT, std::optional<int64_t>()};
    return std::nullopt;
}

// Absolute rows [first, end) of the current page. Results stay within the frame, so callers can
// add a page row to first and compare with end.
std::pair<size_t, size_t> Frametablemodel::pageRows() const
{
    const size_t rows = viewdf()->rowcount();
    // A frame that fits in one batch is shown whole, whatever currentgroup says.
    if (rows <= size_t(ROW_BATCH_COUNT))
        return {0, rows};
    // A negative page (a caller's error) shows nothing rather than wrapping round.
    if (currentgroup < 0)
        return {0, 0};
    const auto cut = fetchindex();
    if (!cut)
        return {0, 0};
    return {size_t(cut->first), cut->second ? size_t(*cut->second) : rows};
}

frame::Frame Frametablemodel::maskview() const
{
    const auto [first, end] = pageRows();
    return viewdf()->data().slice(first, end);
}

// Maps a page position to a frame position by arithmetic alone, with no range check: row 5 on page
// 2 becomes 2 * ROW_BATCH_COUNT + 5. Columns are not paged.
std::pair<int64_t, int64_t> Frametablemodel::realindex(int64_t row, int64_t col) const
{
    return {currentgroup * ROW_BATCH_COUNT + row, col};
}

ValueList Frametablemodel::rowindex() const
{
    const auto [first, end] = pageRows();
    const auto &index = viewdf()->data().index();
    ValueList labels;
    labels.reserve(end - first);
    for (size_t i = first; i < end; ++i)
        labels.push_back(index.at(i));
    return labels;
}

// Does no bounds check of its own; data() checks the index against rowCount and columnCount before
// calling.
Value Frametablemodel::pageCell(int row, int col) const
{
    return viewdf()->data().columnAt(size_t(col)).get(pageRows().first + size_t(row));
}

// Asks the column's storage type, because a value already widened to double no longer tells that
// it came from float32.
bool Frametablemodel::pageColumnFloat32(int col) const
{
    return viewdf()->data().columnAt(size_t(col)).dtype() == frame::DType::Float32;
}

bool Frametablemodel::pageCellMissing(int row, int col) const
{
    return viewdf()->data().columnAt(size_t(col)).isMissing(pageRows().first + size_t(row));
}

// The signal goes out between begin and end, so directly connected slots run before views read the
// model again. It differs from resetview in the source of the name and in the flag, true here and
// false there.
void Frametablemodel::reset()
{
    beginResetModel();
    emit viewdatachanged(QString::fromStdString(model->currentdataindex.value_or("")), true);
    endResetModel();
}

void Frametablemodel::resetview()
{
    beginResetModel();
    emit viewdatachanged(QString::fromStdString(currentdataindex().value_or("")), false);
    endResetModel();
}

QVariant Frametablemodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        const auto cols = model->columns();
        return section >= 0 && size_t(section) < cols.size()
                   ? QVariant(QString::fromStdString(cols[size_t(section)]))
                   : QVariant();
    }
    const auto [first, end] = pageRows();
    // The sign is tested before the cast to size_t. Comparing with end keeps a short last page
    // from reading labels beyond the frame.
    if (section < 0 || first + size_t(section) >= end)
        return {};
    return toVariant(viewdf()->data().index().at(first + size_t(section)));
}

QVariant Frametablemodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const bool missing = pageCellMissing(index.row(), index.column());
    const Value value = pageCell(index.row(), index.column());
    if (!isDisplayRole(role))
        return {};
    // Missing cells are settled before the type is looked at, so a gap in an int64 column shows
    // this text instead of going through number conversion.
    if (missing)
        return QStringLiteral("Nan");
    // The declared type picks the format, not the stored value. Text inside a float64 column fails
    // isNumber and falls through to textForm.
    const auto types = model->dtypes();
    const std::string &type = types.at(size_t(index.column()));
    if (type == "float64" && value.isNumber())
        return floatCellText(value.toDouble());
    if (type == "int64" && value.isNumber()) {
        // int() of the value: a float cell in an int64-declared column truncates.
        const double d = value.toDouble();
        // 2.9 becomes 2 and -2.9 becomes -2. Integers take toInt rather than d, since a double
        // cannot hold every integer above 2^53.
        return value.isFloat() ? qlonglong(std::trunc(d)) : qlonglong(value.toInt());
    }
    return textForm(value, pageColumnFloat32(index.column()));
}

Qt::ItemFlags Frametablemodel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

// Views may open an editor because flags allows it, but every commit is refused, so nothing typed
// reaches the frame through this model.
bool Frametablemodel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

// Counts the rows of the page, not of the frame, so a change of currentgroup can change the count
// and views need a reset.
int Frametablemodel::rowCount(const QModelIndex &) const
{
    const auto [first, end] = pageRows();
    return int(end - first);
}

int Frametablemodel::columnCount(const QModelIndex &) const
{
    return int(viewdf()->colcount());
}

Qt::DropActions Frametablemodel::supportedDropActions() const
{
    // No drop reaches the model (the grid consumes drops itself); copy is the honest answer.
    return Qt::CopyAction;
}

// --- ListModel

ListModel::ListModel(OrvTbModel *model) : model(model) {}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const auto names = datalist();
    if (!index.isValid() || size_t(index.row()) >= names.size())
        return {};
    return QString::fromStdString(names[size_t(index.row())]);
}

int ListModel::rowCount(const QModelIndex &) const
{
    return int(model->size());
}

// Checks the new name and passes old and new on by signal; the renaming is left to the receiver.
// True means the request was sent, not that it took effect. Committing a name unchanged is refused
// as a duplicate.
bool ListModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    const auto names = datalist();
    const QString newname = value.isValid() ? value.toString() : QString();
    if (value.isValid() &&
        std::find(names.begin(), names.end(), newname.toStdString()) != names.end()) {
        qCWarning(lcFrametablemodel) << "New Sheet Name is Exist!";
        return false;
    }
    // The empty test must come before at(0), which needs at least one character. A name such as
    // "2nd" is refused.
    if (!value.isValid() || newname.isEmpty() || newname.at(0).isDigit()) {
        qCWarning(lcFrametablemodel)
            << "(None, empty, preffix with number) string is not supporting!";
        return false;
    }
    if (!index.isValid() || size_t(index.row()) >= names.size())
        return false;
    emit editsignal(QString::fromStdString(names[size_t(index.row())]), newname);
    return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable;
}

void ListModel::reset()
{
    beginResetModel();
    endResetModel();
}

// --- HeadeTBModel

HeadeTBModel::HeadeTBModel(OrvTbModel *model) : model(model)
{
    reset();
}

void HeadeTBModel::reset()
{
    beginResetModel();
    const frame::Frame &ht = model->viewdatainfos();
    const size_t n = ht.columnCount();
    // Four rows are always allotted, so a source with fewer rows leaves default values and htdf[1]
    // below still exists.
    htdf.assign(4, ValueList(n));
    for (size_t r = 0; r < 4 && r < ht.rowCount(); ++r)
        for (size_t c = 0; c < n; ++c)
            htdf[r][c] = ht.iat(r, c);
    columns = iter_all_strings(int64_t(n));
    // Row 1 of the source appears in the column headers; data() leaves it out of the grid.
    xylabel = htdf[1];
    endResetModel();
}

QVariant HeadeTBModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || size_t(section) >= columns.size())
            return {};
        const QString letter = QString::fromStdString(columns[size_t(section)]);
        const Value &label = xylabel[size_t(section)];
        if (label.isText() && label.text() == "None")
            return letter;
        // With column string "B" and label "X" this reads "B [X]". The two-argument arg() fills
        // both places in one pass, so a "%2" inside the first text is not replaced.
        return QStringLiteral("%1 [%2]").arg(letter, textForm(label));
    }
    if (section < 0 || section >= rowindex.size())
        return {};
    return rowindex[section];
}

QVariant HeadeTBModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.column()) >= columns.size())
        return {};
    const int r = index.row();
    if (isDisplayRole(role)) {
        if (r == 0)
            return toVariant(htcell(0, index.column()));
        // Grid rows 1 and 2 show source rows 2 and 3, skipping the label row; grid row 3 stays
        // blank and differs only in colour.
        if (r == 1 || r == 2)
            return toVariant(htcell(r + 1, index.column()));
        if (r == 3)
            return QString();
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::BackgroundRole)
        return QColor(r == 3 ? "#caa0ff" : "#D2B48C");
    return {};
}

bool HeadeTBModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QString text = value.toString();
    if (text.contains(',') || text.contains('+')) {
        qCWarning(lcFrametablemodel)
            << "',' or '+' is Internally reserved symbols of Unit and name!";
        return false;
    }
    // Must precede the duplicate check: an unedited name would otherwise match its own entry in
    // htdf[0] and be refused.
    if (data(index, Qt::EditRole).toString() == text)
        return true;
    if (index.row() == 0) {
        for (const Value &name : htdf[0])
            if (textForm(name) == text) {
                qCWarning(lcFrametablemodel) << "This name is already existed";
                return false;
            }
    }
    if (role != Qt::EditRole)
        return false;
    try {
        // reset copies the source again straight after the signal, so a receiver has to apply the
        // edit during the emit for it to show. If the emit throws, reset is skipped and the old
        // copy stays.
        emit datachanged({index.row(), index.column(), text});
        reset();
    } catch (const std::exception &e) {
        // The model's own edit path has no window to tell: its caller reads the console.
        std::cout << e.what() << std::endl;
        return false;
    }
    return true;
}

int HeadeTBModel::rowCount(const QModelIndex &) const
{
    // Matches the four rows that reset allots and the rows 0 to 3 that data() handles.
    return 4;
}

int HeadeTBModel::columnCount(const QModelIndex &) const
{
    return int(columns.size());
}

Qt::ItemFlags HeadeTBModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

Qt::DropActions HeadeTBModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

// --- Testmodel

Testmodel::Testmodel(const frame::Frame &data) : df(data) {}

int Testmodel::rowCount(const QModelIndex &) const
{
    return int(df.rowCount());
}

int Testmodel::columnCount(const QModelIndex &) const
{
    return int(df.columnCount());
}

QVariant Testmodel::data(const QModelIndex &index, int role) const
{
    if (!isDisplayRole(role))
        return {};
    // Positions outside the frame give no value rather than a failed lookup.
    if (!index.isValid() || size_t(index.row()) >= df.rowCount() ||
        size_t(index.column()) >= df.columnCount())
        return {};
    // Uses the value's own text, without the four-decimal format of Frametablemodel.
    return textForm(df.iat(size_t(index.row()), size_t(index.column())));
}

Qt::ItemFlags Testmodel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QVariant Testmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return size_t(section) < df.columnCount() ? toVariant(df.columns().at(size_t(section)))
                                                  : QVariant();
    if (orientation == Qt::Vertical)
        return size_t(section) < df.rowCount() ? toVariant(df.index().at(size_t(section)))
                                               : QVariant();
    return {};
}

// Shows a 256 by 256 frame of normally distributed numbers, seeded afresh on each run.
int frameModelDemo(int argc, char **argv)
{
    QApplication app(argc, argv);
    constexpr int n = 256;
    std::mt19937_64 gen{std::random_device{}()};
    std::normal_distribution<double> normal;
    std::vector<frame::Column> columns;
    for (int c = 0; c < n; ++c) {
        std::vector<double> values(n);
        for (double &v : values)
            v = normal(gen);
        columns.push_back(frame::Column::float64(std::move(values)));
    }
    // The index needs one label per row, hence the same n as the length of each column.
    const frame::Frame df(std::move(columns), frame::Index::texts(iter_all_strings(n)));
    Testmodel model(df);
    QTableView view;
    // The view does not own the model. Locals are destroyed in reverse order, so the view goes
    // before the model it points to.
    view.setModel(&model);
    view.show();
    return execDemo(app);
}

} // namespace orvane::gui
