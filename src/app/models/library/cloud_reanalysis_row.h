#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One song's row of an online-preparation answer ("cloud_full_reanalysis"
// or its check). Texts read as the engine sent them: `status` and `code`
// only when they are text, the `…Text` forms whatever their JSON type (for
// the details a notice shows).
struct CloudReanalysisRow final {
    std::optional<QString> clipId;
    std::optional<QString> status;
    std::optional<QString> code;
    std::optional<QString> statusText;
    std::optional<QString> codeText;
    std::optional<QString> reasonText;
    bool eligible = false;
    bool alreadyPending = false;
    // Present when "upload_bytes" is a number (a real is truncated).
    std::optional<qint64> uploadBytes;
    // Present when "unmeasured" is a list: its entries as text.
    std::optional<QStringList> unmeasured;
};
