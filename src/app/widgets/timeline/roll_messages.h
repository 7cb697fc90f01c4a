#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>

class EditRefusal;

// How the timeline tells the host what became of a gesture: each message
// replaces the snack bar on screen of the page's overlay host, if the page
// has one.
class RollMessages final {
public:
    static constexpr qint64 kMessageMs = 3'000;
    static constexpr qint64 kDisconnectedMs = 2'000;
    static inline const QString kLogTag = QStringLiteral("pianoRoll");

    explicit RollMessages(QWidget* view) : _view(view) {}

    void showSnack(const QString& text);
    void showDisconnected();
    // Logs "<what> failed" and names the action in the failure sentence.
    void showSendFailure(const std::exception_ptr& error, const QString& what, bool connected);
    void showRefusal(const EditRefusal& refusal);

private:
    void show(const QString& text, qint64 durationMs);

    QPointer<QWidget> _view;
};
