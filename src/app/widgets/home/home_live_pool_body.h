#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
struct HomeDashboardPageInputs;

// The "Mix source" block of the home's drawer while a mix runs: the lanes
// being switched, the playlists the mix draws from as chips, chips that add
// another playlist to it, and the way to the library. The chips are made
// again only when their names change.
class HomeLivePoolBody final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString& playlist)> onAddToLiveMix;
        std::function<void()> onOpenLibrary;
    };

    static inline const QString kNameChipPrefix = QStringLiteral("home-live-pool-name-");
    static inline const QString kAddChipPrefix = QStringLiteral("home-live-pool-inline-add-");

    explicit HomeLivePoolBody(Actions actions, QWidget* parent = nullptr);

    void setInputs(const HomeDashboardPageInputs& inputs);

private:
    void showRebuildLabels(const QStringList& labels);
    void showPoolNames(const QStringList& names);
    void showAddableNames(const QStringList& names);

    Actions _actions;
    QWidget* _rebuilding;
    QWidget* _names;
    QLabel* _empty;
    QLabel* _addLabel;
    QWidget* _addable;
    QStringList _shownRebuildLabels;
    QStringList _shownNames;
    QStringList _shownAddable;
    bool _built = false;
};
