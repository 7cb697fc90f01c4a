#pragma once

#include "models/mix/opener_seed.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QPushButton>
#include <QStringList>

#include <optional>

// The "Mix" button of a playlist row, the open playlist, the home playlist
// shelf and the whole library: pressing it starts a mix from its selection
// (`startMixFromSelection`). One launch at a time: it is disabled while its
// launch runs.
class MixButton final : public QPushButton {
    Q_OBJECT

public:
    struct Fields {
        QString key;             // the object name
        QStringList playlists;   // empty: all songs
        QString label;           // the selection's name inside messages
        QString text = QStringLiteral("Mix");
        QString tooltip;         // while no opening song is chosen
        std::optional<qint64> songCount;
        bool prominent = false;  // a filled accent button, else a text button
        std::optional<OpenerSeed> seed{};
    };

    static constexpr int kProminentHeight = 34;
    static constexpr int kProminentIcon = 18;
    static constexpr int kProminentTextPx = 13;
    static constexpr int kPlainHeight = 30;
    static constexpr int kPlainIcon = 16;
    static constexpr int kPlainTextPx = 12;

    MixButton(MixLaunchServices services, Fields fields, QWidget* parent = nullptr);

    void setFields(Fields fields);
    // The plain text button's look: accent text, play icon, its height and size.
    static void applyPlainLook(QPushButton* button);
    [[nodiscard]] const Fields& fields() const { return _fields; }
    [[nodiscard]] bool busy() const { return _busy; }

private:
    void applyFields();
    void press();
    QCoro::Task<void> launch();

    MixLaunchServices _services;
    Fields _fields;
    bool _busy = false;
};
