#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"

#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figuresaver.h"

#include "apps/visualization/orvfig/base/figcanvas.h"
#include "lib/plot/export.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_figuresave.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace orvane::visualization {

namespace {

QString &savefigFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString savefigDirectory()
{
    return savefigFolder().isEmpty() ? QDir::homePath() : savefigFolder();
}

void setSavefigDirectory(const QString &folder)
{
    savefigFolder() = folder;
}

FigToolbar::FigToolbar(FigureCanvas *canvas, QWidget *parent)
    : QToolBar(parent), m_canvas(canvas), m_window(parent)
{
    setObjectName(QStringLiteral("FigToolbar"));
    setIconSize(QSize(20, 20));
    gui::connectGuarded(canvas, &FigureCanvas::viewAboutToChange, this,
                        QT_TRANSLATE_NOOP("Barrier", "Pan/Zoom"), [this] {
                            if (m_views.empty())
                                push_current();
                        });
    gui::connectGuarded(canvas, &FigureCanvas::viewChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Pan/Zoom"), [this] { push_current(); });
}

FigToolbar::View FigToolbar::currentView() const
{
    View v;
    for (const auto &ax : m_canvas->figure().get_axes())
        v.emplace_back(ax->get_xlim(), ax->get_ylim());
    return v;
}

void FigToolbar::applyView(const View &v)
{
    emit m_canvas->viewAboutToChange();
    const auto &axes = m_canvas->figure().get_axes();
    for (size_t i = 0; i < axes.size() && i < v.size(); ++i) {
        axes[i]->set_xlim(v[i].first.first, v[i].first.second);
        axes[i]->set_ylim(v[i].second.first, v[i].second.second);
    }
    // A view, as a pan or zoom is: the limits enter the settings only when a settings dialog
    // opens, so nothing a save writes changed.
    const QSignalBlocker quiet(m_canvas);
    m_canvas->draw_idle();
}

void FigToolbar::push_current()
{
    const View v = currentView();
    if (!m_views.empty() && m_views[m_pos] == v)
        return;
    // A new view drops the forward history, as a browser does.
    if (!m_views.empty())
        m_views.resize(m_pos + 1);
    m_views.push_back(v);
    m_pos = m_views.size() - 1;
}

void FigToolbar::home()
{
    if (m_views.empty())
        return;
    m_pos = 0;
    applyView(m_views[0]);
}

void FigToolbar::back()
{
    if (m_views.empty() || m_pos == 0)
        return;
    applyView(m_views[--m_pos]);
}

void FigToolbar::forward()
{
    if (m_pos + 1 >= m_views.size())
        return;
    applyView(m_views[++m_pos]);
}

void FigToolbar::syncChecks()
{
    const auto mode = m_canvas->mode();
    if (auto it = _actions.find("Pan"); it != _actions.end())
        it->second->setChecked(mode == FigureCanvas::Mode::Pan);
    if (auto it = _actions.find("Zoom"); it != _actions.end())
        it->second->setChecked(mode == FigureCanvas::Mode::Zoom);
}

void FigToolbar::pan()
{
    m_canvas->setMode(m_canvas->mode() == FigureCanvas::Mode::Pan ? FigureCanvas::Mode::None
                                                                  : FigureCanvas::Mode::Pan);
    syncChecks();
}

void FigToolbar::zoom()
{
    m_canvas->setMode(m_canvas->mode() == FigureCanvas::Mode::Zoom ? FigureCanvas::Mode::None
                                                                   : FigureCanvas::Mode::Zoom);
    syncChecks();
}

void FigToolbar::configure_subplots()
{
    auto *dlg = new SubplotToolDialog(m_canvas, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

namespace {

// The frame a user closes: the workspace's sub-window around `w`, or its own window.
QWidget *frameOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow *>(p))
            return p;
    return w;
}

// A question open meanwhile (the window's close, asked during the export) is answered first:
// the dialog comes back once it is gone, and not to a frame closed since the save began.
void comeBack(const QPointer<Figuresave> &dialog, const QPointer<QWidget> &frame, bool shown)
{
    if (!dialog)
        return;
    QWidget *question = QApplication::activeModalWidget();
    if (question && question != dialog && !dialog->isAncestorOf(question)) {
        gui::connectGuarded(
            question, &QObject::destroyed, dialog.data(),
            QT_TRANSLATE_NOOP("Barrier", "Figure Save"),
            [dialog, frame, shown] { comeBack(dialog, frame, shown); }, Qt::QueuedConnection);
        return;
    }
    if (shown && (!frame || !frame->isVisible())) {
        dialog->close();
        return;
    }
    dialog->show();
    dialog->raise();
}

} // namespace

Figuresave *FigToolbar::save_figure()
{
    auto *dlg = new Figuresave(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The figure's own name: inside the document area window() is the main window.
    QString name = m_window ? m_window->windowTitle() : QString();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name = name.replace(unsafe, QStringLiteral("_")).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("figure");
    dlg->init(name, savefigDirectory());
    // PNG first, as the tool bar always proposed; the list itself starts with ".bmp".
    dlg->ui->figformat->setCurrentIndex(std::max<qsizetype>(0, dlg->format.indexOf(".png")));
    // The dialog steps aside while the file is written (the export's notice, with its Cancel,
    // must not sit under a modal dialog) and comes back when the save fails or is cancelled,
    // for another folder, name or resolution. Its buttons wait meanwhile, so that one answer starts
    // one export.
    gui::connectGuarded(
        dlg, &Figuresave::saveSignal, this, QT_TRANSLATE_NOOP("Barrier", "Figure Save"),
        [this, dlg](bool ok, const ValueDict &parm) {
            if (!ok)
                return;
            dlg->refuse();
            const QPointer<Figuresave> shown(dlg);
            const QPointer<QWidget> frame(frameOf(m_window ? m_window.data() : this));
            const bool frameShown = frame->isVisible();
            const bool started = saveFigureAs(parm, [shown, frame, frameShown](bool written) {
                if (!shown)
                    return;
                shown->ui->buttonBox->setEnabled(true);
                if (written) {
                    shown->close();
                    return;
                }
                comeBack(shown, frame, frameShown);
            });
            if (started) {
                dlg->ui->buttonBox->setEnabled(false);
                dlg->hide();
            }
        });
    dlg->show();
    return dlg;
}

namespace {

// A missing folder is the user's to fix, and said so in their language; any other failure
// keeps the writer's own words after a translated lead.
QString writeFailureText(const QString &file, const std::string &message)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return QCoreApplication::translate("Figuresave",
                                           "%1 cannot be written: the folder %2 does not exist. "
                                           "Choose an existing folder and save again.")
            .arg(file, folder);
    // The writer names an unknown ending in its own words; the user reads it in theirs.
    QStringList kinds;
    for (const std::string &k : plot::savedFormats())
        kinds << QString::fromStdString(k);
    if (const QString suffix = QFileInfo(file).suffix().toLower(); !kinds.contains(suffix))
        return QCoreApplication::translate("Figuresave",
                                           "%1 cannot be written: a figure is saved as %2, not as "
                                           "\"%3\". Give the file one of these endings.")
            .arg(file, kinds.join(QStringLiteral(", ")), suffix);
    return QCoreApplication::translate("Figuresave", "%1 could not be written:\n%2")
        .arg(file, QString::fromStdString(message));
}

} // namespace

bool FigToolbar::saveFigureAs(const ValueDict &parm, std::function<void(bool)> finished)
{
    const QString file = QString::fromStdString(parm.at("fname").text());
    const QString title = QCoreApplication::translate("FiguresaveForm", "Figure Save");
    if (file.isEmpty() || QFileInfo(file).completeBaseName().isEmpty()) {
        gui::asker().message(this, QMessageBox::Warning, title,
                             QCoreApplication::translate("Figuresave", "Please give a file name."),
                             QMessageBox::Ok);
        return false;
    }
    plot::ExportOptions opt;
    opt.dpi = double(parm.at("dpi").toInt());
    opt.transparent = parm.at("transparent").toBool();
    m_canvas->figure().execute_layout();
    QWidget *window = m_window ? m_window.data() : this;
    const QPointer<FigToolbar> self(this);
    saveInBackground(window, m_canvas->figure(), file.toStdString(), opt,
                     [self, file, title, finished](const plot::ExportResult &r) {
                         // Cancelled: the user knows, and nothing was written.
                         if (!r.success && !r.cancelled) {
                             gui::asker().message(self, QMessageBox::Warning, title,
                                                  writeFailureText(file, r.message),
                                                  QMessageBox::Ok);
                         } else if (r.success) {
                             setSavefigDirectory(QFileInfo(file).absolutePath());
                         }
                         if (finished)
                             finished(r.success);
                     });
    return true;
}

void FigToolbar::addlocallabel()
{
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
    locLabel = new QLabel(this);
    locLabel->setObjectName(QStringLiteral("locLabel"));
    locLabel->setMinimumWidth(160);
    addWidget(locLabel);
    gui::connectGuarded(
        m_canvas, &FigureCanvas::pointerMoved, this, QT_TRANSLATE_NOOP("Barrier", "Pointer place"),
        [this](const CanvasEvent &e) {
            locLabel->setText(
                e.xdata
                    ? QStringLiteral("x=%1  y=%2").arg(*e.xdata, 0, 'g', 6).arg(*e.ydata, 0, 'g', 6)
                    : QString());
        });
}

SubplotToolDialog::SubplotToolDialog(FigureCanvas *canvas, QWidget *parent)
    : QDialog(parent), m_canvas(canvas)
{
    gui::setTitleCaption(this, "SubplotToolDialog", "Subplot Configuration");
    auto *form = new QFormLayout(this);
    const plot::SubplotParams &sp = canvas->figure().subplotpars();
    const std::pair<const char *, double> rows[] = {{"top", sp.top},       {"bottom", sp.bottom},
                                                    {"left", sp.left},     {"right", sp.right},
                                                    {"hspace", sp.hspace}, {"wspace", sp.wspace}};
    for (const auto &[name, value] : rows) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setDecimals(3);
        box->setSingleStep(0.01);
        box->setRange(0, QString(name).endsWith("space") ? 1.0 : 1.0);
        box->setValue(value);
        form->addRow(QString::fromLatin1(name), box);
        boxes[QString::fromLatin1(name)] = box;
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Subplot Configuration"), [&] {
                auto v = [&](const char *k) { return boxes.at(QString::fromLatin1(k))->value(); };
                // Refused (left past right) margins keep the figure as it was.
                if (v("left") >= v("right") || v("bottom") >= v("top"))
                    return;
                // Margins set here hold: the draw's automatic layout would undo them.
                m_canvas->figure().set_layout_engine("none");
                m_canvas->figure().subplots_adjust(v("left"), v("bottom"), v("right"), v("top"),
                                                   v("wspace"), v("hspace"));
                m_canvas->draw_idle();
            });
        });
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    form->addRow(buttons);
}

} // namespace orvane::visualization
