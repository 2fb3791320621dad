#include "courseerror.h"
#include "lessonrow.h"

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
    QCOMPARE(r.textFile(), QStringLiteral("C:\\course\\data\\text\\page.htm"));
    QCOMPARE(r.translationFile(), QStringLiteral("C:\\course\\data\\text\\page_ru.htm"));
    QCOMPARE(r.marksFile(), QStringLiteral("C:\\course\\data\\marks\\page.txt"));
    QCOMPARE(r.soundFile(), QStringLiteral("C:\\course\\data\\sound\\page.wav"));
    QCOMPARE(r.timeLimit(), QStringLiteral("30"));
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
        r.soundFile();
        QFAIL("no error");
    } catch (const CourseError &e) {
        QCOMPARE(e.kind(), CourseError::Kind::ListIndex);
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (2)"));
    }
}

QTEST_GUILESS_MAIN(TestLessonRow)
#include "tst_lessonrow.moc"
