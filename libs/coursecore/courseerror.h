#pragma once

#include <QString>
#include <QStringView>
#include <exception>

// The reading course reports every failure as an exception whose text the
// user sees in a message box. The kinds only matter to tests and to the few
// callers that catch one kind.
class CourseError : public std::exception
{
public:
    enum class Kind {
        General,
        FileOpen,      // "Cannot open file %s"
        ListIndex,     // "List index out of bounds (%d)"
        Convert,       // "'%s' is not a valid integer value" / boolean
        TreeLevel,     // "Invalid level (%d) for item "%s""
        Device,        // media player failures
        Page,          // page document failures (missing element, no document)
    };

    explicit CourseError(QString message, Kind kind = Kind::General)
        : m_message(std::move(message)), m_kind(kind), m_utf8(m_message.toUtf8()) {}

    // "Cannot open file %s", naming the file as CourseMessage::fileName does,
    // with the reason in brackets when there is one.
    static CourseError cannotOpen(const QString &path, const QString &reason = {});
    // "Cannot create file %s" for a course file about to be written.
    static CourseError cannotCreate(const QString &path);

    const QString &message() const noexcept { return m_message; }
    Kind kind() const noexcept { return m_kind; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    Kind m_kind;
    QByteArray m_utf8;
};

// What messages quote. A course is outside input: a message shows bad text
// only as a short excerpt (a 10 MB line would take minutes to lay out in a
// message box), and names a file the way the file system has it.
namespace CourseMessage {

// The most characters of bad text a message quotes, the cut mark included.
constexpr qsizetype excerptLength = 80;
// The longest path a message names; no file system takes a longer one.
constexpr qsizetype pathLength = 4096;

// The text when it is short enough, otherwise its start followed by "…",
// `limit` characters in all. A surrogate pair is never split.
QString excerpt(QStringView text, qsizetype limit = excerptLength);

// A course path (Windows separators, any letter case) as the file system has
// it: resolved with CoursePath::resolve, so '/' separators and the letter
// case found on disk; a relative path stays relative.
QString fileName(const QString &path);

} // namespace CourseMessage
