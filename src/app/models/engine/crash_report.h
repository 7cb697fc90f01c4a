#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

// One crash report the engine keeps from an earlier session, named by its
// file on the engine's computer.
class CrashReport final {
public:
    explicit CrashReport(QString path) : _path(std::move(path)) {}

    // `path` (string; absent or null gives the empty path); `worker` (string)
    // and `returncode` (number) are checked but not kept. A present key of the
    // wrong type is an error naming it.
    static Expected<CrashReport, DecodeError> fromWire(simdjson::dom::element value);

    [[nodiscard]] const QString& path() const { return _path; }

    bool operator==(const CrashReport&) const = default;

private:
    QString _path;
};
