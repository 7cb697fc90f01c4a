/*
 * Offers two buttons that each send a relative seek, so the row needs no knowledge of the current
 * position. Both go through `skip()`, which speaks up only when the request can't be made.
 */
#include "widgets/dj_controls/smooth_skip_row.h"

#include "services/mix/dj_control_requests.h"
#include "widgets/dj_controls/dj_copy.h"
#include "widgets/dj_controls/dj_snack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SmoothSkipRow::SmoothSkipRow(DjControlRequests* requests, QWidget* parent)
    : QWidget(parent)
    , _requests(requests)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Smooth skip"), this), 1);
    auto* back = new QPushButton(QStringLiteral("-8 ⬇"), this);
    back->setObjectName(QStringLiteral("dj-skip-back"));
    auto* forward = new QPushButton(QStringLiteral("+8 ⬇"), this);
    forward->setObjectName(QStringLiteral("dj-skip-forward"));
    row->addWidget(back);
    row->addWidget(forward);
    // The sign gives the direction: -8 or 8 downbeats. The button labels spell the 8 out, so
    // change them together with kSkipDownbeats.
    connect(back, &QPushButton::clicked, this, [this] { skip(-kSkipDownbeats); });
    connect(forward, &QPushButton::clicked, this, [this] { skip(kSkipDownbeats); });
}

void SmoothSkipRow::skip(double offset)
{
    if (!_requests || !_requests->seekRelative(offset).ok())
        DjSnack::replace(this, DjCopy::kNotConnected, DjSnack::kSeekMs);
}
