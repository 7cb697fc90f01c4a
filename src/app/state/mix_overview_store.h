#pragma once

#include "models/mix/compseg_overview_data.h"
#include "state/change_notifier.h"
#include "models/mix/mix_overview.h"
#include "state/connected_probe.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

struct SelectedVocalsApplied;

// The whole-mix overview: per section its length, main song, vocal mashes,
// transition flag and alternative mains; the selected vocals; and what the
// engine did with each selected-vocals edit. A failed refresh keeps an
// overview already shown and marks it stale.
class MixOverviewStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kLoadFailed =
        QStringLiteral("Couldn't load the mix. Leave this screen and come back to try again.");
    static inline const QString kBehindTheMix =
        QStringLiteral("This view is behind the mix. Leave this screen and come back to refresh it.");

    // Reads the overview from the engine (see `mixOverviewLoader`).
    using Load = std::function<QCoro::Task<EngineResult<MixOverview>>()>;

    explicit MixOverviewStore(Load load = {}, ConnectedProbe connected = {}, QObject* parent = nullptr);

    [[nodiscard]] bool isBound() const { return bool(_load); }
    [[nodiscard]] const QList<CompsegOverviewData>& compsegs() const { return _compsegs; }
    [[nodiscard]] bool overviewLoaded() const { return _overviewLoaded; }
    [[nodiscard]] bool overviewStale() const { return _overviewStale; }
    [[nodiscard]] std::optional<qint64> currentCompsegIndex() const { return _currentCompsegIndex; }
    [[nodiscard]] const QMap<qint64, QList<qint64>>& selectedVocals() const { return _selectedVocals; }
    [[nodiscard]] const QMap<qint64, QList<qint64>>& appliedMashIndices() const { return _appliedMashIndices; }
    [[nodiscard]] const QMap<qint64, bool>& fallbackToDefault() const { return _fallbackToDefault; }
    [[nodiscard]] const QMap<qint64, std::optional<QString>>& applyWarnings() const { return _applyWarnings; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return _errorText; }
    [[nodiscard]] const QString& errorDetails() const { return _errorDetails; }

    // Asks for the overview and applies it. Answers how the load ended: a
    // failure is also shown by the store.
    QCoro::Task<EngineResult<void>> requestMixOverview();
    // What the engine did with a selected-vocals edit. Notifies.
    void onSelectedVocalsApplied(const SelectedVocalsApplied& applied);
    // A selected-vocals push could not be read: the view is behind the mix. Notifies.
    void markBehindTheMix(QString details);
    // Another mix is shown: the overview and its error go. Notifies.
    void clearForMixSwitch();

private:
    void fail(QString text, QString details);
    void clearOverview();
    void applyOverview(MixOverview overview);

    Load _load;
    ConnectedProbe _connected;
    QList<CompsegOverviewData> _compsegs;
    bool _overviewLoaded = false;
    bool _overviewStale = false;
    std::optional<qint64> _currentCompsegIndex;
    QMap<qint64, QList<qint64>> _selectedVocals;
    QMap<qint64, QList<qint64>> _appliedMashIndices;
    QMap<qint64, bool> _fallbackToDefault;
    QMap<qint64, std::optional<QString>> _applyWarnings;
    std::optional<QString> _errorText;
    QString _errorDetails;
};
