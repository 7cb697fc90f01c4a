/*
 * Keeps a running byte count for the current UTC day in the preference store and refuses a charge
 * that would pass the cap. A charge reads the stored day and count, validates them, checks the
 * cap, and only then writes the day followed by the new total. A refused charge therefore leaves
 * the stored values as they were. No timer resets the count: a stored day other than today simply
 * makes the spending start at zero.
 */
#include "services/app_log/metered_log_upload_budget.h"

#include "platform/clock.h"
#include "platform/preference_store.h"
#include "services/app_log/log_upload_deferred.h"
#include "utils/argument_error.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>
#include <QCoroTask>

namespace {

// ASCII digits only: "\d" would also take other scripts' digits.
const QRegularExpression kDayPattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));

bool isCalendarDay(const QString& text)
{
    // The pattern checks only the shape; QDate rejects impossible dates, so "2023-02-30" matches
    // but is not a calendar day.
    const QRegularExpressionMatch match = kDayPattern.match(text);
    return match.hasMatch()
           && QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()).isValid();
}

QString preferenceText(const PreferenceValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* integer = std::get_if<qint64>(&value))
        return QString::number(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return QString::number(*real);
    return u'[' + std::get<QStringList>(value).join(QStringLiteral(", ")) + u']';
}

// Key and value are taken by value so that they live in the coroutine frame across the wait; the
// error text still needs the key afterwards. The store is held by reference and must outlive the
// write.
QCoro::Task<> persist(PreferenceStore& preferences, QString key, PreferenceValue value)
{
    QCoro::Task<PreferenceWriteResult> writing = preferences.write(key, std::move(value));
    const PreferenceWriteResult result = co_await writing;
    if (!result.ok())
        throw std::runtime_error(QStringLiteral("could not persist log-upload budget key %1").arg(key).toStdString());
}

}  // namespace

MeteredLogUploadBudget::MeteredLogUploadBudget(PreferenceStore& preferences, Clock& clock, qint64 dailyCapBytes)
    : _preferences(preferences)
    , _clock(clock)
    , _dailyCapBytes(dailyCapBytes)
{
}

QString MeteredLogUploadBudget::today() const
{
    // The date is taken in UTC, so the budget rolls over at UTC midnight whatever the host's time
    // zone.
    return QDateTime::fromMSecsSinceEpoch(_clock.wallMs(), QTimeZone::utc()).date().toString(Qt::ISODate);
}

QCoro::Task<> MeteredLogUploadBudget::charge(qint64 bytes)
{
    if (bytes < 0)
        throw ArgumentError(QStringLiteral("bytes"), QString::number(bytes), QStringLiteral("must not be negative"));
    const QString day = today();
    const std::optional<PreferenceValue> storedDay = _preferences.value(kDayKey);
    const std::optional<PreferenceValue> storedBytes = _preferences.value(kBytesKey);
    if (storedDay) {
        const auto* dayText = std::get_if<QString>(&*storedDay);
        if (!dayText || !isCalendarDay(*dayText))
            throw StateError(QStringLiteral("corrupt metered log-upload day: %1").arg(preferenceText(*storedDay)));
    }
    qint64 spent = 0;
    if (storedDay && std::get<QString>(*storedDay) == day) {
        // The count matters only when the stored day is today; a count from another day is
        // replaced unread. For today, a missing, non-integer or negative count is an error rather
        // than zero, which would hand out a fresh budget.
        const auto* count = storedBytes ? std::get_if<qint64>(&*storedBytes) : nullptr;
        if (!count || *count < 0) {
            const QString shown = storedBytes ? preferenceText(*storedBytes) : QStringLiteral("null");
            throw StateError(QStringLiteral("corrupt metered log-upload byte count: %1").arg(shown));
        }
        spent = *count;
    }
    // Compared without adding, so a huge stored count cannot overflow.
    if (bytes > _dailyCapBytes || spent > _dailyCapBytes - bytes) {
        // Reaching the cap exactly is allowed: with a cap of 2097152 and 2000000 spent, a charge
        // of 97152 passes and 97153 is refused.
        throw LogUploadDeferred(QStringLiteral("metered log-upload budget spent for %1 (%2 + %3 > %4 bytes)")
                                    .arg(day)
                                    .arg(spent)
                                    .arg(bytes)
                                    .arg(_dailyCapBytes));
    }
    // From the first wait on, only locals and static keys are used, so nothing is read through
    // this object after a suspension.
    PreferenceStore& preferences = _preferences;
    QCoro::Task<> dayWrite = persist(preferences, kDayKey, day);
    co_await dayWrite;
    QCoro::Task<> countWrite = persist(preferences, kBytesKey, spent + bytes);
    co_await countWrite;
}
