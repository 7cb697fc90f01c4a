/*
 * Shows what a song still needs, as widgets rebuilt from the last inputs. setInputs stores the
 * song id, the record and the visibility, then calls rebuild, which drops the old body and fills a
 * new one with wording from ClipCompletionText. The body holds the heading, rows, notes and
 * details. The cloud action sits beside the body, so it can outlive a rebuild and keep its own
 * state. A missing record, or one that is an error, ends the build early with a single message
 * under the heading.
 */
#include "widgets/song_detail/clip_completion_section.h"

#include "constants/palette.h"
#include "platform/clock.h"
#include "widgets/failure/failure_details.h"
#include "widgets/failure/failure_notice.h"
#include "widgets/library/plain_label.h"
#include "widgets/song_detail/clip_completion_cloud_action.h"
#include "widgets/song_detail/clip_completion_text.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kRowLabelWidth = 104;
constexpr int kIconWidth = 20;

}  // namespace

ClipCompletionSection::ClipCompletionSection(SongDetailServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("clip_completion_section"));
    _column->setContentsMargins(0, 8, 0, 0);
    _column->setSpacing(4);
    // With _visible still false this leaves an empty body and a hidden widget until setInputs asks
    // for more.
    rebuild();
}

QString ClipCompletionSection::rowKey(const QString& rowId)
{
    return QStringLiteral("clip_completion_row_") + rowId;
}

QString ClipCompletionSection::wallClockStamp(double epochSeconds, qint64 nowMs)
{
    return ClipCompletionText::wallClockStamp(epochSeconds, nowMs);
}

void ClipCompletionSection::setInputs(const QString& clipId, const std::optional<ClipCompletion>& completion, bool visible)
{
    // Equal inputs must leave the widgets alone, since a rebuild deletes the body and whatever
    // state its widgets hold.
    if (clipId == _clipId && completion == _completion && visible == _visible)
        return;
    _clipId = clipId;
    _completion = completion;
    _visible = visible;
    rebuild();
}

// One of the two flags is enough, whoever owes the rest. Without them, "cloud" as the owner counts
// just while something is still needed: owedBy "cloud" with empty needs gives false.
bool ClipCompletionSection::offersCloud(const ClipCompletion& completion)
{
    return completion.cloudPending || completion.analysisUpgradeAvailable
           || (completion.owedBy == QLatin1String("cloud") && !completion.needs.isEmpty());
}

void ClipCompletionSection::addRow(QVBoxLayout* column, const QString& rowId, const QString& label, const QString& value,
                                   bool done)
{
    auto* row = new QWidget(_body);
    row->setObjectName(rowKey(rowId));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* icon = plainLabel(done ? QStringLiteral("✔") : QStringLiteral("○"), QStringLiteral("clip_completion_icon_") + rowId, row);
    icon->setWordWrap(false);
    icon->setFixedWidth(kIconWidth);
    // The icon is a bare glyph, so its meaning is given in words for assistive tools.
    icon->setAccessibleName(done ? QStringLiteral("done") : QStringLiteral("needed"));
    ThemeRoles::setTextColor(icon, done ? Palette::kSuccess : Palette::kSecondaryText);
    line->addWidget(icon);
    // Created empty so that the label's own font can measure the text. The label is then cut to
    // 104 px with an ellipsis, and the tooltip keeps it whole.
    QLabel* name = plainLabel(QString(), QString(), row);
    name->setWordWrap(false);
    name->setFixedWidth(kRowLabelWidth);
    name->setText(QFontMetrics(name->font()).elidedText(label, Qt::ElideRight, kRowLabelWidth));
    name->setToolTip(label);
    ThemeRoles::setTextColor(name, Palette::kSecondaryText);
    line->addWidget(name);
    // The stretch of 1 gives the value the width left over by the two fixed columns.
    line->addWidget(plainLabel(value, QStringLiteral("clip_completion_value_") + rowId, row), 1);
    column->addWidget(row);
}

void ClipCompletionSection::addNote(QVBoxLayout* column, const QString& text, const QString& key, QRgb color)
{
    QLabel* note = plainLabel(text, key, _body);
    // Indents the note by the icon width plus the row spacing, 20 + 8 = 28 px, so it lines up with
    // the row names. Change it together with the spacing in addRow.
    note->setContentsMargins(kIconWidth + 8, 0, 0, 0);
    ThemeRoles::setTextColor(note, color);
    column->addWidget(note);
}

void ClipCompletionSection::rebuild()
{
    setVisible(_visible);
    // Deleting the body takes its child widgets and its place in the layout with it. Pointers to
    // old rows or notes must not be kept across a rebuild.
    delete _body;
    _body = new QWidget(this);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Index 0 keeps the new body above a cloud action that survived from the last build.
    _column->insertWidget(0, _body);

    // Decided before the early returns below, so that a hidden section, a missing record or an
    // error also removes an action left from earlier inputs.
    const bool cloud = _visible && _completion && !_completion->isError() && offersCloud(*_completion);
    // An action belongs to one song. It is kept while the same song still offers it and deleted
    // when the id changes.
    if (_cloud && (!cloud || _cloud->clipId() != _clipId)) {
        delete _cloud;
        _cloud = nullptr;
    }
    if (!_visible)
        return;

    QLabel* heading = plainLabel(QStringLiteral("Mashup preparation"), QString(), _body);
    ThemeRoles::makeTitle(heading);
    column->addWidget(heading);
    if (!_completion) {
        column->addWidget(plainLabel(QStringLiteral("Can't show what this song still needs. Update Quorbel on this computer to see it."),
                                     QStringLiteral("clip_completion_unsupported"), _body));
        return;
    }
    const ClipCompletion& completion = *_completion;
    Clipboard& clipboard = _services.clipboardOrSystem();
    // The error is dereferenced here, so isError() has to mean that it is set.
    if (completion.isError()) {
        column->addWidget(new FailureNotice(QStringLiteral("Couldn't read what this song still needs."), *completion.error,
                                            QStringLiteral("clip_completion_unreadable"), Palette::kErrorText,
                                            TypeScale::kBodyPx, clipboard, _body));
        return;
    }

    const qint64 now = _services.clockOrSystem().wallMs();
    // The tick comes from the record's needs, the word beside it from the state. The two are
    // separate: a row can read "Not done yet" and still be ticked when the needs don't list it.
    const auto done = [&completion](const char* rowId) { return !completion.needsRow(QString::fromLatin1(rowId)); };
    addRow(column, QStringLiteral("stems"), QStringLiteral("Vocals and instrumental"),
           ClipCompletionText::stemsWord(completion.stems.state), done("stems"));
    // Added straight after the stems row, because a note is tied to its row by position alone.
    if (const std::optional<QString> note = ClipCompletionText::capabilityNote(completion))
        addNote(column, *note, QStringLiteral("clip_completion_capability_note"), Palette::kSecondaryText);
    addRow(column, QStringLiteral("features"), QStringLiteral("Sound details"),
           completion.features ? QStringLiteral("Done") : QStringLiteral("Not done yet"), done("features"));
    addRow(column, QStringLiteral("transcript"), QStringLiteral("Lyrics"),
           ClipCompletionText::transcriptWord(completion.transcript.status, completion.transcript.source), done("transcript"));
    addRow(column, QStringLiteral("vocal_lines"), QStringLiteral("Lyric timing"),
           ClipCompletionText::sourceWord(completion.vocalLinesSource), done("vocal_lines"));
    addRow(column, QStringLiteral("steering"), QStringLiteral("Theme matching"),
           ClipCompletionText::sourceWord(completion.steering.source), done("steering"));
    if (const std::optional<QString> shortfall = ClipCompletionText::steeringShortfallSentence(completion))
        addNote(column, *shortfall, QStringLiteral("clip_completion_steering_shortfall"), Palette::kSecondaryText);
    column->addWidget(plainLabel(ClipCompletionText::owedBySentence(completion.owedBy), QStringLiteral("clip_completion_owed_by"), _body));
    // The hold sentence takes the current time to decide whether its stamp needs a date.
    if (const std::optional<QString> hold = ClipCompletionText::notBeforeSentence(completion, now)) {
        QLabel* label = plainLabel(*hold, QStringLiteral("clip_completion_not_before"), _body);
        ThemeRoles::setTextColor(label, Palette::kWarning);
        column->addWidget(label);
    }
    // Empty when there is no raw value worth copying, and then no details widget is made.
    const QString wire = ClipCompletionText::wireDetails(completion);
    if (!wire.isEmpty()) {
        auto* details = new FailureDetails(wire, false, clipboard, _body);
        details->setObjectName(QStringLiteral("clip_completion_wire_details"));
        column->addWidget(details);
    }
    if (cloud) {
        // A surviving action just gets the new pending flag. A new one is parented to the section,
        // not to _body, or the next rebuild would delete it.
        if (_cloud) {
            _cloud->setPending(completion.cloudPending);
        } else {
            _cloud = new ClipCompletionCloudAction(_services, _clipId, completion.cloudPending, this);
            _column->addWidget(_cloud);
        }
    }
}
