#pragma once

#include "models/mix/library_resume.h"

#include <QString>

#include <optional>

// The figures of the finish-preparing card.
struct ResumeCtaCounts {
    std::optional<qint64> prepared;    // songs that can play in mixes
    std::optional<qint64> total;       // songs counted
    std::optional<qint64> remaining;   // songs still to prepare
    std::optional<qint64> strayFiles;  // files of the last scan that did not become songs

    bool operator==(const ResumeCtaCounts&) const = default;
};

// The library's readiness figures as the card reads them.
struct ResumeReadiness {
    bool known = false;
    std::optional<qint64> mainReady;
    std::optional<qint64> total;
    bool warming = false;
};

// From the readiness figures once they are settled, else from the engine's
// own resume figures.
[[nodiscard]] ResumeCtaCounts resumeCtaCounts(const ResumeReadiness& readiness, const LibraryResume& resume);

// Why preparing stopped, for the card's body.
[[nodiscard]] QString libraryPausedReasonText(const std::optional<QString>& pausedCode, std::optional<qint64> remaining);

struct ResumeCtaCopy {
    QString title;
    QString body;
};

// The card's title and body by what the library is doing.
[[nodiscard]] ResumeCtaCopy resumeCtaCopy(const ResumeCtaCounts& counts, const LibraryResume& resume);
