#pragma once

#include "models/mix/selected_roll_object.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AlbumArtImages;
class Clipboard;
class InspectorActionSlot;
class InspectorColumn;
class InspectorVerbs;
class MixEditRequests;
class MixStore;
class QScrollArea;
class RegenerateStore;
struct MixSegmentView;
struct VocalLineView;

// The panel that explains the one object selected on the mix timeline and,
// for the host in a wide window, edits it. The mix page places it as a rail
// beside the timeline (windows at least `kWideWindowPx` wide) or as a sheet
// under it, and hands it each new selection; the panel keeps its notice and
// loaded alternatives across selections. Everything it says is read afresh
// from the stores whenever they change.
class MixInspector final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRailWidth = 360;
    static constexpr qreal kWideWindowPx = 1280;

    struct Stores {
        MixStore* mix = nullptr;             // required
        InspectorActionSlot* slot = nullptr;  // required
        MixEditRequests* requests = nullptr;  // required
        RegenerateStore* regenerate = nullptr;
        AlbumArtImages* art = nullptr;
        Clipboard* clipboard = nullptr;  // the system clipboard when none
    };

    MixInspector(Stores stores, bool asRail, QWidget* parent = nullptr);
    ~MixInspector() override;

    [[nodiscard]] static bool isWideWindow(qreal windowWidth) { return windowWidth >= kWideWindowPx; }

    // A selection that lies before the part of the mix the engine still keeps is `outsideWindow`.
    void setSelection(const SelectedRollObject& selected, bool outsideWindow);
    // The sheet hides its scroll bar while collapsed; the content still scrolls.
    void setScrollBarShown(bool shown);
    void setHost(bool isHost);
    // The width of the window the inspector is shown in, in logical pixels.
    void setWindowWidth(qreal width);
    // The Close button's action; the mix page clears the selection.
    void setOnClose(std::function<void()> onClose) { _onClose = std::move(onClose); }

    [[nodiscard]] bool asRail() const { return _asRail; }
    // The host in a wide window: the edit controls show.
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] const std::optional<SelectedRollObject>& selected() const { return _selected; }

private:
    struct MixReading;

    void onMixChanged();
    void rebuild();
    void askEngineState();
    void build(InspectorColumn& column);
    void regenerateSection(InspectorColumn& column, const MixSegmentView& segment);
    void regenerateOptions(InspectorColumn& column);
    void vocalControls(InspectorColumn& column, const VocalLineView& run);
    void alternativesPane(InspectorColumn& column, std::optional<qint64> owningPart);
    void rejectedPane(InspectorColumn& column, std::optional<qint64> owningPart);
    void noticeLine(InspectorColumn& column);
    void runningLine(InspectorColumn& column);
    [[nodiscard]] MixReading readMix() const;

    Stores _stores;
    QPointer<MixStore> _mix;
    QPointer<InspectorActionSlot> _slot;
    QPointer<RegenerateStore> _regenerate;
    bool _asRail;
    bool _isHost = false;
    qreal _windowWidth = 0;
    bool _outsideWindow = false;
    std::optional<SelectedRollObject> _selected;
    std::function<void()> _onClose;
    bool _engineStateAsked = false;
    bool _engineStateSent = false;
    std::unique_ptr<MixReading> _lastReading;
    QString _announcedNotice;
    InspectorVerbs* _verbs;
    QScrollArea* _scroll;
};
