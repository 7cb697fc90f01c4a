/*
 * Builds a column of heading, title row and artists line once, in the constructor; after that
 * setIdentity only swaps texts. The version line is the exception: it is created at the bottom of
 * the column when there is a version, rebuilt when the trimmed version changes and removed when it
 * is blank. The optional pencil button does no editing here, as its click is passed on as
 * editRequested.
 */
#include "widgets/song_detail/clip_detail_header.h"

#include "constants/palette.h"
#include "widgets/library/plain_label.h"
#include "widgets/song_detail/detail_scalar_line.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleLines = 2;

}  // namespace

ClipDetailHeader::ClipDetailHeader(bool editable, QWidget* parent)
    : QWidget(parent)
    , _title(plainLabel(QString(), QStringLiteral("library_curation_clip_detail_title"), this))
    , _artist(plainLabel(QString(), QStringLiteral("library_curation_clip_detail_artist"), this))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(4);
    QLabel* heading = plainLabel(QStringLiteral("Song details"), QStringLiteral("library_curation_clip_detail_heading"), this);
    ThemeRoles::makeCaption(heading);
    _column->addWidget(heading);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    _title->setFont(TypeScale::appFont(TypeScale::kTitlePx));
    // Room for two line spacings plus 2 px: a line spacing of 20 px gives a cap of 42 px. The
    // metrics must be taken after setFont, or they would describe the old font.
    _title->setMaximumHeight(QFontMetrics(_title->font()).lineSpacing() * kTitleLines + 2);
    titleRow->addWidget(_title, 1, Qt::AlignTop);
    if (editable) {
        auto* edit = new QToolButton(this);
        edit->setObjectName(QStringLiteral("library_curation_metadata_edit_button"));
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(QStringLiteral("Edit song details"));
        edit->setAccessibleName(QStringLiteral("Edit song details"));
        edit->setAutoRaise(true);
        ThemeRoles::setTextColor(edit, Palette::kSecondaryText);
        connect(edit, &QToolButton::clicked, this, &ClipDetailHeader::editRequested);
        titleRow->addWidget(edit, 0, Qt::AlignTop);
    }
    _column->addLayout(titleRow);
    _artist->setWordWrap(false);
    // With an Ignored width the unwrapped text no longer sets a minimum width, so a long artists
    // line is cut instead of widening the pane.
    _artist->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ThemeRoles::setTextColor(_artist, Palette::kSecondaryText);
    _column->addWidget(_artist);
}

void ClipDetailHeader::setIdentity(const QString& title, const QString& artists, const QString& version)
{
    _title->setText(title);
    _artist->setText(artists);
    const QString trimmed = version.trimmed();
    // Both sides are trimmed, so "v2" followed by " v2 " keeps the existing widget.
    if (_version && trimmed == _versionText)
        return;
    // Deleting the widget also takes it out of the column. The pointer is cleared before the
    // blank-version return, so a later call never deletes it twice.
    delete _version;
    _version = nullptr;
    _versionText = trimmed;
    if (trimmed.isEmpty())
        return;
    _version = DetailScalarLine::create(QStringLiteral("Version"), trimmed, this);
    _version->setObjectName(QStringLiteral("library_curation_clip_detail_version"));
    _column->addWidget(_version);
}
