/*
 * Takes a written note, checks its size, sends it through the engine and reports the outcome in a
 * snack bar. Typing updates a has-text flag, which the base row reads through canPress() to enable
 * the button. A press trims and measures the note, then hands it to a coroutine that marks the row
 * busy before the request and checks its guarded pointers afterwards, since the row or the overlay
 * host may be gone by then. The field is cleared only on success, so a note that failed can be
 * sent again.
 */
#include "widgets/support/feedback_row.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "services/support/support_services.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_roles.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {

const QString kTooLong = QStringLiteral("Your note is too long. Shorten it and send again.");
const QString kCouldNotSend = QStringLiteral("Couldn't send your note. Try again.");
constexpr qint64 kNoticeDurationMs = 5000;
constexpr int kMinLines = 2;
constexpr int kMaxLines = 4;

// The status is tested before the code, so a "disabled" refusal gets its own sentence whatever
// code comes with it. Anything unmatched falls through to the general sentence.
QString sentenceFor(const ReplyFailure& failure)
{
    if (failure.status() == QStringLiteral("disabled"))
        return QStringLiteral("Sending feedback isn't available right now. Your note is still here if you want to copy it.");
    if (failure.status() == QStringLiteral("unreachable"))
        return QStringLiteral("Couldn't send your note. Check your internet connection and try again.");
    if (failure.code() == QStringLiteral("text_too_large"))
        return kTooLong;
    return kCouldNotSend;
}

QLabel* note(const QString& text, const QString& key, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(label);
    return label;
}

}  // namespace

FeedbackRow::FeedbackRow(SupportServices& services, std::optional<QString> referenceCode, QWidget* parent)
    : SupportRow(services, {ThemeIcon::feedback, QStringLiteral("Send feedback"), QStringLiteral("Sending…"), kButtonKey, QString()},
                 parent)
    , _referenceCode(std::move(referenceCode))
    , _text(new QPlainTextEdit(this))
    , _attach(new QCheckBox(this))
    , _emptyNote(note(QStringLiteral("Write a note to send it."), kEmptyNoteKey, this))
{
    _text->setObjectName(kTextFieldKey);
    _text->setPlaceholderText(QStringLiteral("Tell us what you think"));
    _text->setTabChangesFocus(true);
    // The height limits come from the font, so the field holds two to four lines at any text size.
    // With a line spacing of 16, a frame of 1 and a document margin of 4, the extra is 10 pixels
    // and the range is 42 to 74.
    const int lineHeight = _text->fontMetrics().lineSpacing();
    const int frame = 2 * (_text->frameWidth() + int(_text->document()->documentMargin()));
    _text->setMinimumHeight(kMinLines * lineHeight + frame);
    _text->setMaximumHeight(kMaxLines * lineHeight + frame);
    connect(_text, &QPlainTextEdit::textChanged, this, &FeedbackRow::onTextChanged);

    _attach->setObjectName(kAttachKey);
    _attach->setChecked(false);

    // Inserting at 0, 1 and 2 pushes the button row that the base already added down to fourth
    // place; the empty-note hint is appended and so lands below the button.
    column()->insertWidget(0, _text);
    column()->insertWidget(1, note(QStringLiteral("We read your note. It's sent without logs or song information, and we can't "
                                                  "reply unless you include contact details."),
                                   kWhatHappensKey, this));
    column()->insertWidget(2, _attach);
    column()->addWidget(_emptyNote);
    // Has to come last, because refreshContent() uses the check box and the hint created above.
    refresh();
}

void FeedbackRow::setReferenceCode(std::optional<QString> referenceCode)
{
    if (referenceCode == _referenceCode)
        return;
    _referenceCode = std::move(referenceCode);
    refresh();
}

void FeedbackRow::onTextChanged()
{
    // Whitespace alone counts as no text, matching the trimming in press(), so a blank note can't
    // be sent.
    const bool hasText = !_text->toPlainText().trimmed().isEmpty();
    if (hasText == _hasText)
        return;
    _hasText = hasText;
    refresh();
}

void FeedbackRow::refreshContent()
{
    // Locking the field while busy keeps the text equal to what was sent; otherwise clearing it on
    // success would drop words typed in the meantime.
    _text->setEnabled(!isBusy());
    setShownInLayout(_attach, _referenceCode.has_value());
    if (_referenceCode)
        _attach->setText(ProductCopy::settingsFeedbackAttachRef(*_referenceCode));
    _attach->setEnabled(!isBusy());
    setShownInLayout(_emptyNote, !_hasText && !isBusy());
}

void FeedbackRow::press()
{
    const QString note = _text->toPlainText().trimmed();
    // The limit counts UTF-8 bytes, not characters: 4096 letters "é" take 8192 bytes and pass,
    // while one more makes 8194 and is refused here, before any request.
    if (note.toUtf8().size() > kMaxNoteBytes) {
        if (OverlayHost* messenger = OverlayHost::of(this)) {
            SnackBar tooLong;
            tooLong.message = kTooLong;
            tooLong.background = Palette::kFailureSnackBar;
            tooLong.durationMs = kNoticeDurationMs;
            messenger->showSnackBar(std::move(tooLong));
        }
        return;
    }
    // A ticked box whose code has since been withdrawn also gives none, because _referenceCode is
    // then empty itself.
    const std::optional<QString> reference = _attach->isChecked() ? _referenceCode : std::nullopt;
    startWork(submit(note, reference), QStringLiteral("send feedback"));
}

QCoro::Task<> FeedbackRow::submit(QString note, std::optional<QString> reference)
{
    QPointer<FeedbackRow> self(this);
    const QPointer<OverlayHost> messenger = beginWork();
    SupportServices* support = &services();
    const EngineResult<void> submitted = co_await support->requests().submitFeedback(note, reference);
    if (!self)
        co_return;
    const bool sent = submitted.ok();
    // Clearing fires textChanged, which resets _hasText while the row is still busy, so endWork()
    // below doesn't briefly enable the button for the old note.
    if (sent)
        _text->clear();
    if (!endWork(messenger))
        co_return;
    const FailureSnackBarOptions failed{.key = kFailedKey};
    // Failures that aren't refusals get the general sentence; refusal() is dereferenced only in
    // the last branch, where isRefusal() is known to hold.
    if (!sent && !submitted.error().isRefusal()) {
        showFailureSnackBar(*messenger, submitted.error().details(), kCouldNotSend, failed, support->clipboard());
    } else if (sent) {
        SnackBar thanks;
        thanks.message = QStringLiteral("Feedback sent. Thank you.");
        thanks.durationMs = kNoticeDurationMs;
        messenger->showSnackBar(std::move(thanks));
    } else {
        const ReplyFailure& failure = *submitted.error().refusal();
        showFailureSnackBar(*messenger, failure.details(), sentenceFor(failure), failed, support->clipboard());
    }
}
