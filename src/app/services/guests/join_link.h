#pragma once

#include "services/guests/join_payload.h"
#include "services/guests/join_payload_error.h"
#include "utils/expected.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The join link a host shares with guests:
// 'https://<site host>/join#s=<join secret>&h=<host install id>'.

using JoinPayloadResult = Expected<JoinPayload, JoinPayloadError>;

// The hosts a join link may name, lower case; the first is the one links are built on.
[[nodiscard]] const QStringList& joinLinkHosts();

// The link for a host; throws `ArgumentError` for a blank secret, then for a blank install id.
[[nodiscard]] QString buildJoinPayload(const QString& hostInstallId, const QString& joinSecret);

// Reads a link; every defect is an error, the first found in the order of `JoinPayloadError`.
[[nodiscard]] JoinPayloadResult parseJoinPayload(const QString& text);

// The parameters of a raw (still percent-encoded) query or fragment. Pieces
// without a key, or whose key or value has a malformed escape, are skipped;
// a repeated key keeps its first value. A query decodes "+" as a space.
[[nodiscard]] QMap<QString, QString> splitLinkParams(const QString& raw, bool isQuery);

// The trimmed text when it is a join link; none otherwise.
[[nodiscard]] std::optional<QString> asJoinLink(const std::optional<QString>& text);
