/*
 * Reads the clipboard in a coroutine and shows a card while the text read is a join link.
 * Construction and each return of the application to the front start a probe, which withdraws the
 * old offer, awaits the read and passes the result to setOffered(). The counter `_probes` numbers
 * the reads, so that one overtaken by a later read is dropped. Clicking the card's button hands
 * the stored link to the caller's callback.
 */
#include "widgets/guests/clipboard_join_offer.h"

#include "constants/palette.h"
#include "platform/app_lifecycle.h"
#include "services/guests/clipboard_join_source.h"
#include "services/guests/join_link.h"
#include "utils/detached_task.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* offerCard(const std::function<void()>& onUse, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(ClipboardJoinOffer::kCardKey);
    // The selector includes the object name because QLabel is a QFrame too; a bare QFrame rule
    // would also draw the border around the labels inside.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 12px; }")
                            .arg(ClipboardJoinOffer::kCardKey, QColor::fromRgba(Palette::kAccent).name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(themeIcon(ThemeIcon::paste, QColor::fromRgba(Palette::kAccent)).pixmap(22, 22));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* message = new QLabel(QStringLiteral("You copied a join link."), card);
    message->setWordWrap(true);
    message->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    row->addWidget(message, 1);
    column->addLayout(row);
    auto* use = new QPushButton(QStringLiteral("Use copied link"), card);
    use->setObjectName(ClipboardJoinOffer::kUseKey);
    ThemeRoles::makeFilledButton(use);
    QObject::connect(use, &QPushButton::clicked, card, [onUse] { onUse(); });
    column->addWidget(use);
    return card;
}

}  // namespace

QString clipboardReadModeText(ClipboardReadMode mode)
{
    switch (mode) {
    case ClipboardReadMode::eager: return QStringLiteral("ClipboardReadMode.eager");
    }
    return {};
}

ClipboardJoinOffer::ClipboardJoinOffer(OnLink onLink, ClipboardRead read, QWidget* parent)
    : QWidget(parent)
    , _onLink(std::move(onLink))
    , _read(std::move(read))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The link is looked up at the click, not when the card is built, since each probe can replace
    // it.
    _card = offerCard([this] {
        if (_offered && _onLink)
            _onLink(*_offered);
    }, this);
    column->addWidget(_card);
    _card->hide();
    if (AppLifecycle* lifecycle = AppLifecycle::instance()) {
        connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
            if (state == AppLifecycleState::resumed)
                probe();
        });
    }
    probe();
}

ClipboardJoinOffer::~ClipboardJoinOffer() { ++_probes; }

ClipboardJoinOffer::ClipboardRead ClipboardJoinOffer::readFrom(ClipboardJoinSource& source)
{
    return [&source] { return source.readText(); };
}

void ClipboardJoinOffer::probe()
{
    startDetached(runProbe(), QStringLiteral("join"), QStringLiteral("reading the clipboard for a join link"));
}

QCoro::Task<void> ClipboardJoinOffer::runProbe()
{
    // Takes the newest number. If read 4 is still waiting when read 5 starts, read 4 finds
    // `_probes` at 5 when it resumes and gives up.
    const quint64 probe = ++_probes;
    // Withdrawn before the wait, so an old link can't be clicked while the new read is under way.
    if (_offered)
        setOffered(std::nullopt);
    if (!_read)
        co_return;
    QPointer<ClipboardJoinOffer> self(this);
    // This copy lives in the coroutine's frame, so the function and its captures survive if the
    // widget is destroyed during the read.
    const ClipboardRead read = _read;
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> reading = read();
        text = co_await reading;
    } catch (...) {
        text.reset();  // an unreadable clipboard holds no link
    }
    // `self` is tested first, because `_probes` can be read only while the widget exists.
    if (!self || self->_probes != probe)
        co_return;
    self->setOffered(asJoinLink(text));
}

void ClipboardJoinOffer::setOffered(std::optional<QString> link)
{
    // `_offered` is written only here, which keeps the card's visibility in step with it.
    _offered = std::move(link);
    _card->setVisible(_offered.has_value());
}
