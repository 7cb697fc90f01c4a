/*
 * Raises a predicate's refusal as a ClipQueryError with the fixed code malformed_predicate.
 */
#include "models/query_predicate.h"

#include "models/clip_query_error.h"

void QueryPredicate::refuse(const QString& message)
{
    throw ClipQueryError(QStringLiteral("malformed_predicate"), message);
}
