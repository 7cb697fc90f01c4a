#pragma once

#include <QString>

// What the folder picker answered: a chosen folder, none (the user cancelled
// or no dialog appeared), no picker on this platform, or a platform failure
// with its code and message.
struct FolderPick {
    enum class Kind { chosen, none, unavailable, error };

    Kind kind = Kind::none;
    QString folder;   // chosen
    QString code;     // error
    QString message;  // error, or why no picker is available

    [[nodiscard]] static FolderPick chosenFolder(QString folder) { return {Kind::chosen, std::move(folder), {}, {}}; }
    [[nodiscard]] static FolderPick nothingChosen() { return {}; }
    [[nodiscard]] static FolderPick unavailable(QString why) { return {Kind::unavailable, {}, {}, std::move(why)}; }
    [[nodiscard]] static FolderPick failed(QString code, QString message)
    {
        return {Kind::error, {}, std::move(code), std::move(message)};
    }

    bool operator==(const FolderPick&) const = default;
};
