#pragma once

#include <QString>

// A browse filter token split into its axis (the text before the first colon)
// and its value (the rest, trimmed; empty for a bare axis such as "genre").
struct FilterToken final {
    [[nodiscard]] static FilterToken split(const QString& token);
    // "axis:value", or the bare axis for an empty value.
    [[nodiscard]] static QString join(const QString& axis, const QString& value);

    QString axis;
    QString value;
};
