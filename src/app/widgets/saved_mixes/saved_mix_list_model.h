#pragma once

#include "models/mix/saved_mix.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

class Clock;

// The saved mixes of the panel as a list model, in display order, each with
// whether it is the open mix and its subtitle. It follows new rows by
// updating them in place while the names keep their order, else it resets.
class SavedMixListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,  // the mix's name, which its keys follow
        SubtitleRole,                 // empty when nothing is known
        CurrentRole,                  // bool: the open mix
    };

    // `now` gives the current time for the mixes' ages.
    explicit SavedMixListModel(const Clock& now, QObject* parent = nullptr);

    void setMixes(const QList<SavedMix>& mixes, const std::optional<QString>& currentName);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    // The parts of a mix's subtitle that are known, joined by " · ".
    [[nodiscard]] static QString subtitleFor(const SavedMix& mix, const Clock& now);

private:
    const Clock& _now;
    QList<SavedMix> _mixes;
    std::optional<QString> _current;
};
