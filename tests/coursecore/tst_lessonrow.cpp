/*
 * Checks how a catalogue type code becomes a lesson type, how LessonRow builds file paths from its
 * tables and the course folder, and how checkPageSizes refuses oversized pages. A LessonRow is
 * built from a row index, a type, its code, the course folder given bare and with a trailing
 * backslash, and six LessonTable columns. Each accessor reads the cell at the row index of its own
 * table, so a short table fails only when its own accessor is called.
 */
#include "courseerror.h"
#include "lessonrow.h"

#include <QTemporaryDir>
#include <QtTest>

// The type codes the catalogue rows carry, and the files a row names.
class TestLessonRow : public QObject
{
    Q_OBJECT
private slots:
    void typeCodes_data();
    void typeCodes();
    void paths();
    void shortTableFailsAtItsRead();
    void pageSizes_data();
    void pageSizes();
    void shortTableStopsNoCheck();
};

void TestLessonRow::typeCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("type");   // -1: opens nothing
    const QList<QPair<const char *, TLessonType>> known = {
        {"1", TLessonType::ltListen},          {"2", TLessonType::ltTranslation},
        {"3", TLessonType::ltRecordAlong},     {"4", TLessonType::ltPlayRecording},
        {"11", TLessonType::ltRecordWithSound}, {"5", TLessonType::ltChoiceTest},
        {"6", TLessonType::ltFreeText},        {"7", TLessonType::ltFreeTextKeepLabel},
        {"8", TLessonType::ltTimedRecording},  {"9", TLessonType::ltSort},
    };
    // Each known code becomes a row named by the code; the rejected codes below get quoted names,
    // so the empty code still has a visible row name. "10" is rejected while "11" is known.
    for (const auto &[code, type] : known)
        QTest::newRow(code) << QString::fromLatin1(code) << int(type);
    // Compared as exact text.
    for (const char *code : {"", "0", "10", "12", " 1", "1 ", "01", "+1", "1.0"})
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QLatin1String(code))))
            << QString::fromLatin1(code) << -1;
}

void TestLessonRow::typeCodes()
{
    QFETCH(QString, code);
    QFETCH(int, type);
    const std::optional<TLessonType> found = lessonTypeFromCode(code);
    // An empty optional is mapped to −1, so known and rejected codes share one int column.
    QCOMPARE(found ? int(*found) : -1, type);
}

void TestLessonRow::paths()
{
    LessonTable title, text, trans, marks, sound, time;
    title.setLines({"chapter", "Заголовок"});
    text.setLines({"", "page.htm"});
    trans.setLines({"", "page_ru.htm"});
    marks.setLines({"", "page.txt"});
    sound.setLines({"", "page.wav"});
    time.setLines({"", "30"});
    const LessonRow r{1, TLessonType::ltTranslation, "2", "C:\\course", "C:\\course\\",
                      title, text, trans, marks, sound, time};
    QCOMPARE(r.title(), QStringLiteral("Заголовок"));
    // File names are joined to the backslashed folder under data\text, data\marks or data\sound;
    // timeLimit returns the cell as plain text.
    QCOMPARE(r.textFile(), QStringLiteral("C:\\course\\data\\text\\page.htm"));
    QCOMPARE(r.translationFile(), QStringLiteral("C:\\course\\data\\text\\page_ru.htm"));
    QCOMPARE(r.marksFile(), QStringLiteral("C:\\course\\data\\marks\\page.txt"));
    QCOMPARE(r.soundFile(), QStringLiteral("C:\\course\\data\\sound\\page.wav"));
    QCOMPARE(r.timeLimit(), QStringLiteral("30"));
    // The temporary, empty and user files are fixed names under data and read no table.
    QCOMPARE(r.tempWav(), QStringLiteral("C:\\course\\data\\temp.wav"));
    QCOMPARE(r.emptyWav(), QStringLiteral("C:\\course\\data\\empty.wav"));
    QCOMPARE(r.userMarks(), QStringLiteral("C:\\course\\data\\umarks.txt"));
}

void TestLessonRow::shortTableFailsAtItsRead()
{
    // The row is read cell by cell: only the short table's own read fails.
    LessonTable full, shortTable;
    full.setLines({"a", "b", "c"});
    shortTable.setLines({"a"});
    const LessonRow r{2, TLessonType::ltListen, "1", "C:\\c", "C:\\c\\",
                      full, full, full, full, shortTable, full};
    QCOMPARE(r.title(), QStringLiteral("c"));
    QCOMPARE(r.marksFile(), QStringLiteral("C:\\c\\data\\marks\\c"));
    try {
        // Only soundFile reads the short table, so title and marksFile above succeed first.
        r.soundFile();
        QFAIL("no error");
    } catch (const CourseError &e) {
        QCOMPARE(e.kind(), CourseError::Kind::ListIndex);
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (2)"));
    }
}

void TestLessonRow::pageSizes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("pageSize");
    QTest::addColumn<qint64>("translationSize");
    QTest::addColumn<QString>("refused");   // the page named in the message; empty: none
    constexpr qint64 most = maxLessonPageSize;
    // maxLessonPageSize itself is allowed; one byte more is refused, and the message names the
    // refused page. Choice test pages are limited the same way.
    QTest::newRow("listening, at the limit") << int(TLessonType::ltListen) << most << qint64(0) << "";
    QTest::newRow("listening, past it") << int(TLessonType::ltListen) << most + 1 << qint64(0) << "page.htm";
    QTest::newRow("test page past it") << int(TLessonType::ltChoiceTest) << most + 1 << qint64(0) << "page.htm";
    QTest::newRow("translation past it") << int(TLessonType::ltTranslation) << qint64(10) << most + 1
                                         << "page_ru.htm";
    // Translation and playback lessons check their translation page as well as the main page.
    QTest::newRow("playback's translation past it")
        << int(TLessonType::ltPlayRecording) << qint64(10) << most + 1 << "page_ru.htm";
    // A listening lesson has no translation page to show.
    QTest::newRow("listening, translation past it") << int(TLessonType::ltListen) << qint64(10) << most + 1 << "";
    // A sort lesson's file is a word list, read under the course file limit.
    QTest::newRow("sort file past it") << int(TLessonType::ltSort) << most + 1 << qint64(0) << "";
    // A size of −1 leaves the page uncreated, and no size error is raised for it.
    QTest::newRow("missing page") << int(TLessonType::ltListen) << qint64(-1) << qint64(0) << "";
}

void TestLessonRow::pageSizes()
{
    QFETCH(int, type);
    QFETCH(qint64, pageSize);
    QFETCH(qint64, translationSize);
    QFETCH(QString, refused);
    QTemporaryDir course;
    QVERIFY(QDir(course.path()).mkpath("data/text"));
    // Files with holes: their sizes without the writing.
    auto make = [&course](const QString &name, qint64 size) {
        QFile file(course.filePath("data/text/" + name));
        // A negative size creates no file and counts as success; otherwise the file is opened for
        // writing and resized, which sets its length without writing content.
        return size < 0 || (file.open(QIODevice::WriteOnly) && file.resize(size));
    };
    QVERIFY(make("page.htm", pageSize));
    QVERIFY(make("page_ru.htm", translationSize));
    LessonTable title, text, trans, other;
    title.setLines({"Lesson"});
    text.setLines({"page.htm"});
    trans.setLines({"page_ru.htm"});
    // Row index 0 reads the first line of each table; the empty marks, sound and time tables must
    // not be read by checkPageSizes, or a list index error would spoil the rows that expect no
    // message.
    const LessonRow r{0, TLessonType(type), "", course.path(), course.path() + "\\",
                      title, text, trans, other, other, other};
    QString message;
    // When nothing is thrown, message stays empty, which the rows mark with an empty string.
    try {
        r.checkPageSizes();
    } catch (const CourseError &e) {
        message = e.message();
    }
    // The expected message joins the course path and the refused page with forward slashes.
    QCOMPARE(message, refused.isEmpty() ? QString()
                                        : QStringLiteral("Cannot open file %1/data/text/%2 (a lesson page larger than 8 MB)")
                                              .arg(course.path(), refused));
}

void TestLessonRow::shortTableStopsNoCheck()
{
    // The window reports a table too short to name the page, where it reads it.
    LessonTable one, none;
    one.setLines({"page.htm"});
    // Row index 3 lies past every table here, yet checkPageSizes must return normally, since
    // nothing in this slot catches an exception.
    const LessonRow r{3, TLessonType::ltTranslation, "2", "C:\\c", "C:\\c\\", one, none, none, one, one, one};
    r.checkPageSizes();
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLessonRow)
#include "tst_lessonrow.moc"
