#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of a course text, kept compact: the text's Windows-1251 bytes and
// where every eighth line starts; a line is found and decoded when it is asked
// for. A string per line would take some 30 times the file (64 MB of empty
// lines are 64 million lines); this takes little more than the file.
class CourseLines
{
public:
    CourseLines() = default;
    // The lines of the bytes by the rules of readCourseLines: a NUL byte ends
    // the text, lines end at CR, LF or CR LF, a final line end adds no line.
    explicit CourseLines(QByteArray bytes);
    // Lines read with readCourseFile (its errors included).
    static CourseLines fromFile(const QString &path);
    // The lines as if read from a file: Windows-1251, so characters the code
    // page lacks become '?'; a line must hold no line end.
    static CourseLines fromStrings(const QStringList &lines);

    qsizetype count() const { return m_count; }
    // Line i (0 <= i < count()), decoded, or its bytes.
    QString at(qsizetype i) const;
    QByteArrayView bytesAt(qsizetype i) const;
    QStringList toStringList() const;

private:
    static constexpr qsizetype kStep = 8;

    QByteArray m_bytes;
    QList<qint32> m_starts;   // m_starts[k]: where line k * kStep starts
    qsizetype m_count = 0;
};

// The most lines of a course file whose every line is kept as a text of its
// own (the hint file, a sort file): each costs some hundred bytes whatever
// its length, so a file of short lines would take many times its size.
constexpr qsizetype maxItemLines = 100000;

// The lines of such a file (CourseLines::fromFile). One of more than
// maxItemLines lines raises CourseError::cannotOpen with the reason
// "more than 100,000 lines".
CourseLines readItemLines(const QString &path);
