#pragma once

#include "widgets/theme/theme_icon.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// A home card with an icon, a title and a line below it, ending in a
// chevron or a text button; a press anywhere else runs `onTap` (none: the
// card only informs).
class HomeTapCard final : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString key;
        ThemeIcon icon = ThemeIcon::musicLibrary;
        QString title;
        QString body;
    };
    // A text button in place of the chevron.
    struct Button {
        QString text;
        QString key;
        std::function<void()> onPress;
    };

    static inline const QString kTitleSuffix = QStringLiteral("-title");
    static inline const QString kBodySuffix = QStringLiteral("-body");

    HomeTapCard(Content content, std::function<void()> onTap, QWidget* parent = nullptr);

    void setContent(Content content);
    // Shows `button` in place of the chevron; none shows the chevron again.
    void setButton(std::optional<Button> button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _onTap;
    QWidget* _iconSlot = nullptr;
    QWidget* _icon = nullptr;
    QLabel* _title = nullptr;
    QLabel* _body = nullptr;
    QWidget* _chevron = nullptr;
    QPushButton* _button = nullptr;
    std::function<void()> _onButton;
    ThemeIcon _iconKind = ThemeIcon::musicLibrary;
};
