/*
 * Gives settings sections a body widget that is visible on a host connection only. Subclasses add
 * their rows to column() and hand their reads to followReconnects(). _host remembers the role last
 * applied, so a connection change that keeps the role has no effect here.
 */
#include "widgets/settings/host_settings_section.h"

#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/engine_failure.h"
#include "utils/failure_copy.h"
#include "widgets/failure/failure_snack_bar.h"

#include <QVBoxLayout>

HostSettingsSection::HostSettingsSection(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _body(new QWidget(this))
    , _column(new QVBoxLayout(_body))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_body);
    _column->setContentsMargins(0, 0, 0, 0);
    _host = _services.isHost();
    _body->setVisible(_host);
    // Without a mix store no change is followed, and the body keeps the visibility set above.
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &HostSettingsSection::applyRole);
}

RefetchOnReconnect* HostSettingsSection::followReconnects(RefetchOnReconnect::NeedsRead needsReadOnReconnect,
                                                          RefetchOnReconnect::ReadRow readRow)
{
    auto* refetch = new RefetchOnReconnect(this, std::move(needsReadOnReconnect), std::move(readRow));
    refetch->bind(_services.mix, _services.guestSession);
    return refetch;
}

void HostSettingsSection::showFailure(OverlayHost* messenger, const EngineFailure& failure, const QString& action,
                                      bool connected, std::chrono::milliseconds duration, const QString& key)
{
    // Callers pass a QPointer taken before their request, which may have become null by the time
    // the answer arrives.
    if (!messenger)
        return;
    showFailureSnackBar(*messenger, QString(), FailureCopy::sentenceFor(failure, action, connected),
                        FailureSnackBarOptions{duration, key});
}

void HostSettingsSection::applyRole()
{
    const bool host = _services.isHost();
    if (host == _host)
        return;
    _host = host;
    // Visibility comes first, so an onRoleChanged() override already finds the body in its new
    // state.
    _body->setVisible(host);
    onRoleChanged();
}
