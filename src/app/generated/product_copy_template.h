#pragma once

#include "generated/product_copy_argument.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// The one rule by which every product-copy template is filled: the plural
// subset of ICU MessageFormat (`=N`, `one`, `other`, `#`), then `{key}`
// substitution. The generated members in generated/product_copy.h call
// `_format`; the other functions are its steps, kept visible for tests.
namespace ProductCopy {

// Plural expansion, then one replace-all pass per argument in order. A key
// without an argument stays as written.
[[nodiscard]] QString _format(const QString& tmpl, const ProductCopyArguments& arguments);

// Replaces every top-level plural block by its chosen branch, `#` written as
// the value in decimal; any other braced block is copied unchanged.
[[nodiscard]] QString _plurals(const QString& tmpl, const ProductCopyArguments& arguments);

// The branch text of `branches` for `value`: an exact `=N` first, then `one`
// for exactly 1, else `other`.
[[nodiscard]] QString _branch(const QString& branches, qint64 value);

// The index of the `}` closing the `{` at `open` in `text`; throws
// ProductCopyFormatError when there is none.
[[nodiscard]] qsizetype _closing(const QString& text, qsizetype open);

// `^\s*([a-z][a-z0-9_]*)\s*,\s*plural\s*,`, compiled once.
[[nodiscard]] const QRegularExpression& _pluralHead();

}  // namespace ProductCopy
