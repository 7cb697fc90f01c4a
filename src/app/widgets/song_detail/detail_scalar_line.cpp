#include "widgets/song_detail/detail_scalar_line.h"

#include "constants/palette.h"
#include "widgets/library/plain_label.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// A one-line label that cuts its text with an ellipsis to its width.
class ElidedLabel final : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent)
        : QLabel(parent)
        , _full(text)
    {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(1);
        setToolTip(text);
        setAccessibleName(text);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

}  // namespace

QWidget* DetailScalarLine::create(const QString& label, const QString& value, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    QLabel* name = plainLabel(label, QString(), line);
    name->setWordWrap(false);
    name->setFixedWidth(kLabelWidth);
    ThemeRoles::setTextColor(name, Palette::kSecondaryText);
    row->addWidget(name);
    auto* shown = new ElidedLabel(value, line);
    shown->setObjectName(QStringLiteral("clip_detail_value_") + label);
    row->addWidget(shown, 1);
    return line;
}

QLabel* DetailScalarLine::valueOf(QWidget* line)
{
    const QList<QLabel*> labels = line->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return labels.size() > 1 ? labels.at(1) : nullptr;
}
