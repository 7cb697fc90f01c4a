#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The top of the song detail pane: "Song details", the title (two lines at
// most) with the host's edit button beside it, the artists on one line and
// the "Version" line when there is a version.
class ClipDetailHeader final : public QWidget {
    Q_OBJECT

public:
    ClipDetailHeader(bool editable, QWidget* parent = nullptr);

    void setIdentity(const QString& title, const QString& artists, const QString& version);

signals:
    void editRequested();

private:
    QLabel* _title;
    QLabel* _artist;
    QWidget* _version = nullptr;
    QString _versionText;
    QVBoxLayout* _column;
};
