/*
 * Table-driven checks of IniGrammar::parse followed by IniGrammar::value, where each row gives the
 * lines, a section, a key and the expected value. The rows fix the lookup rules: names ignore case
 * and surrounding spaces, the first matching section and key win, a leading semicolon comments a
 * line out, and one pair of matching outer quotes is stripped.
 */
#include "inigrammar.h"

#include <QtTest>

// The INI grammar both programs read their settings with.
class TestIniGrammar : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
};

void TestIniGrammar::lookup_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");   // null: none

    // A null QString, unlike QStringLiteral(""), which is empty but not null; the "empty value is
    // not none" row depends on that difference.
    const QString none;
    QTest::newRow("plain") << QStringList{"[Main]", "Key=Value"} << "Main" << "Key" << "Value";
    QTest::newRow("names ignore case and spaces")
        << QStringList{"  [ mAiN ]  ", "  kEy  =  v  "} << "MAIN" << " key " << "v";
    QTest::newRow("first section wins")
        << QStringList{"[a]", "k=1", "[A]", "k=2", "j=3"} << "a" << "j" << none;
    QTest::newRow("first key wins") << QStringList{"[a]", "k=1", "K=2"} << "a" << "k" << "1";
    QTest::newRow("comment at line start") << QStringList{"[a]", " ;k=1", "k=2"} << "a" << "k" << "2";
    QTest::newRow("semicolon inside a value") << QStringList{"[a]", "k=1 ;2"} << "a" << "k" << "1 ;2";
    // Only the outer pair goes, so ""x"" becomes "x" with its inner quotes kept.
    QTest::newRow("one pair of double quotes") << QStringList{"[a]", "k=\"\"x\"\""} << "a" << "k" << "\"x\"";
    QTest::newRow("single quotes") << QStringList{"[a]", "k=' x '"} << "a" << "k" << " x ";
    QTest::newRow("quotes that do not pair") << QStringList{"[a]", "k=\"x'"} << "a" << "k" << "\"x'";
    QTest::newRow("one quote alone") << QStringList{"[a]", "k=\""} << "a" << "k" << "\"";
    QTest::newRow("key before any section") << QStringList{"k=1", "[a]"} << "a" << "k" << none;
    // A line with nothing before = gives no key, so even the empty key finds nothing.
    QTest::newRow("no name before =") << QStringList{"[a]", "=1", " = 2"} << "a" << "" << none;
    QTest::newRow("empty value is not none") << QStringList{"[a]", "k=  "} << "a" << "k" << QStringLiteral("");
    QTest::newRow("no =") << QStringList{"[a]", "k"} << "a" << "k" << none;
    QTest::newRow("section without ]") << QStringList{"[a", "k=1"} << "a" << "k" << "1";
    QTest::newRow("text after ]") << QStringList{"[a]x", "k=1"} << "a" << "k" << "1";
    QTest::newRow("missing section") << QStringList{"[a]", "k=1"} << "b" << "k" << none;
}

void TestIniGrammar::lookup()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString got = IniGrammar::value(IniGrammar::parse(lines), section, key);
    // QCOMPARE treats a null and an empty QString as equal, so only this line tells "no value"
    // from an empty one.
    QCOMPARE(got.isNull(), value.isNull());
    QCOMPARE(got, value);
}

QTEST_GUILESS_MAIN(TestIniGrammar)
#include "tst_inigrammar.moc"
