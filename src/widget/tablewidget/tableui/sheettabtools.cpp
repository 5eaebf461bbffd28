#include "widget/tablewidget/tableui/sheettabtools.h"

#include "widget/basewidget/asker.h"
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace orvane::gui {

namespace {

// A corner's size hint is its natural width held to the room the strip leaves it (no less
// than its minimum): the tab widget places its tabs by the corners' hints and would let a
// wider corner cover them.
template <class Base> class BoundedCorner : public Base {
public:
    int budget = -1;   // none: the natural width
    int preferred = 0; // a minimum width the host asked for, kept as the width it likes
    QSize naturalHint() const
    {
        return Base::sizeHint().expandedTo(Base::minimumSize()).expandedTo(QSize(preferred, 0));
    }
    // A fixed minimum would hold the corner over the tabs in a narrow strip: it becomes the
    // preferred width, which gives way like the rest.
    void takeMinimumAsPreferred()
    {
        if (Base::minimumWidth() > 0) {
            preferred = std::max(preferred, Base::minimumWidth());
            Base::setMinimumWidth(0);
        }
    }
    QSize sizeHint() const override
    {
        QSize s = naturalHint();
        if (budget >= 0)
            s.setWidth(std::max(std::min(s.width(), budget), Base::minimumSizeHint().width()));
        return s;
    }
};
using CornerToolBar = BoundedCorner<QToolBar>;
using CornerBox = BoundedCorner<QWidget>;

// The sheet size: shortened with an ellipsis where the row is narrow, never wider than its
// text.
class SizeLabel : public QLabel {
public:
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Sheet size"), [&] {
            QPainter p(this);
            const QRect r = contentsRect();
            p.setPen(palette().color(foregroundRole()));
            p.drawText(r, int(alignment()) | Qt::TextSingleLine,
                       fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
        });
    }
};

} // namespace

ToolTabwidget::ToolTabwidget(QWidget *parent) : QTabWidget(parent)
{
    cornertoolbar = new CornerBox;
    cornertoolbar->setFixedHeight(30);
    cornlayout = new QHBoxLayout(cornertoolbar);
    cornlayout->setContentsMargins(0, 0, 0, 0);
    sheetinfolabel = new SizeLabel;
    sheetinfolabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cornlayout->addWidget(sheetinfolabel);
    tabtoolbar = new QToolBar;
    cornlayout->addWidget(tabtoolbar);
    toggleButton = new QPushButton;
    toggleButton->setFixedHeight(25);
    toggleButton->setFixedWidth(25);
    toggleButton->setText(QString::fromUtf8("\xe2\x86\x91"));
    cornlayout->addWidget(toggleButton);
    setCornerWidget(cornertoolbar, Qt::TopRightCorner);
    redotolbar = new CornerToolBar;
    setCornerWidget(redotolbar, Qt::TopLeftCorner);
    tabBar()->setFixedHeight(25);
    // Tabs that do not fit scroll behind arrows, and the corners leave room for them.
    tabBar()->setUsesScrollButtons(true);
    setMinimumHeight(25);
    setMaximumHeight(95);
    const QString style = "QTabWidget::pane { border: 0; }";
    tabBar()->setStyleSheet(style);
    setStyleSheet(style);
    animation = new QPropertyAnimation(this, "maximumHeight", this);
    connectGuarded(toggleButton, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "Sheet tools"), [this] { start_animation(); });
}

void ToolTabwidget::fitCorners()
{
    auto *left = static_cast<CornerToolBar *>(redotolbar);
    auto *right = static_cast<CornerBox *>(cornertoolbar);
    left->takeMinimumAsPreferred();
    right->takeMinimumAsPreferred();
    const int total = width();
    const int leftWant = left->naturalHint().width();
    const int rightWant = right->naturalHint().width();
    const int tabsWant = tabBar()->sizeHint().width();
    // The tabs keep at least their widest tab and the two scroll arrows.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, tabBar()->tabRect(i).width());
    const int arrows = 2 * style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
    const int tabsFloor = std::min(tabsWant, widest + arrows);
    // The right corner gives way first (its size label shortens), then the left one.
    int rightW = std::min(rightWant, std::max(0, total - tabsWant - leftWant));
    if (total - leftWant - rightW < tabsFloor)
        rightW = std::max(0, total - tabsFloor - leftWant);
    rightW = std::max(rightW, right->minimumSizeHint().width());
    int leftW = std::min(leftWant, std::max(0, total - tabsFloor - rightW));
    leftW = std::max(leftW, left->minimumSizeHint().width());
    left->budget = leftW >= leftWant ? -1 : leftW;
    right->budget = rightW >= rightWant ? -1 : rightW;
}

void ToolTabwidget::resizeEvent(QResizeEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Sheet tools"), [&] {
        fitCorners();
        QTabWidget::resizeEvent(event);
    });
}

bool ToolTabwidget::event(QEvent *event)
{
    // A corner that changed (a longer size text, new tool bar actions) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Sheet tools"), [&] { fitCorners(); });
    else if (event->type() == QEvent::LanguageChange)
        updatelabel(m_rows, m_columns);
    return QTabWidget::event(event);
}

void ToolTabwidget::updatelabel(int64_t row, int64_t columns)
{
    m_rows = row;
    m_columns = columns;
    sheetinfolabel->setText(QCoreApplication::translate("ORVTableWidget", "Rows: %1, Columns:%2")
                                .arg(row)
                                .arg(columns));
}

void ToolTabwidget::addtoolbar(QWidget *widget, const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setObjectName("verticalLayout" + name);
    row->addWidget(widget);
    page->setLayout(row);
    addTab(page, name);
}

void ToolTabwidget::start_animation()
{
    const int current = height();
    if (!toggleDEFAULT)
        toggleDEFAULT = current;
    const bool folded = current == 25;
    animation->setDirection(folded ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    toggleButton->setText(QString::fromUtf8(folded ? "\xe2\x86\x91" : "\xe2\x86\x93"));
    animation->setDuration(150);
    animation->setStartValue(*toggleDEFAULT);
    animation->setEndValue(25);
    animation->start();
}

ToolTabBar::ToolTabBar(QWidget *parent) : QTabBar(parent)
{
    setFixedHeight(30);
}

} // namespace orvane::gui
