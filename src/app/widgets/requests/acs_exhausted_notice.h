#pragma once

#include "models/engine/acs_window_report.h"

#include <QFrame>
#include <QPointer>

#include <optional>

template <typename T>
class PublishedValue;
class MixStore;
class QLabel;

// The amber note at the top of the request page about the Main playlist:
// all of its songs have played, or the mix chooses from all of it. It
// follows the engine client's report of degraded selection windows and
// takes no space while no window is degraded.
class AcsExhaustedNotice final : public QFrame {
    Q_OBJECT

public:
    static inline const QString kExhaustedKey = QStringLiteral("acs-playlist-exhausted-notice");
    static inline const QString kUnwindowedKey = QStringLiteral("acs-selection-unwindowed-notice");
    static inline const QString kHeadlineName = QStringLiteral("acs-notice-headline");
    static inline const QString kDetailName = QStringLiteral("acs-notice-detail");

    struct Texts {
        QString key;
        QString headline;
        QString detail;
        bool operator==(const Texts&) const = default;
    };
    // What the notice says for a report; none when there is nothing to say.
    [[nodiscard]] static std::optional<Texts> textsFor(const AcsWindowReport& report, bool guest);

    AcsExhaustedNotice(const PublishedValue<AcsWindowReport>* report, MixStore* mix, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<const PublishedValue<AcsWindowReport>> _report;
    QPointer<MixStore> _mix;
    QLabel* _headline;
    QLabel* _detail;
};
