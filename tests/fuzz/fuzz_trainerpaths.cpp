// Names from the content server and the student: picture URLs, the results
// folder and the time labels.
#include "fuzzcheck.h"
#include "trainerpaths.h"

#include <QUrl>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:8765/ardexa_train/trainer/");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int seconds = input.ConsumeIntegral<int>();
    const int variant = input.ConsumeIntegral<int>();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString name = QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    // A picture name the trainer accepts stays one path segment in the
    // server's Data folder: no other folder, no query, no fragment.
    if (TrainerPaths::isAcceptablePictureName(name)) {
        FUZZ_CHECK(!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\'));
        FUZZ_CHECK(name.count(u'.') != name.size());
        const QString text = TrainerPaths::pictureUrl(kBase, name);
        const QString prefix = kBase + QLatin1String("/Data/");
        FUZZ_CHECK(text.startsWith(prefix));
        const QString segment = text.mid(prefix.size());
        FUZZ_CHECK(!segment.contains(u'/') && !segment.contains(u'\\') && !segment.contains(u'?')
                   && !segment.contains(u'#'));
        FUZZ_CHECK(segment != QLatin1String(".") && segment != QLatin1String(".."));
        const QUrl url(text, QUrl::StrictMode);
        FUZZ_CHECK(url.isValid());
        FUZZ_CHECK(url.host() == QLatin1String("127.0.0.1") && !url.hasQuery() && !url.hasFragment());
        // Dot segments would climb out of the folder; there are none to resolve.
        FUZZ_CHECK(url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded)
                   == url.path(QUrl::FullyEncoded));
        FUZZ_CHECK(url.path(QUrl::FullyEncoded).endsWith(QLatin1String("/Data/") + segment));
        FUZZ_CHECK(QUrl::fromPercentEncoding(segment.toLatin1()) == name);
    }

    // The student's name is one folder inside Results, whatever it holds.
    const QString safe = TrainerPaths::safeFolderName(name);
    FUZZ_CHECK(safe.size() == name.size());
    for (QChar c : safe)
        FUZZ_CHECK(c.unicode() >= 0x20 && !QStringLiteral("\\/:*?\"<>|").contains(c));
    const QDateTime when(QDate(2024, 5, 17), QTime(9, 5, 3));
    const QString folder = TrainerPaths::resultsFolder(QStringLiteral("/opt/trainer"), name, variant, when);
    const QString results = QStringLiteral("/opt/trainer/Results/");
    FUZZ_CHECK(folder.startsWith(results) && folder.endsWith(u'/'));
    const QString leaf = folder.mid(results.size(), folder.size() - results.size() - 1);
    FUZZ_CHECK(!leaf.contains(u'/') && !leaf.contains(u'\\'));
    FUZZ_CHECK(leaf == safe + QStringLiteral("_Variant-%1_2024-05-17_09-05-03").arg(variant));

    // Minutes and seconds of a time that is not negative.
    if (seconds >= 0) {
        const QString label = TrainerPaths::formatTime(seconds);
        const qsizetype colon = label.indexOf(u':');
        FUZZ_CHECK(colon >= 2 && label.size() - colon == 3);
        bool minutesOk = false, secondsOk = false;
        const qint64 minutes = label.left(colon).toLongLong(&minutesOk);
        const int rest = label.mid(colon + 1).toInt(&secondsOk);
        FUZZ_CHECK(minutesOk && secondsOk && rest >= 0 && rest < 60);
        FUZZ_CHECK(minutes * 60 + rest == seconds);
    }
    return 0;
}
