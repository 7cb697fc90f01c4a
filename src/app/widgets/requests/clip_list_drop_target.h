#pragma once

#include "widgets/clip_drag/clip_drop_target.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Makes a request panel take a carried song that passes its test. While an
// acceptable song hovers it tells the panel, which shows its accent.
class ClipListDropTarget final : public QObject, public ClipDropTarget {
    Q_OBJECT

public:
    using CanAccept = std::function<bool(const QString& clipId)>;
    using OnAccept = std::function<void(const QString& clipId)>;
    using OnHover = std::function<void(bool hovering)>;

    ClipListDropTarget(QWidget* widget, OnHover onHover);

    // No test: the panel takes no song.
    void setRule(CanAccept canAccept, OnAccept onAccept);
    [[nodiscard]] bool hovering() const { return _hovering; }

    [[nodiscard]] QWidget* targetWidget() const override { return _widget; }
    [[nodiscard]] bool willAccept() const override { return bool(_canAccept); }
    [[nodiscard]] bool willAcceptAt(const QPoint& globalPos) const override;
    void dragMoved(const QPoint& globalPos) override;
    void dragLeft() override;
    QCoro::Task<void> dropped(ClipDragData data, QPoint globalPos) override;

private:
    void setHovering(bool hovering);

    QPointer<QWidget> _widget;
    CanAccept _canAccept;
    OnAccept _onAccept;
    OnHover _onHover;
    bool _hovering = false;
};
