/*
 * Fills the generated form's labels once, in the constructor, with version texts taken from
 * compile-time macros and from calls into the linked libraries. The compiler text passes through
 * two steps: one helper joins name and build date with " | ", and runtimeVersion() cuts the date
 * off again for display. After that the dialog only watches its own events, closing itself on
 * Leave.
 */
#include "widget/basewidget/aboutpanel.h"

#include "lib/h5/h5object.h"
#include "ui/subbase/about.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QEvent>

#include <boost/version.hpp>
#include <eigen3/Eigen/Core>
#include <fftw3.h>
#include <qcustomplot.h>

namespace orvane::gui {

namespace {

// Clang is tested first because it defines __GNUC__ too and would otherwise be reported as g++.
QString compilerVersion()
{
#if defined(__clang__)
    return QStringLiteral("clang %1 | %2")
        .arg(QStringLiteral(__clang_version__), QStringLiteral(__DATE__));
#elif defined(__GNUC__)
    return QStringLiteral("g++ %1 | %2").arg(QStringLiteral(__VERSION__), QStringLiteral(__DATE__));
#else
    return QStringLiteral("C++ %1").arg(__cplusplus);
#endif
}

QString fftwVersion()
{
    // "fftw-3.3.10-sse2-avx" -> "3.3.10"
    QString v = QString::fromLatin1(fftw_version);
    if (v.startsWith(QLatin1String("fftw-")))
        v = v.mid(5);
    // With no dash left, section() returns the whole text.
    return v.section('-', 0, 0);
}

} // namespace

AboutWidget::AboutWidget(const QString &version, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogAbout>())
{
    registerStyleResources();
    ui->setupUi(this);
    // The description sits on its fixed light grey in every theme; its text stays dark so
    // that a dark theme's light text colour does not reach it.
    ui->textBrowser->setStyleSheet(ui->textBrowser->styleSheet() +
                                   QStringLiteral("\ncolor: rgb(0, 0, 0);"));
    setWindowModality(Qt::NonModal);
    setWindowIcon(QIcon(QStringLiteral(":/blue/about_blue.svg")));
    ui->label_2->setText(QStringLiteral("Version: %1").arg(version));
    // The dialog filters itself, so eventFilter() sees its events before its own handlers do.
    installEventFilter(this);
    ui->label_4->setText(QStringLiteral("C++: %1").arg(runtimeVersion(compilerVersion())));
    ui->label_11->setText(QString::fromLatin1(qVersion()));
    ui->label_12->setText(fftwVersion());
    ui->label_14->setText(QStringLiteral("%1.%2.%3")
                              .arg(EIGEN_WORLD_VERSION)
                              .arg(EIGEN_MAJOR_VERSION)
                              .arg(EIGEN_MINOR_VERSION));
    // BOOST_VERSION packs three numbers in decimal: 123456 would show as 1.234.56.
    ui->label_15->setText(QStringLiteral("%1.%2.%3")
                              .arg(BOOST_VERSION / 100000)
                              .arg(BOOST_VERSION / 100 % 1000)
                              .arg(BOOST_VERSION % 100));
    ui->label_13->setText(QString::fromStdString(h5::libraryVersion()));
    ui->label_16->setText(QStringLiteral(QCUSTOMPLOT_VERSION_STR));
}

// Defaulted here, where Ui::DialogAbout is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
AboutWidget::~AboutWidget() = default;

QString AboutWidget::runtimeVersion(const QString &full)
{
    const qsizetype cut = full.indexOf(QLatin1String(" |"));
    return cut < 0 ? full : full.left(cut);
}

bool AboutWidget::eventFilter(QObject *watched, QEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "About"), [&] {
        if (watched == this && event->type() == QEvent::Leave)
            close();
    });
    // False lets the event, Leave included, go on to its normal handling.
    return false;
}

} // namespace orvane::gui
