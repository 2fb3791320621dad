/*
 * Tests the pure static helpers of TrainerPaths against tables of input and output: mm:ss time
 * text, a folder name with forbidden characters replaced, the results folder built from a base, a
 * person's name, a variant and a time, the settings and picture URLs, and which picture names are
 * accepted.
 */
#include "trainerpaths.h"

#include <QTest>

class tst_TrainerPaths : public QObject
{
    Q_OBJECT
private slots:
    void formatTime_data();
    void formatTime();
    void safeFolderName_data();
    void safeFolderName();
    void resultsFolder();
    void requestUrls();
    void pictureNames_data();
    void pictureNames();
};

void tst_TrainerPaths::formatTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("five") << 5 << "00:05";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("90") << 90 << "01:30";
    QTest::newRow("600") << 600 << "10:00";
    // The minutes have at least two digits but are never cut: 6000 seconds is 100 minutes.
    QTest::newRow("width is a minimum") << 6000 << "100:00";
    // -1 gives 0 minutes and -1 seconds, each formatted on its own.
    QTest::newRow("below zero after a missed end") << -1 << "00:-1";
}

void tst_TrainerPaths::formatTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(TrainerPaths::formatTime(seconds), text);
}

void tst_TrainerPaths::safeFolderName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "Иванов Иван" << "Иванов Иван";
    QTest::newRow("slash") << "Ivanov/Ivan" << "Ivanov_Ivan";
    // Backslashes become underscores while dots stay, so a name cannot climb out of the folder.
    QTest::newRow("backslash") << "..\\..\\x" << ".._.._x";
    QTest::newRow("all forbidden") << "a\\b/c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
    // Tab, newline and 0x1f are replaced like the forbidden characters.
    QTest::newRow("control characters") << QString("a\tb\nc") + QChar(0x1f) << "a_b_c_";
    QTest::newRow("dots stay") << ".." << "..";
    QTest::newRow("empty") << "" << "";
}

void tst_TrainerPaths::safeFolderName()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(TrainerPaths::safeFolderName(name), folder);
}

void tst_TrainerPaths::resultsFolder()
{
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 4));
    // The form is <base>/Results/<safe name>_Variant-<n>_<yyyy-MM-dd>_<hh-mm-ss>/, ending in a
    // slash.
    QCOMPARE(TrainerPaths::resultsFolder("/opt/trainer", "Ivanov/Ivan", 1, when),
             QString("/opt/trainer/Results/Ivanov_Ivan_Variant-1_2024-03-07_09-05-04/"));
    // An empty name still leaves the underscore that comes before Variant.
    QCOMPARE(TrainerPaths::resultsFolder("/opt/trainer", "", 12, when),
             QString("/opt/trainer/Results/_Variant-12_2024-03-07_09-05-04/"));
    // Whatever the name, the folder is one level below Results.
    const QString parentEscape = TrainerPaths::resultsFolder("/p", "../../etc", 2, when);
    QCOMPARE(parentEscape.section('/', 0, 2), QString("/p/Results"));
    // "/p/Results/<folder>/" holds exactly four slashes, so every slash in the name became an
    // underscore.
    QCOMPARE(parentEscape.count('/'), 4);
}

void tst_TrainerPaths::requestUrls()
{
    const QString base = "http://127.0.0.1:8765/ardexa_train/trainer/";
    QCOMPARE(TrainerPaths::settingsUrl(base), base + "Data/settings.ini");
    QCOMPARE(TrainerPaths::pictureUrl(base, "v1_q1.jpg"), base + "/Data/v1_q1.jpg");
    // The picture name is percent-encoded, so a space, # or ? stays part of the path instead of
    // starting a fragment or query.
    QCOMPARE(TrainerPaths::pictureUrl(base, "a b#c?.bmp"), base + "/Data/a%20b%23c%3F.bmp");
    // Letters outside ASCII are encoded as their UTF-8 bytes.
    QCOMPARE(TrainerPaths::pictureUrl(base, "я.jpg"), base + "/Data/%D1%8F.jpg");
}

void tst_TrainerPaths::pictureNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("plain") << "task1.jpg" << true;
    // "0", the value a missing key reads as, is accepted.
    QTest::newRow("missing key") << "0" << true;
    QTest::newRow("spaces") << "task 1.bmp" << true;
    QTest::newRow("dots inside") << "..task.jpg" << true;
    QTest::newRow("empty") << "" << false;
    // Names that are empty, only dots, or hold either kind of slash are refused, so a name cannot
    // reach outside the Data folder.
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "../settings.ini" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "..\\x.jpg" << false;
}

void tst_TrainerPaths::pictureNames()
{
    QFETCH(QString, name);
    QFETCH(bool, acceptable);
    QCOMPARE(TrainerPaths::isAcceptablePictureName(name), acceptable);
}

QTEST_APPLESS_MAIN(tst_TrainerPaths)
#include "tst_trainerpaths.moc"
