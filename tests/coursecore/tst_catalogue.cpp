/*
 * Tests Catalogue::loadFromFile, which reads an indented outline into flat entries, each with a
 * level, the row index of its parent and a caption. Indentation sets the level, and the parent is
 * the nearest earlier entry one level up. A line more than one level deeper than the line before
 * it stops the load with a TreeLevel error, and the entries already made are kept. Loading
 * replaces earlier content, and a missing file or one over the entry limit leaves no entries.
 */
#include "catalogue.h"
#include "coursefixture.h"

#include <QTemporaryDir>

namespace {
// "level parent caption" per entry, in row order.
QStringList shape(const Catalogue &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << QStringLiteral("%1 %2 %3").arg(c.entries()[i].level).arg(c.entries()[i].parent).arg(c.caption(i));
    return out;
}
} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void levelErrors_data();
    void levelErrors();
    void reloadEmptiesFirst();
    void missingFile();
    void entryLimit_data();
    void entryLimit();
};

void TestCatalogue::shapes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");

    const QStringList chapter{"0 -1 Chapter", "1 0 Lesson 1", "1 0 Lesson 2", "0 -1 Next"};
    QTest::newRow("tabs crlf") << QByteArray("Chapter\r\n\tLesson 1\r\n\tLesson 2\r\nNext\r\n") << chapter;
    QTest::newRow("spaces lf") << QByteArray("Chapter\n Lesson 1\n Lesson 2\nNext\n") << chapter;
    // A lone CR also ends a line, and the last line needs no line end.
    QTest::newRow("cr only, no final end") << QByteArray("Chapter\r\tLesson 1\r Lesson 2\rNext") << chapter;

    // Each leading tab or space counts as one level in any mix, so "\t C" and " \tD" are both
    // level 2.
    QTest::newRow("tab and space mix: one level each")
        << QByteArray("A\n\tB\n\t C\n \tD\n")
        << QStringList{"0 -1 A", "1 0 B", "2 1 C", "2 1 D"};
    // A line may drop any number of levels at once. F's parent is E at row 4, not the earlier A.
    QTest::newRow("back to top after level 3")
        << QByteArray("A\n\tB\n\t\tC\n\t\t\tD\nE\n\tF\n")
        << QStringList{"0 -1 A", "1 0 B", "2 1 C", "3 2 D", "0 -1 E", "1 4 F"};
    QTest::newRow("back to a middle ancestor")
        << QByteArray("A\n B\n  C\n   D\n  E\n F\n")
        << QStringList{"0 -1 A", "1 0 B", "2 1 C", "3 2 D", "2 1 E", "1 0 F"};
    // An empty line is not skipped: it becomes a top-level entry with an empty caption.
    QTest::newRow("blank line is a top-level entry")
        << QByteArray("A\n\tB\n\nC\n")
        << QStringList{"0 -1 A", "1 0 B", "0 -1 ", "0 -1 C"};
    // The first line is level 0 whatever its indentation. The next line counts its indentation
    // from zero, not from the first line's.
    QTest::newRow("first line indentation ignored")
        << QByteArray("\t\tA\n\tB\n")
        << QStringList{"0 -1 A", "1 0 B"};
    // Only leading blanks are stripped; inner and trailing ones stay in the caption.
    QTest::newRow("caption keeps inner and trailing blanks")
        << QByteArray("A  b \n")
        << QStringList{"0 -1 A  b "};
    // Captions written in the course code page come out as the Russian text.
    QTest::newRow("Russian captions")
        << QByteArray("\xc3\xeb\xe0\xe2\xe0 1\n\t\xd3\xf0\xee\xea 1\n")
        << QStringList{QStringLiteral("0 -1 Глава 1"), QStringLiteral("1 0 Урок 1")};
    // An empty file gives no entries, not one blank entry.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestCatalogue::shapes()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    Catalogue c;
    c.loadFromFile(writeFixture(dir.path(), "main.mrb", file));
    QCOMPARE(shape(c), entries);
    QCOMPARE(c.count(), entries.size());
}

void TestCatalogue::levelErrors_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("kept");
    // The message gives the level the line asked for and its caption. Rows read before the bad
    // line stay loaded, and the lines after it are not read.
    QTest::newRow("3 after level 1")
        << QByteArray("A\n\tB\n\t\t\tC x\nD\n") << QStringLiteral("Invalid level (3) for item \"C x\"")
        << QStringList{"0 -1 A", "1 0 B"};
    // Because the first line's indentation is dropped, B's two spaces count as level 2 after level
    // 0.
    QTest::newRow("2 after an indented first line")
        << QByteArray("  A\n  B\n") << QStringLiteral("Invalid level (2) for item \"B\"")
        << QStringList{"0 -1 A"};
    QTest::newRow("2 after top level")
        << QByteArray("A\n\t\tB\n") << QStringLiteral("Invalid level (2) for item \"B\"")
        << QStringList{"0 -1 A"};
    // A caption of 10 MB is quoted as its first 79 characters and "…".
    QTest::newRow("huge caption")
        << "A\n\t\t" + QByteArray(10 * 1024 * 1024, 'c') + "\n"
        << "Invalid level (2) for item \"" + QString(79, u'c') + QStringLiteral("\u2026\"")
        << QStringList{"0 -1 A"};
}

void TestCatalogue::levelErrors()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(QStringList, kept);
    QTemporaryDir dir;
    Catalogue c;
    EXPECT_COURSE_ERROR(c.loadFromFile(writeFixture(dir.path(), "main.mrb", file)),
                        CourseError::Kind::TreeLevel, message);
    QCOMPARE(shape(c), kept);
}

void TestCatalogue::reloadEmptiesFirst()
{
    QTemporaryDir dir;
    Catalogue c;
    c.loadFromFile(writeFixture(dir.path(), "a.mrb", "A\n\tB\nC\n"));
    c.loadFromFile(writeFixture(dir.path(), "b.mrb", "X\n"));
    // Nothing from the first file remains after the second load.
    QCOMPARE(shape(c), QStringList{"0 -1 X"});
}

void TestCatalogue::missingFile()
{
    QTemporaryDir dir;
    Catalogue c;
    const QString path = dir.path() + "/main.mrb";
    EXPECT_COURSE_ERROR(c.loadFromFile(path), CourseError::Kind::FileOpen, "Cannot open file " + path);
    // A failed open leaves the catalogue empty.
    QCOMPARE(c.count(), 0);
}

void TestCatalogue::entryLimit_data()
{
    QTest::addColumn<qsizetype>("lines");
    QTest::newRow("at the limit") << maxCatalogueEntries;
    QTest::newRow("one more") << maxCatalogueEntries + 1;
}

// A catalogue of more entries is refused before any entry is made.
void TestCatalogue::entryLimit()
{
    QFETCH(qsizetype, lines);
    QTemporaryDir dir;
    // A file of only line ends gives one blank top-level entry per line end and none after the
    // last, so N line ends mean N entries.
    const QString path = writeFixture(dir.path(), "main.mrb", QByteArray(lines, '\n'));
    Catalogue c;
    if (lines <= maxCatalogueEntries) {
        c.loadFromFile(path);
        QCOMPARE(c.count(), lines);
        return;
    }
    // The limit error has the same FileOpen kind as a missing file. Only the text added after the
    // path tells the two apart.
    EXPECT_COURSE_ERROR(c.loadFromFile(path), CourseError::Kind::FileOpen,
                        "Cannot open file " + path + " (more than 1,000,000 entries)");
    QCOMPARE(c.count(), 0);
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
