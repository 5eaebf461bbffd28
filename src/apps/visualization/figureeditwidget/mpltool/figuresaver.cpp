/*
 * Asks for the folder, name, format, dpi and transparency of a figure image and emits the answer
 * to whoever is connected to saveSignal. The constructor fills the format combo box together with
 * a parallel list of extensions, init presets the fields, and getsaveparm joins folder, name and
 * extension into one path. OK goes through acceptnew, which checks a typed folder before it emits;
 * Cancel goes through rejectnew, which emits the same parameters with false.
 */
#include "apps/visualization/figureeditwidget/mpltool/figuresaver.h"

#include "widget/basewidget/asker.h"

#include "ui_figuresave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFiguresaver, "orvane.apps.visualization.figureeditwidget.mpltool.figuresaver")

namespace orvane::visualization {

const std::vector<std::pair<QString, QString>> &Figuresave::filetypes()
{
    // What plot::saveFigure writes, described as the reference library's table names them.
    static const std::vector<std::pair<QString, QString>> types = [] {
        std::vector<std::pair<QString, QString>> t{{"png", "Portable Network Graphics"},
                                                   {"jpg", "Joint Photographic Experts Group"},
                                                   {"jpeg", "Joint Photographic Experts Group"},
                                                   {"tif", "Tagged Image File Format"},
                                                   {"tiff", "Tagged Image File Format"},
                                                   {"bmp", "Windows Bitmap"},
                                                   {"pdf", "Portable Document Format"},
                                                   {"svg", "Scalable Vector Graphics"},
                                                   {"eps", "Encapsulated Postscript"}};
        // Pairs compare by extension first, so the rows run bmp, eps, jpeg, jpg, pdf and so on.
        std::sort(t.begin(), t.end());
        return t;
    }();
    return types;
}

Figuresave::Figuresave(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::FiguresaveForm>())
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    gui::connectGuarded(ui->pbt_path, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Figure Save"), [this] { getpath(); });
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::accepted, this,
                        QT_TRANSLATE_NOOP("Barrier", "Figure Save"), [this] { acceptnew(); });
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::rejected, this,
                        QT_TRANSLATE_NOOP("Barrier", "Figure Save"), [this] { rejectnew(); });
    // Both lists grow in the same pass, because getfigformat uses the combo box row as an index
    // into `format`.
    QStringList items;
    for (const auto &[ext, description] : filetypes()) {
        format << "." + ext;
        items << description + " (*." + ext + ")";
    }
    ui->figformat->addItems(items);
}

Figuresave::~Figuresave() = default;

void Figuresave::init(const QString &filename, const QString &path, const QString &)
{
    ui->fn->setText(filename);
    ui->path->setText(path);
    // Kept apart from the field, so that getsaveparm still has a folder after the user or a
    // cancelled chooser empties it.
    figureFolder = path;
    ui->alpha->setChecked(true);
}

void Figuresave::getpath()
{
    folder = gui::asker().folder(nullptr, QString(), QString());
    ui->path->setText(folder);
}

QString Figuresave::getfigformat() const
{
    const int i = ui->figformat->currentIndex();
    // A combo box without a current row reports -1; the extension is then empty and the name stays
    // as typed.
    return i >= 0 && i < format.size() ? format.at(i) : QString();
}

ValueDict Figuresave::getsaveparm() const
{
    QString name;
    const QString dir = ui->path->text().isEmpty() ? figureFolder : ui->path->text();
    const QString fn = ui->fn->text();
    if (!dir.isEmpty() || !fn.isEmpty()) {
        const QString ext = getfigformat();
        // With ".png" chosen, "plot" becomes "plot.png", "plot.PNG" stays as it is, and "plot.jpg"
        // becomes "plot.jpg.png".
        const QString file = fn.endsWith(ext, Qt::CaseInsensitive) ? fn : fn + ext;
        // No folder at all: the name stays relative, never "/name" at the file-system root.
        name = dir.isEmpty() ? file : QDir(dir).filePath(file);
    }
    return ValueDict{{"fname", name.toStdString()},
                     {"dpi", int64_t(ui->dpi->value())},
                     {"transparent", ui->alpha->isChecked()}};
}

void Figuresave::acceptnew()
{
    qCInfo(lcFiguresaver, "accept");
    const QString typed = ui->path->text();
    // An empty field passes, since getsaveparm then falls back to figureFolder. A relative path is
    // turned down even if it exists below the working directory.
    if (!typed.isEmpty() && (!QDir::isAbsolutePath(typed) || !QFileInfo(typed).isDir())) {
        gui::asker().message(this, QMessageBox::Warning, windowTitle(),
                             QCoreApplication::translate(
                                 "Figuresave", "\"%1\" is no folder: give the whole path of an "
                                               "existing folder.")
                                 .arg(typed),
                             QMessageBox::Ok);
        return;
    }
    // Reset before each emit, or a refusal of an earlier OK would keep the dialog open after a
    // good save. The flag is read right after the emit, so a receiver has to call refuse() while
    // the signal is being delivered; a queued one would come too late.
    m_refused = false;
    emit saveSignal(true, getsaveparm());
    if (!m_refused)
        close();
}

void Figuresave::rejectnew()
{
    qCInfo(lcFiguresaver, "cancel");
    emit saveSignal(false, getsaveparm());
    close();
}

} // namespace orvane::visualization
