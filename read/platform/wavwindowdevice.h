#pragma once

#include "wavfile.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

// A read-only WAV stream: a canonical header followed by a window onto sound
// samples that lie in a file or in memory, read only when asked for. The
// player hands Qt one for each play, so that a play from the middle starts a
// fresh source at its own start instead of seeking in it, at the same cost
// whatever the length of the sound.
class WavWindowDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit WavWindowDevice(QObject *parent = nullptr);
    ~WavWindowDevice() override;

    // The sample bytes [offset, offset + length) of the file at path, which
    // stays open until close(). False when the file cannot be opened.
    bool openFile(const QString &path, const WavFormat &format, qint64 offset, qint64 length);
    // The sample bytes of data from offset on; data is shared, not copied.
    bool openMemory(const QByteArray &data, const WavFormat &format, qint64 offset);
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool start(const WavFormat &format, qint64 length);

    QByteArray m_header;
    QFile m_file;
    QByteArray m_memory;
    qint64 m_offset = 0;   // first sample of the window in the file or in memory
    qint64 m_length = 0;   // sample bytes in the window
};
