#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"

#include "utils/orvbase/busydialog.h"
#include "widget/basewidget/asker.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orvane::visualization {

namespace {

// Holds the window's export actions and shows the busy notice while one export runs; deleted
// when it ends (or with the window), giving back exactly what it took.
class ExportHold : public QObject {
public:
    ExportHold(QWidget *window, const QString &text, int delayMs)
        : QObject(window), m_window(window)
    {
        for (QAction *a : exportActions(window))
            if (a->isEnabled()) {
                a->setEnabled(false);
                m_held << a;
            }
        m_show.setSingleShot(true);
        gui::connectGuarded(&m_show, &QTimer::timeout, this, QObject::tr("Busy"), [this, text] {
            // Tells only: the export cannot be stopped half way, so it offers no answer.
            m_notice = new WaitDialog(text, m_window);
            m_notice->setWindowTitle(QObject::tr("Working"));
            if (auto *buttons = m_notice->findChild<QDialogButtonBox *>())
                buttons->hide();
            m_notice->show();
        });
        m_show.start(delayMs);
    }
    ~ExportHold() override { release(); }
    // Ends the hold at once; the object itself goes later (it may be the caller's context).
    void release()
    {
        m_show.stop();
        if (m_notice)
            m_notice->close();
        for (const QPointer<QAction> &a : m_held)
            if (a)
                a->setEnabled(true);
        m_held.clear();
    }

private:
    QWidget *m_window;
    QList<QPointer<QAction>> m_held;
    QTimer m_show;
    QPointer<WaitDialog> m_notice;
};

} // namespace

QList<QAction *> exportActions(QWidget *window)
{
    QList<QAction *> out;
    if (!window)
        return out;
    static const QStringList names{QStringLiteral("actionsave_figure"),
                                   QStringLiteral("actioncopyasbitmap"),
                                   QStringLiteral("actioncopytoAi")};
    for (QAction *a : window->findChildren<QAction *>())
        if (names.contains(a->objectName()))
            out << a;
    return out;
}

void saveInBackground(QWidget *window, const plot::Figure &figure, const std::string &path,
                      const plot::ExportOptions &options,
                      std::function<void(const plot::ExportResult &)> done, int delayMs)
{
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    auto *hold = new ExportHold(window, QObject::tr("Saving the figure %1 ...").arg(name), delayMs);
    plot::startSaveFigure(figure, path, options, hold,
                          [hold, window, done = std::move(done)](const plot::ExportResult &r) {
                              hold->release();
                              hold->deleteLater();
                              gui::guarded(window, QObject::tr("Figure Save"), [&] { done(r); });
                          });
}

void renderInBackground(QWidget *window, const plot::Figure &figure, double dpi,
                        std::function<void(const QImage &, const plot::ExportResult &)> done,
                        int delayMs)
{
    auto *hold = new ExportHold(window, QObject::tr("Copying the figure ..."), delayMs);
    plot::startRenderFigure(
        figure, dpi, false, hold,
        [hold, window, done = std::move(done)](const QImage &image, const plot::ExportResult &r) {
            hold->release();
            hold->deleteLater();
            gui::guarded(window, QObject::tr("Copy as Bitmap"), [&] { done(image, r); });
        });
}

} // namespace orvane::visualization
