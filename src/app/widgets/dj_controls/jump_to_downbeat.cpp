/*
 * Builds the downbeat field with its Go button and turns the typed text into a seek request. Each
 * user edit passes through the validator and then out through `textChanged`, so an owner can hold
 * the text and hand it back to a later instance. Return and Go both end in `go()`, which parses
 * the text again before it asks for the seek.
 */
#include "widgets/dj_controls/jump_to_downbeat.h"

#include "services/mix/dj_control_requests.h"
#include "utils/downbeat_field_text.h"
#include "widgets/dj_controls/dj_copy.h"
#include "widgets/dj_controls/dj_snack.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Keeps only the leading decimal number of every edit, typed or pasted.
class LeadingDecimalValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Rewrites the input in place and accepts whatever is left, even an empty text. QLineEdit
    // emits returnPressed only for acceptable input, so Return on an empty field still reaches
    // `go()` and its message.
    State validate(QString& input, int& position) const override
    {
        input = DownbeatFieldText::leadingDecimal(input);
        // Cutting the text can leave the cursor past its end: with two characters kept, position 3
        // becomes 2.
        position = std::min(position, int(input.size()));
        return Acceptable;
    }
};

}  // namespace

JumpToDownbeat::JumpToDownbeat(DjControlRequests* requests, const QString& text, QWidget* parent)
    : QWidget(parent)
    , _requests(requests)
    , _field(new QLineEdit(text, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Jump to downbeat"), this));
    _field->setObjectName(kFieldKey);
    _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _field->setValidator(new LeadingDecimalValidator(_field));
    row->addWidget(_field, 1);
    auto* goButton = new QPushButton(QStringLiteral("Go"), this);
    goButton->setObjectName(kGoKey);
    goButton->setAccessibleName(QStringLiteral("Jump to downbeat"));
    row->addWidget(goButton);
    column->addLayout(row);
    auto* hint = new QLabel(QStringLiteral("Audio may pause briefly while it reloads."), this);
    ThemeRoles::makeCaption(hint);
    column->addWidget(hint);

    connect(_field, &QLineEdit::textEdited, this, &JumpToDownbeat::textChanged);
    connect(_field, &QLineEdit::returnPressed, this, &JumpToDownbeat::go);
    connect(goButton, &QPushButton::clicked, this, &JumpToDownbeat::go);
}

void JumpToDownbeat::go()
{
    const std::optional<double> downbeat = DownbeatFieldText::parse(_field->text());
    if (!downbeat) {
        DjSnack::replace(this, QStringLiteral("Enter a downbeat number first."), DjSnack::kSeekMs);
        return;
    }
    // A missing request object and a refused seek end in the same message; success shows nothing
    // here.
    if (!_requests || !_requests->seekDownbeat(*downbeat).ok())
        DjSnack::replace(this, DjCopy::kNotConnected, DjSnack::kSeekMs);
}
