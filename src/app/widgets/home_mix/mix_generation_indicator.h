#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// The readout at the end of the card's generation line: how far ahead of
// the playhead the running mix is built ("2/3 ahead"), or, while no mix
// runs, one short reason why.
class MixGenerationIndicator final : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        bool mixRunning = false;
        bool generating = false;
        std::optional<qint64> surplus{};
        std::optional<qint64> surplusTarget{};
        std::optional<QString> warmingNote{};
        bool noSongsReady = false;
        std::optional<QString> startRefusalMessage{};
        std::optional<QString> startRefusalError{};
        std::optional<qint64> ready{};
        std::optional<qint64> required{};
    };

    static constexpr int kNoteWidthPx = 180;

    // The "{depth} ahead" text, or none.
    [[nodiscard]] static std::optional<QString> surplusText(const Fields& fields);
    [[nodiscard]] static std::optional<QString> note(const Fields& fields);

    explicit MixGenerationIndicator(Fields fields, QWidget* parent = nullptr);

    void setFields(Fields fields);

private:
    void refresh();

    Fields _fields;
    QLabel* _surplus;
    QLabel* _note;
};
