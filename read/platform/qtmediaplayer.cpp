#include "qtmediaplayer.h"

#include "courseerror.h"
#include "coursepath.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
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

std::optional<SoundFormat> toSoundFormat(const WavFormat &f)
{
    SoundFormat sound;
    sound.channels = f.channels;
    sound.sampleRate = f.sampleRate;
    if (f.formatTag == WavFormat::Float && f.bitsPerSample == 32)
        sound.sample = SoundFormat::Sample::Float32;
    else if (f.formatTag != WavFormat::Pcm)
        return std::nullopt;
    else if (f.bitsPerSample == 8)
        sound.sample = SoundFormat::Sample::UInt8;
    else if (f.bitsPerSample == 16)
        sound.sample = SoundFormat::Sample::Int16;
    else if (f.bitsPerSample == 24)
        sound.sample = SoundFormat::Sample::Int24;
    else if (f.bitsPerSample == 32)
        sound.sample = SoundFormat::Sample::Int32;
    else
        return std::nullopt;
    if (!sound.isValid())
        return std::nullopt;
    return sound;
}

WavFormat toWavFormat(const SoundFormat &sound)
{
    WavFormat f;
    f.channels = sound.channels;
    f.sampleRate = sound.sampleRate;
    f.bitsPerSample = sound.bytesPerSample() * 8;
    f.formatTag = sound.sample == SoundFormat::Sample::Float32 ? WavFormat::Float : WavFormat::Pcm;
    return f;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QtMediaPlayer::QtMediaPlayer(QObject *parent)
    : MediaPlayer(parent)
{
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        // Qt says it plays, and the sound has not moved: it never will.
        if (m_mode == Playing && !m_stream)
            soundFailed(QStringLiteral("it does not play"));
    });
}

QtMediaPlayer::~QtMediaPlayer()
{
    m_stream.reset();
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
    if (headerTellsLength())
        return m_wav->durationMs();
    return m_loaded && m_player ? std::max<qint64>(m_player->duration(), 0) : 0;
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

// A compressed WAV (MP3, say) states no frame size: only its decoder knows
// how long it is.
bool QtMediaPlayer::headerTellsLength() const
{
    return m_wav && (m_wav->format.byteRate() > 0 || m_wav->dataSize == 0);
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
    m_streamFrom = 0;
    releaseSource();
    // Plain WAV sound goes to the sound server by each Play; see startStream().
    // An empty WAV has nothing to play.
    if (playsFromMemory() || (m_wav && m_wav->dataSize == 0))
        return;
    // A player of its own for each source: one that has lost the sound
    // server does not find it again.
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(m_player);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayer::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtMediaPlayer::playbackStateChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtMediaPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtMediaPlayer::errorOccurred);
    m_player->setSource(QUrl::fromLocalFile(m_path));
}

void QtMediaPlayer::releaseSource()
{
    m_stallTimer.stop();
    m_loaded = false;
    if (!m_player)
        return;
    // Qt reports the old sound's last states while letting it go.
    m_player->disconnect(this);
    m_player->stop();
    m_player->setSource(QUrl());
    delete m_player;   // and its output with it
    m_player = nullptr;
    m_output = nullptr;
}

SoundStream::Options QtMediaPlayer::streamOptions(const char *streamName) const
{
    SoundStream::Options options;
    options.startTimeoutMs = m_soundTimeoutMs;
    options.stallTimeoutMs = m_soundTimeoutMs;
    options.clientName = "read";
    options.streamName = streamName;
    return options;
}

bool QtMediaPlayer::startStream()
{
    const WavFormat format = m_edited ? m_format : m_wav->format;
    const qint64 total = m_edited ? m_data.size() : m_wav->dataSize;
    const qint64 from = std::min(format.msToBytes(m_playFrom), total);
    // A format the server has no samples for is told by the stream, as the
    // sound system's.
    const SoundFormat sound = toSoundFormat(format).value_or(SoundFormat{SoundFormat::Sample::Int16, 0, 0});
    const SoundStream::Options options = streamOptions("Lesson sound");
    m_stream = m_edited ? SoundStream::playMemory(m_data, sound, from, options)
                        : SoundStream::playFile(m_path, sound, m_wav->dataOffset + from, total - from, options);
    if (!m_stream)
        return false;
    // The stream starts on the frame that holds m_playFrom.
    m_streamFrom = from < total ? m_playFrom : format.bytesToMs(total);
    watchStream(m_stream.get());
    connect(m_stream.get(), &SoundStream::finished, this, [this, stream = QPointer(m_stream.get())] {
        if (!stream || stream != m_stream.get() || m_mode != Playing)
            return;
        m_stream.reset();
        m_position = durationMs();
        m_mode = Stopped;
    });
    m_stream->start();
    return true;
}

// The stream's reports come from its thread, queued: one about a stream that
// has since been stopped is old news.
void QtMediaPlayer::watchStream(SoundStream *stream)
{
    connect(stream, &SoundStream::failed, this,
            [this, stream = QPointer(stream)](SoundStream::Failure failure, const QString &detail) {
                if (stream && stream == m_stream.get())
                    streamFailed(failure, detail);
            });
}

void QtMediaPlayer::streamFailed(SoundStream::Failure failure, const QString &detail)
{
    const QString reason = detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
    const QString file = CourseMessage::fileName(m_fileName);
    if (m_mode == Recording) {
        finishRecording();
        QString message;
        switch (failure) {
        case SoundStream::Failure::ServerLost:
            message = QStringLiteral("The recording stopped: the sound system went away%1").arg(reason);
            break;
        case SoundStream::Failure::Stalled:
            message = QStringLiteral("The recording stopped: the sound system does not answer");
            break;
        case SoundStream::Failure::DeviceLost:
            message = QStringLiteral("The recording stopped: the sound input device went away");
            break;
        case SoundStream::Failure::NoDevice:
            message = QStringLiteral("Cannot record: no sound input device");
            break;
        case SoundStream::Failure::NoFormat:
            message = QStringLiteral("Cannot record into \"%1\": the device gives no sound in its format").arg(file);
            break;
        case SoundStream::Failure::NoAnswer:
            message = QStringLiteral("Cannot record: the sound system does not answer");
            break;
        case SoundStream::Failure::NoServer:
            message = QStringLiteral("Cannot record: the sound system is not available%1").arg(reason);
            break;
        }
        Q_EMIT recordFailed(message);
        return;
    }
    if (m_mode != Playing)
        return;
    m_position = Position();
    m_stream.reset();
    m_mode = Stopped;
    switch (failure) {
    case SoundStream::Failure::ServerLost:
        Q_EMIT playFailed(
            QStringLiteral("The sound of \"%1\" stopped: the sound system went away%2").arg(file, reason));
        break;
    case SoundStream::Failure::Stalled:
        Q_EMIT playFailed(QStringLiteral("The sound of \"%1\" stopped: the sound system does not answer").arg(file));
        break;
    case SoundStream::Failure::NoAnswer:
        Q_EMIT playFailed(QStringLiteral("Cannot play \"%1\": the sound system does not answer").arg(file));
        break;
    default:
        Q_EMIT playFailed(
            QStringLiteral("Cannot play \"%1\": the sound system is not available%2").arg(file, reason));
        break;
    }
}

qint64 QtMediaPlayer::playerPositionMs() const
{
    return m_streamFrom + (m_stream ? m_stream->elapsedMs() : m_player ? m_player->position() : 0);
}

void QtMediaPlayer::Close()
{
    discardRecording();
    m_pendingPlay = false;
    m_stream.reset();
    releaseSource();
    m_mode = NotOpen;
    ++m_generation;
    m_path.clear();
    m_wav.reset();
    m_edited = false;
    m_data.clear();
    m_streamFrom = 0;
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
    if ((m_edited || headerTellsLength()) && length == 0)
        return;
    if (m_unplayable) {
        reportFailure();
        return;
    }
    m_playFrom = m_position;
    if (playsFromMemory()) {
        m_mode = startStream() ? Playing : Stopped;   // Stopped: the file has gone since it was opened
        return;
    }
    m_mode = Playing;
    watchPlayer();
    if (m_loaded)
        startPlayer();
    else
        m_pendingPlay = true;
}

void QtMediaPlayer::watchPlayer()
{
    m_lastPlayerPosition = -1;
    m_stallTimer.start(m_soundTimeoutMs);
}

void QtMediaPlayer::startPlayer()
{
    m_pendingPlay = false;
    m_seekTries = 0;
    // GStreamer ignores a seek before its pipeline runs, so it waits for the
    // first position report.
    m_seekPending = std::abs(playerPositionMs() - m_playFrom) > 20;
    m_player->play();
}

void QtMediaPlayer::positionChanged(qint64 position)
{
    if (m_mode != Playing)
        return;
    if (position != m_lastPlayerPosition && m_lastPlayerPosition >= 0)
        m_stallTimer.start(m_soundTimeoutMs);   // it moves
    m_lastPlayerPosition = position;
    if (!m_seekPending)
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
    m_stallTimer.stop();
    m_stream.reset();
    // pause, not stop: Qt's stop rewinds, and our Stop keeps the position.
    if (m_player && m_player->playbackState() == QMediaPlayer::PlayingState)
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
        m_playFrom = m_position;
        if (playsFromMemory()) {
            m_mode = startStream() ? Playing : Stopped;
            return;
        }
        m_mode = Playing;
        watchPlayer();
        if (m_loaded)
            startPlayer();
        else
            m_pendingPlay = true;
    }
}

int QtMediaPlayer::Position() const
{
    qint64 ms = m_position;
    if (m_mode == Playing && (m_stream || (m_loaded && !m_pendingPlay))) {
        // Until the seek of this play has taken effect Qt still reports the
        // old position.
        ms = m_seekPending ? m_playFrom : playerPositionMs();
        const qint64 length = durationMs();
        if (length > 0)
            ms = std::min(ms, length);
    } else if (m_mode == Recording && m_stream) {
        ms = m_keptMs + m_stream->elapsedMs();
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
    if (length > 0 || m_edited || headerTellsLength())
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

    // The device's sound so far, and how much of it goes before the
    // recording. A format we cannot write samples in (compressed, or no
    // sound's) keeps nothing.
    const WavFormat soundFormat = m_edited ? m_format : m_wav->format;
    const qint64 soundBytes = !soundFormat.isLinear() ? 0 : m_edited ? m_data.size() : m_wav->dataSize;
    const qint64 keep = std::min(soundFormat.msToBytes(m_position), soundBytes);
    QByteArray kept;
    if (m_edited) {
        kept = m_data.left(keep);
    } else if (keep > 0) {
        kept = readSamples(m_path, *m_wav, keep);
        if (kept.isEmpty())
            deviceError(QStringLiteral("Cannot record into \"%1\": the file cannot be read")
                            .arg(CourseMessage::fileName(FileName)));
    }
    // A recording after some sound is kept in that sound's format. One that
    // makes the whole sound takes the template's format, unless no
    // microphone gives that (a broken or compressed template, more than two
    // channels, above 96 kHz): then the device's own, cut to two channels
    // and 96 kHz, and the saved file's header says so.
    auto choose = [keep, soundFormat](const SoundFormat &device) -> std::optional<SoundFormat> {
        return toSoundFormat(keep > 0 ? soundFormat : WavFile::recordingFormat(soundFormat, toWavFormat(device)));
    };
    // The sound stays as it was until the recording has started.
    releaseSource();
    m_stream = SoundStream::record(choose, std::move(kept), streamOptions("Recording"));
    watchStream(m_stream.get());
    m_stream->start();
    m_keptMs = soundFormat.bytesToMs(keep);
    m_mode = Recording;
}

void QtMediaPlayer::finishRecording()
{
    if (m_mode != Recording || !m_stream)
        return;
    const std::unique_ptr<SoundStream> stream = std::move(m_stream);
    m_mode = Stopped;
    // A recording that never started leaves the sound as it was.
    if (std::optional<SoundStream::Recording> recording = stream->takeRecording()) {
        m_data = std::move(recording->samples);
        m_format = toWavFormat(recording->format);
        m_edited = true;
        m_position = m_format.bytesToMs(m_data.size());
    }
    loadSource();
}

void QtMediaPlayer::discardRecording()
{
    if (m_mode == Recording) {
        m_stream.reset();
        m_mode = Stopped;
    }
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
            m_stallTimer.stop();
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
    if (error == QMediaPlayer::NoError)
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
        stopPlayer();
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
    // Qt stopped by itself: the end of the sound, or a failure.
    if (state == QMediaPlayer::StoppedState && m_mode == Playing && !m_pendingPlay) {
        if (m_player->error() != QMediaPlayer::NoError) {
            soundFailed(undecodable(m_player->errorString()));
            return;
        }
        const qint64 length = durationMs();
        m_position = length > 0 ? length : std::max(m_playFrom, playerPositionMs());
        m_stallTimer.stop();
        m_mode = Stopped;
    }
}
