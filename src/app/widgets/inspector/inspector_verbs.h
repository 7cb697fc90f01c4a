#pragma once

#include "models/mix/segmentref_alternative.h"
#include "models/mix/selected_roll_object.h"
#include "services/mix/mix_edit_requests.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class EditRefusal;
class InspectorActionSlot;
class MixStore;
class RegenerateStore;

// The inspector's edits of the live mix, one at a time through the page's
// action slot, and what they leave to show: the notice line with its
// details, and the vocal alternatives last loaded. An answer that arrives
// after the inspector has gone is dropped.
class InspectorVerbs final : public QObject {
    Q_OBJECT

public:
    static inline const QString kSwitch = QStringLiteral("Switch");
    static inline const QString kRegenerate = QStringLiteral("Regenerate this part");
    static inline const QString kApply = QStringLiteral("Apply");
    static inline const QString kKeepOriginal = QStringLiteral("Keep the original");
    static inline const QString kNextVocal = QStringLiteral("Next vocal");
    static inline const QString kReject = QStringLiteral("Reject");
    static inline const QString kExtend = QStringLiteral("Extend");
    static inline const QString kShowAlternatives = QStringLiteral("Show alternatives");
    static inline const QString kSwap = QStringLiteral("Swap");
    static inline const QString kRestore = QStringLiteral("Restore");
    static inline const QString kNoOwningPart = QStringLiteral("Couldn't find the part for that vocal.");

    // One row of the loaded vocal alternatives.
    struct AlternativeRow {
        std::optional<QString> clipId;
        std::optional<qint64> segmentIndex;
        bool rejected = false;
        QString previewLabel;
        double score = 0;
        std::optional<bool> useAlternate;
        std::optional<QString> alignment;

        static AlternativeRow of(const SegmentrefAlternative& alternative);
        // "<clip id>_<segment index>", with "" and -1 for what is unknown.
        [[nodiscard]] QString keySuffix() const;
    };

    InspectorVerbs(MixStore& mix, InspectorActionSlot& slot, MixEditRequests& requests, QObject* parent = nullptr);

    void setRegenerateStore(RegenerateStore* store) { _regenerate = store; }

    [[nodiscard]] const std::optional<QString>& notice() const { return _notice; }
    [[nodiscard]] const QString& noticeDetails() const { return _noticeDetails; }
    [[nodiscard]] const QList<SegmentrefAlternative>& vocalAlternatives() const { return _vocalAlternatives; }
    [[nodiscard]] const std::optional<SelectedRollObject>& vocalAlternativesFor() const { return _vocalAlternativesFor; }

    void switchMain(qint64 compsegIndex, qint64 originalIndex);
    void regenerate(qint64 compsegIndex);
    void applyAlternative(QString progressEventId, qint64 rngSeed);
    void keepOriginal(QString progressEventId);
    void nextVocal(SelectedRollObject selected);
    void reject(MixEditRequests::VocalRect rect);
    void extend(MixEditRequests::VocalRect rect);
    // `owningPart` none: only the notice that the part is gone.
    void showAlternatives(SelectedRollObject selected, std::optional<qint64> owningPart);
    void swap(qint64 owningPart, std::optional<QString> segrefId, AlternativeRow row);
    void restore(std::optional<qint64> owningPart, QString clipId, qint64 segmentIndex);

    // Sets the notice line without details.
    void say(const QString& text);

signals:
    void changed();

private:
    using Body = std::function<QCoro::Task<void>()>;

    void verb(const QString& label, Body body);
    QCoro::Task<void> runVerb(QString label, Body body);
    void sayRefusal(const EditRefusal& refusal);
    // A failed request that the engine did not refuse, named by `action`.
    void sayFailure(const EngineFailure& failure, const QString& action);
    // The common reading of an edit's end: done, the role refusal, the
    // refusal sentence, or the failure.
    void handleVerbResult(const EngineResult<void>& result, const QString& action);
    // Awaits the edit, then reads it with `handleVerbResult` while the inspector lives.
    QCoro::Task<void> plainVerb(QCoro::Task<EngineResult<void>> request, QString action);

    QCoro::Task<void> switchBody(qint64 compsegIndex, qint64 originalIndex);
    QCoro::Task<void> regenerateBody(qint64 compsegIndex);
    QCoro::Task<void> alternativesBody(SelectedRollObject selected, qint64 owningPart);
    QCoro::Task<void> swapBody(qint64 owningPart, std::optional<QString> segrefId, AlternativeRow row);

    MixStore& _mix;
    InspectorActionSlot& _slot;
    MixEditRequests& _requests;
    QPointer<RegenerateStore> _regenerate;
    std::optional<QString> _notice;
    QString _noticeDetails;
    QList<SegmentrefAlternative> _vocalAlternatives;
    std::optional<SelectedRollObject> _vocalAlternativesFor;
};
