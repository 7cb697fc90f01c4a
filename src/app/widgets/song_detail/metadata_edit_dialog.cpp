/*
 * Runs a small form for a song's title and artists and hands the outcome to one callback. Save,
 * Cancel and the dialog's own rejection meet in finish(), which empties _done before it closes the
 * dialog. The rejected signal raised by that closing therefore finds nothing left to call, and the
 * caller gets a single answer.
 */
#include "widgets/song_detail/metadata_edit_dialog.h"

#include "widgets/song_detail/clip_detail_text.h"
#include "widgets/theme/theme_roles.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

MetadataEditDialog* MetadataEditDialog::ask(QWidget* parent, const std::optional<QString>& title,
                                            const std::optional<QStringList>& artists, Done done)
{
    auto* dialog = new MetadataEditDialog(parent, title, artists, std::move(done));
    // open() returns at once, so the answer comes through `done`, and the returned pointer dangles
    // once the dialog has closed and deleted itself.
    dialog->open();
    return dialog;
}

// An absent title or artist list gives an empty field; the artists "A" and "B" appear as "A, B".
MetadataEditDialog::MetadataEditDialog(QWidget* parent, const std::optional<QString>& title,
                                       const std::optional<QStringList>& artists, Done done)
    : QDialog(parent)
    , _title(new QLineEdit(title.value_or(QString()), this))
    , _artists(new QLineEdit(artists ? artists->join(QStringLiteral(", ")) : QString(), this))
    , _done(std::move(done))
{
    setObjectName(QStringLiteral("library_curation_metadata_edit_dialog"));
    setWindowTitle(QStringLiteral("Edit song details"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    _title->setObjectName(QStringLiteral("library_curation_metadata_edit_title_field"));
    _title->setPlaceholderText(QStringLiteral("Song title"));
    _artists->setObjectName(QStringLiteral("library_curation_metadata_edit_artists_field"));
    _artists->setPlaceholderText(QStringLiteral("Comma-separated"));
    form->addRow(QStringLiteral("Title"), _title);
    form->addRow(QStringLiteral("Artists"), _artists);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("library_curation_metadata_edit_cancel"));
    cancel->setAutoDefault(false);
    QPushButton* saveButton = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("library_curation_metadata_edit_save"));
    saveButton->setAutoDefault(false);
    ThemeRoles::makeFilledButton(saveButton);
    column->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(saveButton, &QPushButton::clicked, this, &MetadataEditDialog::save);
    connect(_title, &QLineEdit::returnPressed, _artists, qOverload<>(&QWidget::setFocus));
    connect(_artists, &QLineEdit::returnPressed, this, &MetadataEditDialog::save);
    // Escape and the window's close button reject the dialog without a click on Cancel, so they
    // get their answer here.
    connect(this, &QDialog::rejected, this, [this] { finish(std::nullopt); });
}

void MetadataEditDialog::save()
{
    // An empty map still counts as a save, because finish() looks at whether edits are present,
    // not at what they hold.
    finish(ClipDetailText::metadataEdits(_title->text(), _artists->text()));
}

void MetadataEditDialog::finish(std::optional<OrderedJson> edits)
{
    if (!_done)
        return;
    // The local copy keeps the callback alive while the dialog closes. After Escape the dialog is
    // already hidden, so the visibility test below avoids a second reject().
    const Done done = std::exchange(_done, nullptr);
    if (edits)
        accept();
    else if (isVisible())
        reject();
    done(std::move(edits));
}
