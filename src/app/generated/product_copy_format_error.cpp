/*
 * Hands a fixed message to what() and keeps the text and offset.
 */
#include "generated/product_copy_format_error.h"

ProductCopyFormatError::ProductCopyFormatError(QString source, qsizetype offset)
    : std::runtime_error("Unclosed brace in product copy")
    , _source(std::move(source))
    , _offset(offset)
{
}
