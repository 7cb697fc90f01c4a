#pragma once

#include "widgets/clip_drag/clip_drop_target.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

#include <functional>

// Makes a widget (a playlist row, the collapsed strip, the open playlist
// panel) take a dropped song. It tells its owner while a song hovers, so
// the owner draws its own highlight, and takes one drop at a time.
class PlaylistDropTarget final : public QObject, public ClipDropTarget {
    Q_OBJECT

public:
    using OnDrop = std::function<QCoro::Task<void>(ClipDragData data)>;
    using OnHover = std::function<void(bool hovering)>;

    PlaylistDropTarget(QWidget* widget, OnDrop onDrop, OnHover onHover = {});

    void setEnabled(bool enabled) { _enabled = enabled; }
    [[nodiscard]] bool hovering() const { return _hovering; }
    [[nodiscard]] bool dropping() const { return _dropping; }

    [[nodiscard]] QWidget* targetWidget() const override { return _widget; }
    [[nodiscard]] bool willAccept() const override { return _enabled && !_dropping; }
    void dragMoved(const QPoint& globalPos) override;
    void dragLeft() override;
    QCoro::Task<void> dropped(ClipDragData data, QPoint globalPos) override;

private:
    void setHovering(bool hovering);

    QPointer<QWidget> _widget;
    OnDrop _onDrop;
    OnHover _onHover;
    bool _enabled = true;
    bool _hovering = false;
    bool _dropping = false;
};
