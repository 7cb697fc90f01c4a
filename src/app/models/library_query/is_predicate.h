/*
 * Tests a flag field for true or for false; a value of false asks for songs whose flag is false
 * and does not switch the test off.
 */
#pragma once

#include "models/library_query/query_predicate.h"
#include "models/library_query/unknown_policy.h"

#include <QString>

// Songs whose flag field has the given value.
class IsPredicate final : public QueryPredicate {
public:
    // The policy has no default, so each caller must decide about unknown flags.
    IsPredicate(QString field, bool value, UnknownPolicy unknown);

    [[nodiscard]] const QString& field() const { return _field; }
    [[nodiscard]] bool value() const { return _value; }
    [[nodiscard]] UnknownPolicy unknown() const { return _unknown; }

    [[nodiscard]] OrderedJson toJson() const override;
    [[nodiscard]] QSet<QString> fields() const override { return {_field}; }

private:
    QString _field;
    bool _value;
    UnknownPolicy _unknown;
};
