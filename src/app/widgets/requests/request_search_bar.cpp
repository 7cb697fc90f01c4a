/*
 * Turns edits of the text field into committed queries: each change starts the debounce timer, and
 * its callback passes the trimmed text to commit(), which emits the signal. The clear button skips
 * the timer and commits an empty query directly.
 */
#include "widgets/requests/request_search_bar.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

namespace {

void decorateSearchField(QLineEdit* field)
{
    field->setPlaceholderText(RequestSearchBar::kHint);
    field->addAction(themeIcon(ThemeIcon::search, QColor::fromRgba(Palette::kSecondaryText)), QLineEdit::LeadingPosition);
}

}  // namespace

RequestSearchBar::RequestSearchBar(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _field(new QLineEdit(this))
    , _clear(new QToolButton(this))
    , _debounce(clock)
{
    _field->setObjectName(kFieldKey);
    decorateSearchField(_field);
    _clear->setObjectName(kClearKey);
    _clear->setToolTip(QStringLiteral("Clear search"));
    _clear->setAccessibleName(QStringLiteral("Clear search"));
    _clear->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(Palette::kSecondaryText)));
    _clear->setAutoRaise(true);
    _clear->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_field, 1);
    row->addWidget(_clear);

    connect(_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The query is captured with the change that started the timer, so the callback does not
        // read the field again.
        _debounce.start(kDebounceMs, [this, query = text.trimmed()] { commit(query); });
    });
    connect(_clear, &QToolButton::clicked, this, [this] {
        // Stops a pending commit first, since it would bring the old text back after the clear.
        // The blocker keeps the emptied field from starting another debounce.
        _debounce.stop();
        const QSignalBlocker quiet(_field);
        _field->clear();
        commit(QString());
    });
}

QLineEdit* RequestSearchBar::makePlaceholder(const QString& key, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    decorateSearchField(field);
    field->setEnabled(false);
    return field;
}

void RequestSearchBar::commit(const QString& query)
{
    _clear->setVisible(!query.isEmpty());
    // Text that trims to the same query is not announced again: adding a space after "abba"
    // commits "abba" once more and emits nothing.
    if (query == _committed)
        return;
    _committed = query;
    emit queryCommitted(query);
}
