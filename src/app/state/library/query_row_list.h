#pragma once

#include <QList>

#include <memory>

struct QueryClipRow;

// The rows of a song list. Rows are shared and never change, so a list is
// copied cheaply and a row that stays in place keeps its identity.
using QueryRowPtr = std::shared_ptr<const QueryClipRow>;
using QueryRowList = QList<QueryRowPtr>;
