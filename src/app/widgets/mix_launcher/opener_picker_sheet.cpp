/*
 * Shows a searchable song list in a tall bottom sheet and returns the song tapped. The stores are
 * made first, then the dialog, then the browse surface that reads those stores, and the function
 * waits until the dialog has closed. The answer travels through a shared optional that only a row
 * tap fills, so any other way of closing leaves it empty. The stores end with the dialog's
 * `destroyed` signal, not with this coroutine.
 */
#include "widgets/mix_launcher/opener_picker_sheet.h"

#include "models/clip/query_clip_row.h"
#include "state/library/library_filter_store.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "state/library/query_sort_axis.h"
#include "state/mix_store.h"
#include "widgets/library/browse_scroll_memory.h"
#include "widgets/library/browse_surface.h"
#include "widgets/mix_launcher/launch_sheet.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <QCoroTask>

namespace {

// What lives exactly as long as one picker sheet.
class PickerStores final : public QObject {
public:
    // Without a clock in the services the query store runs on the system clock.
    PickerStores(const MixLaunchServices& services)
        : query(new QueryLibraryStore(services.queries.pages(), services.clock ? *services.clock : Clock::system(), this))
        , filters(new LibraryFilterStore(this))
        , mix(services.mix ? services.mix.data() : new MixStore(this))
    {
    }

    QueryLibraryStore* query;
    LibraryFilterStore* filters;
    // Either borrowed from the services or, when they have none, a child of this object. The
    // clean-up below therefore leaves it alone.
    MixStore* mix;
    BrowseScrollMemory scrollMemory;
};

// The sheet takes all the height it is allowed.
class PickerBody final : public QWidget {
public:
    using QWidget::QWidget;
    // Asks for 100,000 pixels of height, so the sheet's height share is the limit that counts.
    [[nodiscard]] QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), kTall); }
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

private:
    static constexpr int kTall = 100'000;
};

}  // namespace

QCoro::Task<std::optional<OpenerSeed>> showOpenerPickerSheet(QWidget* context, MixLaunchServices services, BrowseScope scope)
{
    QPointer<OverlayHost> host = OverlayHost::of(context);
    // Has no parent: the `destroyed` handler below frees it. That also covers a missing host,
    // where `showAndWait` deletes the dialog at once.
    auto* stores = new PickerStores(services);
    // Shared between the row handler and this coroutine, so it stays valid after the dialog is
    // gone.
    auto answer = std::make_shared<std::optional<OpenerSeed>>();

    auto* dialog = new OverlayDialog(OpenerPickerSheet::kSheet);
    dialog->setBottomSheet(OpenerPickerSheet::kHeightShare);
    auto* body = new PickerBody(dialog);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Start the mix with…"), body);
    title->setObjectName(OpenerPickerSheet::kTitle);
    title->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(title);
    header->addWidget(title, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), body);
    cancel->setObjectName(OpenerPickerSheet::kCancel);
    ThemeRoles::makeTextButton(cancel, Palette::kAccent);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::close);
    header->addWidget(cancel);
    column->addLayout(header);

    BrowseSurfaceInputs inputs;
    inputs.scope = scope;
    inputs.store = stores->query;
    inputs.sortAxes = QuerySortAxis::libraryAxes();
    inputs.searchHint = QStringLiteral("Search by title or artist");
    inputs.emptyText = QStringLiteral("No songs yet. Add music from the Home tab and it will show up here.");
    inputs.hideChips = true;
    inputs.showSearch = true;
    inputs.showSort = true;
    inputs.hideHiddenSongs = true;
    inputs.onRowTap = [dialog, answer](const QueryRowPtr& row) {
        if (!row)
            return;
        *answer = OpenerSeed{row->clipId, row->identityLabel()};
        // The answer has to be written before this call, because closing can resume the coroutine
        // that reads it.
        dialog->close();
    };
    auto* surface = new BrowseSurface(
        BrowseSurface::Services{stores->filters, stores->query, stores->mix, services.art, &stores->scrollMemory,
                                services.clock, services.posture},
        std::move(inputs), body);
    column->addWidget(surface, 1);
    dialog->setContent(body);
    // The stores go after the sheet, which still reads them while it goes.
    QObject::connect(dialog, &QObject::destroyed, stores, [stores] {
        // `deleteLater` waits for the event loop, so the stores outlast the rest of the dialog's
        // destructor, which is still running when `destroyed` is emitted.
        stores->query->dispose();
        stores->deleteLater();
    });

    co_await LaunchSheet::showAndWait(host, dialog);
    co_return *answer;
}
