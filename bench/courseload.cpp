// Start-up load time of a course: the catalogue and the ten lesson tables.
// Generates courses of growing size in a temporary folder, loads each several
// times and prints the best time and the time per entry. The load must grow
// linearly; a 10,000-entry course must load well under 0.3 s on one core.

#include "catalogue.h"
#include "coursetext.h"
#include "lessontable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char *, 10> kTables = {
    "main.mtp", "sound.mtp", "name.mtp", "text.mtp", "trans.mtp",
    "descr.mtp", "time.mtp", "zagol.mtp", "zmarks.mtp", "wind.mtp",
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Chapters of ten lessons, some with a sub-level, Russian captions, CR LF.
void generateCourse(const QString &dir, int entries)
{
    QByteArray catalogue;
    std::array<QByteArray, kTables.size()> tables;
    for (int row = 0; row < entries; ++row) {
        const int inChapter = row % 11;
        const QByteArray n = QByteArray::number(row);
        if (inChapter == 0)
            catalogue += "\xc3\xeb\xe0\xe2\xe0 " + n + "\r\n";            // chapter
        else if (inChapter % 4 == 0)
            catalogue += "\t\t\xd7\xe0\xf1\xf2\xfc " + n + "\r\n";      // part of a lesson
        else
            catalogue += "\t\xd3\xf0\xee\xea " + n + " - Reading and listening\r\n";
        const bool lesson = inChapter != 0;
        tables[0] += (lesson ? QByteArray::number(1 + row % 9) : QByteArray()) + "\r\n";
        tables[1] += "sound" + n + ".wav\r\n";
        tables[2] += "name " + n + "\r\n";
        tables[3] += "lesson" + n + ".htm\r\n";
        tables[4] += "trans" + n + ".htm\r\n";
        tables[5] += "descr" + n + ".htm\r\n";
        tables[6] += QByteArray::number(60 + row % 600) + "\r\n";
        tables[7] += "\xd3\xf0\xee\xea " + n + "\r\n";
        tables[8] += "marks" + n + ".txt\r\n";
    }
    tables[9] = "Course\r\nsplash.jpg\r\n1\r\nIntro\r\nintro.htm\r\n0\r\nAbout\r\nabout.htm\r\n1\r\n";
    writeFile(dir + "/main.mrb", catalogue);
    for (size_t i = 0; i < kTables.size(); ++i)
        writeFile(dir + "/" + kTables[i], tables[i]);
}

// Returns the seconds of one full load, checking what was loaded.
double loadCourse(const QString &dir, int entries)
{
    QElapsedTimer timer;
    timer.start();
    std::array<LessonTable, kTables.size()> tables;
    for (size_t i = 0; i < kTables.size(); ++i)
        tables[i].loadFromFile(dir + "\\" + kTables[i]);
    Catalogue catalogue;
    catalogue.loadFromFile(dir + "\\main.mrb");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (catalogue.count() != entries || tables[0].count() != entries)
        qFatal("loaded %d entries, %d rows; expected %d", int(catalogue.count()), int(tables[0].count()), entries);
    return seconds;
}

} // namespace

int main()
{
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    std::printf("Course load: catalogue + ten lesson tables (best of 5)\n");
    std::printf("%10s %12s %16s\n", "entries", "seconds", "us per entry");
    double tenThousand = 0;
    for (int entries : {1000, 10000, 100000}) {
        const QString dir = root.path() + QStringLiteral("/c%1").arg(entries);
        QDir().mkpath(dir);
        generateCourse(dir, entries);
        double best = 1e9;
        for (int run = 0; run < 5; ++run)
            best = std::min(best, loadCourse(dir, entries));
        if (entries == 10000)
            tenThousand = best;
        std::printf("%10d %12.4f %16.3f\n", entries, best, best * 1e6 / entries);
    }
    const bool ok = tenThousand < 0.3;
    std::printf("10,000 entries: %.4f s (goal < 0.3 s): %s\n", tenThousand, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
