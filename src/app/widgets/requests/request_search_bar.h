#pragma once

#include "platform/scheduled_timer.h"

#include <QString>
#include <QWidget>

class Clock;
class QLineEdit;
class QToolButton;

// The request page's search field. Typing commits the trimmed text 150 ms
// after the last change, so a burst of keys filters once; the clear button,
// shown while a query is committed, empties the field and the query at once.
class RequestSearchBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kDebounceMs = 150;
    static inline const QString kHint = QStringLiteral("Search artist or title");
    static inline const QString kFieldKey = QStringLiteral("request-search-field");
    static inline const QString kClearKey = QStringLiteral("request-search-clear");

    explicit RequestSearchBar(Clock& clock, QWidget* parent = nullptr);

    [[nodiscard]] const QString& committedQuery() const { return _committed; }
    [[nodiscard]] QLineEdit* field() const { return _field; }

    // A disabled field with the same hint, for the first-load surface.
    [[nodiscard]] static QLineEdit* makePlaceholder(const QString& key, QWidget* parent);

signals:
    void queryCommitted(const QString& query);

private:
    void commit(const QString& query);

    QLineEdit* _field;
    QToolButton* _clear;
    ScheduledTimer _debounce;
    QString _committed;
};
