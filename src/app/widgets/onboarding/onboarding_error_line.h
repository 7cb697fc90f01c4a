#pragma once

#include <QWidget>

class QLabel;

// An error icon followed by a sentence, both in the error colour.
class OnboardingErrorLine final : public QWidget {
    Q_OBJECT

public:
    OnboardingErrorLine(const QString& key, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    // Shows the sentence, or hides the line when it is empty.
    void setText(const QString& text);

private:
    QLabel* _label;
};
