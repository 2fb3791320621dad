#include "wavfeed.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The most sample bytes a WAV header can state, in whole frames.
qint64 statableLength(const WavFormat &format, qint64 length)
{
    const qint64 align = std::max(format.blockAlign(), 1);
    length = std::clamp<qint64>(length, 0, qint64(0xFFFFFFFFu) - 36);
    return length - length % align;
}

constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

WavFeed::~WavFeed()
{
    close();
}

bool WavFeed::openFile(const QString &path, const WavFormat &format, qint64 offset, qint64 length)
{
    close();
    if (offset < 0)
        return false;
    m_file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_file < 0)
        return false;
    m_offset = offset;
    return start(format, length);
}

bool WavFeed::openMemory(const QByteArray &data, const WavFormat &format, qint64 offset)
{
    close();
    m_memory = data;
    m_offset = std::clamp<qint64>(offset, 0, data.size());
    return start(format, data.size() - m_offset);
}

bool WavFeed::start(const WavFormat &format, qint64 length)
{
    m_length = statableLength(format, length);
    m_header = WavFile::makeHeader(format, quint32(m_length));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return close(), false;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    // The writer must be able to look for a stop while the pipe is full.
    if (::fcntl(m_writeEnd, F_SETFL, O_NONBLOCK) != 0)
        return close(), false;
    m_stopping = false;
    m_writer = std::thread([this] { run(); });
    return true;
}

QUrl WavFeed::url() const
{
    // The pipe opened again by its name: "fd://N" does not survive QUrl,
    // which reads N as an IPv4 address.
    return m_readEnd < 0 ? QUrl() : QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_readEnd));
}

void WavFeed::run()
{
    // A reader gone is an error from write(), not a signal that ends the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    writeAll();
    // The last writer gone is the end of the sound for the reader.
    ::close(m_writeEnd);
    m_writeEnd = -1;
}

bool WavFeed::writeAll()
{
    if (!write(m_header.constData(), m_header.size()))
        return false;
    if (m_file < 0)
        return write(m_memory.constData() + m_offset, m_length);
    QByteArray chunk(int(std::min(kChunkBytes, std::max<qint64>(m_length, 1))), Qt::Uninitialized);
    for (qint64 done = 0; done < m_length;) {
        const qint64 got = ::pread(m_file, chunk.data(), size_t(std::min<qint64>(chunk.size(), m_length - done)),
                                   m_offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;   // the file shrank or failed: the sound ends here
        if (!write(chunk.constData(), got))
            return false;
        done += got;
    }
    return true;
}

bool WavFeed::write(const char *data, qint64 size)
{
    while (size > 0) {
        if (m_stopping)
            return false;
        const ssize_t written = ::write(m_writeEnd, data, size_t(std::min(size, kChunkBytes)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return false;   // the reader has gone
            // The pipe is full: wait for room, and now and then for a stop.
            pollfd room{m_writeEnd, POLLOUT, 0};
            ::poll(&room, 1, 100);
            continue;
        }
        data += written;
        size -= written;
    }
    return true;
}

void WavFeed::close()
{
    m_stopping = true;
    // With no reader left a writer waiting for room wakes at once.
    if (m_readEnd >= 0)
        ::close(m_readEnd);
    m_readEnd = -1;
    if (m_writer.joinable())
        m_writer.join();
    for (int *fd : {&m_writeEnd, &m_file}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_memory = QByteArray();
    m_header.clear();
    m_offset = 0;
    m_length = 0;
}
