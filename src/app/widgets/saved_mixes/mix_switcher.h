#pragma once

#include "models/mix/saved_mix.h"

#include <QCoroFwd>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class Clock;
class MixLibraryStore;
class MixStore;
class OverlayDialog;
class OverlayHost;
class ProviderRegistry;
class SavedMixRequests;

// What the home does with the mix switcher: opens it over the saved mixes
// and the live mix, keeps it current while it is open, and turns its
// actions into engine requests ("new_mix", "load_mix", "rename_mix",
// "duplicate_mix", "delete_mix") whose outcome shows in snack bars on the
// page's overlay, each in place of the one on screen; every action but
// opening a mix refreshes the saved mixes when it ends.
namespace MixSwitcher {

struct Services {
    SavedMixRequests* requests = nullptr;
    QPointer<MixLibraryStore> mixes;
    QPointer<MixStore> mix;
    Clock* clock = nullptr;  // none: the system clock

    [[nodiscard]] static Services from(const ProviderRegistry& providers);
    // The live mix store's connection status, else the engine link's own.
    [[nodiscard]] bool connected() const;
};

// Where an action tells how it went: the messenger found when it started and
// the view it started from. A reply that comes once the view is gone changes
// nothing more, not even the saved mixes.
struct Audience {
    QPointer<OverlayHost> messenger;
    QPointer<QWidget> view;

    [[nodiscard]] static Audience of(QWidget* view);
};

inline const QString kRenameOk = QStringLiteral("home-rename-mix-ok");
inline const QString kRenameError = QStringLiteral("home-rename-mix-error");
inline const QString kDeleteOk = QStringLiteral("home-delete-mix-ok");
inline const QString kDeleteError = QStringLiteral("home-delete-mix-error");
inline const QString kDuplicateOk = QStringLiteral("home-duplicate-mix-ok");
inline const QString kDuplicateError = QStringLiteral("home-duplicate-mix-error");
inline const QString kNewMixOk = QStringLiteral("home-new-mix-ok");
inline const QString kNewMixError = QStringLiteral("home-new-mix-error");
inline constexpr qint64 kOkMs = 3'000;

// "Mix N" with the smallest N ≥ 1 that no saved mix named "Mix" and a number
// ("Mix 02" is 2) takes; a number too large to read is passed over.
[[nodiscard]] QString nextDefaultMixName(const QList<SavedMix>& mixes);
// Opens the switcher on the overlay of the page `context` is on; null
// without an overlay or without the saved-mixes store.
OverlayDialog* openMixSwitcher(QWidget* context, Services services);

// Empty `name` starts "a new mix".
QCoro::Task<void> newMix(Audience audience, Services services, QString name);
// Reports nothing: the live mix shows what happened.
QCoro::Task<void> loadMix(Services services, QString name);
QCoro::Task<void> renameMix(Audience audience, Services services, QString name, QString newName);
QCoro::Task<void> duplicateMix(Audience audience, Services services, QString name);
QCoro::Task<void> deleteMix(Audience audience, Services services, QString name);

}  // namespace MixSwitcher
