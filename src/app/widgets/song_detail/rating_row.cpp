/*
 * Draws a song's rating as a row of stars and turns a press into a library write. The constructor
 * builds either buttons or plain labels, and one render pass fills them in from the stored rating.
 * A press runs a detached coroutine that writes through the library store, with a sender bound to
 * the feed, and a failed write ends in a snack bar. The row doesn't change its own rating after a
 * press: new stars appear only when setClip brings a clip that carries the new value.
 */
#include "widgets/song_detail/rating_row.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/library/library_requests.h"
#include "state/library/library_store.h"
#include "utils/detached_task.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/clip_detail_text.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QCoroTask>

namespace {

constexpr int kStars = 5;
const QString kFilled = QStringLiteral("★");
const QString kOutlined = QStringLiteral("☆");

}  // namespace

// A missing rating is held as 0. That fills no star and equals no star, so a press on an unrated
// song sets a rating and can't be taken for a clear.
RatingRow::RatingRow(SongDetailServices services, const ClipFeatures& clip, bool editable, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(clip.clipId)
    , _rating(clip.rating.value_or(0))
    , _editable(editable)
{
    setObjectName(QStringLiteral("library_curation_clip_detail_rating"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int star = 1; star <= kStars; ++star) {
        if (_editable) {
            auto* button = new QToolButton(this);
            button->setObjectName(QStringLiteral("library_curation_rating_star_") + QString::number(star));
            button->setAutoRaise(true);
            ThemeRoles::setTextColor(button, Palette::kWarning);
            connect(button, &QToolButton::clicked, this,
                    [this, star] { startDetached(rate(star), QStringLiteral("library"), QStringLiteral("Saving a rating")); });
            row->addWidget(button);
            _buttons.append(button);
        } else {
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("library_curation_rating_star_plain_") + QString::number(star));
            ThemeRoles::setTextColor(label, Palette::kWarning);
            row->addWidget(label);
            _plain.append(label);
        }
    }
    row->addStretch(1);
    render();
}

void RatingRow::setClip(const ClipFeatures& clip)
{
    _clipId = clip.clipId;
    _rating = clip.rating.value_or(0);
    render();
}

void RatingRow::render()
{
    // Stars count from 1 and the lists from 0, hence star - 1. With a rating of 3, stars 1 to 3
    // are filled, and only star 3 gets the clearing tooltip.
    for (int star = 1; star <= kStars; ++star) {
        const QString glyph = star <= _rating ? kFilled : kOutlined;
        if (_editable) {
            QToolButton* button = _buttons.at(star - 1);
            button->setText(glyph);
            button->setToolTip(star == _rating ? QStringLiteral("Clear rating")
                                               : ProductCopy::libraryCurationRatingSet(QString::number(star)));
        } else {
            _plain.at(star - 1)->setText(glyph);
        }
    }
}

QCoro::Task<> RatingRow::rate(int star)
{
    // The store may go while the write runs (a sheet outliving its page).
    const QPointer<LibraryStore> store = _services.library;
    if (!store)
        co_return;
    QPointer<RatingRow> self(this);
    QPointer<OverlayHost> host = OverlayHost::of(this);
    // Copied before the wait, because setClip may point the row at another song while the write
    // runs.
    const QString clipId = _clipId;
    // With a rating of 3, pressing star 3 sends no value, which clears it, and pressing star 4
    // sends 4.
    const std::optional<qint64> rating = star == _rating ? std::nullopt : std::optional<qint64>(star);
    const LibraryStore::Sender sender
        = _services.send([clipId, rating](LibraryRequests& requests) { return requests.sendSetClipRating(clipId, rating); });
    QCoro::Task<bool> writing = store->setClipRating(clipId, rating, sender);
    const bool saved = co_await std::move(writing);
    // Checked again after the wait, because the failure sentence below is made from the store.
    if (!store)
        co_return;
    if (saved)
        co_return;
    LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_rating_failed_snackbar"),
                                ClipDetailText::curationFailureText(*store, QStringLiteral("save that rating")));
}
