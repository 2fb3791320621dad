/*
 * Maps catalogue type codes to lesson types and refuses oversized lesson pages before a window
 * opens them.
 */
#include "lessonrow.h"

#include "courseerror.h"
#include "coursepath.h"

#include <QFileInfo>
#include <QHash>

std::optional<TLessonType> lessonTypeFromCode(const QString &code)
{
    // Built once; keys are matched as exact text.
    static const QHash<QString, TLessonType> types{
        {QStringLiteral("1"), TLessonType::ltListen},
        {QStringLiteral("2"), TLessonType::ltTranslation},
        {QStringLiteral("3"), TLessonType::ltRecordAlong},
        {QStringLiteral("4"), TLessonType::ltPlayRecording},
        {QStringLiteral("11"), TLessonType::ltRecordWithSound},
        {QStringLiteral("5"), TLessonType::ltChoiceTest},
        {QStringLiteral("6"), TLessonType::ltFreeText},
        {QStringLiteral("7"), TLessonType::ltFreeTextKeepLabel},
        {QStringLiteral("8"), TLessonType::ltTimedRecording},
        {QStringLiteral("9"), TLessonType::ltSort},
    };
    // An unknown code gives no type, not an error.
    const auto it = types.constFind(code);
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

void LessonRow::checkPageSizes() const
{
    if (type == TLessonType::ltSort)
        return;   // its file is a word list, read as a course file
    auto check = [this](const LessonTable &table) {
        // A row outside the table is skipped here; the window's own read raises ListIndex later.
        if (row < 0 || row >= table.count())
            return;
        const QString path = textDir() + table.line(row);
        const QFileInfo page(CoursePath::resolve(path));
        // A missing page, or one that is not a plain file, passes this check.
        if (page.isFile() && page.size() > maxLessonPageSize)
            throw CourseError::cannotOpen(
                path, QStringLiteral("a lesson page larger than %1 MB").arg(maxLessonPageSize >> 20));
    };
    check(TextList);
    // Only translation and play-recording lessons have a translation page to check.
    if (type == TLessonType::ltTranslation || type == TLessonType::ltPlayRecording)
        check(TransList);
}
