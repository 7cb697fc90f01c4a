/*
 * Numbers each distinct text from 0, in the order first asked for.
 */
#include "utils/timeline/vocal_run_texts.h"

int VocalRunTexts::idOf(const QString& text)
{
    const auto known = _ids.constFind(text);
    if (known != _ids.constEnd())
        return *known;
    const int id = int(_ids.size());
    _ids.insert(text, id);
    return id;
}
