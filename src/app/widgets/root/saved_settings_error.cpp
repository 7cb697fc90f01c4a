/*
 * Builds a centred, scrollable message with a retry button and runs the supplied coroutine when
 * the button is clicked. A click goes through onRetryPressed to runRetry, which raises the busy
 * state, awaits the coroutine and lowers the state again on success or failure. The busy flag and
 * the button's text and enabled state change together in setBusy, which keeps a second retry from
 * starting while one runs.
 */
#include "widgets/root/saved_settings_error.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "utils/detached_task.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>

namespace {
constexpr int kContentMaxWidthPx = 560;
const QString kTryAgain = QStringLiteral("Try again");
const QString kReading = QStringLiteral("Reading settings…");

QLabel* centredLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(TypeScale::appFont(pixelSize));
    return label;
}
}  // namespace

SavedSettingsError::SavedSettingsError(Retry retry, QWidget* parent) : QWidget(parent), _retry(std::move(retry))
{
    ThemeRoles::setBackground(this, Palette::kBackground);

    auto* content = new QWidget;
    content->setObjectName(kContentKey);
    content->setMaximumWidth(kContentMaxWidthPx);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(16);
    column->addWidget(centredLabel(QStringLiteral("Couldn't read your settings"), TypeScale::kTitlePx, content));
    column->addWidget(centredLabel(ProductCopy::savedSettingsErrorBody(), TypeScale::kBodyPx, content));
    _retryButton = new QPushButton(kTryAgain, content);
    _retryButton->setObjectName(kRetryKey);
    _retryButton->setDefault(true);
    column->addWidget(_retryButton, 0, Qt::AlignHCenter);
    connect(_retryButton, &QPushButton::clicked, this, &SavedSettingsError::onRetryPressed);

    placeCentredInScroll(this, content);
}

void SavedSettingsError::onRetryPressed()
{
    if (_busy)
        return;
    // A QCoro task runs at once up to its first suspension, so the busy flag is set before another
    // click can be handled.
    startDetached(runRetry(), QStringLiteral("root-gate"), QStringLiteral("reading the saved settings again"));
}

QCoro::Task<> SavedSettingsError::runRetry()
{
    // The page can be destroyed while the retry is suspended, so after the await it is reached
    // only through this guarded pointer.
    QPointer<SavedSettingsError> self(this);
    setBusy(true);
    // The copy lives in the coroutine frame, so the callable and its captures survive if the page
    // is destroyed during the await.
    const Retry retry = _retry;
    try {
        QCoro::Task<> running = retry();
        co_await std::move(running);
    } catch (...) {
        if (self)
            self->setBusy(false);
        throw;
    }
    if (self)
        self->setBusy(false);
}

void SavedSettingsError::setBusy(bool busy)
{
    _busy = busy;
    _retryButton->setText(busy ? kReading : kTryAgain);
    _retryButton->setEnabled(!busy);
}
