#pragma once

#include <QString>
#include <QtGlobal>

#include <variant>
#include <vector>

// One filled key of a product-copy template: text, or the integer that heads
// a plural block.
struct ProductCopyArgument {
    QString key;
    std::variant<QString, qint64> value;
};

// A member's arguments in the order their keys first appear in its template,
// which is also the order of substitution.
using ProductCopyArguments = std::vector<ProductCopyArgument>;
