#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class QAbstractItemView;
class TutorialAnchor;
class TutorialController;

// The library list's tips "drag-to-add" and "clip-detail-tap" point at its
// first song row. Rows are painted, not widgets, so both anchors sit on the
// list's viewport and answer the first row's rectangle, cut to what is in
// view. They are registered only while that row is on screen: an empty list,
// or one scrolled past its first row, offers the tips nothing to point at.
class FirstSongRowAnchors final : public QObject {
    Q_OBJECT

public:
    static inline const QString kDragToAdd = QStringLiteral("drag-to-add");
    static inline const QString kClipDetailTap = QStringLiteral("clip-detail-tap");

    // Registers nothing without a controller.
    FirstSongRowAnchors(TutorialController* tips, QAbstractItemView* list);

    // The first row in the viewport's coordinates, as far as it is in view; none without one.
    [[nodiscard]] std::optional<QRectF> firstRowRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void setRegistered(bool registered);

    // The list while it is one: null once it is gone or is being torn down,
    // when what is left of it is no longer a QAbstractItemView to read.
    [[nodiscard]] QAbstractItemView* list() const;
    QPointer<QObject> _list;
    TutorialAnchor* _dragToAdd = nullptr;
    TutorialAnchor* _clipDetailTap = nullptr;
};
