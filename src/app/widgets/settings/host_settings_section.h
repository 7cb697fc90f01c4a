#pragma once

#include "widgets/settings/refetch_on_reconnect.h"
#include "widgets/settings/settings_services.h"

#include <QWidget>

#include <chrono>

class EngineFailure;
class OverlayHost;
class QVBoxLayout;

// A settings section that only the host sees: its content shows while the
// live-mix store's connection class is host, and on a guest connection the
// section is empty. Sections that show an engine value follow its reads with
// `RefetchOnReconnect`.
class HostSettingsSection : public QWidget {
    Q_OBJECT

public:
    [[nodiscard]] const SettingsServices& services() const { return _services; }

protected:
    HostSettingsSection(SettingsServices services, QWidget* parent);

    // The content, shown only on a host connection.
    [[nodiscard]] QWidget* body() const { return _body; }
    [[nodiscard]] QVBoxLayout* column() const { return _column; }
    // Starts the read discipline: the first read after the first show, and
    // a read when the link comes back while `needsReadOnReconnect` holds.
    RefetchOnReconnect* followReconnects(RefetchOnReconnect::NeedsRead needsReadOnReconnect,
                                         RefetchOnReconnect::ReadRow readRow);
    // The red snack bar with only the failure's sentence, when there is a host.
    static void showFailure(OverlayHost* messenger, const EngineFailure& failure, const QString& action, bool connected,
                            std::chrono::milliseconds duration, const QString& key);
    // Called when the connection class changes; the body's visibility is set already.
    virtual void onRoleChanged() {}

private:
    void applyRole();

    SettingsServices _services;
    QWidget* _body;
    QVBoxLayout* _column;
    bool _host = false;
};
