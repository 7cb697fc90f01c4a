#pragma once

#include "state/library/query_row_list.h"

#include <QCoroFwd>
#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

// One action of a song list's select mode. `run` gets the selected rows that
// are loaded, in list order, shows its own messages and answers whether at
// least one song changed.
struct BrowseBulkAction {
    QString id;  // suffix of the button's key
    QString label;
    QIcon icon;
    std::function<QCoro::Task<bool>(QWidget* context, QueryRowList rows)> run;
};
