/*
 * Paints and edits the item table: a delegate seeds line editors with the model's stored value and
 * restricts what can be typed into column 1 of the "Table" view, and a header draws a check box in
 * section 0. Painting a header section works out the box's vertical offset, and the mouse handler
 * tests presses against that same offset, so a press can be matched only after a paint. A flip is
 * announced through clicked(bool), which the demo connects to ORVModel::headerClick.
 */
#include "utils/orvbase/orvmodelview.h"

#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <QTableView>

namespace orvane {

namespace {

// The stored value of a cell: viewitem's element at column - 1 of the row.
QString storedText(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ORVModel *>(index.model());
    // Column 0 has no element in the row, so it takes the edit role's text, as do a model of
    // another class and a row past the end.
    if (!model || index.column() < 1 || size_t(index.row()) >= model->viewitem().size())
        return index.data(Qt::EditRole).toString();
    const ValueList &row = model->viewitem()[size_t(index.row())];
    // A row shorter than the table gives an empty text instead of a read past its end.
    if (size_t(index.column() - 1) >= row.size())
        return {};
    const Value &v = row[size_t(index.column() - 1)];
    return QString::fromStdString(v.isText() ? v.text() : v.str());
}

} // namespace

ORVDelegate::ORVDelegate(QObject *parent) : QItemDelegate(parent) {}

void ORVDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    QItemDelegate::paint(painter, option, index);
}

QWidget *ORVDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ORVModel *>(index.model());
    if (model && model->childitem() == std::optional<std::string>("Table") && index.column() == 1) {
        auto *edit = new QLineEdit(parent);
        // The editor owns the validator, so both go together. "sheet_1" can be entered, "1sheet"
        // cannot.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression("^[a-zA-Z_][a-zA-Z0-9_]*$"), edit));
        return edit;
    }
    return QItemDelegate::createEditor(parent, option, index);
}

void ORVDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(storedText(index));
    else
        QItemDelegate::setEditorData(editor, index);
}

void ORVDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                               const QModelIndex &index) const
{
    QItemDelegate::setModelData(editor, model, index);
}

CheckBoxHeader::CheckBoxHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    isOn = false;
}

void CheckBoxHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Truncated toward zero, as the press test expects.
    const_cast<CheckBoxHeader *>(this)->_y_offset = int((rect.height() - _width) / 2.0);
    // The offset is stored before this test, so any section's paint refreshes it: a height of 30
    // gives 2, a height of 20 gives -2.
    if (logicalIndex != 0)
        return;
    QStyleOptionButton option;
    option.rect = QRect(rect.x() + _x_offset, rect.y() + _y_offset, _width, _height);
    option.state = QStyle::State_Enabled | QStyle::State_Active |
                   (isOn ? QStyle::State_On : QStyle::State_Off);
    style()->drawControl(QStyle::CE_CheckBox, &option, painter);
}

void CheckBoxHeader::mousePressEvent(QMouseEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Check all items"), [&] {
        const QPoint pos = event->position().toPoint();
        if (logicalIndexAt(pos) == 0) {
            const int x = sectionPosition(0);
            // Both bounds are exclusive: with the section at 0, x from 4 to 27 hits the box, and
            // its outermost column at 3 does not.
            if (x + _x_offset < pos.x() && pos.x() < x + _x_offset + _width &&
                _y_offset < pos.y() && pos.y() < _y_offset + _height) {
                isOn = !isOn;
                emit clicked(isOn);
                update();
            }
        }
        // The base class sees the press even when the box took it, so the header's own handling
        // goes on.
        QHeaderView::mousePressEvent(event);
    });
}

int itemTableDemo(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTableView view;
    ORVModel model("2.1.0");
    model.projectInit();
    view.setModel(&model);
    auto *header = new CheckBoxHeader();
    view.setHorizontalHeader(header);
    QObject::connect(header, qOverload<bool>(&CheckBoxHeader::clicked), &model,
                     &ORVModel::headerClick);
    view.show();
    return gui::execDemo(app);
}

} // namespace orvane
