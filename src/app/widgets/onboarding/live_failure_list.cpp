/*
 * Keeps a fixed set of label pairs and refills them from the tail of the failure list, so updates
 * during a scan create no widgets. The constructor makes the slots and hides the list;
 * showFailures() then fills, shows or hides each slot and states how many failures came before
 * them.
 */
#include "widgets/onboarding/live_failure_list.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "utils/prepare_failure_reason.h"
#include "utils/shown_text.h"
#include "widgets/elided_label.h"
#include "widgets/library/plain_label.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

LiveFailureList::LiveFailureList(QWidget* parent)
    : QWidget(parent)
    , _more(OnboardingBlocks::sub(QString(), QString(), this))
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (Entry& entry : _entries) {
        entry.box = new QWidget(this);
        auto* lines = new QVBoxLayout(entry.box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        entry.item = new ElidedLabel(QString(), entry.box);
        entry.reason = plainLabel(QString(), QString(), entry.box);
        for (QLabel* label : {entry.item, entry.reason}) {
            ThemeRoles::setTextColor(label, Palette::kErrorText);
            lines->addWidget(label);
        }
        column->addWidget(entry.box);
    }
    column->addWidget(_more);
    hide();
}

QString LiveFailureList::reasonFor(const ScanFileFailure& failure)
{
    return prepareFailureReason(failure.fault, failure.remedy);
}

void LiveFailureList::showFailures(const QList<ScanFileFailure>& failures)
{
    setVisible(!failures.isEmpty());
    // The end of the list is taken as the newest. With 5 failures, shown is 3 and first is 2, so
    // the slots hold entries 2, 3 and 4 and the line below counts 2 more. With 2 failures, first
    // is 0 and the third slot hides.
    const auto shown = qsizetype(std::min<qsizetype>(kShown, failures.size()));
    const qsizetype first = failures.size() - shown;
    for (qsizetype slot = 0; slot < qsizetype(_entries.size()); ++slot) {
        Entry& entry = _entries[size_t(slot)];
        entry.box->setVisible(slot < shown);
        if (slot >= shown)
            continue;
        const ScanFileFailure& failure = failures.at(first + slot);
        // The cast holds because the constructor puts an ElidedLabel in each item; the field is a
        // plain QLabel pointer.
        static_cast<ElidedLabel*>(entry.item)->setFullText(ShownText::bounded(failure.item));
        entry.reason->setText(ShownText::bounded(reasonFor(failure)));
    }
    OnboardingBlocks::showText(_more, first > 0 ? std::optional(ProductCopy::onboardingLiveFailureMore(first)) : std::nullopt);
}
