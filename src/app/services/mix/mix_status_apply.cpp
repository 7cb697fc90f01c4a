/*
 * Routes a status reply to one of three ends: the store is marked unavailable, updated, or left
 * alone while an exception goes to the caller. Decoding finishes before the store is updated,
 * which is what keeps a bad reply from being half applied.
 */
#include "services/mix/mix_status_apply.h"

#include "models/mix/mix_status_reply.h"
#include "state/mix_status_store.h"
#include "utils/app_log.h"
#include "utils/format_error.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

void applyMixStatusReply(MixStatusStore& store, simdjson::dom::object reply)
{
    // A missing status compares unequal too, so it also marks the status unavailable and does not
    // raise.
    if (JsonObjectReader(reply).optionalString("status") != QStringLiteral("success")) {
        store.markStatusUnavailable();
        return;
    }
    Expected<MixStatusReply, MixStatusReply::Error> read = MixStatusReply::fromWire(reply, store.mixLimitWarnings());
    if (read) {
        store.applyStatus(std::move(read).value());
        return;
    }
    const QString tag = QStringLiteral("mix-status");
    const QString summary = QStringLiteral("mix status rejected; the status stays as it was");
    if (const auto* decodeError = std::get_if<DecodeError>(&read.error())) {
        const QString error = QString::fromStdString(decodeError->message());
        AppLog::w(tag, summary, error);
        throw FormatError(QStringLiteral("mix status: ") + error);
    }
    // Reached when the error is not a `DecodeError`; `std::get` would itself throw if the variant
    // held anything but this type.
    const PoolWireException& poolError = std::get<PoolWireException>(read.error());
    AppLog::w(tag, summary, poolError.toString());
    throw poolError;
}
