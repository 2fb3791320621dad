#include "lessonrow.h"

#include <QHash>

std::optional<TLessonType> lessonTypeFromCode(const QString &code)
{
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
    const auto it = types.constFind(code);
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}
