#pragma once

#include "utils/json_writer.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;

// "Edit song details": the song's title and its comma-separated artists.
// "Save" closes it with the edits map (possibly empty); "Cancel", Escape or
// closing it gives nothing. It deletes itself when it closes.
class MetadataEditDialog final : public QDialog {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<OrderedJson> edits)>;

    // Opens the dialog over `parent` and calls `done` once when it closes.
    static MetadataEditDialog* ask(QWidget* parent, const std::optional<QString>& title,
                                   const std::optional<QStringList>& artists, Done done);

private:
    MetadataEditDialog(QWidget* parent, const std::optional<QString>& title, const std::optional<QStringList>& artists,
                       Done done);
    void save();
    void finish(std::optional<OrderedJson> edits);

    QLineEdit* _title;
    QLineEdit* _artists;
    Done _done;
};
