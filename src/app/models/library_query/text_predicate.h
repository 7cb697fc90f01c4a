#pragma once

#include "models/library_query/query_predicate.h"

#include <QString>
#include <QStringList>

// Songs matching a free-text search, over the named fields or the engine's
// default fields when none are named. The query is sent as typed.
class TextPredicate final : public QueryPredicate {
public:
    explicit TextPredicate(QString query, QStringList searchFields = {});

    [[nodiscard]] const QString& query() const { return _query; }
    [[nodiscard]] const QStringList& searchFields() const { return _searchFields; }

    [[nodiscard]] OrderedJson toJson() const override;
    [[nodiscard]] QSet<QString> fields() const override;

private:
    QString _query;
    QStringList _searchFields;
};
