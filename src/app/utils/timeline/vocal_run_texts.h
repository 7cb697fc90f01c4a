#pragma once

#include <QHash>
#include <QString>

// Numbers for the texts that name vocal runs (segment references, clip ids),
// shared by the run tables of one list and the next so their keys compare
// as numbers.
class VocalRunTexts final {
public:
    [[nodiscard]] int idOf(const QString& text);
    [[nodiscard]] qsizetype size() const { return _ids.size(); }

private:
    QHash<QString, int> _ids;
};
