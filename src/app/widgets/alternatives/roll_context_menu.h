#pragma once

#include "models/mix/selected_roll_object.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

struct MixSegmentView;
class QWidget;

// The menu a right click or a long press opens on the timeline in a manual
// view, right after the object under the pointer was selected.
namespace RollContextMenu {

inline const QString kInspectValue = QStringLiteral("inspect");
inline const QString kOpenerValue = QStringLiteral("opener");
inline const QString kInspectKey = QStringLiteral("roll_context_inspect");
inline const QString kOpenerKey = QStringLiteral("roll_context_opener");
inline const QString kOpenerText = QStringLiteral("Choose a different opening song");
inline const QString kMenuKey = QStringLiteral("roll_context_menu");
constexpr int kEntryHeight = 48;

struct Entry {
    QString text;
    QString value;
    QString key;

    bool operator==(const Entry&) const = default;
};

// "Inspect {label}" always; the opening-song entry only on the host's
// timeline, for the first part, while the mix is stopped at its start.
[[nodiscard]] QList<Entry> entriesFor(const std::optional<SelectedRollObject>& selected,
                                      const QList<MixSegmentView>& segments, bool readOnly, bool stoppedAtStart);

// Shows the entries as a popup at `globalPosition` and waits for the
// choice: the chosen entry's value, none when dismissed. Engine texts are
// shown as they are: an "&" never turns into a shortcut.
[[nodiscard]] std::optional<QString> exec(const QList<Entry>& entries, QPoint globalPosition, QWidget* parent);

}  // namespace RollContextMenu
