#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The full-window page shown while the engine (or another computer's host)
// is being reached or is still starting. It decides nothing: the root gate
// sets its inputs and replaces it once the engine is usable.
class EngineStartupScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPageKey = QStringLiteral("engine-startup-page");
    static inline const QString kLineKey = QStringLiteral("engine-startup-line");
    static inline const QString kHintKey = QStringLiteral("engine-startup-hint");

    struct Inputs {
        bool engineOnThisComputer = false;
        bool workerStarting = false;  // connected, and the mix worker is starting
        bool reconnecting = false;    // connected before in this run, not now
        bool connected = false;
        bool showPatienceHint = false;

        bool operator==(const Inputs&) const = default;
    };

    explicit EngineStartupScreen(const Inputs& inputs, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    [[nodiscard]] const Inputs& inputs() const { return _inputs; }

    [[nodiscard]] static QString lineFor(const Inputs& inputs);
    [[nodiscard]] static QString hintFor(bool engineOnThisComputer);

private:
    void refresh();

    Inputs _inputs;
    QLabel* _line;
    QLabel* _hint;
};
