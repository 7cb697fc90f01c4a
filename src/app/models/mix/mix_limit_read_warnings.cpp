/*
 * Keeps a set for quick lookup and a list for order, both changed together.
 */
#include "models/mix/mix_limit_read_warnings.h"

bool MixLimitReadWarnings::firstSighting(const QString& problem)
{
    if (_seen.contains(problem))
        return false;
    _seen.insert(problem);
    _logged.append(problem);
    return true;
}

void MixLimitReadWarnings::reset()
{
    _seen.clear();
    _logged.clear();
}
