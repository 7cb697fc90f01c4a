#pragma once

#include "widgets/home/layout_button.h"
#include "widgets/theme/theme_icon.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class ThemeIconView;

// A home card with an icon, a title and a line below it, ending in a
// chevron or a text button of its own. A press anywhere else runs `onTap`;
// a card without one only informs, with no chevron.
class HomeTapCard final : public LayoutButton {
    Q_OBJECT

public:
    struct Content {
        QString key;
        ThemeIcon icon = ThemeIcon::libraryAdd;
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

    void setContent(const Content& content);
    // Shows `button` in place of the chevron; none shows the chevron again.
    void setButton(std::optional<Button> button);

private:
    std::function<void()> _onTap;
    ThemeIconView* _icon = nullptr;
    QLabel* _title = nullptr;
    QLabel* _body = nullptr;
    ThemeIconView* _chevron = nullptr;
    QPushButton* _button = nullptr;
    std::function<void()> _onButton;
};
