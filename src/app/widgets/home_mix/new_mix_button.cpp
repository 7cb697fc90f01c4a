/*
 * Paints a button by hand and animates it from one number, the flash value, which runs from 0 to 1
 * and is turned into scale, fill and border by the pulse function. A changed attention counter
 * starts the ticker, and each frame moves the value on until it reaches 1. A click runs the action
 * as a detached coroutine that disables the button until the action ends. The action may outlast
 * the button, so the coroutine checks for that before touching it again.
 */
#include "widgets/home_mix/new_mix_button.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/frame_ticker.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/mix_banners/new_mix_attention.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>
#include <QCoroTask>

namespace {

constexpr double kButtonRadius = 14;
constexpr int kButtonPadX = 14;
constexpr int kButtonPadY = 8;
constexpr int kButtonIconPx = 14;
constexpr int kButtonGap = 8;
constexpr double kRestBorderOpacity = 0.25;

}  // namespace

// Tripling the value and keeping its fraction gives three equal ramps, each folded at its middle.
// At 0.25 the fraction is 0.75, so the pulse is 0.5 on the way down; the peaks lie at 1/6, 1/2 and
// 5/6. Both ends give 0, so a finished flash looks the same as one that never began.
double NewMixButton::pulseAt(double v)
{
    if (v <= 0 || v >= 1)
        return 0;
    const double scaled = 3 * v;
    const double m = scaled - std::floor(scaled);
    return m < 0.5 ? 2 * m : 2 * (1 - m);
}

NewMixButton::NewMixButton(NewMix onNewMix, QString mixName, std::unique_ptr<FrameTicker> ticker, QWidget* parent,
                           NewMixAttention* attention)
    : QAbstractButton(parent)
    , _onNewMix(std::move(onNewMix))
    , _ticker(std::move(ticker))
{
    NewMixAttention& source = attention ? *attention : NewMixAttention::instance();
    // Starting from the current count keeps a new button from flashing for requests made before it
    // existed.
    _seenAttention = source.counter();
    connect(&source, &NewMixAttention::counterChanged, this, &NewMixButton::onAttention);
    setFont(TypeScale::appFont(TypeScale::kBodyPx));
    setCursor(Qt::PointingHandCursor);
    setMixName(mixName);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_busy)
            startDetached(start(), QStringLiteral("new_mix"), QStringLiteral("starting a new mix"));
    });
}

NewMixButton::~NewMixButton()
{
    // The frame callback holds a bare pointer to this button, so the ticker is stopped before the
    // members go.
    _ticker->stop();
}

void NewMixButton::setMixName(const QString& mixName)
{
    _mixName = mixName;
    setText(ProductCopy::currentMixCardNewMixNamed(mixName));
    setAccessibleName(text());
    // The size hint follows the text, so the layout must ask for it again.
    updateGeometry();
    update();
}

bool NewMixButton::isFlashing() const
{
    return _ticker->isRunning();
}

// A new request during a flash starts it over from 0, while a repeated count is ignored.
void NewMixButton::onAttention(int counter)
{
    if (counter == _seenAttention)
        return;
    _seenAttention = counter;
    _flash = 0;
    _ticker->start([this](qint64 elapsedUs) { onFrame(elapsedUs); });
    update();
}

void NewMixButton::onFrame(qint64 elapsedUs)
{
    // Elapsed time is in microseconds, so 700,000 of the 1,400,000 gives 0.5. A late frame is
    // clamped to 1, which also ends the run.
    _flash = std::min(1.0, double(elapsedUs) / double(kFlashMs * 1000));
    if (_flash >= 1.0)
        _ticker->stop();
    update();
}

QCoro::Task<> NewMixButton::start()
{
    QPointer<NewMixButton> self(this);
    _busy = true;
    setEnabled(false);
    // The copy lives in the coroutine, so the running action stays valid if setOnNewMix replaces
    // the member or the button is destroyed.
    NewMix action = _onNewMix;
    try {
        if (action)
            co_await action();
    } catch (const std::exception& error) {
        // A failed action is only logged, and the code below still enables the button for another
        // try.
        AppLog::w(QStringLiteral("new_mix"), QStringLiteral("starting a new mix threw: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    _busy = false;
    setEnabled(true);
}

QSize NewMixButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {kButtonPadX * 2 + kButtonIconPx + kButtonGap + metrics.horizontalAdvance(text()), kButtonPadY * 2 + std::max(kButtonIconPx, metrics.height())};
}

// Measured with a fixed short text, so a long mix name can be squeezed and cut instead of forcing
// the card wider.
QSize NewMixButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {kButtonPadX * 2 + kButtonIconPx + kButtonGap + metrics.horizontalAdvance(QStringLiteral("New mix…")),
            kButtonPadY * 2 + std::max(kButtonIconPx, metrics.height())};
}

void NewMixButton::paintEvent(QPaintEvent*)
{
    const double p = pulseAt(_flash);
    const double scale = 1.0 + 0.06 * p;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the box grow evenly on all sides.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    // Drawn inside the widget at rest so the grown box still fits.
    const double inset = std::ceil(width() * 0.03) + 1;
    // At a width of 200 the inset is 7 and the box 186 wide. At the peak of 1.06 it spans about
    // 197, which leaves room for the thicker border.
    const QRectF box = QRectF(rect()).adjusted(inset, 1, -inset, -1);
    QColor fill = QColor::fromRgba(Palette::kAccent);
    // The fill is invisible at rest. At half a pulse its opacity is 0.05, the border's is 0.625
    // and the pen is 1.5 wide.
    fill.setAlphaF(0.1 * p);
    QColor border = QColor::fromRgba(Palette::kAccent);
    border.setAlphaF(kRestBorderOpacity + (1 - kRestBorderOpacity) * p);
    painter.setPen(QPen(border, 1 + p));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kButtonRadius, kButtonRadius);

    const QColor ink = isEnabled() ? ThemeRoles::accentOnDark() : [] {
        QColor grey = QColor::fromRgba(ThemeColors::kPrimaryText);
        grey.setAlphaF(ThemeColors::kDisabledTextOpacity);
        return grey;
    }();
    // Subtracting the inset cancels the one in the box, so the icon starts 14 px from the widget's
    // edge, as the size hints assume.
    const double iconLeft = box.left() + kButtonPadX - inset;
    const double midY = box.center().y();
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    // One pixel is left at each end for the round cap of the 2 px pen, so the plus fills exactly
    // 14 px.
    const double half = kButtonIconPx / 2.0 - 1;
    const QPointF iconCentre(iconLeft + kButtonIconPx / 2.0, midY);
    painter.drawLine(iconCentre - QPointF(half, 0), iconCentre + QPointF(half, 0));
    painter.drawLine(iconCentre - QPointF(0, half), iconCentre + QPointF(0, half));

    painter.setFont(font());
    // The text gets the widget's width less 50: two paddings of 14, the icon's 14 and the gap of
    // 8. That matches sizeHint, so the name is cut only below that width.
    const QRectF textBox(iconLeft + kButtonIconPx + kButtonGap, box.top(), box.right() - kButtonPadX + inset - (iconLeft + kButtonIconPx + kButtonGap),
                         box.height());
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(textBox.width()));
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}
