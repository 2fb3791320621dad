#pragma once

#include <QString>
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

    const QString &message() const noexcept { return m_message; }
    Kind kind() const noexcept { return m_kind; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    Kind m_kind;
    QByteArray m_utf8;
};
