#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// The engine's verdict on one guest song request.
class RequestStatus final {
public:
    static inline const QString kBlocked = QStringLiteral("blocked");

    struct Detail {
        std::optional<double> tempoGap;         // above 0: the tempo differs from the song playing
        std::optional<qint64> keySteps;         // 1 or more: the key differs
        std::optional<qint64> segmentsUsed;     // parts of the song already used
        std::optional<qint64> segmentsTotal;    // parts the song has
        bool operator==(const Detail&) const = default;
    };

    RequestStatus(QString status, QStringList reasons, Detail detail);

    // No value when `status` is not text; an error naming the key when a
    // present detail key has the wrong type.
    static Expected<std::optional<RequestStatus>, DecodeError> fromJson(simdjson::dom::element value);

    [[nodiscard]] const QString& status() const { return _status; }
    // Reason codes, most important first.
    [[nodiscard]] const QStringList& reasons() const { return _reasons; }
    [[nodiscard]] const Detail& detail() const { return _detail; }
    [[nodiscard]] std::optional<double> tempoGap() const { return _detail.tempoGap; }
    [[nodiscard]] std::optional<qint64> keySteps() const { return _detail.keySteps; }
    [[nodiscard]] std::optional<qint64> segmentsUsed() const { return _detail.segmentsUsed; }
    [[nodiscard]] std::optional<qint64> segmentsTotal() const { return _detail.segmentsTotal; }

    [[nodiscard]] std::optional<QString> primaryReason() const;
    [[nodiscard]] bool isBlocked() const { return _status == kBlocked; }

    bool operator==(const RequestStatus&) const = default;

private:
    QString _status;
    QStringList _reasons;
    Detail _detail;
};
