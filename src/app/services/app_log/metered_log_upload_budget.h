#pragma once

#include <QCoroFwd>
#include <QString>

class Clock;
class PreferenceStore;

// The bytes of log upload allowed a UTC day on a metered or unknown link.
// The day and the bytes spent on it persist in the preferences; values that
// do not read back as a real day or a count refuse every charge until they
// are replaced, never repaired silently.
class MeteredLogUploadBudget final {
public:
    static constexpr qint64 kDailyCapBytes = 2097152;  // 2 MiB
    static inline const QString kDayKey = QStringLiteral("quorbel_log_upload_metered_utc_day");
    static inline const QString kBytesKey = QStringLiteral("quorbel_log_upload_metered_bytes");

    MeteredLogUploadBudget(PreferenceStore& preferences, Clock& clock, qint64 dailyCapBytes = kDailyCapBytes);

    // Completes when `bytes` are charged to today. Fails with `LogUploadDeferred`
    // when they would pass the cap, `StateError` on a corrupt stored value,
    // `ArgumentError` for a negative count, and std::runtime_error when the
    // store does not confirm a write.
    QCoro::Task<void> charge(qint64 bytes);

private:
    [[nodiscard]] QString today() const;

    PreferenceStore& _preferences;
    Clock& _clock;
    const qint64 _dailyCapBytes;
};
