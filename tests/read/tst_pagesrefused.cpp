// A program that makes course pages must start with the page engine's network
// settings (enginecommandline.h); one that does not is ended by the page layer
// with a message before a page exists, whichever way it makes the page.
#include <QProcess>
#include <QtTest>

namespace {
const int Timeout = 120000;
const char *const Refusal = "Course pages need the page engine's network settings";
} // namespace

class TestPagesRefused : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsWithTheSettingsOrNot_data();
    void startsWithTheSettingsOrNot();
};

void TestPagesRefused::startsWithTheSettingsOrNot_data()
{
    QTest::addColumn<QString>("started");      // how the helper makes its application
    QTest::addColumn<QString>("made");         // through the platform, or the control itself
    QTest::addColumn<bool>("variableSet");     // QTWEBENGINE_CHROMIUM_FLAGS at the start
    QTest::addColumn<bool>("pageMade");
    for (const char *made : {"platform", "control"}) {
        QTest::addRow("plain arguments, %s", made) << "plain" << made << false << false;
        QTest::addRow("plain arguments and the variable, %s", made) << "plain" << made << true << false;
        QTest::addRow("variable set again after the start, %s", made) << "variable-again" << made << false << false;
        QTest::addRow("with the settings, %s", made) << "guarded" << made << true << true;
    }
}

void TestPagesRefused::startsWithTheSettingsOrNot()
{
    QFETCH(QString, started);
    QFETCH(QString, made);
    QFETCH(bool, variableSet);
    QFETCH(bool, pageMade);
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    if (variableSet)
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu \"--open"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(PAGES_HELPER), {started, made});
    QVERIFY(helper.waitForFinished(Timeout));
    const QString out = QString::fromLocal8Bit(helper.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(helper.readAllStandardError());
    if (pageMade) {
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QVERIFY2(out.contains(QLatin1String("a page was made")), qPrintable(out + err));
    } else {
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY2(err.contains(QLatin1String(Refusal)), qPrintable(err.right(2000)));
        QVERIFY2(!out.contains(QLatin1String("a page was made")), qPrintable(out));
    }
}

QTEST_GUILESS_MAIN(TestPagesRefused)
#include "tst_pagesrefused.moc"
