#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Which unreadable `mix_limit` problems were already logged on the current
// engine connection. The heartbeat repeats the block every few seconds, so
// each distinct problem is logged once per connection rather than on every
// arrival; the engine client holds one and resets it when a new connection starts.
class MixLimitReadWarnings final {
public:
    // True the first time `problem` is seen since the last reset.
    bool firstSighting(const QString& problem);
    void reset();

    // The problems logged since the last reset, in the order first seen.
    [[nodiscard]] const QStringList& logged() const { return _logged; }

private:
    QSet<QString> _seen;
    QStringList _logged;
};
