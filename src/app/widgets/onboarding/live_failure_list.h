#pragma once

#include "models/onboarding/scan_file_failure.h"

#include <QList>
#include <QWidget>

#include <array>

class QLabel;

// The newest failed files of a running scan, each with why it failed, and
// how many older ones are not shown. Hidden while nothing failed.
class LiveFailureList final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("onboarding-live-failures");
    static constexpr int kShown = 3;

    explicit LiveFailureList(QWidget* parent = nullptr);

    void showFailures(const QList<ScanFileFailure>& failures);

    // The sentence shown under a failed file.
    [[nodiscard]] static QString reasonFor(const ScanFileFailure& failure);

private:
    struct Entry {
        QWidget* box = nullptr;
        QLabel* item = nullptr;
        QLabel* reason = nullptr;
    };

    std::array<Entry, kShown> _entries;
    QLabel* _more;
};
