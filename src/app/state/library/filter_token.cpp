/*
 * Splits at the first colon and trims only the value, so "bpm: 90-120" gives "bpm" and "90-120".
 */
#include "state/library/filter_token.h"

FilterToken FilterToken::split(const QString& token)
{
    const qsizetype colon = token.indexOf(u':');
    if (colon < 0)
        return {token, QString()};
    return {token.left(colon), token.mid(colon + 1).trimmed()};
}

QString FilterToken::join(const QString& axis, const QString& value)
{
    return value.isEmpty() ? axis : axis + u':' + value;
}
