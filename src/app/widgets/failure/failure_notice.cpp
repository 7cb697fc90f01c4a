/*
 * Stacks a failure sentence over its folded details. The label shows rich text, so the sentence
 * first passes through withLineHeight(), which escapes it and wraps it in a styled paragraph.
 */
#include "widgets/failure/failure_notice.h"

#include "widgets/failure/failure_details.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kLineHeightPercent = 140;

// The sentence as escaped text in a paragraph with the notice's line height:
// it can never be read as markup.
QString withLineHeight(const QString& message)
{
    // Escaping comes before the line breaks go in; the other way round, the break tags would be
    // escaped too and shown as text.
    QString escaped = message.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br/>"));
    // The message is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("<p style=\"line-height:%1%; margin:0\">%2</p>").arg(kLineHeightPercent).arg(escaped);
}

}  // namespace

FailureNotice::FailureNotice(const QString& message, const QString& details, const QString& messageKey, QRgb color,
                             qreal fontSize, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent)
    , _message(new QLabel(this))
    , _details(new FailureDetails(details, false, clipboard, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    if (!messageKey.isEmpty())
        _message->setObjectName(messageKey);
    _message->setTextFormat(Qt::RichText);
    _message->setText(withLineHeight(message));
    // The raw message, so that assistive tools get it without the markup.
    _message->setAccessibleName(message);
    _message->setWordWrap(true);
    // Rounds to whole pixels: 13.5 becomes 14.
    _message->setFont(TypeScale::appFont(int(std::lround(fontSize))));
    ThemeRoles::setTextColor(_message, color);
    column->addWidget(_message);
    column->addWidget(_details);
}
