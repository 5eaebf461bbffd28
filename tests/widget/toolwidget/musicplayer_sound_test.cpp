// The audio player through a real sound server: a 440 Hz tone played by the dialog into a
// PulseAudio null sink of the test's own, recorded from the sink's monitor, comes out one
// second long, at 440 Hz and at half its level (the player's volume 0.5). Skipped, saying
// why, where pulseaudio or parec is missing or the server does not start.
#include "widget/toolwidget/musicplayer.h"

#include "support/testsupport.h"
#include "ui_music.h"
#include "widget/guitestsupport.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <numeric>

using namespace orvane;
using namespace orvane::toolwidget;

namespace {

constexpr int kRate = 44100;

struct Recording {
    std::vector<float> samples;
    // First and last sample above the silence threshold.
    size_t first = 0, last = 0;
};

Recording analyse(const QByteArray &raw)
{
    Recording r;
    r.samples.resize(size_t(raw.size()) / sizeof(float));
    std::memcpy(r.samples.data(), raw.constData(), r.samples.size() * sizeof(float));
    const float threshold = 0.01f;
    bool any = false;
    for (size_t i = 0; i < r.samples.size(); ++i)
        if (std::fabs(r.samples[i]) > threshold) {
            if (!any)
                r.first = i;
            any = true;
            r.last = i;
        }
    return r;
}

// Pitch from the rising zero crossings, interpolated between samples.
double pitchOf(const std::vector<float> &s, size_t from, size_t to)
{
    std::vector<double> crossings;
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0)
            crossings.push_back(double(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
    if (crossings.size() < 2)
        return 0;
    return (crossings.size() - 1) * double(kRate) / (crossings.back() - crossings.front());
}

double rmsOf(const std::vector<float> &s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

class MusicplayerSoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void toneComesOutAtHalfLevel();

private:
    void playToTheEnd(const QString &file);

    QString server() const { return QStringLiteral("unix:") + m_dir.filePath("native"); }

    test::ScriptedAsker m_asker;
    QTemporaryDir m_dir;
    QProcess m_pulse;
    QString m_parec;
};

void MusicplayerSoundTest::initTestCase()
{
    gui::setAsker(&m_asker);
    const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
    m_parec = QStandardPaths::findExecutable("parec");
    if (pulseaudio.isEmpty() || m_parec.isEmpty())
        QSKIP("pulseaudio or parec is not installed (Debian's pulseaudio, pulseaudio-utils)");
    QVERIFY(m_dir.isValid());
    // A private server: its runtime folder, home and socket are the test's own, so a desktop
    // session's server is neither used nor disturbed. Should the test die, the server leaves
    // by itself once no client is left.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.insert("PULSE_RUNTIME_PATH", m_dir.filePath("pulse"));
    env.remove("PULSE_SERVER");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    m_pulse.setProcessEnvironment(env);
    m_pulse.setProcessChannelMode(QProcess::MergedChannels);
    m_pulse.start(
        pulseaudio,
        {"-n", "--daemonize=no", "--exit-idle-time=20", "--use-pid-file=no", "--disable-shm=yes",
         "-F", "/dev/null", "--log-target=stderr",
         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_dir.filePath("native"),
         "--load=module-null-sink sink_name=orvnull rate=44100 channels=1 format=float32le"});
    if (!m_pulse.waitForStarted(5000))
        QSKIP(qPrintable("pulseaudio does not start: " + m_pulse.errorString()));
    bool listening = false;
    for (int i = 0; i < 100 && !listening && m_pulse.state() == QProcess::Running; ++i) {
        // The socket appears once the server listens on it.
        listening = QFileInfo::exists(m_dir.filePath("native"));
        if (!listening)
            QTest::qWait(50);
    }
    if (!listening) {
        const QString log = QString::fromLocal8Bit(m_pulse.readAll()).trimmed();
        QSKIP(qPrintable("the sound server did not come up: " + log.right(300)));
    }
    // Qt Multimedia and GStreamer connect to the server named here, once, on first use.
    qputenv("PULSE_SERVER", server().toLocal8Bit());
    qputenv("PULSE_SINK", "orvnull");
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", m_dir.filePath("pulse").toLocal8Bit());
}

void MusicplayerSoundTest::cleanupTestCase()
{
    gui::setAsker(nullptr);
    if (m_pulse.state() != QProcess::NotRunning) {
        m_pulse.terminate();
        if (!m_pulse.waitForFinished(3000)) {
            m_pulse.kill();
            m_pulse.waitForFinished(3000);
        }
    }
}

// Plays the file once through a dialog, from Play until it stops at the end.
void MusicplayerSoundTest::playToTheEnd(const QString &file)
{
    auto *player = new Musicplayer(file);
    player->show();
    // The duration comes from the loaded file, by durationChanged.
    QTRY_COMPARE_WITH_TIMEOUT(player->ui->label_2->text(), QStringLiteral("00:01.000"), 60000);
    QVERIFY(player->mediaPlayer->hasOutputDevice());
    QTest::mouseClick(player->ui->btn_play, Qt::LeftButton);
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
    QTRY_COMPARE_WITH_TIMEOUT(player->states(), QMediaPlayer::PlayingState, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(player->states(), QMediaPlayer::StoppedState, 60000);
    QCOMPARE(player->ui->label->text(), QStringLiteral("00:01.000"));
    player->close();
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
}

void MusicplayerSoundTest::toneComesOutAtHalfLevel()
{
    const auto ref =
        nlohmann::json::parse(test::readFile(test::dataPath("widget/sound/tone440.json")));
    const QString file = QString::fromStdString(test::dataPath("widget/sound/tone440.wav"));
    QProcess parec;
    parec.start(m_parec,
                {"--server=" + server(), "--device=orvnull.monitor", "--raw", "--format=float32le",
                 "--rate=44100", "--channels=1", "--latency-msec=20"});
    QVERIFY2(parec.waitForStarted(5000), qPrintable(parec.errorString()));
    QByteArray raw;
    connect(&parec, &QProcess::readyReadStandardOutput, this,
            [&] { raw += parec.readAllStandardOutput(); });
    QTest::qWait(300); // the recording stream is connected before the tone starts
    // The first stream of a process through Qt's GStreamer backend starts late and skips its
    // first part, a bare QMediaPlayer as much as the dialog; a second one, recorded alike,
    // plays whole. A first run warms the backend.
    playToTheEnd(file);
    QTest::qWait(400);
    const qsizetype warmed = raw.size();
    playToTheEnd(file);
    QTest::qWait(400); // the sink's tail reaches the monitor
    parec.terminate();
    parec.waitForFinished(3000);
    raw += parec.readAllStandardOutput();
    if (QTest::currentTestFailed())
        return;
    raw.remove(0, warmed - warmed % qsizetype(sizeof(float)));

    const Recording rec = analyse(raw);
    QVERIFY2(rec.last > rec.first, "nothing above silence was recorded from the sink's monitor");
    // Duration. The onset's ramp comes out whole; at the end of the media the backend stops
    // its stream with the server's buffer (the stream latency, under 100 ms here) not yet
    // played, so up to that much of the tail is missing. A dropout or a repeated buffer
    // would be off by more, or too long.
    const double playedMs = double(rec.last - rec.first) * 1000.0 / kRate;
    const double ms = ref["duration_ms"].get<double>();
    QVERIFY2(playedMs > ms - 100 && playedMs < ms + 25,
             qPrintable(QString::number(playedMs) + " ms"));
    const size_t ramp = size_t(kRate * ref["ramp_ms"].get<double>() / 1000);
    QVERIFY2(rmsOf(rec.samples, rec.first, rec.first + ramp / 2) <
                 0.5 * rmsOf(rec.samples, rec.first + ramp, rec.first + 3 * ramp),
             "the tone starts without its ramp: its beginning was cut");
    // Pitch and level on the steady part, away from the ramps.
    const size_t margin = size_t(kRate * 0.05);
    const size_t from = rec.first + margin, to = rec.last - margin;
    const double pitch = pitchOf(rec.samples, from, to);
    QVERIFY2(std::fabs(pitch - ref["frequency"].get<double>()) < 1.0,
             qPrintable(QString::number(pitch) + " Hz"));
    const double level = rmsOf(rec.samples, from, to);
    const double expected = ref["played_rms"].get<double>();
    const double db = 20 * std::log10(level / expected);
    QVERIFY2(std::fabs(db) < 0.5,
             qPrintable(QString("level %1 vs %2 (%3 dB)").arg(level).arg(expected).arg(db)));
}

QTEST_MAIN(MusicplayerSoundTest)
#include "musicplayer_sound_test.moc"
