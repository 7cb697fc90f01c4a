#pragma once

#include "models/clip/clip_completion.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ClipCompletionCloudAction;
class QLabel;
class QVBoxLayout;

// "Mashup preparation": what a song still needs, as five checklist rows,
// who owes the rest, why it is on hold, copyable details of values this
// version does not know, and the online-preparation action when it applies.
// Takes no room while not visible.
class ClipCompletionSection final : public QWidget {
    Q_OBJECT

public:
    explicit ClipCompletionSection(SongDetailServices services, QWidget* parent = nullptr);

    void setInputs(const QString& clipId, const std::optional<ClipCompletion>& completion, bool visible);

    [[nodiscard]] static QString rowKey(const QString& rowId);
    [[nodiscard]] static QString wallClockStamp(double epochSeconds, qint64 nowMs);

private:
    void rebuild();
    void addRow(QVBoxLayout* column, const QString& rowId, const QString& label, const QString& value, bool done);
    void addNote(QVBoxLayout* column, const QString& text, const QString& key, QRgb color);
    [[nodiscard]] static bool offersCloud(const ClipCompletion& completion);

    SongDetailServices _services;
    QString _clipId;
    std::optional<ClipCompletion> _completion;
    bool _visible = false;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
    QPointer<ClipCompletionCloudAction> _cloud;
};
