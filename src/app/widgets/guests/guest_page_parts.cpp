/*
 * Makes the labels and buttons of the guest pages in a common style, empties a column for
 * rebuilding and runs an optional discovery function.
 */
#include "widgets/guests/guest_page_parts.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace GuestPageParts {

QLabel* line(const QString& key, const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    if (!key.isEmpty())
        label->setObjectName(key);
    // Texts from outside the application end up here, such as the host's event name, and must not
    // be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TypeScale::appFont(pixelSize));
    return label;
}

QLabel* heading(const QString& key, const QString& text, int pixelSize, QWidget* parent)
{
    QLabel* label = line(key, text, pixelSize, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QPushButton* button(const QString& key, const QString& text, bool primary, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(key);
    if (primary)
        ThemeRoles::makeFilledButton(pushButton);
    else
        ThemeRoles::makeTextButton(pushButton, Palette::kAccent);
    return pushButton;
}

void clear(QVBoxLayout* column)
{
    // takeAt() hands the layout item over to the caller, hence the delete below. The widget still
    // belongs to its parent and is hidden first, as it would otherwise stay visible until its
    // deferred deletion.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The function is taken by value so that it lives in this coroutine's frame, along with its
// captures, until the browse has finished.
QCoro::Task<DiscoveryOutcome> browseWith(std::function<QCoro::Task<DiscoveryOutcome>()> discover)
{
    if (!discover)
        co_return DiscoveryOutcome{};
    QCoro::Task<DiscoveryOutcome> discovering = discover();
    co_return co_await std::move(discovering);
}

}  // namespace GuestPageParts
