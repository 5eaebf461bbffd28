#include "widget/toolwidget/musicplayer.h"

#include "widget/basewidget/asker.h"

#include "ui_music.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QMediaDevices>

Q_LOGGING_CATEGORY(lcMusicplayer, "orvane.widget.toolwidget.musicplayer")

// Q_INIT_RESOURCE must be used outside a namespace.
static void initMediaResources()
{
    Q_INIT_RESOURCE(media);
}

namespace orvane::toolwidget {

namespace {
QString text(const char *source)
{
    return QCoreApplication::translate("Musicplayer", source);
}
} // namespace

QString convertMillis(qint64 millis)
{
    // Milliseconds keep their three digits: 5007 as "00:05.7" would read 5.7 s.
    const qint64 ms = millis % 1000;
    const qint64 secs = millis / 1000;
    return QStringLiteral("%1:%2.%3")
        .arg(secs / 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

QtPlayback::QtPlayback(QObject *parent)
    : Playback(parent), player(new QMediaPlayer(this)), audiooutput(new QAudioOutput(this))
{
    player->setAudioOutput(audiooutput);
    connect(player, &QMediaPlayer::positionChanged, this, &Playback::positionChanged);
    connect(player, &QMediaPlayer::durationChanged, this, &Playback::durationChanged);
    gui::connectGuarded(
        player, &QMediaPlayer::errorOccurred, this,
        QT_TRANSLATE_NOOP("Barrier", "Play Data as Music"),
        [this](QMediaPlayer::Error, const QString &text) { emit errorOccurred(text); });
}

void QtPlayback::setSource(const QUrl &source)
{
    player->setSource(source);
}
void QtPlayback::setVolume(float volume)
{
    audiooutput->setVolume(volume);
}
void QtPlayback::play()
{
    player->play();
}
void QtPlayback::pause()
{
    player->pause();
}
void QtPlayback::stop()
{
    player->stop();
}
void QtPlayback::setPosition(qint64 millis)
{
    player->setPosition(millis);
}
qint64 QtPlayback::position() const
{
    return player->position();
}
qint64 QtPlayback::duration() const
{
    return player->duration();
}
QMediaPlayer::PlaybackState QtPlayback::playbackState() const
{
    return player->playbackState();
}
bool QtPlayback::hasOutputDevice() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

Musicplayer::Musicplayer(const QString &flie, QWidget *parent, std::unique_ptr<Playback> playback)
    : QDialog(parent), file(flie),
      mediaPlayer(playback ? std::move(playback) : std::make_unique<QtPlayback>()),
      ui(std::make_unique<Ui::MusicForm>())
{
    ui->setupUi(this);
    retranslateUi();
    useIconsWithoutSymbolFont();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text("Play Data as Music"));

    mediaPlayer->setSource(QUrl::fromLocalFile(file));
    // Half volume: 50 of 100, not clamped to full on the 0..1 scale.
    mediaPlayer->setVolume(0.5f);

    const QString what = windowTitle();
    gui::connectGuarded(ui->btn_play, &QPushButton::clicked, this, what, [this] { play(); });
    gui::connectGuarded(ui->btn_pause, &QPushButton::clicked, this, what,
                        [this] { mediaPlayer->pause(); });
    gui::connectGuarded(ui->btn_stop, &QPushButton::clicked, this, what,
                        [this] { mediaPlayer->stop(); });
    gui::connectGuarded(mediaPlayer.get(), &Playback::positionChanged, this, what,
                        [this] { updatelabel(); });
    // The duration arrives once the file has loaded, usually after construction.
    gui::connectGuarded(mediaPlayer.get(), &Playback::durationChanged, this, what,
                        [this](qint64 millis) { setTotal(millis); });
    gui::connectGuarded(mediaPlayer.get(), &Playback::errorOccurred, this, what,
                        [this](const QString &text) { showError(text); });
    gui::connectGuarded(ui->slider, &QSlider::sliderReleased, this, what,
                        [this] { updateposition(); });
    totaltime = mediaPlayer->duration();
}

Musicplayer::~Musicplayer() = default;

// The form's captions keep the catalogue's context "Dialog".
void Musicplayer::retranslateUi()
{
    auto tr = [](const char *s) { return QCoreApplication::translate("Dialog", s); };
    setWindowTitle(tr("Dialog"));
    ui->label->setText(tr("00:00:00"));
    ui->btn_pause->setText(tr(";"));
    ui->label_2->setText(tr("00:00:00"));
    ui->btn_play->setText(tr("4"));
    ui->btn_stop->setText(tr("<"));
}

// Without the symbol font the captions would show as bare ";", "4" and "<".
void Musicplayer::useIconsWithoutSymbolFont()
{
    if (QFontInfo(ui->btn_play->font()).family() == QLatin1String("Webdings"))
        return;
    static const bool registered = (initMediaResources(), true);
    (void)registered;
    const std::pair<QPushButton *, const char *> buttons[] = {{ui->btn_play, ":/media/play.svg"},
                                                              {ui->btn_pause, ":/media/pause.svg"},
                                                              {ui->btn_stop, ":/media/stop.svg"}};
    for (const auto &[button, icon] : buttons) {
        button->setText(QString());
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(16, 16));
    }
}

void Musicplayer::setTotal(qint64 millis)
{
    totaltime = millis;
    ui->label_2->setText(convertMillis(totaltime));
}

void Musicplayer::showError(const QString &message)
{
    gui::asker().message(this, QMessageBox::Warning, windowTitle(),
                         text("Cannot play %1:\n%2").arg(QFileInfo(file).fileName(), message),
                         QMessageBox::Ok);
}

void Musicplayer::play()
{
    qCDebug(lcMusicplayer) << "state" << mediaPlayer->playbackState() << "duration"
                           << mediaPlayer->duration();
    if (!mediaPlayer->hasOutputDevice()) {
        showError(text("no sound output device is available"));
        return;
    }
    mediaPlayer->play();
    setTotal(mediaPlayer->duration());
}

void Musicplayer::updatelabel()
{
    const qint64 pos = mediaPlayer->position();
    ui->label->setText(convertMillis(pos));
    // While the user drags, the slider shows where the release will seek to.
    if (totaltime > 0 && !ui->slider->isSliderDown())
        ui->slider->setValue(int(double(pos) / double(totaltime) * 100));
}

void Musicplayer::updateposition()
{
    mediaPlayer->setPosition(qint64(ui->slider->value() / 100.0 * double(totaltime)));
}

int Musicplayer::getCurrentMediaLength() const
{
    return ui->slider->maximum();
}

void Musicplayer::closeEvent(QCloseEvent *event)
{
    gui::guarded(this, windowTitle(), [&] { mediaPlayer->stop(); });
    event->accept();
}

} // namespace orvane::toolwidget
