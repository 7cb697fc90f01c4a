/*
 * Shows either the build-ahead depth or a short note in one row, both worked out by static
 * functions from the same Fields value. The constructor and setFields() end in refresh(), which
 * shows at most one of the two labels. The depth needs a running mix and the note a stopped one,
 * so a running mix of unknown depth shows neither.
 */
#include "widgets/home_mix/mix_generation_indicator.h"

#include "generated/product_copy.h"
#include "utils/failure_copy.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>

// Both numbers must be known; 2 and 3 reach the template as "2/3".
std::optional<QString> MixGenerationIndicator::surplusText(const Fields& fields)
{
    if (!fields.mixRunning || !fields.surplus || !fields.surplusTarget)
        return std::nullopt;
    return ProductCopy::generationSurplusValue(QString::number(*fields.surplus) + u'/' + QString::number(*fields.surplusTarget));
}

// The first reason found wins. The refusal message is the last resort, used as it came when the
// error yields no sentence, and it may be none.
std::optional<QString> MixGenerationIndicator::note(const Fields& fields)
{
    if (fields.mixRunning)
        return std::nullopt;
    if (fields.warmingNote)
        return fields.warmingNote;
    if (fields.noSongsReady)
        return QStringLiteral("No songs are ready yet. Add music.");
    if (auto sentence = FailureCopy::mixStartRefusalSentence(fields.startRefusalError, fields.ready, fields.required))
        return sentence;
    return fields.startRefusalMessage;
}

MixGenerationIndicator::MixGenerationIndicator(Fields fields, QWidget* parent)
    : QWidget(parent)
    , _fields(std::move(fields))
    , _surplus(new QLabel(this))
    , _note(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (QLabel* label : {_surplus, _note}) {
        // Keeps Qt from rendering markup that a message passed in might contain.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ThemeRoles::makeCaption(label);
        row->addWidget(label, 0, Qt::AlignRight);
    }
    _surplus->setObjectName(QStringLiteral("mix-generation-surplus"));
    _note->setObjectName(QStringLiteral("mix-generation-note"));
    _note->setWordWrap(true);
    // A fixed width makes long notes wrap instead of widening the row.
    _note->setFixedWidth(kNoteWidthPx);
    refresh();
}

void MixGenerationIndicator::setFields(Fields fields)
{
    _fields = std::move(fields);
    refresh();
}

void MixGenerationIndicator::refresh()
{
    const std::optional<QString> depth = surplusText(_fields);
    setShownInLayout(_surplus, depth.has_value());
    _surplus->setText(depth.value_or(QString()));
    _surplus->setToolTip(_fields.generating ? QStringLiteral("The mix is still building ahead of what's playing.")
                                            : QStringLiteral("The mix has built as far ahead as it needs to."));
    // note() is asked only when there is no depth, which keeps the labels exclusive.
    const std::optional<QString> shown = depth ? std::nullopt : note(_fields);
    setShownInLayout(_note, shown.has_value());
    _note->setText(shown.value_or(QString()));
}
