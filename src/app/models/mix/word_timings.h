#pragma once

#include "models/mix/shared_stretch.h"
#include "models/mix/word_timing.h"

#include <QList>

#include <initializer_list>
#include <vector>

// The words of one lyric line. A decoded mix keeps the words of all its lines
// in one array, and each line holds its stretch of it: a long mix then costs
// one allocation for its words instead of one per line.
class WordTimings final {
public:
    using Storage = std::vector<WordTiming>;

    WordTimings() = default;
    WordTimings(const QList<WordTiming>& words);  // NOLINT(google-explicit-constructor): a line's words are a list
    WordTimings(std::initializer_list<WordTiming> words);
    // A stretch of an array the lines of a decoded mix share.
    explicit WordTimings(SharedStretch<Storage> words);

    [[nodiscard]] const WordTiming* begin() const { return _words.data(); }
    [[nodiscard]] const WordTiming* end() const { return begin() + _words.size(); }
    [[nodiscard]] qsizetype size() const { return qsizetype(_words.size()); }
    [[nodiscard]] bool isEmpty() const { return _words.size() == 0; }
    [[nodiscard]] const WordTiming& operator[](qsizetype index) const { return begin()[index]; }
    [[nodiscard]] const WordTiming& first() const { return *begin(); }
    [[nodiscard]] QList<WordTiming> toList() const;

    friend bool operator==(const WordTimings& left, const WordTimings& right);

private:
    SharedStretch<Storage> _words;
};
