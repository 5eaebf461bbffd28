#include "utils/orvbase/busydialog.h"

#include "ui_waitform.h"
#include "widget/basewidget/asker.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace orvane {

WaitDialog::WaitDialog(const QString &text, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::WaitForm>())
{
    m_ui->setupUi(this);
    m_formTitle = windowTitle();
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setText(text);
}

WaitDialog::WaitDialog(std::function<QString()> text, QWidget *parent) : WaitDialog(text(), parent)
{
    m_textOf = std::move(text);
}

WaitDialog::~WaitDialog() = default;

// The form's captions and a text made anew follow a switch; a title the notice's owner set
// stays (a remembered caption is set again by the window's switch).
void WaitDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
            const QString title = windowTitle();
            const bool formTitle = title == m_formTitle;
            m_ui->retranslateUi(this);
            m_formTitle = windowTitle();
            if (!formTitle)
                setWindowTitle(title);
            if (m_textOf)
                setText(m_textOf());
        });
    QDialog::changeEvent(event);
}

QString WaitDialog::text() const
{
    return m_text;
}

// The notice grows to its text within its own limits (the form's 300 pixels, or what its owner
// widened it to) and the screen; a text wider still (a long file name) loses its middle, so
// that both its start and the file's end stay readable, and shows whole as the tool tip.
void WaitDialog::setText(const QString &text)
{
    m_text = text;
    QLabel *label = m_ui->label;
    ensurePolished();
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int around = m.left() + m.right() + label->width() - label->contentsRect().width() + 4;
    int limit = maximumWidth();
    if (const QScreen *s = screen())
        limit = std::min(limit, s->availableGeometry().width() * 9 / 10);
    const QFontMetrics fm = label->fontMetrics();
    const int room = std::max(limit - around, 50);
    const QString shown =
        fm.horizontalAdvance(text) > room ? fm.elidedText(text, Qt::ElideMiddle, room) : text;
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
    const int want = std::min(fm.horizontalAdvance(shown) + around, limit);
    if (want > width())
        resize(want, height());
}

void WaitDialog::accept()
{
    if (!m_answered) {
        m_answered = true;
        emit applysignal(true);
    }
    QDialog::accept();
}

void WaitDialog::reject()
{
    if (!m_answered) {
        m_answered = true;
        emit applysignal(false);
    }
    QDialog::reject();
}

} // namespace orvane
