/*
 * Shows a commit horizon in a column of three labels, with `setHorizon` choosing which are
 * visible. A known time shows the headline alone; without one the fixed `_unknown` line shows,
 * followed by the detail if `partsAhead` is set.
 */
#include "widgets/dj_controls/commit_horizon_notice.h"

#include "generated/product_copy.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* line(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    // Plain text keeps Qt from reading any of the copy as markup.
    label->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(label);
    return label;
}

}  // namespace

CommitHorizonNotice::CommitHorizonNotice(QWidget* parent)
    : QWidget(parent)
    , _unknown(line(QStringLiteral("commit_horizon_unknown"), this))
    , _headline(line(QStringLiteral("commit_horizon_headline"), this))
    , _detail(line(QStringLiteral("commit_horizon_detail"), this))
{
    setObjectName(kKey);
    _unknown->setText(QStringLiteral("Can't tell yet when a change will play."));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_unknown);
    column->addWidget(_headline);
    column->addWidget(_detail);
    // Settles which labels are visible before the first real horizon arrives.
    setHorizon(CommitHorizon{});
}

void CommitHorizonNotice::setHorizon(const CommitHorizon& horizon)
{
    const bool timed = horizon.secondsAhead.has_value();
    _unknown->setVisible(!timed);
    _headline->setVisible(timed);
    if (timed) {
        const QString time = CommitHorizon::formatSeconds(horizon.secondsAhead);
        _headline->setText(horizon.partsAhead ? ProductCopy::commitHorizonCompact(*horizon.partsAhead, time)
                                              : ProductCopy::commitHorizonHeadline(time));
    }
    // With a known time the compact headline already includes the parts, so the detail would only
    // repeat them.
    const bool detail = horizon.partsAhead && !timed;
    _detail->setVisible(detail);
    if (detail)
        _detail->setText(ProductCopy::commitHorizonDetail(*horizon.partsAhead));
}
