#pragma once

#include <QString>

#include <stdexcept>

// A product-copy template with a `{` that is never closed: a fault of the
// table itself, so nothing catches it. Carries the text that was scanned and
// the offset of the unmatched brace in it.
class ProductCopyFormatError final : public std::runtime_error {
public:
    ProductCopyFormatError(QString source, qsizetype offset);

    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
    [[nodiscard]] const QString& source() const { return _source; }
    [[nodiscard]] qsizetype offset() const { return _offset; }

private:
    QString _source;
    qsizetype _offset;
};
