#include "widget/basewidget/asker.h"

#include "lib/parallel/queuedcall.h"
#include "utils/orvbase/samplearray.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace orvane::gui {

Q_LOGGING_CATEGORY(lcBarrier, "orvane.widget.basewidget.asker")

namespace {

// A short text makes a box narrower than its title bar needs: the window manager's buttons
// and icon leave the title "…". The box's grid takes a row at least that wide.
void widenForTitle(QMessageBox &box)
{
    constexpr int kDecorations = 150;
    const int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kDecorations;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QMessageBox::StandardButton Asker::message(QWidget *parent, QMessageBox::Icon icon,
                                           const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    widenForTitle(box);
    return QMessageBox::StandardButton(box.exec());
}

QString Asker::openFile(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList Asker::openFiles(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString Asker::saveFile(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString Asker::folder(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

namespace {

// A question asked for a window inside the main window (a sheet of the document area) opens
// centred over that window and inside its screen; Qt would centre it on the main window.
void placeOver(QDialog &dialog, QWidget *parent)
{
    if (!parent || parent->isWindow() || !parent->isVisible())
        return;
    dialog.ensurePolished();
    dialog.adjustSize();
    QRect r(QPoint(0, 0), dialog.size());
    r.moveCenter(parent->mapToGlobal(parent->rect().center()));
    if (const QScreen *screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
        r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
    }
    dialog.move(r.topLeft());
}

// Runs the question `raw` (owned here) over `parent`: what `read` takes from it on OK; nothing
// on Cancel or when it went with its parent meanwhile.
template <class Read>
auto runInput(QInputDialog *raw, QWidget *parent, Read read) -> std::optional<decltype(read(*raw))>
{
    QPointer<QInputDialog> dialog(raw);
    placeOver(*dialog, parent);
    const int code = dialog->exec();
    if (!dialog)
        return std::nullopt;
    std::optional<decltype(read(*raw))> out;
    if (code == QDialog::Accepted)
        out = read(*dialog);
    delete dialog;
    return out;
}

} // namespace

// A title bar shows as much of the title as the window is wide: a short question under a long
// title (in Chinese, for one) is widened to show it whole, with room for the bar's buttons.
static void widenToTitle(QDialog *dialog, const QString &title)
{
    const int want = dialog->fontMetrics().horizontalAdvance(title) + 160;
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), want));
}

std::optional<QString> Asker::item(QWidget *parent, const QString &title, const QString &label,
                                   const QStringList &items, int current, bool editable)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    widenToTitle(dialog, title);
    dialog->setLabelText(label);
    dialog->setComboBoxItems(items);
    if (current >= 0 && current < items.size())
        dialog->setTextValue(items.at(current));
    dialog->setComboBoxEditable(editable);
    return runInput(dialog, parent, [](QInputDialog &d) { return d.textValue(); });
}

std::optional<int> Asker::integer(QWidget *parent, const QString &title, const QString &label,
                                  int value, int minimum, int maximum)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    widenToTitle(dialog, title);
    dialog->setLabelText(label);
    dialog->setIntRange(minimum, maximum);
    dialog->setIntValue(value);
    dialog->setIntStep(1);
    return runInput(dialog, parent, [](QInputDialog &d) { return d.intValue(); });
}

bool Asker::openUrl(QWidget *, const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

namespace {
Asker *&current()
{
    static Asker real;
    static Asker *in = &real;
    return in;
}
} // namespace

Asker &asker()
{
    return *current();
}

void setAsker(Asker *replacement)
{
    static Asker real;
    current() = replacement ? replacement : &real;
}

namespace {
std::atomic<int> g_failures{0};
std::mutex g_hookMutex;
std::function<void(const QString &, const QString &, bool)> g_failureHook;

void callHook(const QString &what, const QString &detail, bool refusal)
{
    std::function<void(const QString &, const QString &, bool)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_failureHook;
    }
    if (hook)
        hook(what, detail, refusal);
}

// A refusal is told as one: bad input turned away is no failure of the program.
void show(QWidget *parent, const QString &what, const QString &detail, bool refusal)
{
    // A lead-in given as QT_TRANSLATE_NOOP("Barrier", ...) is logged in English and shown
    // translated; one already translated by its caller has no entry there and stays.
    const QString lead = QCoreApplication::translate("Barrier", what.toUtf8().constData());
    const QString text = (refusal ? QObject::tr("%1 refused:\n%2") : QObject::tr("%1 failed:\n%2"))
                             .arg(lead, detail);
    const QString title = refusal ? QObject::tr("Refused") : QObject::tr("Error");
    const QMessageBox::Icon icon = refusal ? QMessageBox::Warning : QMessageBox::Critical;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // A worker may not open a window, nor use one of the GUI thread's widgets. Posted
        // whole, so that the texts are handed over where the thread checker sees it.
        parallel::postQueued(app, [text, title, icon] {
            asker().message(nullptr, icon, title, text, QMessageBox::Ok);
        });
        return;
    }
    asker().message(parent, icon, title, text, QMessageBox::Ok);
}
} // namespace

int reportedFailures()
{
    return g_failures.load();
}

void setFailureHook(std::function<void(const QString &, const QString &, bool)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_failureHook = std::move(hook);
}

void reportFailure(QWidget *parent, const QString &what, const QString &detail)
{
    qCCritical(lcBarrier, "%s failed: %s", qPrintable(what), qPrintable(detail));
    ++g_failures;
    callHook(what, detail, false);
    show(parent, what, detail, false);
}

void reportRefusal(QWidget *parent, const QString &what, const QString &detail)
{
    // Bad input refused is the program working: a warning, not a failure.
    qCWarning(lcBarrier, "%s refused: %s", qPrintable(what), qPrintable(detail));
    callHook(what, detail, true);
    show(parent, what, detail, true);
}

QString changedFileText(const QString &detail)
{
    static const QRegularExpression sentence(
        QStringLiteral("^'(.*)' changed on disk since it was opened \\(it (.*)\\): its samples "
                       "not yet read cannot be read$"));
    static const QRegularExpression sizes(QStringLiteral("^is (\\d+) bytes long, was (\\d+)$"));
    const QRegularExpressionMatch m = sentence.match(detail);
    if (!m.hasMatch())
        return detail;
    const QString how = m.captured(2);
    QString said;
    if (const QRegularExpressionMatch n = sizes.match(how); n.hasMatch())
        said = QCoreApplication::translate("Barrier", "it is %1 bytes long, was %2")
                   .arg(n.captured(1), n.captured(2));
    else if (how == QLatin1String("was removed"))
        said = QCoreApplication::translate("Barrier", "it was removed");
    else if (how == QLatin1String("was replaced by another file"))
        said = QCoreApplication::translate("Barrier", "it was replaced by another file");
    else if (how == QLatin1String("was rewritten"))
        said = QCoreApplication::translate("Barrier", "it was rewritten");
    else
        said = how;
    return QCoreApplication::translate(
               "Barrier", "'%1' changed on disk since it was opened (%2): its samples not yet "
                          "read cannot be read. Open the file again to read it as it is now.")
        .arg(m.captured(1), said);
}

void reportCaught(QWidget *parent, const QString &what, const std::exception &e)
{
    const QString detail = QString::fromUtf8(e.what());
    if (dynamic_cast<const FileChangedError *>(&e))
        reportRefusal(parent, what, changedFileText(detail));
    else
        reportFailure(parent, what, detail);
}

QWidget *failureParent(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent())
        if (o->isWidgetType())
            return const_cast<QWidget *>(static_cast<const QWidget *>(o));
    return nullptr;
}

} // namespace orvane::gui
