#pragma once

#include "wavfile.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <thread>

// A WAV sound for the media pipeline to read: a canonical header followed by
// a window onto sound samples that lie in a file or in memory. A thread of its
// own writes them into a pipe, which the pipeline reads as a plain forward
// stream. So a play from the middle starts a fresh sound at its own start
// instead of seeking, at the same cost whatever the length of the sound, and
// the pipeline's reads never wait on the GUI thread.
class WavFeed
{
public:
    WavFeed() = default;
    ~WavFeed();
    WavFeed(const WavFeed &) = delete;
    WavFeed &operator=(const WavFeed &) = delete;

    // The sample bytes [offset, offset + length) of the file at path. False
    // when the file cannot be opened or no pipe can be made.
    bool openFile(const QString &path, const WavFormat &format, qint64 offset, qint64 length);
    // The sample bytes of data from offset on; data is shared, not copied.
    bool openMemory(const QByteArray &data, const WavFormat &format, qint64 offset);

    // Where the pipeline reads the sound; empty until opened.
    QUrl url() const;
    // Stops the writer and closes the pipe. Only once the pipeline has let go
    // of it: the number in url() could otherwise name another file.
    void close();

private:
    bool start(const WavFormat &format, qint64 length);
    void run();
    bool writeAll();
    bool write(const char *data, qint64 size);

    int m_file = -1;
    QByteArray m_memory;
    QByteArray m_header;
    qint64 m_offset = 0;   // first sample of the window in the file or in memory
    qint64 m_length = 0;   // sample bytes in the window
    int m_readEnd = -1;
    int m_writeEnd = -1;   // the writer's own until it ends
    std::atomic<bool> m_stopping = false;
    std::thread m_writer;
};
