#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// While it lives, this thread's file access is checked as an ordinary user's
// ("nobody"), also when the tests run as root, whom folder permissions do not
// stop. Only the calling thread changes (the file-system user is per thread);
// the windows do their file work on the GUI thread, which runs the tests.
class UnprivilegedFiles
{
public:
    static constexpr uid_t kNobody = 65534;

    UnprivilegedFiles()
    {
        if (geteuid() != 0) {
            m_active = true;   // permissions apply already
            return;
        }
        setfsgid(kNobody);
        setfsuid(kNobody);
        // An invalid id changes nothing and answers the one in force.
        m_changed = setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(kNobody);
        m_active = m_changed;
    }
    ~UnprivilegedFiles()
    {
        if (m_changed) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    UnprivilegedFiles(const UnprivilegedFiles &) = delete;
    UnprivilegedFiles &operator=(const UnprivilegedFiles &) = delete;

    // False when the checks could not be made an ordinary user's.
    bool active() const { return m_active; }

    // Whether a new file can be made in the folder (it is removed again).
    static bool canCreateIn(const QString &folder)
    {
        QFile probe(QDir(folder).filePath(QStringLiteral(".probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }

private:
    bool m_active = false;
    bool m_changed = false;
};
