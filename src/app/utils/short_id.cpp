/*
 * Keeps the left end of an id for display.
 */
#include "utils/short_id.h"

QString shortId(const QString& id) { return id.left(8); }
