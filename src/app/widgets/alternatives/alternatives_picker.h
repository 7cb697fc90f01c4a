#pragma once

#include "models/mix/segmentref_alternative.h"
#include "state/alternatives/alternative_item.h"
#include "state/alternatives/alternatives_target.h"
#include "utils/timeline/offscreen_section_target.h"

#include <QCoroFwd>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class EngineFailure;
class MixStore;
class RollMessages;
class TimelineRequests;

// The timeline's picker of other vocals for the next section vocal: what it
// shows, its loads and what its rows do. Every load counts up the
// generation, and only the newest load's answer is applied; an answer that
// comes after the picker closed changes nothing.
class AlternativesPicker final : public QObject {
    Q_OBJECT

public:
    static constexpr int kTopN = 20;
    static inline const QString kLoadAction = QStringLiteral("load the alternatives");
    static inline const QString kSwitchAction = QStringLiteral("switch that part");
    static inline const QString kRejectAction = QStringLiteral("reject that vocal");
    static inline const QString kRestoreAction = QStringLiteral("restore that vocal");
    static inline const QString kSwitchFallback = QStringLiteral("Couldn't make that switch. Try again.");
    static inline const QString kRejectFallback = QStringLiteral("Couldn't reject that vocal.");
    static inline const QString kRestoreFallback = QStringLiteral("Couldn't restore that vocal.");

    // Without requests every send fails as not connected.
    AlternativesPicker(MixStore& store, TimelineRequests* requests, RollMessages& messages,
                       QObject* parent = nullptr);

    // None while closed.
    [[nodiscard]] const std::optional<AlternativesTarget>& target() const { return _target; }
    [[nodiscard]] const QList<AlternativeItem>& items() const { return _items; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] const std::optional<QString>& error() const { return _error; }
    [[nodiscard]] qint64 generation() const { return _generation; }

    // The end column's section picker: opens on `target` and loads.
    void onSectionPicker(const OffscreenSectionTarget& target, const QString& label);
    void close();
    // Loads the list again for the open target.
    QCoro::Task<void> refreshPickerAlternatives();
    // A row was tapped: swaps the vocal for it and closes.
    void onTapPickerAlternative(const AlternativeItem& item);

signals:
    void changed();

private:
    QCoro::Task<void> swap(AlternativesTarget target, AlternativeItem item);
    QCoro::Task<void> rejectOrRestore(bool reject, qint64 compsegIndex, QString clipId, qint64 segmentIndex);
    void applyLoaded(const QList<SegmentrefAlternative>& alternatives, qint64 compsegIndex);
    void showSendFailure(const EngineFailure& failure, const QString& what);

    MixStore& _store;
    TimelineRequests* _requests;
    RollMessages& _messages;
    std::optional<AlternativesTarget> _target;
    QList<AlternativeItem> _items;
    bool _loading = false;
    std::optional<QString> _error;
    qint64 _generation = 0;
};
