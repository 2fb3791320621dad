/*
 * Drives PageHighlighter's static operations against a FakeDocument, whose classes map holds each
 * element's class and whose log records the changes and clicks it receives, and checks the
 * sentence timing helpers against mark tables. Sentence n is the element "t" followed by n, with
 * anchor "a" followed by n. MarkPassed reads marks line n − 1 and SentenceStart reads line n − 2.
 */
#include "coursefixture.h"
#include "fakedocument.h"
#include "lessontable.h"
#include "pagehighlighter.h"

#include <memory>

namespace {
// Builds a LessonTable from literal lines, so the mark tests need no file.
LessonTable marksOf(const QStringList &lines)
{
    LessonTable t;
    t.setLines(lines);
    return t;
}
} // namespace

class TestPageHighlighter : public QObject
{
    Q_OBJECT
private slots:
    void classChanges_data();
    void classChanges();
    void scrollClicksAnchor();
    void missingElementPropagates_data();
    void missingElementPropagates();
    void sentenceStart_data();
    void sentenceStart();
    void markPassed_data();
    void markPassed();
    void badMarksLine();
};

void TestPageHighlighter::classChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("unhighlighted");
    // Highlight turns "text" into "instext" and "comm" into "inscomm", keeps either highlighted
    // class, and gives every other class, compared case-sensitively, "instext"; Unhighlight turns
    // the "comm" pair into "comm" and everything else into "text".
    QTest::newRow("text") << "text" << "instext" << "text";
    QTest::newRow("comm") << "comm" << "inscomm" << "comm";
    QTest::newRow("instext") << "instext" << "instext" << "text";
    QTest::newRow("inscomm") << "inscomm" << "inscomm" << "comm";
    QTest::newRow("cycle") << "cycle" << "instext" << "text";
    QTest::newRow("other") << "note" << "instext" << "text";
    QTest::newRow("empty") << "" << "instext" << "text";
    QTest::newRow("case matters") << "Comm" << "instext" << "text";
}

void TestPageHighlighter::classChanges()
{
    QFETCH(QString, before);
    QFETCH(QString, highlighted);
    QFETCH(QString, unhighlighted);
    FakeDocument doc;
    doc.addElement("t3", before);

    PageHighlighter::Highlight(doc, 3);
    QCOMPARE(doc.classes.value("t3"), highlighted);

    // The class is reset before each operation because the previous one changed it.
    doc.classes["t3"] = before;
    PageHighlighter::Unhighlight(doc, 3);
    QCOMPARE(doc.classes.value("t3"), unhighlighted);

    doc.classes["t3"] = before;
    PageHighlighter::MarkLoop(doc, 3);
    // MarkLoop sets "cycle" whatever the class was, and the last log entry records that change.
    QCOMPARE(doc.classes.value("t3"), QString("cycle"));
    QCOMPARE(doc.log.last(), QString("set t3 cycle"));
}

void TestPageHighlighter::scrollClicksAnchor()
{
    std::unique_ptr<FakeDocument> doc(FakeDocument::lessonPage(12));
    PageHighlighter::ScrollTo(*doc, 12);
    // ScrollTo only clicks the sentence's anchor and leaves the class of t12 as it was.
    QCOMPARE(doc->log, QStringList{"click a12"});
    QCOMPARE(doc->classes.value("t12"), QString("text"));
}

void TestPageHighlighter::missingElementPropagates_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("Highlight") << 0;
    QTest::newRow("Unhighlight") << 1;
    QTest::newRow("ScrollTo") << 2;
    QTest::newRow("MarkLoop") << 3;
}

void TestPageHighlighter::missingElementPropagates()
{
    QFETCH(int, op);
    // The page made by lessonPage(2) has no element for sentence 3, so each operation must raise a
    // Page error.
    std::unique_ptr<FakeDocument> doc(FakeDocument::lessonPage(2));
    bool thrown = false;
    try {
        switch (op) {
        case 0: PageHighlighter::Highlight(*doc, 3); break;
        case 1: PageHighlighter::Unhighlight(*doc, 3); break;
        case 2: PageHighlighter::ScrollTo(*doc, 3); break;
        default: PageHighlighter::MarkLoop(*doc, 3); break;
        }
    } catch (const CourseError &e) {
        thrown = true;
        QCOMPARE(e.kind(), CourseError::Kind::Page);
    }
    QVERIFY(thrown);
    // An empty log shows that no change or click happened before the error.
    QVERIFY(doc->log.isEmpty());
}

void TestPageHighlighter::sentenceStart_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("start");
    QTest::newRow("sentence 1") << 1 << 0;
    // Sentence 1 and anything below it start at 0; sentence n starts at mark line n − 2, so 2
    // reads 1200 and 5 reads " 4800", whose leading blank StrToInt accepts.
    QTest::newRow("below 1") << 0 << 0;
    QTest::newRow("sentence 2: line 0") << 2 << 1200;
    QTest::newRow("sentence 5: line 3") << 5 << 4800;
    // With five marks, sentence 6 starts at the last one.
    QTest::newRow("past the last: last mark") << 6 << 6100;
}

void TestPageHighlighter::sentenceStart()
{
    QFETCH(int, n);
    QFETCH(int, start);
    const LessonTable marks = marksOf({"1200", "2500", "3700", " 4800", "6100"});
    QCOMPARE(PageHighlighter::SentenceStart(marks, n), start);
}

void TestPageHighlighter::markPassed_data()
{
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("passed");
    const QStringList m{"1000", "2500"};
    // With 250 as the last argument the rows put the lead at 500: mark 1000 counts as passed only
    // once position + 500 exceeds it, so 500 is not yet and 501 is.
    QTest::newRow("before the lead") << m << 1 << 499 << false;
    QTest::newRow("at the lead: not yet") << m << 1 << 500 << false;
    QTest::newRow("just past the lead") << m << 1 << 501 << true;
    QTest::newRow("second sentence uses line 1") << m << 2 << 1000 << false;
    QTest::newRow("second sentence passed") << m << 2 << 2001 << true;
    QTest::newRow("mark below lead, first tick") << QStringList{"300"} << 1 << 0 << true;
    QTest::newRow("mark equal to lead, first tick") << QStringList{"500"} << 1 << 0 << false;
    // A mark of int's minimum must still count as passed without the arithmetic wrapping.
    QTest::newRow("extreme mark does not overflow") << QStringList{"-2147483648"} << 1 << 0 << true;
}

void TestPageHighlighter::markPassed()
{
    QFETCH(QStringList, marks);
    QFETCH(int, n);
    QFETCH(int, position);
    QFETCH(bool, passed);
    QCOMPARE(PageHighlighter::MarkPassed(marksOf(marks), n, position, 250), passed);
}

void TestPageHighlighter::badMarksLine()
{
    const LessonTable marks = marksOf({"1000", "2x00"});
    QVERIFY(PageHighlighter::MarkPassed(marks, 1, 600, 250));
    EXPECT_COURSE_ERROR(PageHighlighter::MarkPassed(marks, 2, 600, 250), CourseError::Kind::Convert,
                        "'2x00' is not a valid integer value");
    EXPECT_COURSE_ERROR(PageHighlighter::SentenceStart(marks, 3), CourseError::Kind::Convert,
                        "'2x00' is not a valid integer value");
    EXPECT_COURSE_ERROR(PageHighlighter::MarkPassed(marks, 3, 600, 250), CourseError::Kind::ListIndex,
                        "List index out of bounds (2)");
}

QTEST_GUILESS_MAIN(TestPageHighlighter)
#include "tst_pagehighlighter.moc"
