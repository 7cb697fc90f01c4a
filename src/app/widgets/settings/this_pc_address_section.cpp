/*
 * Detects this computer's addresses once and shows the first as the one guests should use, with
 * the rest listed below. The constructor hides the section and starts detect(), which stores the
 * list and calls withAddresses() to build the content and show it. setPort() goes through the same
 * builder, so a port change redraws from the stored list without a new detection. An unset
 * _addresses means detection hasn't finished, while an empty list means it found nothing.
 */
#include "widgets/settings/this_pc_address_section.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clipboard.h"
#include "services/discovery/local_lan_address.h"
#include "utils/detached_task.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

ThisPcAddressSection::ThisPcAddressSection(int port, Detect detector, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent)
    , _port(port)
    , _clipboard(clipboard)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    // Has to precede the start of detection: a detector that finishes without suspending runs
    // withAddresses() before the constructor returns, and hiding afterwards would undo its
    // setVisible(true).
    setVisible(false);
    startDetached(detect(std::move(detector)), QStringLiteral("lan"), QStringLiteral("detecting this computer's addresses"));
}

void ThisPcAddressSection::setPort(int port)
{
    // An unchanged port keeps the existing widgets, and with them any text the user has selected.
    if (port == _port)
        return;
    _port = port;
    // Before detection ends the new port is just stored; withAddresses() reads it when the list
    // arrives.
    if (_addresses)
        withAddresses();
}

// The detector is taken by value so that it lives in this coroutine's frame across the await. A
// lambda that is itself a coroutine reads its captures from the closure object, which must not go
// away first.
QCoro::Task<void> ThisPcAddressSection::detect(Detect detector)
{
    QPointer<ThisPcAddressSection> self(this);
    QCoro::Task<QList<HostLanAddress>> detecting = detector();
    QList<HostLanAddress> found = co_await detecting;
    // Settings may be closed during detection, so nothing of this object is used until the guard
    // has been tested.
    if (!self)
        co_return;
    _addresses = std::move(found);
    withAddresses();
}

// Needs _addresses to hold a list, possibly an empty one; both callers make sure of that.
void ThisPcAddressSection::withAddresses()
{
    // The old content goes with all its labels and the copy button, since they are its children.
    // On the first run the pointer is null and the delete does nothing.
    delete _content;
    _content = new QWidget(this);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(SettingsText::heading(QStringLiteral("Address guests connect to"), _content));
    if (_addresses->isEmpty()) {
        QLabel* none = SettingsText::colored(
            QStringLiteral("This computer isn't on a network your guests can reach. Connect it to the same Wi-Fi as your "
                           "guests, then reopen Settings."),
            Palette::kErrorText, _content);
        none->setObjectName(kNoneKey);
        column->addWidget(none);
    } else {
        // Stays valid throughout because the list isn't changed while the content is built.
        const HostLanAddress& first = _addresses->first();
        auto* line = new QWidget(_content);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* address = new QLabel(first.withPort(_port), line);
        address->setObjectName(kAddressKey);
        address->setTextFormat(Qt::PlainText);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        address->setFont(TypeScale::appFont(TypeScale::kTitlePx));
        row->addWidget(address);
        auto* copy = new QToolButton(line);
        copy->setObjectName(kCopyKey);
        copy->setToolTip(QStringLiteral("Copy address"));
        copy->setAccessibleName(QStringLiteral("Copy address"));
        copy->setIcon(themeIcon(ThemeIcon::copy, QColor::fromRgba(Palette::kSecondaryText)));
        copy->setAutoRaise(true);
        connect(copy, &QToolButton::clicked, this, &ThisPcAddressSection::copyAddress);
        row->addWidget(copy);
        row->addStretch(1);
        column->addWidget(line);

        // An address on an adapter that looks virtual may not be reachable for guests, so the hint
        // becomes a warning that names the interface.
        const QString hintText = LocalLanAddress::isLikelyVirtualAdapter(first.interfaceName)
            ? ProductCopy::settingsThisPcAddressVirtualWarning(first.interfaceName)
            : QStringLiteral("Guests can type this address into Quorbel on their phone or tablet. It changes if this "
                             "computer joins a different network.");
        QLabel* hint = SettingsText::caption(hintText, _content);
        hint->setObjectName(kHintKey);
        column->addWidget(hint);

        if (_addresses->size() > 1) {
            QStringList entries;
            // Starts at 1 because the first address has its own line above. With three addresses,
            // entries 1 and 2 are joined by a comma, each with the same port and its interface
            // name.
            for (qsizetype i = 1; i < _addresses->size(); ++i) {
                const HostLanAddress& other = _addresses->at(i);
                const QString withPort = other.withPort(_port);
                entries.append(LocalLanAddress::isLikelyVirtualAdapter(other.interfaceName)
                                   ? ProductCopy::settingsThisPcAddressAddressEntryVirtual(withPort, other.interfaceName)
                                   : ProductCopy::settingsThisPcAddressAddressEntry(withPort, other.interfaceName));
            }
            QLabel* others =
                SettingsText::caption(ProductCopy::settingsThisPcAddressOtherAddresses(entries.join(QStringLiteral(", "))), _content);
            others->setObjectName(kOthersKey);
            column->addWidget(others);
        }
    }
    _column->addWidget(_content);
    setVisible(true);
}

void ThisPcAddressSection::copyAddress()
{
    // The address is formed again from the list and _port. It matches the label because setPort()
    // rebuilds the content whenever the port changes.
    if (!_addresses || _addresses->isEmpty())
        return;
    if (_clipboard.setText(_addresses->first().withPort(_port)))
        return;
    if (OverlayHost* overlay = OverlayHost::of(this)) {
        SnackBar copied;
        copied.message = QStringLiteral("Address copied.");
        copied.key = kCopiedKey;
        copied.durationMs = kCopiedMs;
        overlay->showSnackBar(std::move(copied));
    }
}
