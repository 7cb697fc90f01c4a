/*
 * A dialog with package names on the left and the license text of the chosen one on the right. One
 * entry can cover several packages, so the list is flat and `_entryOfRow` leads from a row back to
 * its entry. The constructor fills both together and then selects the first row; from then on each
 * change of row goes through `showPackage`.
 */
#include "widgets/licenses/oss_license_page.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPackageColumnWidth = 220;
constexpr QSize kPageSize(900, 640);

}  // namespace

OssLicensePage::OssLicensePage(QList<LicenseEntry> entries, QWidget* parent)
    : QDialog(parent)
    , _entries(std::move(entries))
    , _packages(new QListWidget(this))
    , _text(new QPlainTextEdit(this))
{
    setObjectName(kObjectName);
    setWindowTitle(QStringLiteral("Open-source licenses"));
    // The dialog deletes itself when closed, so it must be created with `new` and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kPageSize);

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Open-source licenses"), this);
    title->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(title);
    column->addWidget(title);

    // Made without a parent, because `addLayout` below hands it to the column.
    auto* body = new QHBoxLayout();
    _packages->setObjectName(kPackagesKey);
    _packages->setFixedWidth(kPackageColumnWidth);
    _packages->setUniformItemSizes(true);
    // Entries with packages a, b and then c give rows a, b, c and the map 0, 0, 1. Each item needs
    // its own append, or later rows would show the wrong text.
    for (qsizetype entry = 0; entry < _entries.size(); ++entry) {
        for (const QString& package : _entries.at(entry).packages) {
            _packages->addItem(package);
            _entryOfRow.append(entry);
        }
    }
    body->addWidget(_packages);
    _text->setObjectName(kTextKey);
    _text->setReadOnly(true);
    _text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    _text->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    body->addWidget(_text, 1);
    column->addLayout(body, 1);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("oss-license-close"));
    ThemeRoles::makeTextButton(close, Palette::kAccent);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);

    // Connected before the first row is selected, since that signal is what loads the first text.
    // With no packages the text stays empty.
    connect(_packages, &QListWidget::currentRowChanged, this, &OssLicensePage::showPackage);
    if (_packages->count() > 0)
        _packages->setCurrentRow(0);
}

QStringList OssLicensePage::packages() const
{
    // Names are read from the list itself, so they come in shown order, and a package named by two
    // entries appears twice.
    QStringList names;
    for (int row = 0; row < _packages->count(); ++row)
        names.append(_packages->item(row)->text());
    return names;
}

void OssLicensePage::showPackage(int row)
{
    // Qt reports row -1 when no item is current; the last text then stays.
    if (row < 0 || row >= _entryOfRow.size())
        return;
    _text->setPlainText(_entries.at(_entryOfRow.at(row)).text);
    _text->moveCursor(QTextCursor::Start);
}
