/*
 * Lists the devices paired with this computer and lets the user forget them all after a question.
 * PairedDevicesStore holds the devices, the error and the busy state; its changed signal runs
 * render, which throws the old rows away and builds new ones from the store. Reads start from
 * maybeFetch or from the Retry button, and forgetAll asks, calls the store and reports the outcome
 * in a snack bar. The store can be absent or go away during a wait, so the coroutines hold it
 * through a QPointer and test it again before using it.
 */
#include "widgets/settings/paired_devices_section.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/guests/paired_device.h"
#include "state/guests/paired_devices_store.h"
#include "utils/detached_task.h"
#include "utils/format_relative_time.h"
#include "utils/short_id.h"
#include "widgets/failure/failure_details.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_confirmation.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/theme_roles.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPairedTag = QStringLiteral("pairing");

QString timeOrUnknown(const std::optional<QDateTime>& time, const Clock& clock)
{
    return time ? formatRelativeTime(time, clock) : QStringLiteral("unknown");
}

}  // namespace

PairedDevicesSection::PairedDevicesSection(SettingsServices services, QWidget* parent)
    : HostSettingsSection(std::move(services), parent)
{
    body()->setObjectName(kSectionKey);
    column()->addWidget(SettingsText::heading(QStringLiteral("Paired devices"), body()));
    column()->addWidget(SettingsText::caption(
        QStringLiteral("Phones and tablets that have joined before can rejoin this computer without internet."), body()));
    // Here this-> is needed: the constructor's parameter hides the services() method and has
    // already been moved from. Without a store the body stays hidden and render returns early.
    if (PairedDevicesStore* store = this->services().pairedDevices)
        connect(store, &PairedDevicesStore::changed, this, &PairedDevicesSection::render);
    else
        body()->setVisible(false);
    // Hands over a test and a read: the test says whether a reconnect calls for reading again, and
    // maybeFetch does the reading.
    followReconnects([this] { return needsReadOnReconnect(); }, [this] { return maybeFetch(); });
    render();
}

bool PairedDevicesSection::needsReadOnReconnect() const
{
    const PairedDevicesStore* store = services().pairedDevices;
    // A busy store is left alone, so a reconnect does not add a read to work in progress.
    // Otherwise a list that was never loaded counts, and so does a loaded one while the store
    // still holds an error cause.
    return store && !store->busy() && (!store->loaded() || store->errorCause().has_value());
}

QCoro::Task<void> PairedDevicesSection::maybeFetch()
{
    // The first call reads even if the store is already loaded; later calls read only when the
    // list is missing or an error remains.
    if (_readOnce && !needsReadOnReconnect())
        co_return;
    QPointer<PairedDevicesStore> store = services().pairedDevices;
    if (!services().isHost() || !store)
        co_return;
    // Set only after the host and store checks, so a call that stops at them does not use up the
    // first read.
    _readOnce = true;
    QCoro::Task<void> reading = store->refresh();
    co_await reading;
}

QString PairedDevicesSection::errorSentence() const
{
    // Used without a null check, so callers must have made sure the store exists.
    const PairedDevicesStore* store = services().pairedDevices;
    // Without a cause, "Try again." takes its place in the sentence, and forgetFailed then picks
    // between the wording for forgetting and the one for reading.
    const QString cause = store->errorCause().value_or(QStringLiteral("Try again."));
    return store->forgetFailed() ? ProductCopy::pairedDevicesForgetFailed(cause) : ProductCopy::pairedDevicesReadError(cause);
}

void PairedDevicesSection::render()
{
    PairedDevicesStore* store = services().pairedDevices;
    if (!store)
        return;
    // Deleting the old container takes its child rows along and removes it from the column, so
    // repeated renders do not stack up. No pointer to a row may be kept from one render to the
    // next.
    delete _content;
    _content = new QWidget(body());
    auto* rows = new QVBoxLayout(_content);
    rows->setContentsMargins(0, 0, 0, 0);
    if (!store->loaded()) {
        // Before the first successful load there is either an error or "Loading…", never a claim
        // that the list is empty.
        if (store->errorCause()) {
            rows->addWidget(errorRows(_content));
        } else {
            QLabel* loading = SettingsText::caption(QStringLiteral("Loading…"), _content);
            loading->setObjectName(kLoadingKey);
            rows->addWidget(loading);
        }
    } else {
        for (const PairedDevice& device : store->devices())
            rows->addWidget(deviceRow(device, _content));
        if (store->devices().isEmpty()) {
            QLabel* empty = SettingsText::body(QStringLiteral("No devices are paired with this computer."), _content);
            empty->setObjectName(kEmptyKey);
            rows->addWidget(empty);
        }
        // A loaded list stays visible when an error turns up; the error goes below the devices
        // instead of replacing them.
        if (store->errorCause())
            rows->addWidget(errorRows(_content));
        // With nothing to forget the button is not created at all, and while the store is busy it
        // is shown disabled.
        if (!store->devices().isEmpty()) {
            auto* forget = new QPushButton(QStringLiteral("Forget all"), _content);
            forget->setObjectName(kForgetAllKey);
            ThemeRoles::makeOutlinedButton(forget, Palette::kFailure);
            forget->setEnabled(!store->busy());
            connect(forget, &QPushButton::clicked, this,
                    [this] { startDetached(forgetAll(), kPairedTag, QStringLiteral("forgetting the paired devices")); });
            rows->addWidget(forget, 0, Qt::AlignLeft);
        }
    }
    column()->addWidget(_content);
}

QWidget* PairedDevicesSection::deviceRow(const PairedDevice& device, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(kDevicePrefix + device.pairingId);
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 4, 0, 4);
    // The name comes from the device's own id when it has one; the row's object name uses the
    // pairing id, which does not depend on it.
    const QString name = device.deviceGuid ? ProductCopy::pairedDevicesDeviceShortId(shortId(*device.deviceGuid))
                                           : QStringLiteral("Unnamed device");
    lines->addWidget(SettingsText::body(name, row));
    const Clock& clock = services().timeline();
    lines->addWidget(SettingsText::caption(
        ProductCopy::pairedDevicesRowTimes(timeOrUnknown(device.created, clock), timeOrUnknown(device.lastSeen, clock)), row));
    // A stale device keeps its row and gains an explanation, as it can rejoin under the right
    // account.
    if (device.stale) {
        QLabel* stale = SettingsText::colored(QStringLiteral("Paired under a different account. It can rejoin once this "
                                                             "computer is signed in to that account again."),
                                              Palette::kWarning, row);
        stale->setObjectName(kStaleKey);
        lines->addWidget(stale);
    }
    return row;
}

QWidget* PairedDevicesSection::errorRows(QWidget* parent)
{
    PairedDevicesStore* store = services().pairedDevices;
    auto* block = new QWidget(parent);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    QLabel* sentence = SettingsText::colored(errorSentence(), Palette::kErrorText, block);
    sentence->setObjectName(kErrorKey);
    lines->addWidget(sentence);
    lines->addWidget(new FailureDetails(store->errorDetails(), false, services().clipboardOrSystem(), block));
    auto* retry = new QPushButton(QStringLiteral("Retry"), block);
    retry->setObjectName(kRetryKey);
    retry->setEnabled(!store->busy());
    // The connection lives as long as the button and this section, not the store, so the store is
    // captured as a QPointer and tested at the click.
    connect(retry, &QPushButton::clicked, this, [store = QPointer<PairedDevicesStore>(store)] {
        if (store)
            startDetached(store->refresh(), kPairedTag, QStringLiteral("reading the paired devices"));
    });
    lines->addWidget(retry, 0, Qt::AlignLeft);
    return block;
}

QCoro::Task<void> PairedDevicesSection::forgetAll()
{
    QPointer<PairedDevicesSection> self(this);
    QPointer<PairedDevicesStore> store = services().pairedDevices;
    if (!store)
        co_return;
    QPointer<OverlayHost> host = OverlayHost::of(this);
    // Counted before the question opens, so the text tells how many devices were listed at that
    // moment: 1 gives the singular sentence, 3 gives the counted one.
    const qsizetype count = store->devices().size();
    QCoro::Task<bool> asking = askSettingsConfirmation(
        host, SettingsConfirmation{
                  kDialogKey,
                  QStringLiteral("Forget paired devices?"),
                  count == 1 ? QStringLiteral("This computer will stop recognizing the device below.")
                             : ProductCopy::pairedDevicesConfirmCountMany(QString::number(count)),
                  QStringLiteral("Each device has to pair again while online before it can rejoin. At a venue with no "
                                 "internet, they can't rejoin."),
                  QStringLiteral("Keep them"),
                  kCancelKey,
                  QStringLiteral("Forget all"),
                  kConfirmKey,
                  Palette::kFailure,
              });
    const bool confirmed = co_await asking;
    // The dialog can stay open for a long time, so the section and the store are tested again
    // before anything is forgotten.
    if (!confirmed || !self || !store)
        co_return;
    QCoro::Task<bool> forgetting = store->forgetAll();
    const bool forgot = co_await forgetting;
    // Forgetting is done by now; a missing section, overlay or store only means that no message
    // appears.
    if (!self || !host || !store)
        co_return;
    SnackBar bar;
    if (forgot) {
        // The message uses the number the store reports, not the count from the question. No
        // number gives the general sentence, 1 the singular, and other values, 0 included, the
        // counted form.
        const std::optional<qint64> revoked = store->revoked();
        bar.key = kDoneKey;
        bar.message = !revoked         ? QStringLiteral("Forgot all paired devices.")
            : *revoked == 1            ? QStringLiteral("Forgot 1 paired device.")
                                       : ProductCopy::pairedDevicesForgetSuccessMany(QString::number(*revoked));
    } else {
        bar.key = kForgetErrorKey;
        bar.message = errorSentence();
        bar.background = Palette::kFailureSnackBar;
    }
    host->showSnackBar(std::move(bar));
}
