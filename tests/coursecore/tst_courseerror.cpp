// What messages quote: excerpts of bad text, and files named the way the
// file system has them, whichever reader raised the message.
#include "catalogue.h"
#include "coursefiles.h"
#include "coursefixture.h"
#include "coursetext.h"
#include "hintfile.h"
#include "lessontable.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

// Two data-driven tests. excerpt checks how CourseMessage::excerpt cuts text to a limit.
// fileMessages checks the FileOpen message that each reader throws for a path built the way the
// course builds it.
class TestCourseError : public QObject
{
    Q_OBJECT
private slots:
    void excerpt_data();
    void excerpt();
    void fileMessages_data();
    void fileMessages();
};

void TestCourseError::excerpt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("expected");
    // Every cut excerpt ends with this ellipsis, and it counts toward the limit, so a text of 81
    // units keeps 79 of them plus the ellipsis.
    const QString cut = QStringLiteral("\u2026");
    const QString a79(79, u'a');
    QTest::newRow("empty") << QString() << qsizetype(80) << QString();
    QTest::newRow("short") << "12ab" << qsizetype(80) << "12ab";
    QTest::newRow("exactly the limit") << QString(80, u'a') << qsizetype(80) << QString(80, u'a');
    QTest::newRow("one over") << QString(81, u'a') << qsizetype(80) << a79 + cut;
    // A 10 MiB text must still come back as 80 units: 79 sevens and the ellipsis.
    QTest::newRow("10 MB") << QString(10 * 1024 * 1024, u'7') << qsizetype(80) << QString(79, u'7') + cut;
    QTest::newRow("Cyrillic") << QString(100, QChar(0x0416)) << qsizetype(80) << QString(79, QChar(0x0416)) + cut;
    // U+1F600 is two UTF-16 units; the pair would straddle the cut.
    QTest::newRow("pair at the cut") << QString(78, u'a') + QStringLiteral("\U0001F600") + "bb" << qsizetype(80)
                                     << QString(78, u'a') + cut;
    // Here the pair takes units 77 and 78, which leaves unit 79 for the ellipsis, 80 in all, so
    // the pair is kept whole.
    QTest::newRow("pair before the cut") << QString(77, u'a') + QStringLiteral("\U0001F600") + "bb" << qsizetype(80)
                                         << QString(77, u'a') + QStringLiteral("\U0001F600") + cut;
    QTest::newRow("other limit") << "abcdef" << qsizetype(4) << "abc" + cut;
    // With a limit of 1 only the ellipsis fits, so no character of the text survives.
    QTest::newRow("limit 1") << "abcdef" << qsizetype(1) << cut;
}

void TestCourseError::excerpt()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    QFETCH(QString, expected);
    const QString got = CourseMessage::excerpt(text, limit);
    QCOMPARE(got, expected);
    // Besides the exact text, every row must respect the limit as QString::size counts it, in
    // UTF-16 units.
    QVERIFY(got.size() <= limit);
}

namespace {

// A file at `path` of `size` bytes without writing them (a hole).
void makeSparse(const QString &path, qint64 size)
{
    // Parent folders are made first, so a setUp such as data/marks/l1.txt works in an empty
    // temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // QVERIFY returns only from this helper on failure; the failure is still recorded, but the
    // calling test goes on.
    QVERIFY(f.resize(size));
}

using Reader = std::function<void(const QString &path)>;

// Maps a row's read column to a callable that runs one reader on a path and throws its result
// away, since only a thrown CourseError matters. An unknown name gives an empty std::function, and
// calling that throws std::bad_function_call.
Reader reader(const QString &name)
{
    if (name == "lines")
        return [](const QString &p) { readCourseLines(p); };
    if (name == "table")
        return [](const QString &p) { LessonTable().loadFromFile(p); };
    if (name == "catalogue")
        return [](const QString &p) { Catalogue().loadFromFile(p); };
    // The braces build and drop a temporary HintFile; written with parentheses, HintFile(p); would
    // declare a variable named p.
    if (name == "hints")
        return [](const QString &p) { HintFile{p}; };
    if (name == "write")
        return [](const QString &p) { writeLinesCrLf(p, {"1"}); };
    return {};
}

} // namespace

// Course paths are built with backslashes (the course folder + "\data\marks\"
// + a table line); a message names the file with the file system's
// separators and letter case.
void TestCourseError::fileMessages_data()
{
    QTest::addColumn<QString>("setUp");     // "sparse:<file>", "folder:<file>" or ""
    QTest::addColumn<QString>("read");      // which reader
    QTest::addColumn<QString>("path");      // as the course builds it; %1 is the course folder
    QTest::addColumn<QString>("message");   // %1 is the course folder

    QTest::newRow("missing marks file") << "" << "table" << "%1\\data\\marks\\none.txt"
                                        << "Cannot open file %1/data/marks/none.txt";
    // The built path joins the folder with both a slash and a backslash, yet the message shows a
    // single separator.
    QTest::newRow("course at a root") << "" << "table" << "%1/\\main.mtp" << "Cannot open file %1/main.mtp";
    QTest::newRow("relative name") << "" << "catalogue" << "data\\main.mrb" << "Cannot open file data/main.mrb";
    // mkpath makes every part of data/Text/Sort.txt a folder, so the reader finds Sort.txt by case
    // on disk but cannot open it as a file, and the message uses the disk's letter case.
    QTest::newRow("letter case on disk") << "folder:data/Text/Sort.txt" << "lines" << "%1\\DATA\\text\\SORT.TXT"
                                         << "Cannot open file %1/data/Text/Sort.txt";
    QTest::newRow("too large table") << "sparse:zagol.mtp" << "table" << "%1\\zagol.mtp"
                                     << "Cannot open file %1/zagol.mtp (larger than 64 MB)";
    QTest::newRow("too large catalogue") << "sparse:Main.mrb" << "catalogue" << "%1\\main.mrb"
                                         << "Cannot open file %1/Main.mrb (larger than 64 MB)";
    QTest::newRow("too large hints") << "sparse:Strings.ini" << "hints" << "%1\\Strings.ini"
                                     << "Cannot open file %1/Strings.ini (larger than 64 MB)";
    QTest::newRow("too large marks") << "sparse:data/marks/l1.txt" << "lines" << "%1\\data\\marks\\l1.txt"
                                     << "Cannot open file %1/data/marks/l1.txt (larger than 64 MB)";
    QTest::newRow("cannot create") << "" << "write" << "%1\\data\\none\\umarks.txt"
                                   << "Cannot create file %1/data/none/umarks.txt";
    // This name is longer than CourseMessage::pathLength, so fileMessages checks only that the
    // message holds the folder prefix and ends cut.
    QTest::newRow("huge name") << "" << "table" << "%1\\data\\marks\\" + QString(10 * 1024 * 1024, u'x')
                               << "%1/data/marks/";
}

void TestCourseError::fileMessages()
{
    QFETCH(QString, setUp);
    QFETCH(QString, read);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString base = dir.path();
    // The current folder moves into the temporary one so the relative-name row resolves there. The
    // scope guard puts it back even when a QCOMPARE returns early.
    const QString old = QDir::currentPath();
    QDir::setCurrent(base);
    const auto restore = qScopeGuard([&old] { QDir::setCurrent(old); });
    // mid(7) strips the seven-character prefix, sparse: or folder:. The sparse file is one byte
    // over maxCourseFileSize, so each reader hits its size check.
    if (setUp.startsWith("sparse:"))
        makeSparse(base + "/" + setUp.mid(7), maxCourseFileSize + 1);
    else if (setUp.startsWith("folder:"))
        QVERIFY(QDir(base).mkpath(setUp.mid(7)));

    QString got;
    try {
        // If a reader throws nothing, got stays empty and the comparison below fails, so every row
        // must raise a FileOpen error.
        reader(read)(path.arg(base));
    } catch (const CourseError &e) {
        QCOMPARE(e.kind(), CourseError::Kind::FileOpen);
        got = e.message();
    }
    const QString expected = message.arg(base);
    // A path as built that is longer than CourseMessage::pathLength expects a cut message. The
    // expected text must appear inside it, the total stays bounded and the message ends with the
    // ellipsis.
    if (path.size() > CourseMessage::pathLength) {
        // A name no file system takes is cut like any bad text.
        QVERIFY2(got.contains(expected), qPrintable(got.left(200)));
        QVERIFY(got.size() <= 40 + CourseMessage::pathLength);
        QVERIFY(got.endsWith(QChar(0x2026)));
    } else {
        QCOMPARE(got, expected);
    }
    // Each row's path contains backslashes, yet every message, cut or not, must name the file with
    // forward slashes only.
    QVERIFY2(!got.contains(u'\\'), qPrintable(got.left(200)));
}

QTEST_GUILESS_MAIN(TestCourseError)
#include "tst_courseerror.moc"
