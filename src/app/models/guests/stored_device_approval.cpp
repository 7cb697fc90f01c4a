/*
 * Reads and writes the kept record of a pending approval. Reading parses the text, then checks
 * "approval" before "at" and stops at the first failure, so an error names one member even when
 * both are bad. The time is an integer in memory and a formatted text in the record.
 */
#include "models/guests/stored_device_approval.h"

#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_writer.h"
#include "utils/utc_timestamp.h"

#include <simdjson.h>

Expected<StoredDeviceApproval, DecodeError> StoredDeviceApproval::fromText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Held in a local until the return, because the elements read below point into its parsed
    // data.
    const JsonDocument document = JsonDocument::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!document.ok())
        return document.error();
    Expected<JsonObjectReader, DecodeError> record = JsonObjectReader::of(document.root());
    if (!record)
        return record.error();
    const std::optional<simdjson::dom::element> approvalJson = record->field("approval");
    if (!approvalJson)
        return DecodeError{DecodeError::Code::Missing, "approval", {}};
    const std::optional<DeviceApproval> approval = DeviceApproval::fromJson(*approvalJson);
    if (!approval)
        return DecodeError{DecodeError::Code::InvalidValue, "approval", "no user code and host install id"};
    const std::optional<QString> at = record->optionalString("at");
    // optionalString gives none both for an absent "at" and for one that is no text; has() tells
    // the two apart for the error code.
    if (!at)
        return DecodeError{record->has("at") ? DecodeError::Code::WrongType : DecodeError::Code::Missing, "at", {}};
    const std::optional<qint64> storedAtUs = UtcTimestamp::parse(*at);
    if (!storedAtUs)
        return DecodeError{DecodeError::Code::InvalidValue, "at", "no time stamp"};
    return StoredDeviceApproval{*approval, *storedAtUs};
}

QString StoredDeviceApproval::toText() const
{
    OrderedJson record = OrderedJson::object();
    record["approval"] = approval.toJson();
    record["at"] = JsonWriter::utf8(UtcTimestamp::format(storedAtUs));
    return JsonWriter::compactText(record);
}
