/*
 * Gives the predicate constructors one way to fail: a fixed code with their own message.
 */
#include "models/library_query/query_predicate.h"

#include "models/library_query/clip_query_error.h"

void QueryPredicate::refuse(const QString& message)
{
    throw ClipQueryError(QStringLiteral("malformed_predicate"), message);
}
