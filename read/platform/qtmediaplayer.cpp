#include "qtmediaplayer.h"

#include "courseerror.h"
#include "coursepath.h"
#include "wavfeed.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSource>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

[[noreturn]] void deviceError(const QString &text)
{
    throw CourseError(text, CourseError::Kind::Device);
}

// Qt's sample types that a WAV header can state.
std::optional<QAudioFormat> toQtFormat(const WavFormat &f)
{
    QAudioFormat q;
    q.setSampleRate(f.sampleRate);
    q.setChannelCount(f.channels);
    if (f.formatTag == WavFormat::Float && f.bitsPerSample == 32)
        q.setSampleFormat(QAudioFormat::Float);
    else if (f.formatTag != WavFormat::Pcm)
        return std::nullopt;
    else if (f.bitsPerSample == 8)
        q.setSampleFormat(QAudioFormat::UInt8);
    else if (f.bitsPerSample == 16)
        q.setSampleFormat(QAudioFormat::Int16);
    else if (f.bitsPerSample == 32)
        q.setSampleFormat(QAudioFormat::Int32);
    else
        return std::nullopt;
    return q;
}

std::optional<WavFormat> fromQtFormat(const QAudioFormat &q)
{
    WavFormat f;
    f.sampleRate = q.sampleRate();
    f.channels = q.channelCount();
    switch (q.sampleFormat()) {
    case QAudioFormat::UInt8: f.bitsPerSample = 8; break;
    case QAudioFormat::Int16: f.bitsPerSample = 16; break;
    case QAudioFormat::Int32: f.bitsPerSample = 32; break;
    case QAudioFormat::Float:
        f.formatTag = WavFormat::Float;
        f.bitsPerSample = 32;
        break;
    default:
        return std::nullopt;
    }
    if (!f.isLinear())
        return std::nullopt;
    return f;
}

// The first bytes of a WAV file's samples; empty on a read failure.
QByteArray readSamples(const QString &path, const WavInfo &info, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(info.dataOffset))
        return {};
    QByteArray data = file.read(bytes);
    return data.size() == bytes ? data : QByteArray();
}

// Why a sound cannot be played, from the backend's error text.
QString undecodable(const QString &backendText)
{
    return backendText.isEmpty() ? QStringLiteral("it cannot be decoded")
                                 : QStringLiteral("it cannot be decoded (%1)").arg(backendText);
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Where the input device's samples go while recording: converted to the
// sound's format as they come and appended to it, so that a recording takes
// no more memory than the sound it makes.
class RecordSink : public QIODevice
{
public:
    RecordSink(QByteArray &sound, const WavFormat &from, const WavFormat &to)
        : m_sound(sound), m_converter(from, to)
    {
        open(QIODevice::WriteOnly);
    }
    // Device frames recorded so far.
    qint64 framesIn() const { return m_converter.framesIn(); }
    void finish() { m_converter.finish(m_sound); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_converter.push(data, size, m_sound);
        return size;
    }

private:
    QByteArray &m_sound;
    PcmConverter m_converter;
};

QtMediaPlayer::QtMediaPlayer(QObject *parent)
    : MediaPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayer::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtMediaPlayer::playbackStateChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtMediaPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtMediaPlayer::errorOccurred);
}

QtMediaPlayer::~QtMediaPlayer()
{
    m_player->disconnect(this);
    discardRecording();
    // Let the pipeline wind down while the stream it reads still exists.
    m_player->stop();
    releaseSource();
}

void QtMediaPlayer::requireOpen() const
{
    if (m_mode == NotOpen)
        deviceError(QStringLiteral("No MCI device open"));
}

qint64 QtMediaPlayer::durationMs() const
{
    if (m_edited)
        return m_format.bytesToMs(m_data.size());
    if (m_wav)
        return m_wav->durationMs();
    return m_loaded ? std::max<qint64>(m_player->duration(), 0) : 0;
}

void QtMediaPlayer::Open()
{
    Close();
    const QString path = CoursePath::resolve(FileName);
    QFile file(path);
    if (FileName.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        deviceError(QStringLiteral("Cannot open the sound file \"%1\": %2")
                        .arg(CourseMessage::fileName(FileName),
                             FileName.isEmpty() ? QStringLiteral("no file name")
                             : file.exists()    ? file.errorString()
                                                : QStringLiteral("file not found")));
    const bool riff = file.peek(4) == "RIFF";
    std::optional<WavInfo> wav;
    if (riff || path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        QString why;
        wav = WavFile::parseChunks(file, &why);
        // A template that holds no sound only lends its format to a
        // recording; one that no sound has gives way to the device's.
        if (wav && !WavFile::checkFormat(*wav, &why) && (wav->statedDataSize != 0 || wav->dataSize != 0))
            wav.reset();
        if (!wav)
            deviceError(QStringLiteral("Cannot open the sound file \"%1\": not a valid WAV file (%2)")
                            .arg(CourseMessage::fileName(FileName), why));
    }
    file.close();

    m_path = path;
    m_fileName = FileName;
    m_wav = wav;
    m_mode = Stopped;
    m_position = 0;
    loadSource();
}

bool QtMediaPlayer::playsFromMemory() const
{
    return m_edited || (m_wav && m_wav->format.isLinear());
}

void QtMediaPlayer::loadSource()
{
    m_loaded = false;
    m_unplayable = false;
    m_failure.clear();
    ++m_generation;
    m_pendingPlay = false;
    m_seekPending = false;
    m_sliceFrom = 0;
    releaseSource();
    // Plain WAV sound is handed to Qt by each Play; see loadSlice(). An empty
    // WAV has nothing for Qt to play.
    if (!playsFromMemory() && !(m_wav && m_wav->dataSize == 0))
        m_player->setSource(QUrl::fromLocalFile(m_path));
}

void QtMediaPlayer::releaseSource()
{
    // Qt reports the old sound's last states while letting it go.
    m_releasing = true;
    m_player->setSource(QUrl());
    m_releasing = false;
    m_loaded = false;
    // The pipeline has stopped reading: the feed's pipe can go.
    m_feed.reset();
}

bool QtMediaPlayer::loadSlice()
{
    // GStreamer's seeks in a WAV file now and then stall the sound for good,
    // so a play from the middle gets a WAV of its own that starts there.
    const WavFormat format = m_edited ? m_format : m_wav->format;
    const qint64 total = m_edited ? m_data.size() : m_wav->dataSize;
    const qint64 from = std::min(format.msToBytes(m_playFrom), total);
    releaseSource();
    m_feed = std::make_unique<WavFeed>();
    const bool opened = m_edited
        ? m_feed->openMemory(m_data, format, from)
        : m_feed->openFile(m_path, format, m_wav->dataOffset + from, total - from);
    if (!opened) {
        m_feed.reset();
        return false;
    }
    // The slice starts on the frame that holds m_playFrom.
    m_sliceFrom = from < total ? m_playFrom : format.bytesToMs(total);
    m_player->setSource(m_feed->url());
    // Straight on to playing: a sound held ready until the GUI thread gets
    // round to starting it starts with its clock behind, and skips. Its
    // position counts once Qt reports it loaded: until then Qt may still
    // give the last sound's.
    m_player->play();
    return true;
}

qint64 QtMediaPlayer::playerPositionMs() const
{
    return m_sliceFrom + m_player->position();
}

void QtMediaPlayer::Close()
{
    discardRecording();
    m_pendingPlay = false;
    m_player->stop();
    releaseSource();
    m_mode = NotOpen;
    ++m_generation;
    m_path.clear();
    m_wav.reset();
    m_edited = false;
    m_data.clear();
    m_sliceFrom = 0;
    m_position = 0;
    m_playFrom = 0;
}

void QtMediaPlayer::Play()
{
    requireOpen();
    if (m_mode == Recording)
        finishRecording();
    if (m_mode == Playing)
        return;
    if (m_mode == Paused)
        m_position = Position();
    const qint64 length = durationMs();
    if (length > 0 && m_position >= length)
        m_position = 0;
    // Nothing to play: the sound is over at once.
    if (m_wav && length == 0)
        return;
    if (m_unplayable) {
        reportFailure();
        return;
    }
    m_playFrom = m_position;
    if (playsFromMemory()) {
        // Playing before the source is set: Qt may report it loaded at once.
        m_mode = Playing;
        m_pendingPlay = true;
        if (!loadSlice()) {
            m_pendingPlay = false;   // the file has gone since it was opened
            m_mode = Stopped;
        }
        return;
    }
    m_mode = Playing;
    if (m_loaded)
        startPlayer();
    else
        m_pendingPlay = true;
}

void QtMediaPlayer::startPlayer()
{
    m_pendingPlay = false;
    m_seekTries = 0;
    // Only a sound that is not plain WAV is ever seeked. GStreamer ignores a
    // seek before its pipeline runs, so it waits for the first position report.
    m_seekPending = !m_feed && std::abs(playerPositionMs() - m_playFrom) > 20;
    m_player->play();
}

void QtMediaPlayer::positionChanged(qint64 position)
{
    if (!m_seekPending || m_mode != Playing)
        return;
    // A sound that cannot seek plays on from where it is.
    if (std::abs(position - m_playFrom) < 100 || ++m_seekTries > 20)
        m_seekPending = false;
    else
        m_player->setPosition(m_playFrom);
}

void QtMediaPlayer::stopPlayer()
{
    m_pendingPlay = false;
    m_seekPending = false;
    // pause, not stop: Qt's stop rewinds, and our Stop keeps the position.
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
}

void QtMediaPlayer::Stop()
{
    requireOpen();
    if (m_mode == Recording) {
        finishRecording();
    } else if (m_mode == Playing || m_mode == Paused) {
        m_position = Position();
        stopPlayer();
        m_mode = Stopped;
    }
}

void QtMediaPlayer::Pause()
{
    requireOpen();
    if (m_mode == Playing) {
        m_position = Position();
        stopPlayer();
        m_mode = Paused;
    } else if (m_mode == Paused) {
        m_mode = Playing;
        m_playFrom = m_position;
        if (m_loaded)
            startPlayer();
        else
            m_pendingPlay = true;
    }
}

int QtMediaPlayer::Position() const
{
    qint64 ms = m_position;
    if (m_mode == Playing && m_loaded && !m_pendingPlay) {
        // Until the seek of this play has taken effect Qt still reports the
        // old position.
        ms = m_seekPending ? m_playFrom : playerPositionMs();
        const qint64 length = durationMs();
        if (length > 0)
            ms = std::min(ms, length);
    } else if (m_mode == Recording && m_recordSink) {
        ms = m_format.bytesToMs(m_recordStartBytes)
            + m_recordFormat.bytesToMs(m_recordSink->framesIn() * m_recordFormat.blockAlign());
    }
    return int(std::clamp<qint64>(ms, 0, INT_MAX));
}

void QtMediaPlayer::setPosition(int ms)
{
    requireOpen();
    if (m_mode == Recording)
        finishRecording();
    stopPlayer();
    const qint64 length = durationMs();
    m_position = std::max(ms, 0);
    if (length > 0 || m_wav)
        m_position = std::min(m_position, length);
    m_mode = Stopped;
}

void QtMediaPlayer::StartRecording()
{
    requireOpen();
    if (m_mode == Recording)
        return;
    if (m_mode == Playing || m_mode == Paused) {
        m_position = Position();
        stopPlayer();
        m_mode = Stopped;
    }
    if (!m_wav)
        deviceError(QStringLiteral("Cannot record into \"%1\": not a WAV file").arg(CourseMessage::fileName(FileName)));

    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        deviceError(QStringLiteral("Cannot record: no sound input device"));

    // The device's sound so far, and how much of it goes before the
    // recording. A format we cannot write samples in (compressed, or no
    // sound's) keeps nothing.
    const WavFormat soundFormat = m_edited ? m_format : m_wav->format;
    const qint64 soundBytes = !soundFormat.isLinear() ? 0 : m_edited ? m_data.size() : m_wav->dataSize;
    const qint64 keep = std::min(soundFormat.msToBytes(m_position), soundBytes);

    std::optional<WavFormat> deviceFormat = fromQtFormat(device.preferredFormat());
    QAudioFormat qtFormat = device.preferredFormat();
    if (!deviceFormat) {
        deviceFormat = WavFormat();
        qtFormat = *toQtFormat(WavFormat());
    }
    // A recording after some sound is kept in that sound's format. One that
    // makes the whole sound takes the template's format, unless no
    // microphone gives that (a broken or compressed template, more than two
    // channels, above 96 kHz): then the device's own, cut to two channels
    // and 96 kHz, and the saved file's header says so.
    const WavFormat target = keep > 0 ? soundFormat : WavFile::recordingFormat(soundFormat, *deviceFormat);
    WavFormat recordFormat = *deviceFormat;
    if (const std::optional<QAudioFormat> wanted = toQtFormat(target); wanted && device.isFormatSupported(*wanted)) {
        qtFormat = *wanted;
        recordFormat = target;
    }
    if (!PcmConverter::canConvert(recordFormat, target))
        deviceError(QStringLiteral("Cannot record into \"%1\": the device gives no sound in its format")
                        .arg(CourseMessage::fileName(FileName)));
    QByteArray kept;
    if (!m_edited && keep > 0) {
        kept = readSamples(m_path, *m_wav, keep);
        if (kept.isEmpty())
            deviceError(QStringLiteral("Cannot record into \"%1\": the file cannot be read")
                            .arg(CourseMessage::fileName(FileName)));
    }

    auto sink = std::make_unique<RecordSink>(m_data, recordFormat, target);
    m_source = new QAudioSource(device, qtFormat, this);
    m_source->start(sink.get());
    if (m_source->error() != QAudio::NoError) {
        delete m_source;
        m_source = nullptr;
        deviceError(QStringLiteral("Cannot record from the sound input device \"%1\"")
                        .arg(device.description()));
    }
    // The samples come in through the event loop, so the sound is ready for
    // them in time. Qt's stream shares the sound: it goes first, or the sound
    // would be copied.
    releaseSource();
    if (m_edited)
        m_data.truncate(keep);
    else
        m_data = kept;
    m_format = target;
    m_recordFormat = recordFormat;
    m_recordStartBytes = keep;
    m_recordSink = sink.release();
    m_recordSink->setParent(this);
    m_mode = Recording;
}

void QtMediaPlayer::finishRecording()
{
    if (!m_source)
        return;
    m_source->stop();
    m_recordSink->finish();
    discardRecording();
    m_edited = true;
    m_mode = Stopped;
    m_position = m_format.bytesToMs(m_data.size());
    loadSource();
}

void QtMediaPlayer::discardRecording()
{
    if (m_source) {
        m_source->stop();
        delete m_source;
        m_source = nullptr;
    }
    delete m_recordSink;
    m_recordSink = nullptr;
    if (m_mode == Recording)
        m_mode = Stopped;
}

void QtMediaPlayer::Save()
{
    requireOpen();
    if (m_mode == Recording)
        finishRecording();
    const QString target = CoursePath::resolve(FileName);
    const auto failed = [this] {
        deviceError(QStringLiteral("Cannot save the sound to \"%1\"").arg(CourseMessage::fileName(FileName)));
    };
    if (!m_edited) {
        // Unchanged: the file itself is the device's sound.
        if (sameFile(target, m_path))
            return;
        QFile source(m_path);
        QSaveFile out(target);
        out.setDirectWriteFallback(false);
        if (FileName.isEmpty() || !source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            failed();
        const QByteArray bytes = source.readAll();
        if (out.write(bytes) != bytes.size() || !out.commit())
            failed();
        return;
    }
    if (FileName.isEmpty() || !WavFile::write(target, m_format, m_data))
        failed();
}

void QtMediaPlayer::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (m_releasing)
        return;   // the sound being let go, not the one to play
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        if (!m_loaded && !m_unplayable) {
            // Qt knows the streams once loaded. One with none that it can
            // play (a picture named as a sound) would "play" in silence.
            if (!m_player->hasAudio()) {
                soundFailed(QStringLiteral("it holds no sound that can be played"));
                break;
            }
            m_loaded = true;
            if (m_pendingPlay && m_mode == Playing)
                startPlayer();
        }
        break;
    case QMediaPlayer::EndOfMedia:
        // Not the end of a play that has yet to start: the sound it replaces.
        if (m_mode == Playing && !m_pendingPlay) {
            const qint64 length = durationMs();
            m_position = length > 0 ? length : std::max(m_playFrom, playerPositionMs());
            m_mode = Stopped;
        }
        break;
    case QMediaPlayer::InvalidMedia:
        soundFailed(undecodable(m_player->errorString()));
        break;
    default:
        break;
    }
}

void QtMediaPlayer::errorOccurred(QMediaPlayer::Error error, const QString &text)
{
    if (m_releasing || error == QMediaPlayer::NoError)
        return;
    soundFailed(undecodable(text));
}

// why: the reason, as the message gives it.
void QtMediaPlayer::soundFailed(const QString &why)
{
    // Qt reports one failure in several ways (errors, then the status).
    if (m_unplayable)
        return;
    m_unplayable = true;
    m_loaded = false;
    m_failure = QStringLiteral("Cannot open the sound file \"%1\": %2").arg(CourseMessage::fileName(m_fileName), why);
    if (m_mode == Playing || m_mode == Paused) {
        m_pendingPlay = false;
        m_seekPending = false;
        m_position = m_playFrom;
        m_mode = Stopped;
        reportFailure();
    }
}

void QtMediaPlayer::reportFailure()
{
    // Only after Play has returned, as the caller expects; and not for a
    // sound closed meanwhile.
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, message = m_failure] {
            if (generation == m_generation)
                Q_EMIT playFailed(message);
        },
        Qt::QueuedConnection);
}

void QtMediaPlayer::playbackStateChanged(QMediaPlayer::PlaybackState state)
{
    if (m_releasing)
        return;
    // Qt stopped by itself: the end of the sound, or a failure.
    if (state == QMediaPlayer::StoppedState && m_mode == Playing && !m_pendingPlay) {
        if (m_player->error() != QMediaPlayer::NoError) {
            soundFailed(undecodable(m_player->errorString()));
            return;
        }
        const qint64 length = durationMs();
        m_position = length > 0 ? length : std::max(m_playFrom, playerPositionMs());
        m_mode = Stopped;
    }
}
