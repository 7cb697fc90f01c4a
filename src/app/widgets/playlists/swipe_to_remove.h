#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;
class QLabel;

// Lets a row of a song list be swiped from its end towards its start to
// remove it: while the pointer moves left the row shows a red band with a
// delete mark, and a release past a third of the row's width removes it.
class SwipeToRemove final : public QObject {
    Q_OBJECT

public:
    static constexpr int kStartPx = 12;

    // The clip id of a list row, or none where there is none.
    using ClipAt = std::function<std::optional<QString>(int row)>;
    using Remove = std::function<void(const QString& clipId)>;

    SwipeToRemove(QAbstractItemView* list, ClipAt clipAt, Remove remove);

    void setEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();

    // The list while it is one: null once it is gone or is being torn down,
    // when what is left of it is no longer a QAbstractItemView to read.
    [[nodiscard]] QAbstractItemView* list() const;
    QPointer<QObject> _list;
    QPointer<QWidget> _viewport;
    ClipAt _clipAt;
    Remove _remove;
    QLabel* _band;
    bool _enabled = true;
    std::optional<int> _row;
    std::optional<QString> _clipId;
    QPoint _down;
    bool _swiping = false;
};
