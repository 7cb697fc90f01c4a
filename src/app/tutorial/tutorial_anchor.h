#pragma once

#include "tutorial/tutorial_rect_source.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class TutorialController;
class QWidget;

// Marks a control that a tip explains: while enabled it is registered with
// the tips controller under the tip's id and reports the control's
// rectangle, or with `rectOf` a part of it (a lane row painted inside the
// timeline). It lives as long as the control, and leaves the control as it is.
class TutorialAnchor final : public QObject, public TutorialRectSource {
    Q_OBJECT

public:
    // Given the control's box in its own coordinates, the rectangle to point at in the same coordinates.
    using RectOf = std::function<std::optional<QRectF>(const QRectF& box)>;

    // Registers nothing without a controller.
    TutorialAnchor(TutorialController* controller, QString anchorId, QWidget* control, RectOf rectOf = {},
                   bool enabled = true);
    ~TutorialAnchor() override;

    [[nodiscard]] const QString& anchorId() const { return _anchorId; }
    // Moves the registration to the new id.
    void setAnchorId(QString anchorId);
    [[nodiscard]] bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isRegistered() const { return _registered; }

    // None unless the control is shown and has a size.
    [[nodiscard]] std::optional<QRectF> resolveRect() const override;

private:
    void synchronise();
    void unregister();

    QPointer<TutorialController> _controller;
    QString _anchorId;
    QPointer<QWidget> _control;
    RectOf _rectOf;
    bool _enabled;
    bool _registered = false;
};
