/*
 * Tests the two encoders of AnsiText. toAnsiHtml turns text into bytes of the course code page and
 * writes any character the page cannot hold as a decimal character reference, so the page still
 * shows it. toPageBytes encodes a whole page to match the charset its markup declares. The byte
 * round trip and the resolution of references check toAnsiHtml against decodeWindows1251, the
 * decoder the course files are read with.
 */
#include "ansitext.h"
#include "coursetext.h"

#include <QRegularExpression>
#include <QTest>

class TestAnsiText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodes_data();
    void encodes();
    void everyByteRoundTrips();
    void unrepresentableTextSurvives();
    void pageBytesAgreeWithTheDeclaredCharset_data();
    void pageBytesAgreeWithTheDeclaredCharset();
};

void TestAnsiText::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Plain ASCII, including markup and CR LF, passes through unchanged, and a reference already
    // in the text is not escaped again.
    QTest::newRow("ascii markup") << QStringLiteral("<p class=\"x\">a&amp;b</p>\r\n")
                                  << QByteArray("<p class=\"x\">a&amp;b</p>\r\n");
    // Letters the code page holds become one byte each, with no reference.
    QTest::newRow("cyrillic") << QStringLiteral("Привет, Ёж ёж")
                              << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB8\xE6");
    QTest::newRow("upper half symbols") << QStringLiteral("€ № « » – — ™ Ґ ґ ї Ї")
                                        << QByteArray("\x88 \xB9 \xAB \xBB \x96 \x97 \x99 \xA5 \xB4 \xBF \xAF");
    // A character outside the code page becomes "&#", its code point in decimal and ";", even when
    // it is a Latin-1 letter.
    QTest::newRow("latin-1 letter not in the code page") << QStringLiteral("café")
                                                        << QByteArray("caf&#233;");
    QTest::newRow("chinese word") << QStringLiteral("<b>中文</b>")
                                  << QByteArray("<b>&#20013;&#25991;</b>");
    // A character beyond the BMP is written as one reference for the whole code point, not one per
    // surrogate.
    QTest::newRow("emoji outside the BMP") << QStringLiteral("ok 😀!")
                                           << QByteArray("ok &#128512;!");
    // A byte the code page leaves unassigned decodes to the C1 control of the same number, and
    // toAnsiHtml writes that control back as the byte, which everyByteRoundTrips needs.
    QTest::newRow("unassigned byte keeps its control") << QString(QChar(0x0098))
                                                       << QByteArray("\x98");
    // A C1 control whose byte the code page uses for a letter cannot be represented, so it becomes
    // a reference.
    QTest::newRow("other C1 control") << QString(QChar(0x0081)) << QByteArray("&#129;");
    // An unpaired surrogate, high in the middle or low at the end, is replaced by a reference to
    // U+FFFD, the replacement character, and the characters around it are kept.
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                         << QByteArray("a&#65533;b");
    QTest::newRow("lone low surrogate at end") << (QStringLiteral("a") + QChar(0xDE00))
                                               << QByteArray("a&#65533;");
    // A null QString gives an empty array.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestAnsiText::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AnsiText::toAnsiHtml(text), bytes);
}

void TestAnsiText::everyByteRoundTrips()
{
    // Read back with the course files' own decoder.
    for (int b = 0; b < 256; ++b) {
        // Each of the 256 one-byte arrays is decoded and encoded again. A byte whose decoded
        // character the encoder cannot put back would show up here as a reference instead of the
        // byte.
        const QByteArray byte(1, static_cast<char>(b));
        QCOMPARE(AnsiText::toAnsiHtml(decodeWindows1251(byte)), byte);
    }
}

// Decoding the bytes and resolving the references gives the text back.
void TestAnsiText::unrepresentableTextSurvives()
{
    const QString answer = QStringLiteral("<p>Мой ответ: 我喜欢读书 😀 — café</p>");
    const QByteArray bytes = AnsiText::toAnsiHtml(answer);
    const QString decoded = decodeWindows1251(bytes);
    // Only decimal references are resolved, the only form toAnsiHtml writes here. fromUcs4
    // rebuilds a character beyond the BMP as its surrogate pair.
    static const QRegularExpression ref(QStringLiteral("&#(\\d+);"));
    QString resolved;
    qsizetype last = 0;
    for (auto it = ref.globalMatch(decoded); it.hasNext();) {
        const auto m = it.next();
        // Copies the plain text between the previous match and this one, then appends the
        // referenced character.
        resolved += decoded.mid(last, m.capturedStart() - last);
        const char32_t cp = m.captured(1).toUInt();
        resolved += QString::fromUcs4(&cp, 1);
        last = m.capturedEnd();
    }
    // The tail after the last reference, or the whole string when there was none.
    resolved += decoded.mid(last);
    // Equality shows that the Cyrillic, the Chinese, the emoji, the dash and the Latin-1 letter
    // all survive, each as a code-page byte or as a reference.
    QCOMPARE(resolved, answer);
}

void TestAnsiText::pageBytesAgreeWithTheDeclaredCharset_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QByteArray>("bytes");

    // Every row uses this body. ANSI rows expect code-page bytes plus one reference for the emoji;
    // UTF-8 rows expect plain UTF-8.
    const QString body = QStringLiteral("<body><textarea>Ответ 😀</textarea></body>");
    const QByteArray ansiBody("<body><textarea>\xCE\xF2\xE2\xE5\xF2 &#128512;</textarea></body>");
    // Without a declaration the page is written in the code page.
    QTest::newRow("no declaration") << (QStringLiteral("<head></head>") + body)
                                    << (QByteArray("<head></head>") + ansiBody);
    QTest::newRow("windows-1251") << (QStringLiteral("<head><meta charset=\"Windows-1251\"></head>") + body)
                                  << (QByteArray("<head><meta charset=\"Windows-1251\"></head>") + ansiBody);
    // Charset names match regardless of case, and "cp1251" counts as the same code page, given
    // either by meta charset or by an http-equiv content type.
    QTest::newRow("cp1251 by http-equiv")
        << (QStringLiteral("<head><META http-equiv=\"Content-Type\" content=\"text/html; charset=cp1251\"></head>") + body)
        << (QByteArray("<head><META http-equiv=\"Content-Type\" content=\"text/html; charset=cp1251\"></head>") + ansiBody);
    // A UTF-8 declaration, also spelled "UTF8", makes the whole page UTF-8 with no references.
    QTest::newRow("utf-8") << (QStringLiteral("<head><meta charset=\"utf-8\"></head>") + body)
                           << (QStringLiteral("<head><meta charset=\"utf-8\"></head>") + body).toUtf8();
    QTest::newRow("UTF8 by http-equiv")
        << (QStringLiteral("<head><meta http-equiv=\"content-type\" content=\"text/html;charset=UTF8\"></head>") + body)
        << (QStringLiteral("<head><meta http-equiv=\"content-type\" content=\"text/html;charset=UTF8\"></head>") + body).toUtf8();
    // Any other charset is replaced by "windows-1251" in every declaration, keeping the quote
    // style. The page is encoded to match, so the declaration agrees with the bytes.
    QTest::newRow("another charset is rewritten")
        << (QStringLiteral("<head><meta charset='koi8-r'><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head>") + body)
        << (QByteArray("<head><meta charset='windows-1251'><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>") + ansiBody);
    // When declarations disagree, only the first is followed, and the later one is left as
    // written.
    QTest::newRow("the first declaration counts")
        << (QStringLiteral("<head><meta charset=\"utf-8\"><meta charset=\"windows-1251\"></head>") + body)
        << (QStringLiteral("<head><meta charset=\"utf-8\"><meta charset=\"windows-1251\"></head>") + body).toUtf8();
}

void TestAnsiText::pageBytesAgreeWithTheDeclaredCharset()
{
    QFETCH(QString, markup);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AnsiText::toPageBytes(markup), bytes);
}

QTEST_APPLESS_MAIN(TestAnsiText)
#include "tst_ansitext.moc"
