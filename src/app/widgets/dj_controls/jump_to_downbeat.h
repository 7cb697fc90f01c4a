#pragma once

#include <QWidget>

class DjControlRequests;
class QLineEdit;

// A jump to a typed downbeat. The field keeps only a leading decimal number.
class JumpToDownbeat final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kFieldKey = QStringLiteral("dj-jump-field");
    static inline const QString kGoKey = QStringLiteral("dj-jump-go");

    JumpToDownbeat(DjControlRequests* requests, const QString& text, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* field() const { return _field; }

signals:
    // The field's text after the user changed it.
    void textChanged(const QString& text);

private:
    void go();

    DjControlRequests* _requests;
    QLineEdit* _field;
};
