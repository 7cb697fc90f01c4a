/*
 * Shows a note about the Main playlist while the engine reports a window worth mentioning, and
 * hides itself otherwise. Changes of the report and of the mix's connection both lead to
 * refresh(), which works out everything anew from the current values. The wording comes from the
 * static textsFor(), which needs no widget and depends only on the report and on whether the user
 * is a guest.
 */
#include "widgets/requests/acs_exhausted_notice.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/engine/connection_class.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kNoticeIconSide = 20;
constexpr int kHeadlineLines = 2;
constexpr int kDetailLines = 3;

QLabel* noticeLine(const QString& name, int lines, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Keeps long text from pushing the page down: with a line spacing of 16, two lines may take 34
    // pixels.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
    return label;
}

}  // namespace

std::optional<AcsExhaustedNotice::Texts> AcsExhaustedNotice::textsFor(const AcsWindowReport& report, bool guest)
{
    // An exhausted window goes before an unwindowed one, so when a report holds both, the first
    // decides the text.
    std::optional<AcsWindowState> window = report.exhausted();
    if (!window)
        window = report.unwindowed();
    if (!window)
        return std::nullopt;
    // The window must pass all three tests to be called exhausted. One that fails any of them gets
    // the unwindowed key and headline, even if it came from exhausted().
    const bool exhausted = window->degraded && window->poolExhausted.value_or(false) && window->seeded != false;
    Texts texts;
    texts.key = exhausted ? kExhaustedKey : kUnwindowedKey;
    if (!exhausted)
        texts.headline = QStringLiteral("The mix is choosing from the whole Main playlist.");
    else if (!window->poolSize || *window->poolSize < 1)
        texts.headline = QStringLiteral("All songs in the Main playlist have played.");
    else
        texts.headline = ProductCopy::requestAcsExhaustedWithCount(*window->poolSize);
    // The guest case is tested first because its text leaves out the advice to change the
    // playlist, whichever headline is shown.
    if (guest)
        texts.detail = QStringLiteral("Songs that already played can come back.");
    else if (exhausted)
        texts.detail = QStringLiteral("The mix is repeating songs. Add more music to the Main playlist or switch to a bigger one.");
    else
        texts.detail = QStringLiteral("Songs that already played can come back. Add more music to the Main playlist or switch to a bigger one.");
    return texts;
}

AcsExhaustedNotice::AcsExhaustedNotice(const PublishedValue<AcsWindowReport>* report, MixStore* mix, QWidget* parent)
    : QFrame(parent)
    , _report(report)
    , _mix(mix)
{
    const QColor amber = QColor::fromRgba(Palette::kWarning);
    QColor fill = amber;
    fill.setAlphaF(0.12);
    // The type selector keeps the border and fill off the child labels. A selector by object name
    // would not hold, since refresh() changes that name. The fill needs the HexArgb form to keep
    // its transparency.
    setStyleSheet(QStringLiteral("AcsExhaustedNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(fill.name(QColor::HexArgb), amber.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new ThemeIconView(ThemeIcon::restart, Palette::kWarning, kNoticeIconSide, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _headline = noticeLine(kHeadlineName, kHeadlineLines, this);
    QFont bold = TypeScale::appFont();
    bold.setBold(true);
    _headline->setFont(bold);
    _detail = noticeLine(kDetailName, kDetailLines, this);
    _detail->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    texts->addWidget(_headline);
    texts->addWidget(_detail);
    row->addLayout(texts, 1);

    if (report)
        connect(report, &ChangeNotifier::changed, this, &AcsExhaustedNotice::refresh);
    if (mix)
        connect(mix, &MixStore::connectionChanged, this, &AcsExhaustedNotice::refresh);
    // Sets the first state without waiting for a signal; both labels must exist by now, as
    // refresh() writes to them.
    refresh();
}

void AcsExhaustedNotice::refresh()
{
    // A missing mix counts as not a guest, and a missing report as nothing to say.
    const bool guest = _mix && _mix->connectionClass() == ConnectionClass::guest;
    const std::optional<Texts> texts = _report ? textsFor(_report->value(), guest) : std::nullopt;
    setVisible(texts.has_value());
    if (!texts)
        return;
    // The object name tells which of the two notices is showing.
    setObjectName(texts->key);
    _headline->setText(texts->headline);
    _detail->setText(texts->detail);
}
