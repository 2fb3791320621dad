// Peak memory of loading one course file against the file's size, for files
// that fill the size limit: lesson tables of empty lines (LF and CR LF), a
// marks file of 7 million numbers, a hint file and a sort file of 100,000
// long lines, and a catalogue of 1,000,000 entries. Each load runs in a
// process of its own, both as the program loads the file and as a list of
// strings (how every file used to be kept); the two take turns, three loads
// each, and the medians are reported. Goal: the program's peak at most 4
// times the file plus 16 MB.
//
// Usage: bench_coursememory

#include "benchutil.h"
#include "catalogue.h"
#include "courselines.h"
#include "coursetext.h"
#include "hintfile.h"
#include "inigrammar.h"
#include "lessontable.h"
#include "sortexercise.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr double kTimesGoal = 4;
constexpr double kConstantGoalMb = 16;

struct Case
{
    const char *name;
    const char *kind;   // how the program reads it: table, hints, sort, catalogue
    QByteArray (*make)();
};

QByteArray repeated(const QByteArray &line, qsizetype times)
{
    QByteArray out;
    out.reserve(line.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += line;
    return out;
}

// 100,000 lines that fill the size limit, each `prefix` and a number first.
QByteArray longLines(const QByteArray &head, const QByteArray &prefix)
{
    QByteArray out = head;
    const qsizetype length = (maxCourseFileSize - head.size()) / maxItemLines - 2;
    for (qsizetype i = 0; i < maxItemLines - 1; ++i) {
        QByteArray line = prefix + QByteArray::number(i) + '=';
        line += QByteArray(length - line.size(), 'x');
        out += line + "\r\n";
    }
    return out;
}

const Case kCases[] = {
    {"table, 64 MB of empty lines, LF", "table", [] { return QByteArray(maxCourseFileSize, '\n'); }},
    {"table, 64 MB of empty lines, CR LF", "table", [] { return repeated("\r\n", maxCourseFileSize / 2); }},
    {"marks, 7 million numbers", "table",
     [] {
         QByteArray out;
         for (int i = 0; i < 7000000; ++i)
             out += QByteArray::number(1000000 + i) + "\r\n";
         return out;
     }},
    {"hint file, 100,000 long lines", "hints", [] { return longLines("[Main]\r\n", "KEY"); }},
    {"sort file, 100,000 long lines", "sort", [] { return longLines({}, "word"); }},
    {"catalogue, 1,000,000 entries", "catalogue",
     [] {
         QByteArray out;
         for (int row = 0; row < 1000000; ++row) {
             const QByteArray n = QByteArray::number(row);
             out += row % 10 == 0 ? "\xc3\xeb\xe0\xe2\xe0 " + n + "\r\n"
                                  : "\t\xd3\xf0\xee\xea " + n + " - Reading and listening\r\n";
         }
         return out;
     }},
};

QStringList asStringList(const QString &path)
{
    return splitCourseLines(decodeWindows1251(readCourseFile(path)));
}

// Loads the file one way and returns what was loaded, so nothing is optimised away.
qsizetype load(const QByteArray &kind, bool program, const QString &path)
{
    if (kind == "table") {
        if (!program)
            return asStringList(path).size();
        LessonTable table;
        table.loadFromFile(path);
        return table.count();
    }
    if (kind == "hints") {
        if (!program)
            return IniGrammar::parse(asStringList(path)).size();
        return HintFile(path).readString(QStringLiteral("Main"), QStringLiteral("KEY1")).size();
    }
    if (kind == "sort")
        return SortExercise::split(program ? readItemLines(path).toStringList() : asStringList(path)).pool.size();
    Catalogue catalogue;
    if (program)
        catalogue.loadFromFile(path);
    else
        catalogue.loadFromLines(asStringList(path));
    return catalogue.count();
}

// Peak memory of one load in a process of its own, in MB above what the
// process held before.
double loadChild(const Case &c, bool program, const QString &path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--load"), QString::fromLatin1(c.kind), program ? "program" : "list", path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("loading %s failed", c.name);
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--load") == 0) {
        if (!Bench::resetPeakResident())
            qFatal("cannot reset the peak memory");
        const qint64 before = Bench::residentKb();
        const qsizetype loaded = load(argv[2], qstrcmp(argv[3], "program") == 0, QString::fromLocal8Bit(argv[4]));
        std::printf("%lld\n", Bench::peakResidentKb() - before);
        return loaded > 0 ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    std::printf("Peak memory of loading one course file (median of %d loads in turns)\n", kRounds);
    std::printf("%-38s %8s %14s %10s %14s %10s\n", "file", "MB", "program MB", "times", "as list MB", "times");
    bool ok = true;
    for (const Case &c : kCases) {
        const QString path = root.filePath(QStringLiteral("file.txt"));
        {
            const QByteArray bytes = c.make();
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
        }
        const double sizeMb = double(QFileInfo(path).size()) / (1024 * 1024);
        std::vector<double> program, list;
        for (int round = 0; round < kRounds; ++round)
            Bench::alternate(round, [&] { program.push_back(loadChild(c, true, path)); },
                             [&] { list.push_back(loadChild(c, false, path)); });
        const double p = Bench::median(program);
        const double l = Bench::median(list);
        std::printf("%-38s %8.1f %14.0f %10.1f %14.0f %10.1f\n", c.name, sizeMb, p, p / sizeMb, l, l / sizeMb);
        std::fflush(stdout);
        ok = ok && p <= kTimesGoal * sizeMb + kConstantGoalMb;
    }
    std::printf("program's peak <= %.0f x file + %.0f MB: %s\n", kTimesGoal, kConstantGoalMb, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
