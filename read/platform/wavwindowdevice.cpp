/*
 * Serves a read-only WAV stream: a header made from the format and window length, then the
 * window's sample bytes, read on demand from an open file or a shared byte array. openFile and
 * openMemory first close the device, then set the source and offset; start() sizes the window,
 * builds the header and opens the device. readData maps each position to header bytes first, then
 * to samples at m_offset plus the distance past the header.
 */
#include "wavwindowdevice.h"

#include <algorithm>
#include <cstring>

namespace {

// The most sample bytes a WAV header can state, in whole frames.
qint64 statableLength(const WavFormat &format, qint64 length)
{
    // The max with 1 keeps the modulo below from dividing by zero when blockAlign is 0.
    const qint64 align = std::max(format.blockAlign(), 1);
    // The 32-bit RIFF size also counts 36 header bytes, so longer windows are cut; then whole
    // frames only, e.g. blockAlign 4, length 10 gives 8.
    length = std::clamp<qint64>(length, 0, qint64(0xFFFFFFFFu) - 36);
    return length - length % align;
}

} // namespace

WavWindowDevice::WavWindowDevice(QObject *parent)
    : QIODevice(parent)
{
}

WavWindowDevice::~WavWindowDevice()
{
    close();
}

bool WavWindowDevice::openFile(const QString &path, const WavFormat &format, qint64 offset, qint64 length)
{
    close();
    m_file.setFileName(path);
    if (offset < 0 || !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    m_offset = offset;
    return start(format, length);
}

bool WavWindowDevice::openMemory(const QByteArray &data, const WavFormat &format, qint64 offset)
{
    close();
    // An offset outside data gives an empty window rather than a read outside it.
    offset = std::clamp<qint64>(offset, 0, data.size());
    m_memory = data;
    m_offset = offset;
    return start(format, data.size() - offset);
}

bool WavWindowDevice::start(const WavFormat &format, qint64 length)
{
    m_length = statableLength(format, length);
    m_header = WavFile::makeHeader(format, quint32(m_length));
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void WavWindowDevice::close()
{
    if (isOpen())
        QIODevice::close();
    m_file.close();
    m_memory = QByteArray();
    m_header.clear();
    m_offset = 0;
    m_length = 0;
}

qint64 WavWindowDevice::size() const
{
    return m_header.size() + m_length;
}

qint64 WavWindowDevice::readData(char *data, qint64 maxSize)
{
    qint64 at = pos();
    qint64 done = 0;
    if (at < m_header.size()) {
        const qint64 n = std::min<qint64>(maxSize, m_header.size() - at);
        std::memcpy(data, m_header.constData() + at, size_t(n));
        done += n;
        at += n;
    }
    const qint64 into = at - m_header.size();
    const qint64 wanted = std::min(maxSize - done, m_length - into);
    // Past the window's end this returns only the header bytes copied, or 0, which signals the
    // end.
    if (wanted <= 0)
        return done;
    if (m_file.isOpen()) {
        // The file is seeked on every read, since the device's position counts header bytes and
        // the file's does not; -1 comes only when nothing was copied.
        if (!m_file.seek(m_offset + into))
            return done ? done : -1;
        const qint64 got = m_file.read(data + done, wanted);
        if (got < 0)
            return done ? done : -1;
        return done + got;
    }
    std::memcpy(data + done, m_memory.constData() + m_offset + into, size_t(wanted));
    return done + wanted;
}

qint64 WavWindowDevice::writeData(const char *, qint64)
{
    return -1;
}
