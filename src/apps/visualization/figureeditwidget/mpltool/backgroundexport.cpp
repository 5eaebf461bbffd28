#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"

#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// What the GUI thread and an export's worker share: how far it has come, and whether to stop.
struct ExportControl {
    std::atomic<int> percent{-1};
    std::atomic<bool> cancel{false};
};
using Control = std::shared_ptr<ExportControl>;

// The export's stop flag: its Cancel stops the drawing within a band.
std::shared_ptr<const std::atomic<bool>> stopOf(const Control &control)
{
    return {control, &control->cancel};
}

// The progress an export's worker is asked: records how far it is, then says whether to go on
// (the caller's own callback first). Reads nothing but the control and what it was given.
std::function<bool(int)> reporter(Control control, std::function<bool(int)> own, int done = 0,
                                  int of = 1)
{
    return [control = std::move(control), own = std::move(own), done, of](int percent) {
        control->percent.store((done * 100 + percent) / of);
        if (own && !own(percent))
            return false;
        return !control->cancel.load();
    };
}

// The window's export actions, taken by its first running export and given back by its last,
// and the controls of those exports (to stop them when the window closes). A child of the
// window; GUI thread.
class ExportGate : public QObject {
public:
    static ExportGate *of(QWidget *window, bool make)
    {
        static const QString name = QStringLiteral("orvane_exportGate");
        if (auto *gate = window->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
            return static_cast<ExportGate *>(gate);
        if (!make)
            return nullptr;
        auto *gate = new ExportGate(window);
        gate->setObjectName(name);
        return gate;
    }
    void enter(const Control &control)
    {
        if (m_running.isEmpty())
            for (QAction *a : exportActions(static_cast<QWidget *>(parent())))
                if (a->isEnabled()) {
                    a->setEnabled(false);
                    m_held << a;
                }
        m_running << control;
    }
    void leave(const Control &control)
    {
        m_running.removeOne(control);
        if (!m_running.isEmpty())
            return;
        for (const QPointer<QAction> &a : m_held)
            if (a)
                a->setEnabled(true);
        m_held.clear();
    }
    bool running() const { return !m_running.isEmpty(); }
    void cancelAll()
    {
        for (const Control &c : m_running)
            c->cancel.store(true);
    }

private:
    explicit ExportGate(QWidget *window) : QObject(window) {}
    QList<QPointer<QAction>> m_held;
    QList<Control> m_running;
};

// One export of a window: holds the window's export actions and shows the busy notice while
// it runs; deleted when it ends (or with the window), giving back what it took.
class ExportHold : public QObject {
public:
    // A null `window`: the notice stands alone, and no actions are held.
    ExportHold(QWidget *window, const QString &text, int delayMs)
        : QObject(window), m_window(window), m_text(text),
          m_control(std::make_shared<ExportControl>())
    {
        if (window) {
            m_gate = ExportGate::of(window, true);
            m_gate->enter(m_control);
        }
        m_show.setSingleShot(true);
        gui::connectGuarded(&m_show, &QTimer::timeout, this, QObject::tr("Busy"), [this] {
            // A window of its own over the figure's, raised: a dialog open there must not
            // cover it.
            m_notice = new WaitDialog(shownText(), m_window.data());
            gui::setTitleCaption(m_notice, "QObject", "Working");
            if (auto *buttons = m_notice->findChild<QDialogButtonBox *>())
                if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                    ok->hide();
            gui::connectGuarded(m_notice.data(), &WaitDialog::applysignal, this,
                                QObject::tr("Busy"), [this](bool apply) {
                                    if (!apply)
                                        cancel();
                                });
            m_notice->show();
            m_notice->raise();
            m_notice->activateWindow();
            m_tick.start(100);
        });
        gui::connectGuarded(&m_tick, &QTimer::timeout, this, QObject::tr("Busy"), [this] {
            if (m_notice)
                m_notice->setText(shownText());
        });
        // An export still running as the program ends stops where it is.
        if (QCoreApplication *app = QCoreApplication::instance())
            gui::connectGuarded(app, &QCoreApplication::aboutToQuit, this, QObject::tr("Busy"),
                                [this] { cancel(); });
        m_show.start(delayMs);
    }
    // Gone with its window while the export runs: the export stops where it is.
    ~ExportHold() override
    {
        if (!m_released)
            cancel();
        release();
    }
    const Control &control() const { return m_control; }
    void setText(const QString &text)
    {
        m_text = text;
        if (m_notice)
            m_notice->setText(shownText());
    }
    void cancel() { m_control->cancel.store(true); }
    // Ends the hold at once; the object itself goes later (it may be the caller's context).
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_show.stop();
        m_tick.stop();
        if (m_notice) {
            m_notice->disconnect(this);
            m_notice->close();
        }
        if (m_gate)
            m_gate->leave(m_control);
    }

private:
    QString shownText() const
    {
        const int p = m_control->percent.load();
        return p < 0 ? m_text : QStringLiteral("%1  %2 %").arg(m_text).arg(p);
    }

    QPointer<QWidget> m_window;
    QString m_text;
    Control m_control;
    QTimer m_show, m_tick;
    QPointer<WaitDialog> m_notice;
    QPointer<ExportGate> m_gate;
    bool m_released = false;
};

QString savingText(const std::string &path)
{
    return QObject::tr("Saving the figure %1 ...")
        .arg(QFileInfo(QString::fromStdString(path)).fileName());
}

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

bool exportsRunning(QWidget *window)
{
    const ExportGate *gate = window ? ExportGate::of(window, false) : nullptr;
    return gate && gate->running();
}

void cancelExports(QWidget *window)
{
    if (ExportGate *gate = window ? ExportGate::of(window, false) : nullptr)
        gate->cancelAll();
}

void saveInBackground(QWidget *window, const plot::Figure &figure, const std::string &path,
                      const plot::ExportOptions &options,
                      std::function<void(const plot::ExportResult &)> done, int delayMs)
{
    auto *hold = new ExportHold(window, savingText(path), delayMs);
    plot::ExportOptions opt = options;
    opt.progress = reporter(hold->control(), options.progress);
    opt.stop = stopOf(hold->control());
    plot::startSaveFigure(figure, path, opt, hold,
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
        },
        reporter(hold->control(), {}), stopOf(hold->control()));
}

namespace {

// Where "Copy To Ai" writes its SVG text before it reads it onto the clipboard.
std::shared_ptr<QTemporaryDir> svgFolder()
{
    auto dir = std::make_shared<QTemporaryDir>();
    if (!dir->isValid())
        throw std::runtime_error("no temporary folder for the figure's SVG text: " +
                                 dir->errorString().toStdString());
    return dir;
}

} // namespace

void copySvgInBackground(QWidget *window, const plot::Figure &figure)
{
    const std::shared_ptr<QTemporaryDir> dir = svgFolder();
    const QString path = dir->filePath(QStringLiteral("figure.svg"));
    plot::ExportOptions opt;
    opt.format = "svg";
    saveInBackground(
        window, figure, path.toStdString(), opt, [dir, path](const plot::ExportResult &r) {
            if (r.cancelled)
                return;
            if (!r.success)
                throw std::runtime_error(r.message);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("the figure's SVG text could not be read back");
            QGuiApplication::clipboard()->setText(QString::fromUtf8(f.readAll()));
        });
}

void copyImageInBackground(QWidget *window, const plot::Figure &figure, double dpi)
{
    renderInBackground(
        window, figure, dpi, [dpi](const QImage &image, const plot::ExportResult &r) {
            if (r.cancelled)
                return;
            if (image.isNull())
                throw std::runtime_error(
                    !r.message.empty() ? r.message
                                       : "the figure could not be drawn at " +
                                             QString::number(dpi, 'g', 6).toStdString() + " dpi");
            QGuiApplication::clipboard()->setImage(image);
        });
}

namespace {

// The controls of the saveAndWait calls on the stack, innermost last. GUI thread.
QList<Control> &waiting()
{
    static QList<Control> list;
    return list;
}

} // namespace

bool cancelWaitingExports()
{
    for (const Control &c : waiting())
        c->cancel.store(true);
    return !waiting().isEmpty();
}

plot::ExportResult saveAndWait(QWidget *window, std::shared_ptr<const plot::Figure> snapshot,
                               const std::string &path, const plot::ExportOptions &options,
                               int delayMs)
{
    std::optional<plot::ExportResult> outcome;
    QEventLoop loop;
    auto *hold = new ExportHold(window, savingText(path), delayMs);
    const Control control = hold->control();
    waiting() << control;
    struct Leave {
        Control control;
        ~Leave() { waiting().removeOne(control); }
    } leave{control};
    // The window's going takes the hold with it (and stops the export): the wait ends too.
    QObject::connect(hold, &QObject::destroyed, &loop, &QEventLoop::quit);
    plot::ExportOptions opt = options;
    opt.progress = reporter(control, options.progress);
    opt.stop = stopOf(control);
    plot::startSaveFigure(std::move(snapshot), path, opt, hold,
                          [hold, &outcome, &loop](const plot::ExportResult &r) {
                              outcome = r;
                              hold->release();
                              hold->deleteLater();
                              loop.quit();
                          });
    {
        const BusyScope busy;
        // The outcome arrives only through the loop (never before startSaveFigure returns).
        loop.exec(QEventLoop::AllEvents);
    }
    if (outcome)
        return *outcome;
    plot::ExportResult gone;
    gone.cancelled = true;
    gone.message = "The export of " + path + " was cancelled";
    return gone;
}

namespace {

// A series of files written one after another; lives on the GUI thread with its hold.
struct Series {
    std::vector<SnapshotSave> files;
    std::vector<plot::ExportResult> results;
    ExportHold *hold = nullptr;
    QWidget *window = nullptr;
    std::function<void(const std::vector<plot::ExportResult> &)> done;
};

void nextOf(const std::shared_ptr<Series> &s)
{
    const size_t i = s->results.size();
    if (i == s->files.size() || s->hold->control()->cancel.load()) {
        // What was never started counts as cancelled.
        while (s->results.size() < s->files.size()) {
            plot::ExportResult r;
            r.cancelled = true;
            r.message = "The export of " + s->files[s->results.size()].path + " was cancelled";
            s->results.push_back(r);
        }
        s->hold->release();
        s->hold->deleteLater();
        gui::guarded(s->window, QObject::tr("Figure Save"), [&] { s->done(s->results); });
        return;
    }
    const SnapshotSave &f = s->files[i];
    s->hold->setText(savingText(f.path));
    plot::ExportOptions opt = f.options;
    opt.progress = reporter(s->hold->control(), f.options.progress, int(i), int(s->files.size()));
    opt.stop = stopOf(s->hold->control());
    plot::startSaveFigure(f.figure, f.path, opt, s->hold, [s](const plot::ExportResult &r) {
        s->results.push_back(r);
        nextOf(s);
    });
}

} // namespace

void saveSeriesInBackground(QWidget *window, std::vector<SnapshotSave> files,
                            std::function<void(const std::vector<plot::ExportResult> &)> done,
                            int delayMs)
{
    auto s = std::make_shared<Series>();
    s->files = std::move(files);
    s->window = window;
    s->done = std::move(done);
    s->hold = new ExportHold(window, s->files.empty() ? QString() : savingText(s->files[0].path),
                             delayMs);
    // Started after this returns, as each export reports.
    QTimer::singleShot(0, s->hold, [s] { nextOf(s); });
}

} // namespace orvane::visualization
