#pragma once

#include <QString>

// Where a song's lyrics stand.
struct CompletionTranscript {
    QString status;
    QString source;

    bool operator==(const CompletionTranscript&) const = default;
};
