/*
 * Lays out, paints and hit-tests rows of saved mixes without a widget per row. parts() is the
 * centre: it turns the model's roles and a rectangle into keyed parts, and painting, clicks and
 * tooltips each call it afresh with the option's rectangle and font, so what is drawn and what
 * reacts stay in step. Mouse events go through one click tracker shared by the rows, which is
 * given the key of the button under the pointer, and a release it takes leaves as actionClicked.
 */
#include "widgets/saved_mixes/saved_mix_delegate.h"

#include "constants/palette.h"
#include "widgets/saved_mixes/saved_mix_list_model.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace {

const QString kCurrentText = QStringLiteral("Current");
const QString kOpenText = QStringLiteral("Open");
constexpr int kTitleGap = 8;
constexpr int kLineGap = 2;

QFont titleFontOf(const QFont& font)
{
    QFont title = font;
    title.setWeight(QFont::DemiBold);
    return title;
}

QFont captionFont()
{
    return TypeScale::appFont(TypeScale::kCaptionPx);
}

ThemeIcon iconOf(SavedMixDelegate::Kind kind)
{
    switch (kind) {
    case SavedMixDelegate::Kind::rename: return ThemeIcon::edit;
    case SavedMixDelegate::Kind::duplicate: return ThemeIcon::copy;
    default: return ThemeIcon::bin;
    }
}

// As wide as a flat push button reading "Open" in the application's style.
int openButtonWidth(const QFont& font)
{
    QStyleOptionButton option;
    option.text = kOpenText;
    option.features = QStyleOptionButton::Flat;
    const QFontMetrics metrics(font);
    option.fontMetrics = metrics;
    // The style adds its own button margins to the measured text, so the width follows the
    // application's style and not a fixed padding.
    const QSize text = metrics.size(Qt::TextShowMnemonic, kOpenText);
    option.rect.setSize(text);
    return QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, text).width();
}

// The text whole when its advance fits `width` (the width the parts were laid
// out with), else elided: elidedText alone can cut a text exactly that wide.
QString elidedToFit(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

bool isButton(SavedMixDelegate::Kind kind)
{
    return kind == SavedMixDelegate::Kind::rename || kind == SavedMixDelegate::Kind::duplicate
        || kind == SavedMixDelegate::Kind::remove || kind == SavedMixDelegate::Kind::open;
}

}  // namespace

SavedMixDelegate::SavedMixDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// Counts the caption line whether or not a mix has a subtitle, which keeps rows equal. With a 20
// px title and a 16 px caption the text is 20 + 2 + 16 = 38, more than the 32 px button, so the
// row is 6 + 38 + 6 = 50. With smaller fonts it stops at 44.
int SavedMixDelegate::rowHeight(const QFont& font)
{
    const int text = QFontMetrics(titleFontOf(font)).height() + kLineGap + QFontMetrics(captionFont()).height();
    return kRowPadding + std::max(kIconButton, text) + kRowPadding;
}

QList<SavedMixDelegate::Part> SavedMixDelegate::parts(const QRect& rect, const QModelIndex& index, const QFont& font) const
{
    const QString name = index.data(SavedMixListModel::NameRole).toString();
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(SavedMixListModel::SubtitleRole).toString();
    const bool current = index.data(SavedMixListModel::CurrentRole).toBool();
    QList<Part> parts{{Kind::row, QStringLiteral("saved-") + name, rect, title}};

    // The buttons from the right edge, each centred on the row.
    const QRect inner = rect.adjusted(0, kRowPadding, 0, -kRowPadding);
    // The edge is exclusive: QRect::right() is the last pixel inside, hence the + 1. It moves left
    // past each button and its gap, and what remains is the room for text. In a row from 0 to 299
    // for the open mix, 300 becomes 264 after Duplicate and 228 after Rename.
    int right = inner.right() + 1;
    QList<Part> buttons;
    const auto place = [&](Kind kind, const QString& prefix, int width, const QString& text) {
        // QRect::center() rounds down for an even height, and the + 1 makes up for it. With inner
        // from 6 to 37 the centre is 21, so the button starts at 21 - 16 + 1 = 6 and fills the
        // height exactly.
        const QRect button(right - width, inner.center().y() - kIconButton / 2 + 1, width, kIconButton);
        // Buttons are placed from right to left but prepended, so the list reads left to right:
        // rename, duplicate, remove, open.
        buttons.prepend({kind, prefix + name, button, text});
        right = button.left() - kSpacing;
    };
    if (!current) {
        place(Kind::open, QStringLiteral("load-"), openButtonWidth(font), kOpenText);
        place(Kind::remove, QStringLiteral("delete-"), kIconButton, QStringLiteral("Delete"));
    }
    place(Kind::duplicate, QStringLiteral("duplicate-"), kIconButton, QStringLiteral("Duplicate"));
    place(Kind::rename, QStringLiteral("rename-"), kIconButton, QStringLiteral("Rename"));

    const QFontMetrics titleMetrics(titleFontOf(font));
    const QFontMetrics captionMetrics(captionFont());
    const int textWidth = std::max(0, right - inner.left());
    const int textHeight = titleMetrics.height() + (subtitle.isEmpty() ? 0 : kLineGap + captionMetrics.height());
    const int top = inner.center().y() - textHeight / 2 + 1;
    const int chipWidth = current ? QFontMetrics(font).horizontalAdvance(kCurrentText) : 0;
    // The chip and its gap are reserved first, so a long title gives way to the chip. With 228 px
    // for text and a 50 px chip the title gets at most 228 - 58 = 170; a shorter title keeps its
    // own width and the chip follows right after it.
    const int titleRoom = std::max(0, textWidth - (current ? chipWidth + kTitleGap : 0));
    const QRect titleRect(inner.left(), top, std::min(titleMetrics.horizontalAdvance(title), titleRoom), titleMetrics.height());
    parts.append({Kind::title, QString(), titleRect, title});
    if (current)
        parts.append({Kind::currentChip, QStringLiteral("open-chip-") + name,
                      QRect(titleRect.right() + 1 + kTitleGap, top, chipWidth, titleMetrics.height()), kCurrentText});
    if (!subtitle.isEmpty())
        parts.append({Kind::subtitle, QStringLiteral("subtitle-") + name,
                      QRect(inner.left(), titleRect.bottom() + 1 + kLineGap, textWidth, captionMetrics.height()), subtitle});
    parts.append(buttons);
    return parts;
}

QSize SavedMixDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {0, rowHeight(option.font)};
}

void SavedMixDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor secondary = QColor::fromRgba(Palette::kSecondaryText);
    for (const Part& part : parts(option.rect, index, option.font)) {
        switch (part.kind) {
        case Kind::row:
            break;
        case Kind::title:
            painter->setFont(titleFontOf(option.font));
            painter->setPen(option.palette.color(QPalette::WindowText));
            painter->drawText(part.rect, Qt::AlignLeft | Qt::AlignVCenter,
                              elidedToFit(QFontMetrics(titleFontOf(option.font)), part.text, part.rect.width()));
            break;
        case Kind::currentChip:
            painter->setFont(option.font);
            painter->setPen(ThemeRoles::accentOnDark());
            painter->drawText(part.rect, Qt::AlignLeft | Qt::AlignVCenter, part.text);
            break;
        case Kind::subtitle:
            painter->setFont(captionFont());
            painter->setPen(secondary);
            painter->drawText(part.rect, Qt::AlignLeft | Qt::AlignVCenter,
                              elidedToFit(QFontMetrics(captionFont()), part.text, part.rect.width()));
            break;
        case Kind::open:
            painter->setFont(option.font);
            painter->setPen(ThemeRoles::accentOnDark());
            painter->drawText(part.rect, Qt::AlignCenter, part.text);
            break;
        default: {
            // In a button from 0 to 31 the centre is 15, so the 18 px icon starts at 15 - 9 + 1 =
            // 7 and has 7 px on each side.
            const QRect icon(part.rect.center().x() - kIcon / 2 + 1, part.rect.center().y() - kIcon / 2 + 1, kIcon, kIcon);
            themeIcon(iconOf(part.kind), secondary).paint(painter, icon);
            break;
        }
        }
    }
    painter->restore();
}

bool SavedMixDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const std::optional<QPoint> point = PaintedPartClick::pointerOf(event);
    if (!point)
        return false;
    // Kept in a local because hit points into this list until the signal is emitted.
    const QList<Part> rowParts = parts(option.rect, index, option.font);
    const Part* hit = nullptr;
    for (const Part& part : rowParts) {
        if (isButton(part.kind) && part.rect.contains(*point))
            hit = &part;
    }
    // A key holds both the button's prefix and the mix's name, so the same button on two rows has
    // two keys. With no button under the pointer, no key is passed.
    const bool taken = _click.take(event, hit ? std::optional<QString>(hit->key) : std::nullopt);
    if (taken && event->type() == QEvent::MouseButtonRelease)
        emit actionClicked(hit->kind, index.data(SavedMixListModel::NameRole).toString());
    return taken;
}

bool SavedMixDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The row is skipped because it comes first and its rectangle spans the others. The chip and
    // Open are drawn unelided, while a title or subtitle may be cut and needs its full text here.
    for (const Part& part : parts(option.rect, index, option.font)) {
        if (part.kind != Kind::row && part.kind != Kind::currentChip && part.kind != Kind::open && part.rect.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), part.text, view->viewport(), part.rect);
            return true;
        }
    }
    // Away from those parts an earlier tip is removed, and returning true without calling the base
    // class keeps its tooltip out.
    QToolTip::hideText();
    return true;
}
