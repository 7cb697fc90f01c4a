#pragma once

#include <QHash>
#include <QString>

#include <deque>
#include <functional>

// Measured chip widths by word, first in first out: once full, each new word
// evicts the oldest one measured (a hit does not refresh an entry).
class WordWidthCache final {
public:
    static constexpr int kDefaultCapacity = 4096;
    using Measure = std::function<double(const QString&)>;

    explicit WordWidthCache(Measure measure, int capacity = kDefaultCapacity);

    double width(const QString& word);
    [[nodiscard]] bool contains(const QString& word) const { return _widths.contains(word); }
    [[nodiscard]] int size() const { return int(_widths.size()); }

private:
    Measure _measure;
    int _capacity;
    QHash<QString, double> _widths;
    std::deque<QString> _order;
};
